// The answers almost every screen of a run asks: web or mobile layout, the platform name sent
// to the server, and whether music and sound effects are on. Kept by the run (a new run asks
// afresh) and initialised at its first question, from the main camera and the stored
// switches; scenes decide the layout again.
#pragma once

#include <string>

namespace Utils {

class GameSettings {
  public:
    static bool IsWeb();
    // "web" in the web layout, else "mobile".
    static std::string GetPlatformName();
    static bool IsWithMusic();
    static bool IsWithSounds();
    // Neither runs the initialisation nor tells anyone: players of sound read the flag when
    // they start a sound.
    static void SetMusicSettings(bool isOn);
    static void SetSoundsSettings(bool isOn);

    // The layout the window's shape asks for now (web when wider than high), and deciding it
    // again: a scene does at its start, the menu also when a resize crosses from one shape to
    // the other. Without a main camera the layout stays as it was.
    static bool ShapeIsWeb();
    static void DecideLayout();

  private:
    struct State {
        bool isWithSounds = false;
        bool isWithMusic = false;
        bool isInitialized = false;
        bool isWeb = false;
    };

    // The current run's answers.
    static State& Current();
    // The current run's answers, initialised.
    static State& Initialized();
    static void InitializeSettings(State& state);
};

} // namespace Utils
