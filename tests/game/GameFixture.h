// A headless engine with its own preferences folder for each test, the four themes built into
// a SkinManager, and the "Game" scene one call away.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Display.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/SceneManager.h"
#include "game/Gameplay/GameController.h"
#include "game/Gameplay/LevelGenerator.h"
#include "game/Player/PlayerController.h"
#include "game/Scenes/GameApp.h"
#include "game/Scenes/GameScene.h"
#include "game/Themes/SkinManager.h"
#include "game/Themes/ThemeBuilder.h"
#include "game/Utils/GameSettings.h"

namespace gametest {

class GameTest : public testing::Test {
  protected:
    // Frames of 1/64 s add up without rounding.
    static constexpr int FrameRate = 64;

    GameTest() {
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        m_Folder = std::filesystem::temp_directory_path() /
                   ("zarvo-game-" + std::to_string(::getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Folder);
        engine::Paths::SetRoot(m_Folder);
        engine::PlayerPrefs::Reload();
        Utils::GameSettings::Reset();
    }

    ~GameTest() override {
        m_Engine.reset();
        m_Display.reset();
        Utils::GameSettings::Reset();
        engine::Paths::SetRoot({});
        engine::PlayerPrefs::Reload();
        std::filesystem::remove_all(m_Folder);
        engine::Log::SetEcho(true);
    }

    // A fresh engine (a new run of the app) with a window of this size.
    void Boot(int width = 540, int height = 960) {
        m_Engine.reset();
        m_Display.reset();
        m_Display = engine::Display::Open({true, width, height, "Zarvo Car Jump"});
        ASSERT_NE(m_Display, nullptr);
        Utils::GameSettings::Reset();
        engine::PlayerPrefs::Reload();
        engine::Engine::Options options;
        options.headless = true;
        options.seed = 7;
        options.width = width;
        options.height = height;
        m_Engine = std::make_unique<engine::Engine>(options);
        m_Engine->SetPresenter(m_Display.get());
    }

    // Boots if needed, creates the theme holder and opens "Game". Unless asked for, the level
    // generator is taken out before it makes its first platform, so only the start platform is
    // there. `theme` replaces the selected theme.
    void StartGame(bool withLevel = false, std::optional<Themes::AvailableSkins> theme = {}) {
        if (!m_Engine) {
            Boot();
        }
        ASSERT_EQ(Scenes::GameApp::Prepare(*m_Engine), ""); // the holders are in place
        if (theme) {
            Themes::SkinManager::instance->selectedSkin = *theme;
        }
        Scenes().LoadScene(Scenes::GameScene::Name);
        Scenes().ApplyPendingLoad(); // the scene is set up; its objects wait for their first frame
        ASSERT_NE(Gameplay::GameController::instance, nullptr);
        if (!withLevel) {
            engine::Destroy(*engine::FindObject("LevelGenerator"));
        }
        engine::Time::SetTargetFrameRate(FrameRate);
    }

    void Frames(int count) { m_Engine->RunFrames(count); }

    engine::SceneManager& Scenes() { return m_Engine->Scenes(); }
    engine::Engine& TheEngine() { return *m_Engine; }
    Gameplay::GameController& Controller() { return *Gameplay::GameController::instance; }
    Player::PlayerController& Car() { return *Controller().player; }
    engine::Rigidbody2D& CarBody() { return *Car().Rb(); }

    // Holds the car still at `position`, out of reach of gravity and contacts.
    void PinCar(engine::Vector3 position) {
        CarBody().SetType(engine::Rigidbody2D::BodyType::Kinematic);
        CarBody().SetVelocity({0, 0});
        Car().GetTransform().SetPosition(position);
    }

  private:
    std::filesystem::path m_Folder;
    // Feeds the input and draws on demand; outlives the engine, as in the app.
    std::unique_ptr<engine::Display> m_Display;
    std::unique_ptr<engine::Engine> m_Engine;
};

} // namespace gametest
