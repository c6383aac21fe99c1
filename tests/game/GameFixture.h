// A headless run of the app with its own preferences folder for each test, the four themes built
// into a SkinManager, and the "Game" scene one call away.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Paths.h"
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
#include "game/Utils/LeaderboardCache.h"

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
    }

    ~GameTest() override {
        m_App.reset();
        std::filesystem::remove_all(m_Folder);
        engine::Log::SetEcho(true);
    }

    // A fresh engine (a new run of the app) with a window of this size.
    void Boot(int width = 540, int height = 960) {
        m_App.reset();
        engine::App::Options options;
        options.width = width;
        options.height = height;
        options.seed = 7;
        // Kept across the runs of a test, as the player's folder is across runs of the app.
        options.dataFolder = m_Folder;
        m_App = engine::App::Open(options);
        ASSERT_NE(m_App, nullptr);
        if (m_Input != nullptr) {
            engine::Input::SetSource(m_Input);
        }
    }

    // Every run of this test plays `source` in place of the devices.
    void DriveInput(engine::InputSource& source) {
        m_Input = &source;
        if (m_App) {
            engine::Input::SetSource(m_Input);
        }
    }

    // Boots if needed, creates the theme holder and opens "Game". Unless asked for, the level
    // generator is taken out before it makes its first platform, so only the start platform is
    // there. `theme` replaces the selected theme.
    void StartGame(bool withLevel = false, std::optional<Themes::AvailableSkins> theme = {}) {
        if (!m_App) {
            Boot();
        }
        const auto prepared = Scenes::GameApp::Prepare(TheEngine()); // the holders are in place
        ASSERT_TRUE(prepared) << prepared.Error();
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

    void Frames(int count) { TheEngine().RunFrames(count); }

    engine::SceneManager& Scenes() { return TheEngine().Scenes(); }
    engine::Engine& TheEngine() { return m_App->GetEngine(); }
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
    std::unique_ptr<engine::App> m_App;
    engine::InputSource* m_Input = nullptr;
};

} // namespace gametest
