// A script that drives a run, one command per line:
//   wait SECONDS | click PATH | type PATH TEXT | tilt VALUE | tap X Y | expect-text PATH TEXT
//   expect-active PATH true|false | screenshot FILE.png | quit
//   wait-text PATH TEXT SECONDS | wait-active PATH true|false SECONDS
//   drag X1 Y1 X2 Y2 SECONDS | expect-sound GROUP playing|silent | expect-sprite PATH FILE
//   tap-on PATH | focus lost|gained | expect-count TAG N
//   expect-layout | key [ctrl+][shift+][alt+]KEY
// The wait-… commands pass as soon as the widget shows TEXT (the object is active or not) and
// fail after SECONDS of real time, for runs that wait on something outside the game (a server).
// PATH is object names joined by "/". A path, text or file may be put in double quotes
// (\" and \\ inside); an unquoted TEXT is the rest of the line. Blank lines and lines starting
// with # are skipped. Tap and drag positions are from the top left of the window, in the
// units the mouse reports: a screenshot's pixels, or several of them each on a high-density
// display (a browser page's CSS pixels). A drag presses at the first point, moves the pointer
// evenly to the second over SECONDS of game time and releases there; the next command runs after
// the release. expect-sound checks whether anything routed to the mixer group GROUP is sounding;
// expect-sprite checks the file name of the picture a sprite or UI image shows; expect-layout
// checks every shown screen with LayoutCheck (texts that do not fit, widgets off the screen or
// the safe area, controls that overlap or are covered) and names each widget at fault.
// tap-on taps the middle of a widget through the pointer, as a player does (press in one
// frame, release in the next), so the UI and gameplay get it as a real tap; focus tells the
// app that its window lost or got the focus, as switching windows does; expect-count checks
// how many active objects with that tag the open scenes hold; key presses a key (SDL's key
// names: escape, tab, left, a, f11, …) with the modifiers given ("cmd" is the same as "ctrl").
#pragma once

#include "base/Result.h"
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
        Drag,
        ExpectSound,
        ExpectSprite,
        ExpectLayout,
        TapOn,
        Focus,
        ExpectCount,
        Key,
        Screenshot,
        Quit
    };
    Kind kind = Kind::Quit;
    int line = 0;
    std::string path; // object path, the file of a screenshot, or a mixer group
    std::string text;
    float number = 0.0f;    // seconds of a wait or drag (real seconds for wait-…), a tilt
    Vector2 point;          // tap position, start of a drag
    Vector2 to;             // end of a drag
    bool active = false;    // expected by expect-active; "playing" for expect-sound; "gained"
    int key = 0;            // SDL_Keycode of a key press, never SDLK_UNKNOWN
    unsigned modifiers = 0; // Input::Modifier bits of a key press
};

class Script {
  public:
    // Fails ("line 3: ...") when a line is not a valid command.
    static base::Result<Script> Parse(std::string_view text);
    static base::Result<Script> Load(const std::filesystem::path& file);

    const std::vector<ScriptCommand>& Commands() const { return m_Commands; }

  private:
    std::vector<ScriptCommand> m_Commands;
};

} // namespace engine
