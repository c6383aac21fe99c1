// The clipboard of the current run, for texts the player copies and pastes. A host with a
// window hands it the system's clipboard (the desktop's, the page's in a browser); a headless
// run, or one without a host, never touches the system's: it keeps the texts in a clipboard
// of its own that tests and scripted runs read. Either way the run's clipboard starts empty.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Clipboard {
  public:
    // The system's clipboard as a host reaches it. `copy` is false (logged) when the system
    // refused the text; `read` gives nothing when the system cannot be read at once (a
    // browser page), so the run's own last copy is pasted.
    struct System {
        std::function<bool(const std::string&)> copy;
        std::function<std::optional<std::string>()> read;
    };

    // From now on the run copies to and pastes from `system` (a host with a window, attached).
    static void UseSystem(System system);

    // Puts `text` on the clipboard; false (logged) when the system refused it. A browser
    // answers later: a refusal there is logged by the page.
    static bool SetText(std::string_view text);
    // What a paste inserts: the system's text, else what the run last copied.
    static std::string Text();
    // What the run last put on the clipboard (headless runs: all their clipboard holds).
    static const std::string& LastCopied();
};

} // namespace engine
