// A headless run of the app for the screens' tests: frames of 1/60 s with a scripted
// pointer, a scene of its own to build screens in, the screen size of either layout, and a
// data folder of its own kept across the runs of a test.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/app/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/scene/SceneManager.h"

namespace screenstest {

class ScreenFixture : public ::testing::Test {
  protected:
    ScreenFixture() : m_Folder(NewFolder()) {
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        Boot(540, 960);
    }
    ~ScreenFixture() override {
        Shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
        engine::Log::SetEcho(true);
    }

    // A fresh run of the app on a screen of this size.
    void Boot(int width, int height) {
        Shutdown();
        engine::App::Options options;
        options.width = width;
        options.height = height;
        options.dataFolder = m_Folder;
        m_App = engine::App::Open(options);
        ASSERT_NE(m_App, nullptr);
        engine::Input::SetSource(&input);
    }

    engine::Engine& Engine() { return m_App->GetEngine(); }
    engine::Scene& Scene() { return Engine().Scenes().ActiveScene(); }

    void Frame() { Engine().RunFrame(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // A log line of that level starting with `start`.
    static bool Logged(engine::Log::Level level, std::string_view start) {
        for (const auto& line : engine::Log::Lines()) {
            if (line.level == level && line.text.starts_with(start)) {
                return true;
            }
        }
        return false;
    }

    engine::InputSource input;

    // The folder the runs of this test keep their files in.
    const std::filesystem::path& RunFolder() const { return m_Folder; }

  private:
    void Shutdown() { m_App.reset(); }
    // Unique: other checkouts on the machine may run the same tests at once.
    static std::filesystem::path NewFolder() {
        std::string folder = std::filesystem::temp_directory_path() / "zarvo-screens-XXXXXX";
        if (::mkdtemp(folder.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a data folder";
        }
        return folder;
    }

    std::filesystem::path m_Folder;
    std::unique_ptr<engine::App> m_App;
};

} // namespace screenstest
