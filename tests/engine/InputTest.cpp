/*
 * Feeds hand-made SDL events or a scripted source into the static Input class and checks the tilt,
 * pointer, text and key state that a game would read. Presses, positions and text can be read as
 * soon as HandleEvent returns, while the tilt is read after a frame has begun. Moving on a frame
 * ends whatever lasts for one frame, such as a press or typed text, and keeps what is held.
 * Input's state is shared by all callers, so the fixture starts a new engine for each test.
 */
#include "engine/input/Input.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSource.h"
#include "engine/render/Screen.h"

#include <gtest/gtest.h>

namespace {

using engine::Input;
using engine::Screen;
using engine::Vector2;

constexpr float Frame = 1.0f / 60.0f;

class InputTest : public ::testing::Test {
  protected:
    // Input belongs to a run; each test has a fresh one (540x960).
    engine::Engine m_Run;

    static void Key(SDL_Keycode key, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = key;
        Input::HandleEvent(event);
    }
    // Takes window coordinates, with y counted from the top; Input reports y from the bottom.
    static void Mouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        Input::HandleEvent(event);
    }
    // Ends the current frame before beginning the next, so events sent after this call belong to
    // the frame just begun and can be checked before the next call.
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Input::EndFrame();
            Input::BeginFrame(Frame);
        }
    }
};

// A tap nudges: the tilt starts at a share of the full one and ends with the key; a hold rises
// evenly to the full tilt, scaled by the game's key scale.
TEST_F(InputTest, KeysStartWithANudgeAndRampToTheFullTilt) {
    // The first frame after the press counts as held for 0 s, so ten frames give 9/60 = 0.15 s.
    // With an even rise, 0.65 at half way means a start share of 0.3: 0.3 + 0.7 x 0.5.
    Key(SDLK_RIGHT, true);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::TiltX(), Input::KeyStartShare * Input::KeyTilt);
    Frames(9); // held 0.15 s: half way up the ramp
    EXPECT_NEAR(Input::TiltX(), Input::KeyShare(9 * Frame) * Input::KeyTilt, 1e-5f);
    EXPECT_NEAR(Input::KeyShare(0.15f), 0.65f, 1e-5f);
    Frames(60);
    EXPECT_FLOAT_EQ(Input::TiltX(), Input::KeyTilt);
    Key(SDLK_RIGHT, false);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::TiltX(), 0.0f) << "letting go ends the tilt";

    Input::SetKeyTiltScale(0.4f);
    Key(SDLK_a, true);
    Frames(60);
    EXPECT_FLOAT_EQ(Input::TiltX(), -Input::KeyTilt * 0.4f);
    Key(SDLK_d, true); // both sides held cancel out
    Frames(1);
    EXPECT_FLOAT_EQ(Input::TiltX(), 0.0f);
    // D has been down since the frame in which the keys cancelled out, but its ramp begins only
    // now that it has a direction to itself, so the start share is expected, scaled by 0.4.
    Key(SDLK_a, false);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::TiltX(), Input::KeyStartShare * Input::KeyTilt * 0.4f)
        << "a new direction starts its ramp again";
}

TEST_F(InputTest, StickGivesItsDeflectionBeyondTheDeadZoneSquared) {
    // Worked through for the last row: 0.15 + 0.85 x 0.5 = 0.575 of the full range. Taking off the
    // dead zone of 0.15 and dividing by 0.85 gives 0.5, and squared 0.25. The row of 3000 is about
    // 0.09 of the range and so gives nothing. Squaring must not lose the sign, which the row of
    // -32768 checks.
    const struct {
        Sint16 value;
        float tilt;
    } cases[] = {
        {0, 0.0f},
        {3000, 0.0f}, // inside the dead zone
        {32767, Input::KeyTilt},
        {-32768, -Input::KeyTilt},
        // Half way between the dead zone and the end: a quarter of the tilt.
        {static_cast<Sint16>(32767 * (0.15f + 0.85f * 0.5f)), 0.25f * Input::KeyTilt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        SDL_Event event{};
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
        event.caxis.value = c.value;
        Input::HandleEvent(event);
        Frames(1);
        EXPECT_NEAR(Input::TiltX(), c.tilt, 1e-3f);
    }
}

TEST_F(InputTest, MousePressIsSeenForOneFrameWithBottomLeftPosition) {
    // The screen is 960 high, so y = 20 from the top becomes 940 from the bottom, and the release
    // at 960 becomes 0.
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_EQ(Input::PointerPosition(), (Vector2{10.0f, 940.0f}));

    Frames(1);
    EXPECT_FALSE(Input::PointerPressedThisFrame());
    EXPECT_TRUE(Input::PointerDown());

    Mouse(SDL_MOUSEBUTTONUP, 30, 960);
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_EQ(Input::PointerPosition(), (Vector2{30.0f, 0.0f}));
    Frames(1);
    EXPECT_FALSE(Input::PointerReleasedThisFrame());
}

// On a high-density display the mouse reports window units, each several screen pixels wide;
// touches are shares of the screen either way.
TEST_F(InputTest, HighDensityScreensMapTheMouseToScreenPixels) {
    // Two pixels per window unit: (10, 20) becomes (20, 40) from the top, which is 1920 - 40 =
    // 1880 from the bottom. The touch is not scaled by 2: 0.25 from the top of 1920 is 1440 from
    // the bottom.
    Screen::SetSize(1080, 1920, 2.0f);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    EXPECT_EQ(Input::PointerPosition(), (Vector2{20.0f, 1880.0f}));
    Mouse(SDL_MOUSEBUTTONUP, 540, 960);
    EXPECT_EQ(Input::PointerPosition(), (Vector2{1080.0f, 0.0f}));
    SDL_Event touch{};
    touch.type = SDL_FINGERDOWN;
    touch.tfinger.x = 0.5f;
    touch.tfinger.y = 0.25f;
    Input::HandleEvent(touch);
    EXPECT_EQ(Input::PointerPosition(), (Vector2{540.0f, 1440.0f}));
}

TEST_F(InputTest, FirstFingerIsThePrimaryPointerUntilItLifts) {
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        Input::HandleEvent(event);
    };
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    EXPECT_EQ(Input::PointerPosition(), (Vector2{270.0f, 720.0f}));
    // Ends the first finger's press, so a press seen below could only come from the second finger.
    Frames(1);
    finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f); // a second finger changes nothing
    finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f);
    finger(SDL_FINGERUP, 8, 0.2f, 0.2f);
    EXPECT_FALSE(Input::PointerPressedThisFrame());
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_EQ(Input::PointerPosition(), (Vector2{270.0f, 720.0f}));
    // The lift carries a position as well, and the pointer moves there: the bottom right corner of
    // 540x960.
    finger(SDL_FINGERUP, 7, 1.0f, 1.0f);
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
    EXPECT_EQ(Input::PointerPosition(), (Vector2{540.0f, 0.0f}));
}

// A tap takes two frames, press then release, and the text queued after it arrives in the frame of
// the release. The tap's position is already in screen pixels from the bottom left and comes back
// unchanged.
TEST_F(InputTest, ScriptedSourceReplacesTheDevicesFrameByFrame) {
    engine::InputSource source;
    Input::SetSource(&source);
    source.SetTilt(0.3f);
    source.Tap({100.0f, 200.0f});
    source.TypeText("abc");

    Mouse(SDL_MOUSEBUTTONDOWN, 1, 1); // devices are ignored while a source drives
    Key(SDLK_LEFT, true);
    EXPECT_FALSE(Input::PointerDown());

    Frames(1);
    EXPECT_FLOAT_EQ(Input::TiltX(), 0.3f);
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    EXPECT_EQ(Input::PointerPosition(), (Vector2{100.0f, 200.0f}));
    EXPECT_EQ(Input::TextTypedThisFrame(), "");

    Frames(1);
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_EQ(Input::TextTypedThisFrame(), "abc");

    Frames(1);
    EXPECT_EQ(Input::TextTypedThisFrame(), "");
    EXPECT_FALSE(source.HasPending());

    // The source is a local and has to be taken out before it dies. The left key pressed while it
    // was driving leaves no tilt behind.
    Input::SetSource(nullptr);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::TiltX(), 0.0f);
}

TEST_F(InputTest, TypedTextKeysWheelAndPasteLastOneFrame) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "é", sizeof(text.text.text));
    Input::HandleEvent(text);
    SDL_Event paste{};
    paste.type = SDL_KEYDOWN;
    paste.key.keysym.sym = SDLK_v;
    paste.key.keysym.mod = KMOD_LCTRL;
    Input::HandleEvent(paste);
    Key(SDLK_BACKSPACE, true);
    // Both wheel events land in the same frame and add up to 3; the flipped direction turns the
    // sign, giving -3.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.5f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Input::HandleEvent(wheel);
    Input::HandleEvent(wheel);
    // Sent after the typed text on purpose of the order: text that is typed ends a composition, so
    // the other way round "ka" would be gone before it is checked.
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    SDL_strlcpy(editing.edit.text, "ka", sizeof(editing.edit.text));
    Input::HandleEvent(editing);

    EXPECT_EQ(Input::TextTypedThisFrame(), "é");
    EXPECT_EQ(Input::ScrollDeltaThisFrame(), (Vector2{0.0f, -3.0f}));
    EXPECT_EQ(Input::CompositionText(), "ka");
    EXPECT_TRUE(Input::PasteRequestedThisFrame());
    EXPECT_TRUE(Input::KeyPressedThisFrame(SDLK_BACKSPACE));
    EXPECT_FALSE(Input::KeyPressedThisFrame(SDLK_RETURN));
    Frames(1);
    EXPECT_EQ(Input::TextTypedThisFrame(), "");
    EXPECT_FALSE(Input::PasteRequestedThisFrame());
    EXPECT_FALSE(Input::KeyPressedThisFrame(SDLK_BACKSPACE));
    EXPECT_EQ(Input::ScrollDeltaThisFrame(), (Vector2{}));
    EXPECT_EQ(Input::CompositionText(), "ka"); // composition lasts until text is typed
}

TEST_F(InputTest, HeldEditingKeysRepeatWithTheirModifiers) {
    // The modifiers column is what Input should report for SDL's mod: left and right Shift both
    // count as Shift, and Ctrl counts as Command. The last column tells whether a held key's
    // repeat is seen as a press.
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        unsigned modifiers;
        bool repeats;
    };
    const Case cases[] = {
        {SDLK_LEFT, KMOD_LSHIFT, Input::Shift, true},
        {SDLK_BACKSPACE, KMOD_NONE, Input::NoModifier, true},
        {SDLK_END, KMOD_RSHIFT | KMOD_LCTRL, Input::Shift | Input::Command, true},
        {SDLK_p, KMOD_NONE, Input::NoModifier, false},      // pausing must not flicker
        {SDLK_ESCAPE, KMOD_NONE, Input::NoModifier, false}, // nor going back run on
    };
    for (const Case& c : cases) {
        SDL_Event held{};
        held.type = SDL_KEYDOWN;
        held.key.keysym.sym = c.key;
        held.key.keysym.mod = c.mod;
        held.key.repeat = 1;
        Input::HandleEvent(held);
        EXPECT_EQ(Input::KeyPressedThisFrame(c.key, c.modifiers), c.repeats)
            << SDL_GetKeyName(c.key);
        // A press answers only to its own modifiers; no row holds Alt, so asking with it finds
        // nothing, even for the keys that repeat.
        EXPECT_FALSE(Input::KeyPressedThisFrame(c.key, Input::Alt)) << SDL_GetKeyName(c.key);
        Frames(1);
    }
}

} // namespace
