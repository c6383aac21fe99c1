/*
 * Runs the Game scene headless and checks the controller through a whole game: measuring the view,
 * scoring, following with the camera, pausing, ending and reloading. The tests open the scene with
 * StartGame, put the car where they need it, step a set number of frames and then read the
 * controller's static state or look objects up by path. StartGame applies the scene load but runs
 * no frame, so checks straight after it see the scene before its objects' first update. Pausing
 * adds a driven input source to the same base, and key presses go through it. References to the
 * controller or the car must be fetched again after a reload.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/Objects.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/Gameplay/CameraFollow.h"
#include "game/Gameplay/MovingPlatform.h"
#include "game/Gameplay/Platform.h"
#include "game/Player/CalculatorHelper.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using Gameplay::GameController;

// How high the physics step really lifts a body thrown to rise by `jumpHeight`.
float Flight(float jumpHeight) {
    const float launch = Player::CalculatorHelper::CalculateVerticalVelocity(jumpHeight);
    // Gravity that is taken off the speed before each move costs half a step of launch travel over
    // the whole rise. With a launch speed of 10 and a step of 0.02 s, the body tops out 0.1 below
    // the asked height.
    return jumpHeight - launch * engine::Time::FixedDeltaTime() * 0.5f;
}

class Game : public GameTest {
  protected:
    engine::GameObject* Find(const char* path) { return engine::FindObject(path); }
    // False both for a missing object and for an inactive one, so a false answer alone does not
    // prove that the object exists.
    bool Active(const char* path) {
        engine::GameObject* object = Find(path);
        return object != nullptr && object->ActiveInHierarchy();
    }
    float CameraY() { return engine::Camera::Main()->GetTransform().Position().y; }
    // The path is the portrait layout's; in the landscape one the label sits under
    // WebCanvas/GameUICanvas/Star. Call it only after a portrait StartGame, since the lookup must
    // succeed.
    std::string ScoreLabel() {
        return Find("GameUICanvas/SafeArea/Star/ScoreText")
            ->GetComponent<engine::Text>()
            ->GetText();
    }
};

TEST_F(Game, SetUpMeasuresTheViewAndThrowsTheCarUp) {
    StartGame();
    // The view's height at distance 10 for a 60 degree vertical field of view: 2 * 10 * tan(30°)
    // is about 11.55. The 540 by 960 window then gives a width of about 6.50.
    EXPECT_NEAR(GameController::ScreenHeight(), 2 * 10 * std::tan(30 * 3.1415927f / 180), 1e-3);
    EXPECT_NEAR(GameController::ScreenWidth(), GameController::ScreenHeight() * 540 / 960, 1e-3);
    EXPECT_FLOAT_EQ(GameController::DistanceFromCamera(), 10);
    // Exact equality holds because no physics step has run yet to take gravity off the launch
    // speed.
    EXPECT_EQ(CarBody().Velocity().y, GameController::StartSpeed);
    EXPECT_FALSE(GameController::IsGamePaused());
    // StartGame has destroyed the level generator before it could make a platform of its own.
    EXPECT_EQ(engine::FindObjectsOfType<Gameplay::Platform>().size(), 1u) << "the start platform";
    EXPECT_FALSE(Active("GameOverCanvas"));
    EXPECT_TRUE(Active("GameUICanvas"));
    EXPECT_FALSE(Active("PauseCanvas"));
    EXPECT_EQ(Find("WebCanvas"), nullptr) << "the unused layout is removed";
}

// A window resized during the game: the view is measured again at once, the keys are fitted
// to it, and the game keeps the layout it started with until the next scene.
TEST_F(Game, AResizedWindowIsMeasuredAgainAndKeepsTheLayout) {
    StartGame();
    const float height = GameController::ScreenHeight();
    // Taken as the reference for the portrait window. The scale must grow with the aspect ratio:
    // from 540/960 = 0.5625 to 1280/720 = 1.78, a factor of about 3.16.
    const float keyScale = engine::Input::KeyTiltScale();
    engine::Screen::SetSize(1280, 720);
    Frames(2);
    EXPECT_NEAR(GameController::ScreenHeight(), height, 1e-3);
    EXPECT_NEAR(GameController::ScreenWidth(), height * 1280 / 720, 1e-2);
    // A held key still crosses the wider view in the same time.
    EXPECT_NEAR(engine::Input::KeyTiltScale(), keyScale * 1280 / 720 * 960 / 540, 1e-3);
    EXPECT_NEAR(GameController::TopRightCorner().x - GameController::BottomLeftCorner().x,
                GameController::ScreenWidth(), 1e-3);
    EXPECT_NE(Find("MobileCanvas"), nullptr) << "the running game keeps its layout";
    EXPECT_TRUE(Active("GameUICanvas"));
    engine::Screen::SetSize(540, 960);
    Frames(2);
    EXPECT_NEAR(GameController::ScreenWidth(), height * 540 / 960, 1e-3);
    EXPECT_NEAR(engine::Input::KeyTiltScale(), keyScale, 1e-4);
    // The size is set before the scene loads, because the layout is chosen while the scene is set
    // up. The app stays open, so StartGame does not boot a portrait window again.
    engine::Screen::SetSize(1280, 720);
    StartGame(); // the next game, in the landscape window
    Frames(1);
    EXPECT_EQ(Find("MobileCanvas"), nullptr) << "the next scene takes the window's layout";
    EXPECT_NE(Find("WebCanvas"), nullptr);
}

TEST_F(Game, LandscapeWindowUsesTheWebLayout) {
    // StartGame opens a 540 by 960 window when no app is running, so a landscape test has to boot
    // its own first.
    Boot(1280, 720);
    StartGame();
    EXPECT_EQ(Find("MobileCanvas"), nullptr);
    EXPECT_NE(Find("WebCanvas/GameUICanvas/Star/ScoreText"), nullptr);
    EXPECT_NEAR(GameController::ScreenWidth(), GameController::ScreenHeight() * 1280 / 720, 1e-3);
    EXPECT_FLOAT_EQ(GameController::DistanceFromCamera(), Scenes::GameScene::WebCameraDistance)
        << "closer, so the car is not lost in the wide view";
}

// The camera keeps the rising car in the middle of the view. A car thrown up from a platform
// tops out its flight above the height it rests at (on the physics step about half a step's
// travel short of the jump height); the platform must still be in view then, or it is removed
// under the car.
TEST_F(Game, EveryThemesHighestJumpKeepsItsPlatformInViewInBothLayouts) {
    // Each layout gets a fresh run, since its camera distance, and with it the view's height,
    // differs.
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1280, 720}}) {
        Boot(width, height);
        StartGame();
        for (const Themes::Skin& skin : Themes::SkinManager::instance->AvailableSkins()) {
            // The highest jump of the theme decides, whether it belongs to the plain platform or
            // to one of the others.
            float jump = skin.staticPlatform->JumpHeight();
            for (const auto& other : skin.otherPlatforms) {
                jump = std::max(jump, other.platform->JumpHeight());
            }
            const float restsAt = 0.5f; // the car's middle above the platform's, at most
            const float room = 0.2f;
            // Only half the view lies below a car in the middle. At camera distance 10 that half
            // is about 5.77, which leaves about 5.07 for the flight once 0.5 and 0.2 are taken
            // off.
            EXPECT_GT(GameController::ScreenHeight() * 0.5f, restsAt + Flight(jump) + room)
                << width << "x" << height << " " << Themes::SkinName(skin.skin) << " jump " << jump;
        }
    }
}

TEST_F(Game, ScoreIsTheCeilingOfTheBestHeightTimesTheMultiplier) {
    StartGame();
    // Read before any score is made, so the zero steps can show that the label was left untouched.
    const std::string authored = ScoreLabel();
    struct Step {
        float y;
        int score;
    };
    // The numbers fit a multiplier of 1.5: a height of 0.1 gives 0.15 and so 1, 10.1 gives 15.15
    // and so 16, 10.2 gives 15.3 and still 16, 11 gives 16.5 and so 17. Falling back to 8 keeps
    // 16, because the best height counts and not the present one.
    for (const Step& step : {Step{-3, 0}, Step{0, 0}, Step{0.1f, 1}, Step{10.1f, 16}, Step{8, 16},
                             Step{10.1f, 16}, Step{10.2f, 16}, Step{11, 17}}) {
        // The steps share one game, so their order matters: each expected score builds on the best
        // height reached before it.
        PinCar({0, step.y, 0});
        Frames(2);
        EXPECT_EQ(Controller().userScore, step.score) << step.y;
        if (step.score == 0) {
            EXPECT_EQ(ScoreLabel(), authored) << "no score yet: the label keeps its text";
        } else {
            EXPECT_EQ(ScoreLabel(), std::to_string(step.score));
        }
    }
}

TEST_F(Game, CameraOnlyRisesAndStopsFollowingAfterTheEnd) {
    StartGame();
    const float start = CameraY();
    PinCar({0, start + 20, 0});
    Frames(30);
    const float risen = CameraY();
    // The camera may take several frames to catch up. After 30 it must have covered more than 15
    // of the 20 units, and it may not overshoot the car.
    EXPECT_GT(risen, start + 15);
    EXPECT_LE(risen, start + 20);
    // The corners have to move with the camera, as the end of the game is judged by the lower edge
    // of the view.
    EXPECT_FLOAT_EQ(GameController::BottomLeftCorner().y,
                    risen - GameController::ScreenHeight() / 2);
    PinCar({0, start, 0});
    Frames(30);
    EXPECT_EQ(CameraY(), risen) << "never down";
    PinCar({0, risen + 1, 0});
    Frames(30);
    EXPECT_GT(CameraY(), risen) << "follows again once above";
    // Ending the game removes the car, so from here on the camera has no target and must stand
    // still.
    Controller().EndGame();
    const float ended = CameraY();
    Frames(30);
    EXPECT_EQ(CameraY(), ended);
}

class Pausing : public GameTest {
  protected:
    // No app is open yet when the fixture is built, so the source is only remembered here; each
    // Boot of the test then installs it.
    Pausing() { DriveInput(input); }
    // Runs two frames after the key, so the caller can check the outcome straight away.
    void Press(SDL_Keycode key) {
        input.PressKey(key);
        Frames(2);
    }

    engine::InputSource input;
    // Twenty frames are 20/64, about 0.31 s. By then gravity has changed the launch speed, so a
    // resume that simply threw the car again at StartSpeed would not match the returned velocity.
    engine::Vector2 FlyForAWhile() {
        Frames(20);
        return CarBody().Velocity();
    }
};

TEST_F(Pausing, ResumesWithTheExactVelocityAndFreezesPlatforms) {
    StartGame();
    auto& platform = *engine::FindObjectsOfType<Gameplay::Platform>().front();
    // The start platform does not slide by itself; the added component gives the pause something
    // to freeze.
    auto& slider = platform.GetGameObject().AddComponent<Gameplay::MovingPlatform>();
    const engine::Vector2 velocity = FlyForAWhile();
    // A car at rest would resume at zero even if its velocity had been lost, so the checks below
    // need it moving.
    ASSERT_NE(velocity.y, 0);
    Controller().PauseGame();
    EXPECT_TRUE(GameController::IsGamePaused());
    const engine::Vector3 car = Car().GetTransform().Position();
    const float x = platform.GetTransform().Position().x;
    Frames(30);
    EXPECT_EQ(Car().GetTransform().Position(), car);
    EXPECT_EQ(platform.GetTransform().Position().x, x);
    EXPECT_FALSE(slider.IsEnabled());
    Controller().ContinueGame();
    // Compared before another frame runs, since one physics step would already change the
    // velocity.
    EXPECT_EQ(CarBody().Velocity(), velocity);
    EXPECT_EQ(CarBody().Type(), engine::Rigidbody2D::BodyType::Dynamic);
    Frames(2);
    EXPECT_NE(platform.GetTransform().Position().x, x) << "slides again";
}

TEST_F(Pausing, SecondPauseKeepsTheVelocityTheCarResumesWith) {
    StartGame();
    const engine::Vector2 velocity = FlyForAWhile();
    Controller().PauseGame();
    // The first pause has set the body's velocity to zero. Saving it a second time would store
    // that zero, and the car would drop on resuming.
    Controller().PauseGame();
    Controller().ContinueGame();
    EXPECT_EQ(CarBody().Velocity(), velocity);
}

TEST_F(Pausing, LosingTheAppEitherWayLeavesThePauseScreenAndKeepsTheJump) {
    StartGame();
    const engine::Vector2 velocity = FlyForAWhile();
    ASSERT_NE(velocity.y, 0);
    // Leaving the app pauses the game, and coming back does not resume it: the player has to press
    // Continue.
    TheEngine().SetPaused(true);
    EXPECT_TRUE(GameController::IsGamePaused());
    TheEngine().SetPaused(false);
    EXPECT_TRUE(GameController::IsGamePaused());
    EXPECT_TRUE(engine::FindObject("PauseCanvas")->ActiveInHierarchy());
    EXPECT_FALSE(engine::FindObject("GameUICanvas")->ActiveInHierarchy());
    Controller().ContinueGame();
    EXPECT_EQ(CarBody().Velocity(), velocity) << "the jump goes on after coming back";
}

// The pause screen's buttons wear the art, tints and bold captions of every other button.
TEST_F(Pausing, ThePauseButtonsLookLikeEveryOtherButton) {
    StartGame();
    Controller().PauseGame();
    Frames(1);
    const std::pair<const char*, const char*> buttons[] = {
        {"ContinueButton", "button.svg"},
        {"RestartButton", "button_secondary.svg"},
        {"MenuButton", "button_secondary.svg"}};
    // Each button is looked up by name among the live ones, so its place in the canvas may change
    // without breaking the test.
    for (const auto& [name, art] : buttons) {
        engine::GameObject* object = nullptr;
        for (engine::Button* button : engine::FindObjectsOfType<engine::Button>()) {
            if (button->GetGameObject().Name() == name) {
                object = &button->GetGameObject();
            }
        }
        ASSERT_NE(object, nullptr) << name;
        const auto* face = object->GetComponent<engine::UiImage>();
        ASSERT_NE(face, nullptr);
        ASSERT_TRUE(face->GetSprite());
        EXPECT_EQ(face->GetSprite()->Name(), art) << name;
        // The button tints its target graphic, so that must be the very image that carries the
        // art.
        EXPECT_EQ(object->GetComponent<engine::Button>()->TargetGraphic(), face) << name;
        const auto* caption =
            object->GetTransform().Find("Text")->GetGameObject().GetComponent<engine::Text>();
        EXPECT_EQ(caption->Style(), engine::FontStyle::Bold) << name;
    }
}

// The desktop's keys: P pauses and resumes; Esc pauses, and on the pause screen it goes back to
// the game as Continue does.
TEST_F(Pausing, PAndEscapePauseAsThePauseButtonDoes) {
    StartGame();
    FlyForAWhile();
    Press(SDLK_p);
    EXPECT_TRUE(GameController::IsGamePaused());
    EXPECT_TRUE(engine::FindObject("PauseCanvas")->ActiveInHierarchy());
    Press(SDLK_p);
    EXPECT_FALSE(GameController::IsGamePaused());
    EXPECT_TRUE(engine::FindObject("GameUICanvas")->ActiveInHierarchy());
    // The game is running again here, so Escape pauses it; the same key on the pause screen then
    // has to resume it.
    Press(SDLK_ESCAPE);
    EXPECT_TRUE(GameController::IsGamePaused());
    Press(SDLK_ESCAPE);
    EXPECT_FALSE(GameController::IsGamePaused()) << "Escape is the way back, not a second pause";
    EXPECT_TRUE(engine::FindObject("GameUICanvas")->ActiveInHierarchy());
}

TEST_F(Pausing, PauseBeforeTheCarsFirstFrameIsConsistent) {
    StartGame(); // the car exists but has not had a frame yet
    Controller().PauseGame();
    Frames(10);
    EXPECT_EQ(CarBody().Velocity(), (engine::Vector2{0, 0}));
    Controller().ContinueGame();
    // The paused frames must not use up the launch: the car starts with its full speed although it
    // was stopped before its first frame.
    EXPECT_EQ(CarBody().Velocity(), (engine::Vector2{0, GameController::StartSpeed}));
}

TEST_F(Pausing, WithoutACarNothingHappensAndTheGameOverScreenStays) {
    StartGame();
    // Ending the game takes the car away, which is what makes the pause calls below do nothing.
    Controller().EndGame();
    Controller().PauseGame();
    EXPECT_FALSE(GameController::IsGamePaused());
    // Losing the app and coming back must not put the pause screen over the game-over screen.
    TheEngine().SetPaused(true);
    TheEngine().SetPaused(false);
    Frames(2);
    EXPECT_FALSE(GameController::IsGamePaused());
    EXPECT_TRUE(engine::FindObject("GameOverCanvas")->ActiveInHierarchy());
    EXPECT_FALSE(engine::FindObject("PauseCanvas")->ActiveInHierarchy());
}

TEST_F(Game, FallingOutOfTheViewEndsTheGame) {
    // The switch is set in a run that is already open, and StartGame then keeps that run instead
    // of booting its own.
    Boot();
    Utils::GameSettings::SetSoundsSettings(false);
    StartGame();
    engine::AudioSource* music = Find("GameController")->GetComponent<engine::AudioSource>();
    PinCar({0, GameController::BottomLeftCorner().y - 5.5f, 0});
    // PinCar leaves the body kinematic, which gravity does not move; it has to be dynamic again to
    // fall.
    CarBody().SetType(engine::Rigidbody2D::BodyType::Dynamic);
    CarBody().SetVelocity({0, -1});
    Frames(3);
    EXPECT_TRUE(engine::Log::Contains(engine::Log::Level::Info, "Player died"));
    EXPECT_FALSE(Controller().player);
    EXPECT_TRUE(engine::FindObjectsOfType<Player::PlayerController>().empty());
    EXPECT_TRUE(engine::FindObjectsOfType<Gameplay::Platform>().empty());
    EXPECT_TRUE(Active("GameOverCanvas"));
    EXPECT_FALSE(music->IsPlaying()) << "music stopped, no game-over clip with sounds off";
    // The car was moved below the view before any frame ran, so no height above zero was ever
    // scored.
    EXPECT_EQ(Controller().userScore, 0);
}

TEST_F(Game, MusicAndTheGameOverClipFollowTheirOwnSwitches) {
    struct Case {
        bool sounds, music;
    };
    for (const Case& c :
         {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        // The preferences folder is kept between these runs, so both switches are written every
        // time instead of relying on the defaults.
        Boot();
        Utils::GameSettings::SetSoundsSettings(c.sounds);
        Utils::GameSettings::SetMusicSettings(c.music);
        StartGame();
        // One source on the controller plays both the music and the game-over clip, so what
        // IsPlaying tells depends on whether the game has ended.
        engine::AudioSource* music = Find("GameController")->GetComponent<engine::AudioSource>();
        Frames(1);
        EXPECT_EQ(music->IsPlaying(), c.music) << c.sounds << c.music;
        EXPECT_EQ(Car().GetGameObject().GetComponent<engine::AudioSource>()->IsPlaying(), c.sounds)
            << "the engine sound";
        Controller().EndGame();
        Frames(1);
        // With sounds off and music on, the music stops and nothing takes its place; with sounds
        // on and music off, the source starts only now.
        EXPECT_EQ(music->IsPlaying(), c.sounds) << "only the game-over clip is left";
    }
}

TEST_F(Game, ReloadReplacesTheControllerAndADuplicateRemovesItself) {
    StartGame();
    GameController* first = GameController::instance;
    auto& extra = Scenes().ActiveScene().CreateObject("Second controller");
    extra.AddComponent<GameController>(GameController::Authored{});
    // The duplicate gets one frame to notice the existing instance and to be removed.
    Frames(1);
    EXPECT_EQ(GameController::instance, first);
    EXPECT_EQ(engine::FindObjectsOfType<GameController>().size(), 1u);
    // The reload destroys the controller that `first` points to, so the pointer must not be used
    // below this line.
    Controller().RestartGame();
    Frames(2);
    EXPECT_TRUE(engine::Log::Contains(engine::Log::Level::Info, "GameController destroyed"));
    ASSERT_NE(GameController::instance, nullptr);
    EXPECT_EQ(Controller().userScore, 0);
    EXPECT_TRUE(Controller().player);
}

} // namespace
} // namespace gametest
