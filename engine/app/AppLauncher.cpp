#include "engine/app/AppLauncher.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/script/ScriptRunner.h"

#include <charconv>
#include <iostream>
#include <memory>
#include <string_view>

namespace engine {
namespace {

constexpr int MaxSide = 8192;

int g_FailureCode = 0;

bool ParseSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return false;
    }
    auto number = [](std::string_view part, int& value) {
        const auto result = std::from_chars(part.data(), part.data() + part.size(), value);
        return !part.empty() && result.ec == std::errc{} &&
               result.ptr == part.data() + part.size() && value > 0 && value <= MaxSide;
    };
    return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

} // namespace

std::optional<AppLauncher::Options> AppLauncher::Parse(int argc, const char* const* argv,
                                                       std::string& error) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--script" && hasValue) {
            options.script = argv[++i];
        } else if (argument == "--window" && hasValue) {
            if (!ParseSize(argv[++i], options.width, options.height)) {
                error = "--window needs WIDTHxHEIGHT in pixels, e.g. 540x960, not \"" +
                        std::string(argv[i]) + "\"";
                return std::nullopt;
            }
        } else if (argument == "--script" || argument == "--window") {
            error = std::string(argument) + " needs a value";
            return std::nullopt;
        } else {
            error = "unknown argument \"" + std::string(argument) + "\"";
            return std::nullopt;
        }
    }
    return options;
}

int AppLauncher::Run(int argc, const char* const* argv, const std::function<void(Engine&)>& setup,
                     const std::string& title) {
    std::string error;
    const std::optional<Options> options = Parse(argc, argv, error);
    if (!options) {
        std::cerr << error << "\nusage: " << (argc > 0 ? argv[0] : "zarvo")
                  << " [--headless] [--script FILE] [--window WIDTHxHEIGHT]\n";
        return UsageExitCode;
    }
    std::optional<Script> script;
    if (options->script) {
        script = Script::Load(*options->script, error);
        if (!script) {
            std::cerr << error << '\n';
            return UsageExitCode;
        }
    }
    App::Options appOptions;
    appOptions.headless = options->headless;
    appOptions.width = options->width;
    appOptions.height = options->height;
    appOptions.title = title;
    std::unique_ptr<App> app = App::Open(appOptions);
    if (!app) {
        std::cerr << "cannot open the display; try --headless\n";
        return UsageExitCode;
    }
    Engine& engine = app->GetEngine();
    std::unique_ptr<ScriptRunner> runner;
    if (script) {
        runner = std::make_unique<ScriptRunner>(engine, std::move(*script));
        app->GetHost().AddFrameStartHook([&runner, &engine, headless = options->headless] {
            runner->Step();
            // A headless run ends with its script; a window stays open for the player.
            if (runner->IsFinished() && headless) {
                engine.Quit();
            }
        });
    }
    g_FailureCode = 0;
    setup(engine);
    app->Run();
    const int code = g_FailureCode != 0 ? g_FailureCode : runner ? runner->ExitCode() : 0;
    runner.reset();
    return code;
}

void AppLauncher::Fail(int exitCode) {
    g_FailureCode = exitCode != 0 ? exitCode : 1;
    if (Host* host = Host::Current(); host != nullptr && host->AttachedEngine() != nullptr) {
        host->AttachedEngine()->Quit();
    }
}

} // namespace engine
