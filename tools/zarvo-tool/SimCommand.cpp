// zarvo-tool sim [--seed N] [--seconds S] [--theme THEME|all] [--layout mobile|web|both] [--bot]
// [--runs N] [--goal H] [--early S] [--screenshot FILE.png]: headless runs of the Game scene,
// each printed as one JSON line. Without --bot the car gets no input. Several runs (seeds N,
// N+1, ...; every theme and layout asked for) end with one summary line per theme and layout:
// how many runs reached the goal height, and how many ended within the first S seconds (10)
// and why.
#include "game/Scenes/Simulation.h"
#include "tools/zarvo-tool/ToolCommand.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

const char* const Usage = tool::ToolCommand::UsageOf("sim");

// What the arguments ask for. Untouched, it means one run of the Pies theme in the mobile layout;
// in `layouts`, false is mobile and true is web.
struct Request {
    Scenes::Simulation::Options options;
    std::vector<Themes::AvailableSkins> themes{Themes::AvailableSkins::Pies};
    std::vector<bool> layouts{false};
    int runs = 1;
    float goal = 1000;
    double early = 10;
};

// Accepts the text only when all of it is a number. from_chars stops at the first character that
// doesn't fit, so "12x" yields 12 but leaves `at` before `end` and is refused; empty text is an
// error too.
template <class T> bool ParseNumber(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end;
}

bool ParseTheme(const std::string& value, Request& request) {
    // Drops the default, or the themes of an earlier --theme, so the last one given counts. An
    // unknown name leaves the list empty, but the false returned then stops Simulate before any
    // run.
    request.themes.clear();
    if (value == "all") {
        for (const auto name : Themes::SkinNames) {
            request.themes.push_back(*Themes::SkinFromName(name));
        }
        return true;
    }
    const auto theme = Themes::SkinFromName(value);
    if (theme) {
        request.themes.push_back(*theme);
    }
    return theme.has_value();
}

bool ParseLayout(const std::string& value, Request& request) {
    if (value == "both") {
        request.layouts = {false, true};
        return true;
    }
    // Any other word is stored as mobile here, then refused by the return below.
    request.layouts = {value == "web"};
    return value == "web" || value == "mobile";
}

bool ParseOption(const std::string& name, const std::string& value, Request& request) {
    Scenes::Simulation::Options& options = request.options;
    if (name == "--seed") {
        return ParseNumber(value, options.seed);
    }
    if (name == "--seconds") {
        return ParseNumber(value, options.seconds) && options.seconds > 0 &&
               options.seconds <= 36000;
    }
    if (name == "--theme") {
        return ParseTheme(value, request);
    }
    if (name == "--layout") {
        return ParseLayout(value, request);
    }
    if (name == "--runs") {
        return ParseNumber(value, request.runs) && request.runs > 0 && request.runs <= 10000;
    }
    if (name == "--goal") {
        // The text "nan" parses as a float but fails this comparison, so it is refused.
        return ParseNumber(value, request.goal) && request.goal > 0;
    }
    if (name == "--early") {
        return ParseNumber(value, request.early) && request.early > 0;
    }
    if (name == "--screenshot") {
        options.screenshot = value;
        return !value.empty();
    }
    return false;
}

int BadArgument(const std::string& bad) {
    std::fprintf(stderr, "zarvo-tool sim: bad argument '%s'\nusage: zarvo-tool %s\n", bad.c_str(),
                 Usage);
    return 2;
}

// How the games that ended within `early` seconds ended: by an enemy, or by a fall with or
// without a single bounce before it.
std::map<std::string, int> EarlyEndings(const std::vector<Scenes::Simulation::Result>& results,
                                        double early) {
    std::map<std::string, int> endings;
    for (const auto& result : results) {
        // The limit itself still counts as early: with 10, a game over at 10.0 seconds is counted
        // and one at 10.1 is not. Runs stopped by time are left out however short they were.
        if (result.endedBy == "time" || result.simulatedSeconds > early) {
            continue;
        }
        if (result.endedBy == "enemy") {
            ++endings["enemy"];
        } else {
            ++endings[result.bounces == 0 ? "fallNeverBounced" : "fall"];
        }
    }
    return endings;
}

// Boils the runs of one theme and layout down to a JSON line. `results` must not be empty, since
// the first entry, the pass rate and the median all rely on it; --runs accepts nothing below 1.
std::string Summary(const std::vector<Scenes::Simulation::Result>& results,
                    const Request& request) {
    const float goal = request.goal;
    std::vector<float> heights;
    std::map<std::string, int> endings;
    int reached = 0, gaps = 0;
    for (const auto& result : results) {
        heights.push_back(result.maxHeight);
        ++endings[result.endedBy];
        reached += result.maxHeight >= goal ? 1 : 0;
        gaps += result.unreachableGaps;
    }
    std::sort(heights.begin(), heights.end());
    // The ordered type prints keys in the order they are added below.
    nlohmann::ordered_json line;
    line["summary"] = true;
    line["theme"] = results.front().theme;
    line["layout"] = results.front().layout;
    line["runs"] = results.size();
    line["goal"] = goal;
    line["reachedGoal"] = reached;
    line["passRate"] = static_cast<double>(reached) / static_cast<double>(results.size());
    // Needs the sort above. An even count takes the upper of the two middle heights: 100, 200,
    // 300, 400 gives index 2, so 300.
    line["medianHeight"] = heights[heights.size() / 2];
    line["endedBy"] = endings;
    line["early"] = request.early;
    line["endedEarly"] = EarlyEndings(results, request.early);
    line["unreachableGaps"] = gaps;
    return line.dump();
}

int Simulate(const std::vector<std::string>& args) {
    Request request;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--bot") {
            request.options.bot = true;
            continue;
        }
        // Every option except --bot takes the next argument as its value, whatever it looks like:
        // in "--seed --bot", "--bot" is read as the seed and fails. The message names the option,
        // not the value.
        if (i + 1 >= args.size() || !ParseOption(args[i], args[i + 1], request)) {
            return BadArgument(args[i]);
        }
        // Steps over the value just used.
        ++i;
    }
    const bool several =
        request.runs > 1 || request.themes.size() > 1 || request.layouts.size() > 1;
    // Every run gets the same options, so several would all be handed the one file name.
    if (several && !request.options.screenshot.empty()) {
        return BadArgument("--screenshot");
    }
    std::vector<std::string> summaries;
    bool failed = false;
    for (const auto theme : request.themes) {
        for (const bool web : request.layouts) {
            std::vector<Scenes::Simulation::Result> results;
            for (int run = 0; run < request.runs; ++run) {
                // A fresh copy for each run keeps the seed in `request` as the base: seed 7 with 3
                // runs plays 7, 8 and 9, and each theme and layout starts again at 7, so they are
                // compared on the same seeds.
                Scenes::Simulation::Options options = request.options;
                options.theme = theme;
                options.web = web;
                options.seed = request.options.seed + static_cast<std::uint32_t>(run);
                results.push_back(Scenes::Simulation::Run(options));
                std::printf("%s\n", Scenes::Simulation::ToJson(results.back()).c_str());
                // Lets a reader on a pipe see each result as its run ends, not when the buffer
                // fills.
                std::fflush(stdout);
                // A failed run doesn't stop the rest; it only turns the exit status into 1 at the
                // end.
                failed = failed || !results.back().error.empty();
            }
            summaries.push_back(Summary(results, request));
        }
    }
    if (several) {
        for (const std::string& summary : summaries) {
            std::printf("%s\n", summary.c_str());
        }
    }
    return failed ? 1 : 0;
}

// Its constructor runs at start-up and puts Simulate into the table that main searches.
const tool::ToolCommand::Registrar Register("sim", Simulate);

} // namespace
