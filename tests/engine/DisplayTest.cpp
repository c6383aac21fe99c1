/*
 * Checks the SDL desktop host together with a headless engine: pausing, sound, fullscreen, mouse
 * scaling, quitting, frame capture, notices and the screen saver. The fixture opens a small host
 * and attaches it to the engine; a test then queues SDL events, runs a frame so that they are
 * read, and looks at the engine, at SDL itself or at the shared journal. SDL's event queue, video
 * state and screen saver switch belong to the whole process, so what one test leaves behind can
 * reach the next.
 */
#include "tests/engine/EngineFixture.h"

#include "engine/app/DesktopHost.h"
#include "engine/app/ScreenCapture.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace enginetest {
namespace {

// Adds an attached 64x48 host to the engine fixture. The base class has built the engine before
// this constructor runs and takes it down after this class is finished, so the engine exists at
// both ends of the host's life.
class DisplayTest : public EngineTest {
  protected:
    DisplayTest() : display(engine::DesktopHost::Open({true, 64, 48, "test"})) {
        display->Attach(TheEngine());
        Active().CreateObject("Listener").AddComponent<Recorder>(journal, "app");
    }
    // Detaches while both sides still exist: the display member is destroyed right after this
    // body, the engine later in the base destructor.
    ~DisplayTest() override { display->Detach(); }

    // Queues a zeroed event of the given type; the tests run a frame afterwards to have it read.
    // The second argument matters for SDL_WINDOWEVENT, where it tells the kind of window change.
    static void Push(Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event event{};
        event.type = type;
        event.window.event = windowEvent;
        SDL_PushEvent(&event);
    }
    // Keeps the pause notes in the order they came and drops the recorder's other hooks, such as
    // Update, whose number depends on the frames run.
    std::vector<std::string> PauseNotes() const {
        std::vector<std::string> notes;
        std::copy_if(journal.begin(), journal.end(), std::back_inserter(notes),
                     [](const std::string& n) { return n == "app.Pause" || n == "app.Resume"; });
        return notes;
    }

    std::unique_ptr<engine::DesktopHost> display;
};

// Losing the focus and being minimised overlap but give a single Pause note, and regaining the
// focus alone does not resume. The trip to the background adds the second pair of notes.
TEST_F(DisplayTest, FocusMinimiseAndBackgroundPauseUntilAllAreBack) {
    TheEngine().RunFrame();
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
    TheEngine().RunFrame();
    EXPECT_TRUE(TheEngine().IsPaused());
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED); // still minimised
    TheEngine().RunFrame();
    EXPECT_TRUE(TheEngine().IsPaused());
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
    TheEngine().RunFrame();
    EXPECT_FALSE(TheEngine().IsPaused());
    Push(SDL_APP_WILLENTERBACKGROUND);
    TheEngine().RunFrame();
    Push(SDL_APP_DIDENTERFOREGROUND);
    TheEngine().RunFrame();
    EXPECT_EQ(PauseNotes(),
              (std::vector<std::string>{"app.Pause", "app.Resume", "app.Pause", "app.Resume"}));
}

TEST_F(DisplayTest, SoundIsHeldWhileTheAppIsPaused) {
    const std::vector<float> tone(8000, 0.25f);
    const auto clip = engine::AudioClip::FromPcm("tone", tone, 8000);
    const auto voice = engine::AudioSystem::Play(*clip, true, 1.0f, nullptr);
    // A negative channel has to stop the test: Mix_Paused(-1) counts the paused channels instead
    // of asking about one, so the checks below would no longer be about this voice.
    ASSERT_GE(voice.channel, 0);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    TheEngine().RunFrame();
    EXPECT_EQ(Mix_Paused(voice.channel), 1);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    TheEngine().RunFrame();
    EXPECT_EQ(Mix_Paused(voice.channel), 0);
}

TEST_F(DisplayTest, F11AndAltEnterToggleFullscreenOncePerPress) {
    // The last column is the state after the press, so the rows build on each other: on with F11,
    // still on, off with Alt+Enter, still off, on again with the keypad's Enter.
    const struct {
        SDL_Keycode key;
        Uint16 mod;
        Uint8 repeat;
        bool fullscreen;
    } presses[] = {
        {SDLK_F11, KMOD_NONE, 0, true},
        {SDLK_F11, KMOD_NONE, 1, true}, // held: no flicker
        {SDLK_RETURN, KMOD_LALT, 0, false},
        {SDLK_RETURN, KMOD_NONE, 0, false}, // Enter alone is the UI's
        {SDLK_KP_ENTER, KMOD_RALT, 0, true},
    };
    for (const auto& press : presses) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = press.key;
        event.key.keysym.mod = press.mod;
        event.key.repeat = press.repeat;
        SDL_PushEvent(&event);
        TheEngine().RunFrame();
        EXPECT_EQ(display->IsFullscreen(), press.fullscreen)
            << SDL_GetKeyName(press.key) << " mod " << press.mod << " repeat " << int(press.repeat);
    }
}

// On a high-density display the window has fewer points than the drawing has pixels: a click
// must land on the pixel under it.
TEST(DesktopHostPixels, MousePositionsBecomePixelsAndNothingElseChanges) {
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.x = 100;
    press.button.y = 51;
    engine::DesktopHost::PointsToPixels(press, 2.0f);
    EXPECT_EQ(press.button.x, 200);
    EXPECT_EQ(press.button.y, 102);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 3;
    engine::DesktopHost::PointsToPixels(motion, 1.5f);
    EXPECT_EQ(motion.motion.x, 15);
    EXPECT_EQ(motion.motion.y, 5) << "4.5 rounds up";
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.x = 0.5f; // a share of the screen already
    engine::DesktopHost::PointsToPixels(finger, 2.0f);
    EXPECT_FLOAT_EQ(finger.tfinger.x, 0.5f);
}

// A host that cannot finish opening undoes what it started, so a later host (or a retry) finds
// SDL as it was.
TEST(DesktopHostOpen, AFailedOpenStopsTheVideoItStarted) {
    engine::Log::SetEcho(false);
    // The check after the failed open proves something only if video was not running before it.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    engine::Host::Options options;
    options.width = -1; // no off-screen target of that size
    EXPECT_EQ(engine::DesktopHost::Open(options), nullptr);
    // Starting SDL's video starts its event subsystem too, so both have to be down again.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0u);
    EXPECT_NE(engine::DesktopHost::Open({}), nullptr) << "a later host opens as usual";
    engine::Log::SetEcho(true);
}

TEST_F(DisplayTest, QuitEventEndsTheLoop) {
    Push(SDL_QUIT);
    TheEngine().RunFrame();
    EXPECT_TRUE(TheEngine().IsQuitting());
}

TEST_F(DisplayTest, CaptureDrawsTheFrameOnDemand) {
    int drawn = 0;
    // The pass paints the left half of the 64x48 frame blue, so pixel (10, 10) shows the pass and
    // (50, 40) the red background.
    display->GetRenderer().AddPass(engine::Renderer::UiOrder, [&](engine::Renderer& r) {
        ++drawn;
        r.FillRect({0, 0, 32, 48}, engine::Color{0.0f, 0.0f, 1.0f, 1.0f});
    });
    display->SetBackground(engine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    TheEngine().RunFrames(5);
    EXPECT_EQ(drawn, 0); // headless frames are not drawn
    const engine::Image frame = engine::ScreenCapture::CaptureRgb();
    EXPECT_EQ(drawn, 1);
    ASSERT_EQ(frame.Width(), 64);
    EXPECT_EQ(frame.Pixel(10, 10), (engine::Image::Rgb{0, 0, 255}));
    EXPECT_EQ(frame.Pixel(50, 40), (engine::Image::Rgb{255, 0, 0}));
}

using Notice = EngineTest;

// The host is not attached to the engine here, and the capture still draws it. Counting dark
// pixels along row 215 of 240 finds the box without depending on where single letters fall.
TEST_F(Notice, IsShownOverTheFrameNearTheBottom) {
    auto display = engine::DesktopHost::Open({true, 320, 240, "test"});
    display->SetBackground(engine::Color::White());
    display->ShowNotice("Saved the picture to /tmp/x.png.");
    const engine::Image frame = engine::ScreenCapture::CaptureRgb();
    EXPECT_TRUE(engine::Log::Contains(engine::Log::Level::Info,
                                      "Notice: Saved the picture to /tmp/x.png."));
    int dark = 0;
    for (int x = 0; x < 320; ++x) {
        dark += frame.Pixel(x, 215).r < 128 ? 1 : 0;
    }
    EXPECT_GT(dark, 100); // the box behind the text
    EXPECT_EQ(frame.Pixel(160, 100), (engine::Image::Rgb{255, 255, 255}));
}

// Ending on SystemSetting also leaves the process-wide screen saver switch enabled.
TEST_F(DisplayTest, NeverSleepKeepsTheScreenOnAndOtherValuesGiveItBack) {
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_FALSE);
    EXPECT_EQ(engine::Screen::SleepTimeout(), engine::Screen::NeverSleep);
    engine::Screen::SetSleepTimeout(engine::Screen::SystemSetting);
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_TRUE);
}

} // namespace
} // namespace enginetest
