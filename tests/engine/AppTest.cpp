// A run of the app owns what it set up: a second run in the same process, after the first
// ended, starts exactly as fresh as the first.
#include "engine/app/App.h"
#include "engine/app/Application.h"
#include "engine/app/Host.h"
#include "engine/app/Share.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Selectable.h"
#include "tests/engine/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

namespace {

// What one run finds before it changes anything, so that leftovers of an earlier run show up as
// differences. The values are copies and stay readable after the run has ended.
struct Seen {
    std::vector<float> draws;
    float gravity = 0;
    int frameRate = 0;
    std::uint64_t frames = 0;
    std::size_t canvases = 0;
    bool scripted = false;
    float keyTiltScale = 0;
    int screenWidth = 0;
    int sleepTimeout = 0;
    int storedValue = 0;
    std::size_t pendingRequests = 0;
    bool audioOpen = false;
    float safeTop = 0;
    float effectsLevel = 0;
    std::string copied;
    std::string sharedNotice;
    std::string openedUrl;
    // The clip the run loaded, and whether the file was read again for it.
    std::weak_ptr<engine::AudioClip> clip;
    // In seconds. It tells which contents of the file were read, as the file is rewritten at a new
    // length between the two loads.
    double clipLength = 0;
};

// A WAV file of `samples` silent 16-bit mono samples at 8 kHz.
void WriteWav(const std::filesystem::path& file, std::uint32_t samples) {
    // Writes the number's bytes as they lie in memory. WAV fields are little-endian, so the host
    // must be too.
    const auto u32 = [](std::ofstream& out, std::uint32_t v) {
        out.write(reinterpret_cast<const char*>(&v), 4);
    };
    const auto u16 = [](std::ofstream& out, std::uint16_t v) {
        out.write(reinterpret_cast<const char*>(&v), 2);
    };
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 36 bytes of headers and 2 per sample, so 8000
    // samples give 16036.
    u32(out, 36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    // The format tag for plain PCM; the next field is the channel count, also 1.
    u16(out, 1);
    u16(out, 1);
    u32(out, 8000);
    // Bytes per second: 8000 samples of 2 bytes each.
    u32(out, 16000);
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, samples * 2);
    const std::vector<char> silence(samples * 2, 0);
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

// One run: what it finds at its start, then it changes everything it can.
Seen OneRun(const std::filesystem::path& folder, int& clicksHeard) {
    Seen seen;
    engine::App::Options options;
    // Both runs use the same seed, so their first three random draws can be compared.
    options.seed = 11;
    options.dataFolder = folder;
    // The local variable owns the run, so returning from this function ends it. The test then
    // expects Host::Current() to be null.
    const auto app = engine::App::Open(options);
    EXPECT_NE(app, nullptr);
    EXPECT_EQ(engine::Host::Current(), &app->GetHost());
    // All the readings come before the changes further down. In the other order a run would record
    // its own settings and hide what was left over.
    seen.gravity = engine::Physics2D::Gravity().y;
    seen.frameRate = engine::Time::TargetFrameRate();
    seen.frames = engine::Time::FrameCount();
    seen.canvases = engine::EventSystem::Current().CanvasesInDrawOrder().size();
    for (int i = 0; i < 3; ++i) {
        seen.draws.push_back(engine::Random::Value());
    }
    seen.scripted = engine::Input::Source() != nullptr;
    seen.keyTiltScale = engine::Input::KeyTiltScale();
    seen.screenWidth = engine::Screen::Width();
    seen.sleepTimeout = engine::Screen::SleepTimeout();
    seen.storedValue = engine::PlayerPrefs::GetInt("kept");
    seen.pendingRequests = engine::HttpClient::Current().Pending();
    seen.audioOpen = engine::AudioSystem::IsOpen();
    seen.safeTop = engine::SafeArea::ScreenInsets().top;
    seen.effectsLevel = engine::AudioMixer::Group("Effects")->Volume();
    seen.copied = engine::Clipboard::Text();
    seen.sharedNotice = engine::Share::Last().notice;
    seen.openedUrl = engine::Application::LastOpenedUrl();
    const std::filesystem::path clipFile = folder / "tone.wav";
    const std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::LoadFile(clipFile);
    EXPECT_NE(clip, nullptr);
    // Only a weak reference leaves this function. A shared one in Seen would keep the clip alive
    // and make the expiry check at the end fail.
    seen.clip = clip;
    seen.clipLength = clip ? clip->Length() : 0;
    // This comes before the run adds its own listener below, so a count above 0 could only come
    // from a listener of an earlier run.
    engine::Selectable::AnyClick().Invoke(); // only this run's listeners hear it

    // The counter belongs to the test and outlives both runs, so a listener left behind would
    // still have a valid place to count.
    engine::Selectable::AnyClick() += [&clicksHeard] { ++clicksHeard; };
    // Static, so the address handed to Input stays valid after this function returns.
    static engine::InputSource source;
    engine::Input::SetSource(&source);
    engine::Input::SetKeyTiltScale(3.0f);
    engine::Screen::SetSize(100, 100);
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
    // Kept in memory; the file is gone before the next run, which must read it again.
    engine::PlayerPrefs::SetInt("kept", 5);
    std::filesystem::remove(engine::Paths::PersistentDataPath() / "prefs.json");
    // Never answered in this run: the next run does not inherit it.
    engine::HttpRequest request;
    request.url = "http://127.0.0.1:9/";
    engine::HttpClient::Current().Send(request, [](const engine::HttpResponse&) {});
    engine::GameObject& ui = app->GetEngine().Scenes().ActiveScene().CreateObject("Canvas");
    ui.AddComponent<engine::RectTransform>();
    ui.AddComponent<engine::Canvas>();
    engine::Physics2D::SetGravity({0, -2});
    engine::SafeArea::SetScreenInsets({0, 0, 88, 34});
    engine::AudioMixer::Group("Effects")->SetVolume(0.25f);
    EXPECT_TRUE(engine::Clipboard::SetText("first run's code"));
    engine::Share::File(folder / "missing.png", "subject", "text");
    EXPECT_TRUE(engine::Application::OpenUrl("https://example.org/first"));
    WriteWav(clipFile, 16000); // twice as long: a new run reads the file again
    engine::Time::SetTargetFrameRate(25);
    // Running frames moves the frame count away from 0, which gives the second run's check for 0
    // its meaning.
    app->GetEngine().RunFrames(5);
    // Proves that the canvas really was registered; otherwise finding none in the second run would
    // show nothing.
    EXPECT_EQ(engine::EventSystem::Current().CanvasesInDrawOrder().size(), 1u);
    return seen;
}

TEST(App, ASecondRunAfterTheFirstStartsAsFreshAsTheFirst) {
    // Echo is off for the length of the test and goes back on at its end.
    engine::Log::SetEcho(false);
    // Both runs share this folder, so files on disk do carry over and only state in memory is
    // expected to start anew.
    const enginetest::TestFolder folder;
    // 8000 samples at 8 kHz last one second, the first run's clip length.
    WriteWav(folder.Path() / "tone.wav", 8000);
    int clicksHeard = 0;
    const Seen first = OneRun(folder.Path(), clicksHeard);
    // Between the runs no host is left in place.
    EXPECT_EQ(engine::Host::Current(), nullptr);
    const Seen second = OneRun(folder.Path(), clicksHeard);
    EXPECT_EQ(second.draws, first.draws) << "the same seed draws the same numbers";
    // The second run is held against the engine's default and the first against the second, so
    // both must have started from the default and not from the -2 set during a run.
    EXPECT_FLOAT_EQ(second.gravity, engine::Physics2D::DefaultGravity.y);
    EXPECT_FLOAT_EQ(first.gravity, second.gravity);
    // The first run left 25 here, and a screen 100 wide where 540 is expected below.
    EXPECT_EQ(second.frameRate, 60);
    EXPECT_EQ(second.frames, 0u);
    EXPECT_EQ(second.canvases, 0u) << "no canvas of the first run is left";
    EXPECT_FALSE(second.scripted) << "the first run's input source is not the second's";
    EXPECT_FLOAT_EQ(second.keyTiltScale, 1.0f);
    EXPECT_EQ(second.screenWidth, 540);
    EXPECT_EQ(second.sleepTimeout, engine::Screen::SystemSetting);
    // The first run had set 5 in memory and removed the file, so a 5 here would have to come from
    // memory that outlived the run.
    EXPECT_EQ(second.storedValue, 0) << "the preferences are read again from the folder";
    EXPECT_EQ(second.pendingRequests, 0u);
    // Each run adds a listener after its only click, so with nothing carried over the count stays
    // at 0.
    EXPECT_EQ(clicksHeard, 0) << "a click listener ends with its run";
    EXPECT_TRUE(first.audioOpen);
    EXPECT_TRUE(second.audioOpen) << "the device opens again for the second run";
    EXPECT_FLOAT_EQ(second.safeTop, 0.0f) << "no unsafe margins of the first run's screen";
    EXPECT_FLOAT_EQ(second.effectsLevel, 1.0f) << "the mixer's groups start at full level";
    EXPECT_EQ(first.copied, "");
    EXPECT_EQ(second.copied, "") << "the clipboard starts empty";
    EXPECT_EQ(second.sharedNotice, "") << "no share of the first run is reported";
    EXPECT_EQ(second.openedUrl, "");
    EXPECT_DOUBLE_EQ(first.clipLength, 1.0);
    // 16000 samples at 8 kHz. A clip kept from the first run under the same path would still give
    // 1.0.
    EXPECT_DOUBLE_EQ(second.clipLength, 2.0) << "the clip is loaded again, not the first run's";
    EXPECT_TRUE(first.clip.expired()) << "the first run's clips are gone with it";
    engine::Log::SetEcho(true);
}

} // namespace
