// Starts the app from its command line: --headless (no window, silent audio driver),
// --script FILE (play a script, see Script.h) and --window WIDTHxHEIGHT (default 540x960).
// The game's main hands over its scene set-up and returns what Run returns.
#pragma once

#include "base/Result.h"
#include "engine/core/Engine.h"

#include "engine/ui/SafeArea.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class AppLauncher {
  public:
    struct Options {
        bool headless = false;
        std::optional<std::filesystem::path> script;
        int width = 540;
        int height = 960;
        // A phone's cut-outs tried on a desktop: the screen's unsafe margins in pixels.
        SafeArea::Insets safeArea;
    };
    static constexpr int UsageExitCode = 2;

    // Fails for an unknown or malformed argument.
    static base::Result<Options> Parse(int argc, const char* const* argv);

    // Runs until quit: the engine, its display, `setup` (register and load the first scene),
    // then the frame loop with the script, if any. Returns the process exit code.
    static int Run(int argc, const char* const* argv, const std::function<void(Engine&)>& setup,
                   const std::string& title);
    // Ends the run started by Run with a failure exit code (e.g. a set-up that cannot go on),
    // so the failure is not reported as success.
    static void Fail(int exitCode = 1);
};

} // namespace engine
