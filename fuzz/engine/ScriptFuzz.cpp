// Any text either parses into commands that keep their promises (line numbers in range,
// finite non-negative waits, a path wherever one is needed, a known key) or is rejected with a line
// number.
#include "engine/script/Script.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto script = engine::Script::Parse(text);
    if (!script) {
        if (!script.Error().starts_with("line ")) {
            std::abort();
        }
        return 0;
    }
    using Kind = engine::ScriptCommand::Kind;
    int previous = 0;
    for (const engine::ScriptCommand& command : script->Commands()) {
        if (command.line <= previous) {
            std::abort();
        }
        previous = command.line;
        const bool timed = command.kind == Kind::Wait || command.kind == Kind::WaitText ||
                           command.kind == Kind::WaitActive || command.kind == Kind::Drag;
        if (timed && !(std::isfinite(command.number) && command.number >= 0.0f)) {
            std::abort();
        }
        const bool needsPath = command.kind != Kind::Wait && command.kind != Kind::Tilt &&
                               command.kind != Kind::Tap && command.kind != Kind::Drag &&
                               command.kind != Kind::Focus && command.kind != Kind::ExpectLayout &&
                               command.kind != Kind::Key && command.kind != Kind::Quit;
        if (needsPath && command.path.empty()) {
            std::abort();
        }
        if (command.kind == Kind::Key && command.key == 0) {
            std::abort();
        }
    }
    return 0;
}
