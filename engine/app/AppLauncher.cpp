/*
 * Turns a command line into one run of the app and an exit code. Parse checks the arguments; Run
 * then loads the script, opens the app, hooks the script into the start of each frame, calls the
 * game's setup and enters the host's loop. Fail can be called while that run is going on: it
 * records a code and asks the engine to quit, and Run prefers that code to the script's own
 * result.
 */
#include "engine/app/AppLauncher.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/script/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <memory>
#include <string_view>

namespace engine {
namespace {

constexpr int MaxSide = 8192;

// Zero means no failure; Fail stores a nonzero code here, and Run reads it after the loop.
int g_FailureCode = 0;

bool ParseSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return false;
    }
    auto number = [](std::string_view part, int& value) {
        const auto result = std::from_chars(part.data(), part.data() + part.size(), value);
        // The number must use up its whole part, so "540px" is refused, and so is "540x960x2",
        // whose second part is "960x2".
        return !part.empty() && result.ec == std::errc{} &&
               result.ptr == part.data() + part.size() && value > 0 && value <= MaxSide;
    };
    return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

// "LEFT,RIGHT,TOP,BOTTOM" in pixels, leaving some of the screen between them.
bool ParseInsets(std::string_view text, int width, int height, SafeArea::Insets& insets) {
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        // The last value takes all the text that is left, so in "1,2,3,4,5" it is "4,5" and fails
        // to parse.
        const size_t comma = i < 3 ? text.find(',') : text.size();
        if (comma == std::string_view::npos) {
            return false;
        }
        const std::string_view part = text.substr(0, comma);
        const auto result = std::from_chars(part.data(), part.data() + part.size(), values[i]);
        if (part.empty() || result.ec != std::errc{} || result.ptr != part.data() + part.size() ||
            values[i] < 0 || values[i] > MaxSide) {
            return false;
        }
        // For the last part the comma stands at the end of the text, and removing one character
        // more than there are would be undefined.
        text.remove_prefix(std::min(text.size(), comma + 1));
    }
    // On a 540x960 window, "0,0,88,34" leaves the full width and 960 - 122 = 838 pixels of height.
    // Insets that add up to exactly a whole side are refused.
    if (values[0] + values[1] >= width || values[2] + values[3] >= height) {
        return false;
    }
    insets = {static_cast<float>(values[0]), static_cast<float>(values[1]),
              static_cast<float>(values[2]), static_cast<float>(values[3])};
    return true;
}

} // namespace

base::Result<AppLauncher::Options> AppLauncher::Parse(int argc, const char* const* argv) {
    Options options;
    std::optional<std::string_view> insets;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // The argument after an option is taken as its value as it stands, even if it starts with
        // dashes.
        const bool hasValue = i + 1 < argc;
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--script" && hasValue) {
            options.script = argv[++i];
        } else if (argument == "--window" && hasValue) {
            if (!ParseSize(argv[++i], options.width, options.height)) {
                return base::Failed("--window needs WIDTHxHEIGHT in pixels, e.g. 540x960, not \"" +
                                    std::string(argv[i]) + "\"");
            }
        } else if (argument == "--safe-area" && hasValue) {
            // Only remembered here, since a later --window can still change the size it must fit.
            insets = argv[++i];
        } else if (argument == "--script" || argument == "--window" || argument == "--safe-area") {
            return base::Failed(std::string(argument) + " needs a value");
        } else {
            return base::Failed("unknown argument \"" + std::string(argument) + "\"");
        }
    }
    // Checked against the window's size, whichever came first.
    if (insets && !ParseInsets(*insets, options.width, options.height, options.safeArea)) {
        return base::Failed("--safe-area needs LEFT,RIGHT,TOP,BOTTOM in pixels that leave some of "
                            "the window, e.g. 0,0,88,34, not \"" +
                            std::string(*insets) + "\"");
    }
    return options;
}

int AppLauncher::Run(int argc, const char* const* argv, const std::function<void(Engine&)>& setup,
                     const std::string& title) {
    const base::Result<Options> options = Parse(argc, argv);
    if (!options) {
        std::cerr << options.Error() << "\nusage: " << (argc > 0 ? argv[0] : "zarvo")
                  << " [--headless] [--script FILE] [--window WIDTHxHEIGHT]"
                     " [--safe-area LEFT,RIGHT,TOP,BOTTOM]\n";
        return UsageExitCode;
    }
    std::optional<Script> script;
    // Loaded before the app opens, so a script that cannot be read ends the run without a window
    // appearing.
    if (options->script) {
        base::Result<Script> loaded = Script::Load(*options->script);
        if (!loaded) {
            std::cerr << loaded.Error() << '\n';
            return UsageExitCode;
        }
        script = std::move(*loaded);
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
    // Set before setup runs, so the game's first layout can already use the insets.
    SafeArea::SetScreenInsets(options->safeArea);
    Engine& engine = app->GetEngine();
    std::unique_ptr<ScriptRunner> runner;
    if (script) {
        runner = std::make_unique<ScriptRunner>(engine, std::move(*script));
        // The hook holds nothing on this function's stack: a browser host runs the frames
        // after this function's stack is gone.
        ScriptRunner* stepper = runner.get();
        auto reported = std::make_shared<bool>(false); // the script's end was acted on
        // Steps the script at the start of a frame. The flag is shared between copies of the hook,
        // so the end of the script is acted on once even though the hook keeps running in an open
        // window.
        app->GetHost().AddFrameStartHook(
            [stepper, &engine, reported, headless = options->headless] {
                stepper->Step();
                if (!stepper->IsFinished() || *reported) {
                    return;
                }
                *reported = true;
                // A headless run ends with its script; a window stays open for the player.
                if (headless) {
                    engine.Quit();
                }
#ifdef __EMSCRIPTEN__
                // A page stays open too, and learns the outcome (browser tests wait for it).
                BrowserHost::ReportScriptEnd(stepper->ExitCode());
#endif
            });
    }
    // Cleared before setup, so a code from an earlier run in this process does not carry over
    // while a failure during setup still counts.
    g_FailureCode = 0;
    setup(engine);
    app->Run();
    // A recorded failure comes first, then the script's result; a run with neither returns 0.
    const int code = g_FailureCode != 0 ? g_FailureCode : runner ? runner->ExitCode() : 0;
    runner.reset();
    return code;
}

void AppLauncher::Fail(int exitCode) {
    // A code of 0 becomes 1, so a failure cannot be reported as success.
    g_FailureCode = exitCode != 0 ? exitCode : 1;
    // Without a host or an attached engine there is nothing to stop, and just the code is kept.
    if (Host* host = Host::Current(); host != nullptr && host->AttachedEngine() != nullptr) {
        host->AttachedEngine()->Quit();
    }
}

} // namespace engine
