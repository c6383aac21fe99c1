/*
 * Runs the engine on a desktop, either in a window or headless with an off-screen renderer. Open
 * starts SDL, builds the renderer and only then the host, undoing the earlier steps on failure.
 * Run needs an attached engine: headless it leaves the loop to the engine, otherwise it alternates
 * RunFrame with a wait on the shared frame clock. The event overrides feed the base class's
 * polling, which gives the game only what TakeEvent does not claim.
 */
#include "engine/app/DesktopHost.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <SDL.h>

#include <cmath>

namespace engine {

std::unique_ptr<DesktopHost> DesktopHost::Open(const Options& options) {
    if (options.headless) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    } else {
        // Hints last for the whole process, so the "dummy" override of an earlier headless host
        // would otherwise keep this window from showing.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    // The click that brings the window back to the front is a click in the game too: without
    // this, SDL drops it and the player has to click twice.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Headless runs use SDL's dummy video driver: no window, but events.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Display: cannot start SDL: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = nullptr;
    std::unique_ptr<Renderer> renderer;
    if (options.headless) {
        renderer = Renderer::CreateOffscreen(options.width, options.height);
    } else {
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window == nullptr) {
            Log::Error(std::string("Display: cannot open a window: ") + SDL_GetError());
        } else {
            renderer = Renderer::CreateForWindow(window);
        }
    }
    if (!renderer) {
        // No host exists yet whose destructor could clean up. The window may be null here
        // (headless, or its creation failed); StopVideo then only shuts the SDL subsystems down.
        StopVideo(window);
        return nullptr;
    }
    std::unique_ptr<DesktopHost> display(new DesktopHost(window, std::move(renderer)));
    if (options.audio) {
        display->UseAudio(options.headless);
    }
    return display;
}

void DesktopHost::Run() {
    Engine* engine = AttachedEngine();
    if (engine == nullptr) {
        return;
    }
    if (IsHeadless()) {
        engine->Run();
        return;
    }
    // Forgets any earlier tick, so time spent before the loop, such as loading, does not count as
    // part of the first frame.
    Clock().Restart();
    while (!engine->IsQuitting()) {
        RunFrame();
        // After a present that waited for the display this is due at once.
        Clock().WaitForNextFrame(Time::TargetFrameRate());
    }
}

Clipboard::System DesktopHost::SystemClipboard() const {
    Clipboard::System system;
    system.copy = [](const std::string& text) {
        if (SDL_SetClipboardText(text.c_str()) != 0) {
            Log::Error(std::string("Clipboard: cannot copy the text: ") + SDL_GetError());
            return false;
        }
        return true;
    };
    system.read = []() -> std::optional<std::string> {
        if (SDL_HasClipboardText() != SDL_TRUE) {
            // A clipboard without text reads as an empty string, not as nullopt.
            return std::string();
        }
        char* text = SDL_GetClipboardText();
        std::string copy = text != nullptr ? text : "";
        // SDL allocated this text for the caller, so it is freed here once the string holds its
        // own copy.
        SDL_free(text);
        return copy;
    };
    return system;
}

bool DesktopHost::OpenUrl(const std::string& url) {
    if (IsHeadless()) {
        Log::Info("Application: would open " + url);
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Error("Application: cannot open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

bool DesktopHost::NextEvent(SDL_Event& event) {
    if (!IsHeadless()) {
        return SDL_PollEvent(&event) != 0;
    }
    // Headless, only pushed events (scripts, tests) and a signal to quit arrive: the queue is
    // read every frame, the system is asked now and then, as asking costs more than a frame.
    const Uint64 now = SDL_GetTicks64();
    // With the last pump at 100 ms, a frame at 120 ms only reads the queue (20 < 50), and one at
    // 150 ms asks the system again.
    if (now - m_LastPump >= HeadlessPumpMs) {
        m_LastPump = now;
        SDL_PumpEvents();
    }
    return SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

// True keeps the event from Input. Key presses return early, as they carry no position to scale.
bool DesktopHost::TakeEvent(SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) {
        return HandleFullscreenKey(event.key);
    }
    PointsToPixels(event, PixelsPerPoint());
    return false;
}

bool DesktopHost::HandleFullscreenKey(const SDL_KeyboardEvent& key) {
    const bool altEnter = (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER) &&
                          (key.keysym.mod & KMOD_ALT) != 0;
    if (key.keysym.sym != SDLK_F11 && !altEnter) {
        return false;
    }
    // A held key toggles once; its repeats are still claimed, so the game does not see them.
    if (key.repeat != 0) {
        return true;
    }
    // The flag flips first because the call below picks the mode from it, and flips back if SDL
    // refuses. Without a window only the flag changes.
    m_Fullscreen = !m_Fullscreen;
    if (Window() != nullptr &&
        SDL_SetWindowFullscreen(Window(), m_Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error(std::string("Display: cannot change to or from fullscreen: ") + SDL_GetError());
        m_Fullscreen = !m_Fullscreen;
    }
    return true;
}

float DesktopHost::PixelsPerPoint() const {
    int points = 0;
    if (Window() != nullptr) {
        SDL_GetWindowSize(Window(), &points, nullptr);
    }
    // A renderer 1080 pixels wide in a window of 540 points gives 2. The 1.0 covers headless runs
    // and a width of zero, which could not be divided by.
    return points > 0 ? static_cast<float>(GetRenderer().Width()) / static_cast<float>(points)
                      : 1.0f;
}

void DesktopHost::PointsToPixels(SDL_Event& event, float pixelsPerPoint) {
    const auto scale = [pixelsPerPoint](Sint32& value) {
        // Rounds to the nearest pixel instead of cutting off: 101 points at 1.5 are 151.5 and
        // become 152.
        value = static_cast<Sint32>(std::lround(static_cast<float>(value) * pixelsPerPoint));
    };
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        scale(event.button.x);
        scale(event.button.y);
        break;
    case SDL_MOUSEMOTION:
        scale(event.motion.x);
        scale(event.motion.y);
        // The relative motion is scaled like the position, so a drag measured either way is in
        // pixels.
        scale(event.motion.xrel);
        scale(event.motion.yrel);
        break;
    default:
        break;
    }
}

// True makes the base class work out the pause again, so it is returned just for the events that
// change m_Minimized.
bool DesktopHost::TakeWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
        m_Minimized = true;
        return true;
    case SDL_WINDOWEVENT_RESTORED:
    // A minimised window can come back straight to maximised, which must end the pause too.
    case SDL_WINDOWEVENT_MAXIMIZED:
        m_Minimized = false;
        return true;
    default:
        return false;
    }
}

} // namespace engine
