// Process-wide answers almost every screen asks: web or mobile layout, the platform name sent
// to the server, and whether music and sound effects are on. Initialises itself at the first
// question, from the main camera and the stored switches; scenes decide the layout again.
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

    // Forgets every flag, as at the start of the process (a fresh engine run).
    static void Reset();

  private:
    static void EnsureInitialized();
    static void InitializeSettings();

    static inline bool m_IsWithSounds = false;
    static inline bool m_IsWithMusic = false;
    static inline bool m_IsInitialized = false;
    static inline bool m_IsWeb = false;
};

} // namespace Utils
