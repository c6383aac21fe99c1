// A headless engine for the screens' tests: frames of 1/60 s with a scripted pointer, and a
// scene of its own to build screens in.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/scene/SceneManager.h"

namespace screenstest {

class ScreenFixture : public ::testing::Test {
  protected:
    ScreenFixture() {
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        engine::Input::Reset();
        engine::Input::SetSource(&input);
        m_Engine = std::make_unique<engine::Engine>(engine::Engine::Options{});
    }
    ~ScreenFixture() override {
        m_Engine.reset();
        engine::Input::SetSource(nullptr);
        engine::Log::SetEcho(true);
    }

    engine::Engine& Engine() { return *m_Engine; }
    engine::Scene& Scene() { return m_Engine->Scenes().ActiveScene(); }

    void Frame() {
        engine::Input::BeginFrame(1.0f / 60.0f);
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
    std::unique_ptr<engine::Engine> m_Engine;
};

} // namespace screenstest
