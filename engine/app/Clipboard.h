// The system clipboard, for copying a text the player asked for: the desktop's through SDL,
// the page's through the browser. A headless run (or one without a host) never touches the
// system's: it keeps the text in a clipboard of its own that tests and scripted runs read.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Clipboard {
  public:
    // Puts `text` on the clipboard; false (logged) when the system refused it. A browser
    // answers later: a refusal there is logged by the page.
    static bool SetText(std::string_view text);
    // What the run last put on the clipboard (headless runs: all their clipboard holds).
    static const std::string& LastCopied();
};

} // namespace engine
