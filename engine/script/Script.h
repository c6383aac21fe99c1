// A script that drives a run, one command per line:
//   wait SECONDS | click PATH | type PATH TEXT | tilt VALUE | tap X Y | expect-text PATH TEXT
//   expect-active PATH true|false | screenshot FILE.png | quit
//   wait-text PATH TEXT SECONDS | wait-active PATH true|false SECONDS
// The wait-… commands pass as soon as the widget shows TEXT (the object is active or not) and
// fail after SECONDS of real time, for runs that wait on something outside the game (a server).
// PATH is object names joined by "/". A path, text or file may be put in double quotes
// (\" and \\ inside); an unquoted TEXT is the rest of the line. Blank lines and lines starting
// with # are skipped. Tap positions are pixels from the top left of the screen, as in a
// screenshot.
#pragma once

#include "engine/math/Vector2.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ScriptCommand {
    enum class Kind {
        Wait,
        Click,
        Type,
        Tilt,
        Tap,
        ExpectText,
        ExpectActive,
        WaitText,
        WaitActive,
        Screenshot,
        Quit
    };
    Kind kind = Kind::Quit;
    int line = 0;
    std::string path; // object path, or the file of a screenshot
    std::string text;
    float number = 0.0f; // seconds of a wait (real seconds for wait-…), value of a tilt
    Vector2 point;       // tap position
    bool active = false; // expected by expect-active
};

class Script {
  public:
    // nullopt with `error` set ("line 3: ...") when a line is not a valid command.
    static std::optional<Script> Parse(std::string_view text, std::string& error);
    static std::optional<Script> Load(const std::filesystem::path& file, std::string& error);

    const std::vector<ScriptCommand>& Commands() const { return m_Commands; }

  private:
    std::vector<ScriptCommand> m_Commands;
};

} // namespace engine
