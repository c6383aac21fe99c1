// A headless engine and display for the screens' tests: frames of 1/60 s with a scripted
// pointer, a scene of its own to build screens in, and the screen size of either layout.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneManager.h"

namespace screenstest {

class ScreenFixture : public ::testing::Test {
  protected:
    ScreenFixture() {
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        Boot(540, 960);
    }
    ~ScreenFixture() override {
        Shutdown();
        engine::Log::SetEcho(true);
    }

    // A fresh run of the app on a screen of this size.
    void Boot(int width, int height) {
        Shutdown();
        engine::Input::Reset();
        m_Display = engine::Display::Open({true, width, height, "Zarvo Car Jump"});
        engine::Engine::Options options;
        options.width = width;
        options.height = height;
        m_Engine = std::make_unique<engine::Engine>(options);
        if (m_Display) {
            m_Engine->SetPresenter(m_Display.get());
        }
        engine::Input::SetSource(&input);
    }

    engine::Engine& Engine() { return *m_Engine; }
    engine::Scene& Scene() { return m_Engine->Scenes().ActiveScene(); }

    // The display reads the input at the start of a frame; without one the test does.
    void Frame() {
        if (!m_Display) {
            engine::Input::BeginFrame(1.0f / 60.0f);
        }
        m_Engine->RunFrame();
    }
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

  private:
    void Shutdown() {
        if (m_Engine) {
            m_Engine->SetPresenter(nullptr);
        }
        m_Engine.reset();
        m_Display.reset();
        engine::Input::SetSource(nullptr);
    }

    std::unique_ptr<engine::Display> m_Display;
    std::unique_ptr<engine::Engine> m_Engine;
};

} // namespace screenstest
