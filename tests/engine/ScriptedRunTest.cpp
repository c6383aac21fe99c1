/*
 * Runs short command scripts against a small made-up menu scene and checks what the game, the log
 * and the exit code show afterwards. A script is written to a file, passed to the launcher on a
 * command line, and acts on fake widgets through the script target interface and on the game
 * through the engine's input. A watcher component in the scene copies the input and clock it sees
 * into a struct owned by the fixture, so the results can still be read once the run is over. One
 * test steps a script runner by hand to look at single frames, and the last one checks the command
 * line parser alone.
 */
#include "engine/app/AppLauncher.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/ScriptTarget.h"
#include "engine/ui/UiImage.h"
#include "tests/engine/TestFolder.h"

#include <SDL_events.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace {

using engine::AppLauncher;
namespace fs = std::filesystem;

// A text widget a script can type into and read.
class FakeField : public engine::ComponentOf<FakeField>, public engine::ScriptTarget {
  public:
    std::string text;
    // Typing replaces the whole text instead of adding to it, and the field keeps its own copy
    // because the view belongs to the caller.
    bool ScriptType(std::string_view typed) override {
        text = typed;
        return true;
    }
    std::optional<std::string> ScriptText() const override { return text; }
};

// A button a script can click while it is active.
class FakeButton : public engine::ComponentOf<FakeButton>, public engine::ScriptTarget {
  public:
    // Must be set before the button can be clicked: calling an empty std::function throws.
    std::function<void()> onClick;
    // Returning false tells the script that the click was not taken, so an inactive button never
    // runs its handler.
    bool ScriptClick() override {
        if (!IsActiveAndEnabled()) {
            return false;
        }
        onClick();
        return true;
    }
};

// What the Watcher noted during a run. The positions start at -1, -1, outside the window, so a
// press or release that never came differs from one at the origin.
struct Seen {
    engine::Vector2 tap{-1.0f, -1.0f};
    float tilt = 0.0f;
    float clock = 0.0f;
    std::vector<float> downX; // the pointer's x in each frame it is held
    engine::Vector2 release{-1.0f, -1.0f};
    // Game time of the latest release in seconds, or -1 while there has been none.
    float releasedAt = -1.0f;
};

// Notes the pointer presses and tilt the game sees.
class Watcher : public engine::ComponentOf<Watcher> {
  public:
    // Keeps only a pointer, so the Seen must outlive the scene that holds this component.
    explicit Watcher(Seen& seen) : m_Seen(&seen) {}
    void Update() override {
        if (engine::Input::PointerPressedThisFrame()) {
            m_Seen->tap = engine::Input::PointerPosition();
        }
        // Runs in every frame of a hold, so the length of downX is the number of frames the
        // pointer was down and its order is the order of the movement.
        if (engine::Input::PointerDown()) {
            m_Seen->downX.push_back(engine::Input::PointerPosition().x);
        }
        if (engine::Input::PointerReleasedThisFrame()) {
            m_Seen->release = engine::Input::PointerPosition();
            m_Seen->releasedAt = engine::Time::TimeSinceStart();
        }
        // Overwritten each frame, so after a run these hold the values of the last frame that was
        // updated, and clock tells how long the game ran.
        m_Seen->tilt = engine::Input::TiltX();
        m_Seen->clock = engine::Time::TimeSinceStart();
    }

  private:
    Seen* m_Seen;
};

// MenuCanvas/Panel/{Login, Play}, MenuCanvas/Greeting, MenuCanvas/Spinner, and a loop playing
// through the "Music" group.
void BuildMenu(engine::Scene& scene, Seen& seen) {
    // 4410 mono samples at 44100 per second last 0.1 s. Without the loop the clip could be over by
    // the time a script that waits 0.1 s asks what is playing.
    const std::vector<float> hum(4410, 0.1f);
    auto& music = scene.CreateObject("Music").AddComponent<engine::AudioSource>();
    music.SetClip(engine::AudioClip::FromPcm("hum", hum, 44100, 1));
    music.SetLoop(true);
    music.SetOutputGroup(engine::AudioMixer::Group("Music"));
    music.SetPlayOnAwake(true);
    // Sits at the root under its own name, so scripts reach it as plain "Picture", and its sprite
    // is reported as "solid".
    scene.CreateObject("Picture").AddComponent<engine::UiImage>(engine::Sprite::Solid());
    engine::GameObject& canvas = scene.CreateObject("MenuCanvas");
    canvas.AddComponent<Watcher>(seen);
    engine::GameObject& panel = scene.CreateObject("Panel", &canvas.GetTransform());
    // The click handler below holds references to this field, the greeting and the spinner, so
    // they must live as long as the button can be clicked.
    auto& login = scene.CreateObject("Login", &panel.GetTransform()).AddComponent<FakeField>();
    auto& greeting =
        scene.CreateObject("Greeting", &canvas.GetTransform()).AddComponent<FakeField>();
    engine::GameObject& spinner = scene.CreateObject("Spinner", &canvas.GetTransform());
    engine::GameObject& playObject = scene.CreateObject("Play", &panel.GetTransform());
    // The object now carries two script targets. Reading its text must find this label, while a
    // click must get past the label, which does not handle clicks, to the button.
    playObject.AddComponent<FakeField>().text = "Play"; // its label comes first
    auto& play = playObject.AddComponent<FakeButton>();
    // Leaves two visible traces of a click for scripts to check: the greeting takes in the typed
    // name, and the spinner goes inactive.
    play.onClick = [&login, &greeting, &spinner] {
        greeting.text = "Hello, " + login.text;
        spinner.SetActive(false);
    };
}

class ScriptedRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        // Messages from an earlier test would otherwise satisfy the searches for an expected
        // error.
        engine::Log::Clear();
    }
    void TearDown() override { engine::Log::SetEcho(true); }

    // Writes the text to a script file, runs the launcher on the menu scene in a 300x200 window
    // and returns the exit code. Each call loads the scene anew, but seen carries over between
    // calls within a test.
    int RunScript(const std::string& text, bool headless = true) {
        const fs::path script = m_Dir / "run.script";
        // The unnamed stream is closed at the end of this statement, so the whole script is on
        // disk before the launcher opens it.
        std::ofstream(script) << text;
        // A named string, because argv keeps a pointer into it until the run returns.
        const std::string path = script.string();
        const char* argv[] = {"zarvo",    "--script", path.c_str(),
                              "--window", "300x200",  "--headless"};
        // The headless flag is the last argument, so passing a count of 5 instead of 6 simply
        // leaves it out.
        return AppLauncher::Run(
            headless ? 6 : 5, argv,
            [this](engine::Engine& engine) {
                engine.Scenes().Register("Menu", [this](engine::Scene& s) { BuildMenu(s, seen); });
                engine.Scenes().LoadScene("Menu");
            },
            "test");
    }

    // Must be declared before m_Dir: members are initialised in order of declaration, and m_Dir
    // copies its path from here.
    enginetest::TestFolder m_Folder;
    fs::path m_Dir = m_Folder.Path();
    Seen seen;
};

TEST_F(ScriptedRunTest, DrivesWidgetsInputAndScreenshots) {
    // The "shots" folder does not exist yet, so the screenshot command has to create it for the
    // image to load below.
    const std::string shot = (m_Dir / "shots" / "menu.png").string();
    const int code = RunScript("wait 0.1\n"
                               "type MenuCanvas/Panel/Login Zoë\n"
                               "click MenuCanvas/Panel/Play\n"
                               "expect-text MenuCanvas/Greeting \"Hello, Zoë\"\n"
                               "expect-active MenuCanvas/Spinner false\n"
                               "expect-active MenuCanvas/Panel/Play true\n"
                               "expect-text MenuCanvas/Panel/Play Play\n"
                               "tilt 0.4\n"
                               "tap 100 60\n"
                               "wait 0.5\n"
                               "screenshot \"" +
                               shot +
                               "\"\n"
                               "quit\n"
                               "expect-text MenuCanvas/Greeting never-reached\n");
    // The script's last line expects a text the greeting never has. A code of 0 therefore also
    // shows that quit stopped the script before reaching it.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(seen.tap, (engine::Vector2{100.0f, 140.0f})); // 60 from the top of 200
    EXPECT_FLOAT_EQ(seen.tilt, 0.4f);
    // The two waits add up to 0.1 + 0.5 = 0.6 s, so the other commands may take next to no game
    // time.
    EXPECT_NEAR(seen.clock, 0.6f, 0.02f);
    const engine::Image image = engine::Image::LoadFile(shot);
    EXPECT_EQ(image.Width(), 300);
    EXPECT_EQ(image.Height(), 200);
}

TEST_F(ScriptedRunTest, ADragMovesThePointerEvenlyAndReleasesBeforeTheNextCommand) {
    // 200 pixels high: y 150 from the top is 50 from the bottom.
    EXPECT_EQ(RunScript("wait 0.1\ndrag 250 150 50 150 0.5\nexpect-active MenuCanvas/Spinner "
                        "true\nquit\n"),
              0);
    // Stops the test here if the list is too short, since front() and the middle element below
    // need entries.
    ASSERT_GE(seen.downX.size(), 20u) << "held for about half a second";
    EXPECT_FLOAT_EQ(seen.downX.front(), 250.0f);
    // The drag goes from x 250 to x 50, so x may stay the same between two frames but must never
    // grow.
    for (size_t i = 1; i < seen.downX.size(); ++i) {
        EXPECT_LE(seen.downX[i], seen.downX[i - 1]) << "frame " << i;
    }
    // Halfway through the held frames an even drag is at (250 + 50) / 2 = 150.
    EXPECT_NEAR(seen.downX[seen.downX.size() / 2], 150.0f, 20.0f) << "evenly, not in one jump";
    EXPECT_EQ(seen.release, (engine::Vector2{50.0f, 50.0f}));
    // The drag starts after the wait of 0.1 s and takes 0.5 s, so the release is due at 0.6 s.
    EXPECT_NEAR(seen.releasedAt, 0.6f, 0.05f);
    EXPECT_NEAR(seen.clock, seen.releasedAt, 0.05f) << "the run went on after the release";
}

// However long a frame, the UI sees the pointer move while held before it lets go.
TEST_F(ScriptedRunTest, AnInstantDragStillMovesWhileHeldBeforeItLetsGo) {
    EXPECT_EQ(RunScript("wait 0.1\ndrag 250 150 50 150 0\nquit\n"), 0);
    // A drag of zero seconds still needs one held frame at the start and one at the end; a single
    // frame would look like a tap.
    ASSERT_GE(seen.downX.size(), 2u);
    EXPECT_FLOAT_EQ(seen.downX.front(), 250.0f);
    EXPECT_FLOAT_EQ(seen.downX.back(), 50.0f);
    EXPECT_EQ(seen.release, (engine::Vector2{50.0f, 50.0f}));
}

TEST_F(ScriptedRunTest, SoundChecksSeeWhatEachMixerGroupPlays) {
    // This script has no quit: a headless run also ends with 0 once its commands run out.
    EXPECT_EQ(RunScript("wait 0.1\nexpect-sound Music playing\nexpect-sound Effects silent\n"), 0);
    EXPECT_EQ(RunScript("wait 0.1\nexpect-sound Effects playing\n"), 1);
    EXPECT_TRUE(engine::Log::Contains(
        engine::Log::Level::Error,
        "script line 2: expect-sound Effects: expected playing, found silent"));
    EXPECT_EQ(RunScript("wait 0.1\nexpect-sound Music silent\n"), 1);
}

TEST_F(ScriptedRunTest, WindowedRunPlaysInRealTimeAndQuitsOnQuit) {
    // Has to be set before the launcher opens its window, as SDL picks its video driver when video
    // starts up. The final 1 replaces a value already set.
    setenv("SDL_VIDEODRIVER", "dummy", 1); // a window, but not on anyone's screen
    const std::string shot = (m_Dir / "window.png").string();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunScript("wait 0.2\nscreenshot \"" + shot + "\"\nquit\n", false), 0);
    // Measured on the wall clock: a run that raced through game time would finish well before the
    // 0.2 s wait. The bound of 150 ms leaves room for frame timing.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    EXPECT_EQ(engine::Image::LoadFile(shot).Width(), 300);
}

TEST_F(ScriptedRunTest, FailedChecksEndTheRunWithWhatWasFound) {
    // Each script fails at its last check or action, and the message must name the script line,
    // the command and what was found there. A missing object, an object without text and one
    // without a picture each have their own wording.
    const struct {
        const char* script;
        const char* failure;
    } cases[] = {
        {"type MenuCanvas/Panel/Login Ann\nexpect-text MenuCanvas/Panel/Login Bob\nquit\n",
         "script line 2: expect-text MenuCanvas/Panel/Login: expected \"Bob\", found \"Ann\""},
        {"expect-active MenuCanvas/Spinner false\n",
         "script line 1: expect-active MenuCanvas/Spinner: expected false, found true"},
        {"click MenuCanvas/Nothing\n", "script line 1: no object at MenuCanvas/Nothing"},
        {"click MenuCanvas/Panel/Login\n",
         "script line 1: click MenuCanvas/Panel/Login: it cannot be clicked now"},
        {"expect-text MenuCanvas/Panel \"\"\n",
         "script line 1: expect-text MenuCanvas/Panel: expected \"\", found no text"},
        {"expect-sprite Picture solid\nexpect-sprite Picture dot.svg\n",
         "script line 2: expect-sprite Picture: expected \"dot.svg\", found \"solid\""},
        {"expect-sprite MenuCanvas/Panel dot.svg\n",
         "script line 1: expect-sprite MenuCanvas/Panel: expected \"dot.svg\", found no picture"},
    };
    for (const auto& c : cases) {
        // Without this, a message left by an earlier case could make a later one pass.
        engine::Log::Clear();
        EXPECT_EQ(RunScript(c.script), 1) << c.script;
        EXPECT_TRUE(engine::Log::Contains(engine::Log::Level::Error, c.failure)) << c.failure;
    }
}

TEST_F(ScriptedRunTest, WaitCommandsPassOnceTheConditionHoldsAndFailAfterTheLimit) {
    // The greeting appears only after the click; the spinner goes with it.
    EXPECT_EQ(RunScript("type MenuCanvas/Panel/Login Ann\n"
                        "click MenuCanvas/Panel/Play\n"
                        "wait-text MenuCanvas/Greeting \"Hello, Ann\" 1\n"
                        "wait-active MenuCanvas/Spinner false 1\n"
                        "quit\n"),
              0);
    // Even headless, a wait that is never met must take at least its limit in real time, here 0.2
    // s.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunScript("wait-text MenuCanvas/Greeting \"Hello\" 0.2\n"), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    // No one clicked in this run, so the greeting is still the empty text it was created with.
    EXPECT_TRUE(engine::Log::Contains(engine::Log::Level::Error,
                                      "script line 1: wait-text MenuCanvas/Greeting: expected "
                                      "\"Hello\" within 0.2 s, found \"\""));
    // To a wait command a missing object is a condition not yet met, not an instant error as it is
    // for click. With a limit of 0 it gives up at once and reports what it found.
    EXPECT_EQ(RunScript("wait-active MenuCanvas/Missing true 0\n"), 1);
    EXPECT_TRUE(engine::Log::Contains(engine::Log::Level::Error,
                                      "script line 1: wait-active MenuCanvas/Missing: expected "
                                      "true within 0 s, found no object"));
}

TEST_F(ScriptedRunTest, SetUpThatFailsEndsTheRunWithItsCode) {
    const fs::path script = m_Dir / "run.script";
    // The script is valid and would end with 0 by itself, so a code of 3 can only come from the
    // failing set-up.
    std::ofstream(script) << "wait 1\n";
    const std::string path = script.string();
    const char* argv[] = {"zarvo", "--headless", "--script", path.c_str()};
    EXPECT_EQ(AppLauncher::Run(
                  4, argv, [](engine::Engine&) { AppLauncher::Fail(3); }, "test"),
              3);
    EXPECT_EQ(RunScript("quit\n"), 0); // the next run starts clean
}

// A window (or a page) stays open after its script: the script's last tap still plays out,
// then the player's own mouse works again.
TEST_F(ScriptedRunTest, TheDevicesAreThePlayersAgainOnceTheLastInputHasPlayed) {
    // Built without the launcher, so that the test can look at the input between a script step and
    // the frame that follows.
    engine::Engine engine(engine::Engine::Options{});
    engine.Scenes().Register("Menu", [this](engine::Scene& s) { BuildMenu(s, seen); });
    engine.Scenes().LoadScene("Menu");
    std::string error;
    std::optional<engine::Script> script = engine::Script::Parse("tap 10 20\n", error);
    ASSERT_TRUE(script) << error;
    engine::ScriptRunner runner(engine, std::move(*script));
    std::vector<bool> scripted; // whether the script held the input, frame by frame
    // Step comes before RunFrame so that the frame sees the input the script has just set. The
    // source is sampled between the two and thus tells who held the input during that frame.
    for (int frame = 0; frame < 4; ++frame) {
        runner.Step();
        scripted.push_back(engine::Input::Source() != nullptr);
        engine.RunFrame();
    }
    // The tap needs two frames, one to press and one to let go. From the third on no source is set
    // and the devices count again.
    EXPECT_EQ(scripted, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(seen.release, seen.tap) << "the tap was pressed and let go";

    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 5;
    press.button.y = 5;
    // The event goes in before the frame that should see it. If the script's source were still in
    // place, the button would not reach the game.
    engine::Input::HandleEvent(press);
    engine.RunFrame();
    EXPECT_TRUE(engine::Input::PointerDown()) << "the mouse reaches the game";
}

TEST(AppLauncher, ParsesTheCommandLine) {
    const char* full[] = {"zarvo", "--window", "1280x720", "--script", "a.script", "--headless"};
    const auto options = AppLauncher::Parse(6, full);
    // An assertion rather than an expectation, because the lines below read through the result.
    ASSERT_TRUE(options) << options.Error();
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->script, fs::path("a.script"));
    EXPECT_EQ(options->width, 1280);
    EXPECT_EQ(options->height, 720);

    const char* none[] = {"zarvo"};
    // Only the program name is given, so this pins the defaults: a 540x960 window that is not
    // headless.
    const auto defaults = AppLauncher::Parse(1, none);
    ASSERT_TRUE(defaults);
    EXPECT_FALSE(defaults->headless);
    EXPECT_EQ(defaults->width, 540);
    EXPECT_EQ(defaults->height, 960);

    // The four numbers are left, right, top, bottom, so 88 is the top and 34 the bottom. The
    // option stands before --window, so the order of the two must not matter.
    const char* notch[] = {"zarvo", "--safe-area", "0,0,88,34", "--window", "540x1170"};
    const auto phone = AppLauncher::Parse(5, notch);
    ASSERT_TRUE(phone) << phone.Error();
    EXPECT_FLOAT_EQ(phone->safeArea.top, 88);
    EXPECT_FLOAT_EQ(phone->safeArea.bottom, 34);
    EXPECT_FLOAT_EQ(phone->safeArea.left, 0);

    // Malformed values, missing values and unknown options, each with its exact message. In the
    // safe area of 0,0,500,500 top and bottom add up to 1000, more than the default height of 960.
    const struct {
        std::vector<const char*> argv;
        const char* error;
    } bad[] = {
        {{"zarvo", "--window", "540"},
         "--window needs WIDTHxHEIGHT in pixels, e.g. 540x960, not \"540\""},
        {{"zarvo", "--window", "0x960"},
         "--window needs WIDTHxHEIGHT in pixels, e.g. 540x960, not \"0x960\""},
        {{"zarvo", "--window", "540x960px"},
         "--window needs WIDTHxHEIGHT in pixels, e.g. 540x960, not \"540x960px\""},
        {{"zarvo", "--script"}, "--script needs a value"},
        {{"zarvo", "--fast"}, "unknown argument \"--fast\""},
        {{"zarvo", "--safe-area", "0,0,88"},
         "--safe-area needs LEFT,RIGHT,TOP,BOTTOM in pixels that leave some of the window, e.g. "
         "0,0,88,34, not \"0,0,88\""},
        {{"zarvo", "--safe-area", "0,0,-1,34"},
         "--safe-area needs LEFT,RIGHT,TOP,BOTTOM in pixels that leave some of the window, e.g. "
         "0,0,88,34, not \"0,0,-1,34\""},
        {{"zarvo", "--safe-area", "0,0,500,500"}, // nothing of a 540x960 window left
         "--safe-area needs LEFT,RIGHT,TOP,BOTTOM in pixels that leave some of the window, e.g. "
         "0,0,88,34, not \"0,0,500,500\""},
        {{"zarvo", "--safe-area"}, "--safe-area needs a value"},
    };
    for (const auto& c : bad) {
        // The count comes from the list itself, so a row may hold any number of arguments.
        const auto parsed = AppLauncher::Parse(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_FALSE(parsed);
        EXPECT_EQ(parsed.Error(), c.error);
    }
}

} // namespace
