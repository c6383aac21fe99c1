// zarvo-tool sim [--seed N] [--seconds S] [--theme THEME] [--layout mobile|web]
// [--screenshot FILE.png]: a headless run of the Game scene, printed as one JSON line. The car
// gets no input.
#include "Scenes/Simulation.h"
#include "ToolCommand.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace {

constexpr const char* Usage =
    "sim [--seed N] [--seconds S] [--theme Pies|Barriers|Geometric|Woods] "
    "[--layout mobile|web] [--screenshot FILE.png]";

template <class T> bool ParseNumber(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end;
}

bool ParseOption(const std::string& name, const std::string& value,
                 Scenes::Simulation::Options& options) {
    if (name == "--seed") {
        return ParseNumber(value, options.seed);
    }
    if (name == "--seconds") {
        return ParseNumber(value, options.seconds) && options.seconds > 0 &&
               options.seconds <= 36000;
    }
    if (name == "--theme") {
        const auto theme = Themes::SkinFromName(value);
        if (theme) {
            options.theme = *theme;
        }
        return theme.has_value();
    }
    if (name == "--layout") {
        options.web = value == "web";
        return value == "web" || value == "mobile";
    }
    if (name == "--screenshot") {
        options.screenshot = value;
        return !value.empty();
    }
    return false;
}

int Simulate(const std::vector<std::string>& args) {
    Scenes::Simulation::Options options;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size() || !ParseOption(args[i], args[i + 1], options)) {
            std::fprintf(stderr, "zarvo-tool sim: bad argument '%s'\nusage: zarvo-tool %s\n",
                         args[i].c_str(), Usage);
            return 2;
        }
    }
    const Scenes::Simulation::Result result = Scenes::Simulation::Run(options);
    std::printf("%s\n", Scenes::Simulation::ToJson(result).c_str());
    return result.error.empty() ? 0 : 1;
}

const tool::ToolCommand::Registrar Register("sim", Usage, Simulate);

} // namespace
