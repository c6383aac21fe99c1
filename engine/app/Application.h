// Services of the app's host system: opening an address in the system browser.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Application {
  public:
    // Opens an http or https address in the browser; anything else is refused (logged), so
    // an address from outside cannot start programs or open local files. Headless runs only
    // remember it. False when refused or when the system could not open it.
    static bool OpenUrl(std::string_view url);
    // The last address OpenUrl accepted in this run (tests, scripted runs).
    static const std::string& LastOpenedUrl();
};

} // namespace engine
