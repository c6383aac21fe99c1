/*
 * Sets up and runs one game around a single live controller. Awake claims the instance, settles
 * the layout, finds its UI parts, measures the view and then builds the car and scene from the
 * theme; each step relies on the ones before. FixedUpdate turns new heights into score, while
 * Update handles resizes and keys. EndGame takes the last picture, clears the play field and hands
 * picture and score to the game-over menu. The view sizes and the pause flag are static, so they
 * outlive a controller and are set again for each game.
 */
#include "game/Gameplay/GameController.h"

#include "engine/app/ScreenCapture.h"

#include "game/Gameplay/Enemy.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/Gameplay/CameraFollow.h"
#include "game/Gameplay/GameOverMenu.h"
#include "game/Gameplay/MovingPlatform.h"
#include "game/Gameplay/Platform.h"
#include "game/Player/KeySteering.h"
#include "game/Player/PlayerController.h"
#include "game/Themes/Skin.h"
#include "game/Themes/SkinManager.h"
#include "game/Utils/GameSettings.h"

namespace Gameplay {

namespace {

// The backdrop and the bottom decoration are rows of tiles under one renderer.
void ShowOnTiles(engine::SpriteRenderer& first, const std::shared_ptr<engine::Sprite>& sprite) {
    for (auto* tile : first.GetGameObject().GetComponentsInChildren<engine::SpriteRenderer>()) {
        tile->SetSprite(sprite);
    }
}

// A missing parent, path or component gives null, so an incomplete layout leaves empty references,
// which the users of these parts test before use.
template <class T> T* Part(engine::Transform* parent, const char* path) {
    engine::Transform* found = parent != nullptr ? parent->Find(path) : nullptr;
    return found != nullptr ? found->GetGameObject().GetComponent<T>() : nullptr;
}

} // namespace

GameController::GameController(Authored authored)
    : heightScoreMultiplier(authored.heightScoreMultiplier),
      backgroundMask(authored.backgroundMask), m_PlayerStartPos(authored.playerStartPos),
      m_StartingPlatformPos(authored.startingPlatformPos),
      m_CameraBackground(authored.cameraBackground),
      m_BottomAccessories(authored.bottomAccessories), m_CameraFollow(authored.cameraFollow),
      m_BackgroundAudio(authored.backgroundAudio), m_LooserClip(std::move(authored.looserClip)),
      m_MobileCanvas(authored.mobileCanvas), m_WebCanvas(authored.webCanvas) {}

// The half sizes come from the last successful MeasureView and the position from the camera now,
// so the corner follows the camera without measuring again. Before the first measurement both
// corners fall on the camera's own point.
engine::Vector3 GameController::BottomLeftCorner() {
    const engine::Vector3 camera = engine::Camera::Main()->GetTransform().Position();
    return {camera.x - m_HalfWidth, camera.y - m_HalfHeight, 0};
}

engine::Vector3 GameController::TopRightCorner() {
    const engine::Vector3 camera = engine::Camera::Main()->GetTransform().Position();
    return {camera.x + m_HalfWidth, camera.y + m_HalfHeight, 0};
}

void GameController::Awake() {
    // A second controller removes its own object and leaves the first in charge. Update and
    // OnDestroy compare instance with this, so the extra one neither handles keys nor clears the
    // pointer on its way out.
    if (instance != nullptr) {
        engine::Destroy(GetGameObject());
        return;
    }
    instance = this;
    // The layout of the window's shape now; it stays for this game, whatever the resizes.
    Utils::GameSettings::DecideLayout();
    // Read only after DecideLayout, which settles the answer for this game.
    const bool isWeb = Utils::GameSettings::IsWeb();
    engine::Transform* used = isWeb ? m_WebCanvas.Get() : m_MobileCanvas.Get();
    engine::Transform* unused = isWeb ? m_MobileCanvas.Get() : m_WebCanvas.Get();
    if (used != nullptr) {
        // The parts must be found before SetUpGame, which puts the theme's sprites and colours on
        // them.
        WireUserInterface(*used, isWeb);
    }
    if (unused != nullptr) {
        engine::Destroy(unused->GetGameObject());
    }
    // Without a measured view no car is made; player stays empty, and FixedUpdate and PauseGame
    // then do nothing.
    if (!MeasureView()) {
        engine::Log::Error("GameController: the view measurement hit no background collider");
        return;
    }
    SetUpGame();
}

void GameController::WireUserInterface(engine::Transform& layout, bool isWeb) {
    // The mobile layout has one more level in its tree: the star is at "SafeArea/Star" there and
    // at "Star" on the web.
    const std::string safeArea = isWeb ? "" : "SafeArea/";
    m_LooserCanvas = Part<engine::Canvas>(&layout, "GameOverCanvas");
    m_LooserMenu = m_LooserCanvas ? m_LooserCanvas->GetComponent<GameOverMenu>() : nullptr;
    m_GameCanvas = Part<engine::Canvas>(&layout, "GameUICanvas");
    m_PauseCanvas = Part<engine::Canvas>(&layout, "PauseCanvas");
    engine::Transform* game = layout.Find("GameUICanvas");
    engine::Transform* pause = layout.Find("PauseCanvas");
    m_StarIcon = Part<engine::UiImage>(game, (safeArea + "Star").c_str());
    m_PauseButton = Part<engine::UiImage>(game, (safeArea + "PauseButton").c_str());
    m_PauseScoreText = Part<engine::Text>(pause, (safeArea + "Star/ScoreText").c_str());
    m_PauseUserCarImage = Part<engine::UiImage>(pause, (safeArea + "CarImage").c_str());
    m_ScoreText =
        m_StarIcon ? Part<engine::Text>(&m_StarIcon->GetTransform(), "ScoreText") : nullptr;
}

// Casts a ray along the bottom-left edge of the camera's view and takes the offset of the hit on
// the background from the camera as half the view's size. With a field of view of 60 degrees, t is
// tan 30, about 0.577; a background 10 units away gives a half height of 5.77, and at aspect 0.5 a
// half width of 2.89. The corners are built on the world axes, so the camera must look along +z
// without rotation. On a miss the old values stay.
bool GameController::MeasureView() {
    const engine::Camera* camera = engine::Camera::Main();
    const engine::Vector3 c = camera->GetTransform().Position();
    const float t = std::tan(camera->FieldOfView() * 0.5f * 3.1415927f / 180.0f);
    const float a = camera->Aspect();
    const float n = camera->NearClipPlane();
    const float r = camera->FarClipPlane();
    const engine::Vector3 nearCorner{c.x - a * t * n, c.y - t * n, c.z + n};
    const engine::Vector3 farCorner{c.x - a * t * r, c.y - t * r, c.z + r};
    engine::RaycastHit hit;
    const engine::Ray ray{nearCorner, (farCorner - nearCorner).Normalized()};
    if (!engine::Physics::Raycast(ray, std::numeric_limits<float>::infinity(), backgroundMask,
                                  &hit)) {
        return false;
    }
    m_HalfHeight = std::fabs(c.y - hit.point.y);
    m_HalfWidth = std::fabs(c.x - hit.point.x);
    // This is the distance to the plane z = 0, not to the background that was hit.
    m_DistanceFromCamera = std::fabs(c.z);
    // Noted only after a hit: a resize whose measurement failed still differs from these sizes, so
    // Update tries again in the next frame.
    m_MeasuredWidth = engine::Screen::Width();
    m_MeasuredHeight = engine::Screen::Height();
    return true;
}

void GameController::Update() {
    if (instance != this) {
        return;
    }
    // A width of 0 means that the view was never measured, and then there is no game to refit.
    if (m_MeasuredWidth != 0 && (engine::Screen::Width() != m_MeasuredWidth ||
                                 engine::Screen::Height() != m_MeasuredHeight)) {
        if (!MeasureView()) {
            engine::Log::Error("GameController: the view measurement hit no background collider");
        } else {
            FitKeySteering();
        }
    }
    // The desktop's keys: P pauses and resumes, Esc pauses (on the pause screen Esc is the
    // Continue button's).
    if (engine::Input::KeyPressedThisFrame(SDLK_p)) {
        // After the end of a game P has no effect on the screens, as PauseGame returns when there
        // is no car.
        if (m_IsGamePaused) {
            ContinueGame();
        } else {
            PauseGame();
        }
    } else if (engine::Input::KeyPressedThisFrame(SDLK_ESCAPE) && !m_IsGamePaused) {
        PauseGame();
    }
}

// The car comes first because the key steering, the pause screen's picture and the camera target
// are all taken from it. Without a SkinManager there is no theme to build from, so only the
// game-over canvas is hidden.
void GameController::SetUpGame() {
    if (m_LooserCanvas) {
        m_LooserCanvas->GetGameObject().SetActive(false);
    }
    if (Themes::SkinManager::instance == nullptr) {
        engine::Log::Error("GameController: no SkinManager holds the themes");
        return;
    }
    const Themes::Skin& skin = Themes::SkinManager::instance->GetSkinInfo();
    const engine::Vector3 start =
        m_PlayerStartPos ? m_PlayerStartPos->Position() : engine::Vector3{};
    engine::GameObject& car = engine::Instantiate(skin.playerCharacter->GetGameObject(), start);
    player = car.GetComponent<Player::PlayerController>();
    FitKeySteering();
    if (auto* body = car.GetComponent<engine::Rigidbody2D>()) {
        // The car starts with an upward speed, so it is already rising when play begins.
        body->SetVelocity({0, StartSpeed});
    }
    if (m_CameraBackground) {
        ShowOnTiles(*m_CameraBackground, skin.cameraBackground);
    }
    if (m_PauseUserCarImage && player) {
        m_PauseUserCarImage->SetSprite(player->UserCarSprite());
    }
    if (m_CameraFollow) {
        m_CameraFollow->target = car.GetTransform();
    }
    if (m_BottomAccessories) {
        ShowOnTiles(*m_BottomAccessories, skin.staticBottomBackground);
    }
    if (m_ScoreText) {
        m_ScoreText->SetColor(skin.scoreTextColor);
    }
    const engine::Vector3 platform =
        m_StartingPlatformPos ? m_StartingPlatformPos->Position() : engine::Vector3{};
    engine::Instantiate(skin.staticPlatform->GetGameObject(), platform);
    if (m_PauseButton) {
        m_PauseButton->SetSprite(skin.pauseButton);
    }
    if (m_StarIcon) {
        m_StarIcon->SetSprite(skin.scoreIcon);
    }
    // The pause screen shows the score on the same icon.
    engine::Transform* pauseStar =
        m_PauseScoreText ? m_PauseScoreText->GetTransform().Parent() : nullptr;
    if (auto* icon =
            pauseStar ? pauseStar->GetGameObject().GetComponent<engine::UiImage>() : nullptr) {
        icon->SetSprite(skin.scoreIcon);
    }
    if (m_BackgroundAudio) {
        // The clip is set even with music off; the setting decides only whether it plays.
        m_BackgroundAudio->SetClip(skin.backgroundMusic);
        if (Utils::GameSettings::IsWithMusic()) {
            m_BackgroundAudio->Play();
        }
    }
    // The flag is static and survives a scene load, so a game left from the pause screen would
    // otherwise hand its paused state to the next one.
    m_IsGamePaused = false;
}

// A held key crosses the view as it is now, also after a resize.
void GameController::FitKeySteering() {
    // Needs both the car's speed and a measured width, so it runs after the car is made and again
    // after each successful measurement on a resize.
    if (player) {
        Player::KeySteering::Apply(ScreenWidth(), player->MovementSpeed() * 3);
    }
}

void GameController::FixedUpdate() {
    if (!player) {
        return;
    }
    const float y = player->GetTransform().Position().y;
    // Only a new greatest height counts, so the score does not drop when the car falls. The
    // maximum starts at 0, and heights below that score nothing.
    if (y <= maxPlayerHeight) {
        return;
    }
    maxPlayerHeight = y;
    // Rounded up: at a multiplier of 1.5, a height of 10.1 gives 15.15 and so 16 points.
    userScore = static_cast<std::int32_t>(std::ceil(y * heightScoreMultiplier));
    const std::string text = std::to_string(userScore);
    // The pause label is kept current during play, so PauseGame has no score to fill in.
    for (engine::Text* label : {m_PauseScoreText.Get(), m_ScoreText.Get()}) {
        if (label != nullptr) {
            label->SetText(text);
        }
    }
}

// Both types are searched for at the time of the call, so platforms added since the last pause are
// included.
void GameController::SetPlatformsEnabled(bool enabled) {
    for (Platform* platform : engine::FindObjectsOfType<Platform>()) {
        platform->SetEnabled(enabled);
    }
    for (MovingPlatform* platform : engine::FindObjectsOfType<MovingPlatform>()) {
        platform->SetEnabled(enabled);
    }
}

// Pausing a paused game changes nothing: the velocity saved by the first pause is the one the
// car resumes with (the app's pause and resume both pause).
void GameController::PauseGame() {
    // The test for a car also keeps the pause screen from opening once EndGame has removed it.
    if (!player || m_IsGamePaused) {
        return;
    }
    m_IsGamePaused = true;
    if (m_GameCanvas) {
        m_GameCanvas->GetGameObject().SetActive(false);
    }
    if (m_PauseCanvas) {
        m_PauseCanvas->GetGameObject().SetActive(true);
    }
    if (engine::Rigidbody2D* body = player->Rb()) {
        // The velocity must be saved before it is zeroed. The kinematic type then keeps gravity
        // from pulling the car down while the game is paused.
        m_SavedUserVelocity = {body->Velocity().x, body->Velocity().y, 0};
        body->SetVelocity({0, 0});
        body->SetType(engine::Rigidbody2D::BodyType::Kinematic);
    }
    SetPlatformsEnabled(false);
}

// Meant for a paused game: the velocity it gives back is the one PauseGame saved.
void GameController::ContinueGame() {
    m_IsGamePaused = false;
    SetPlatformsEnabled(true);
    if (m_PauseCanvas) {
        m_PauseCanvas->GetGameObject().SetActive(false);
    }
    if (m_GameCanvas) {
        m_GameCanvas->GetGameObject().SetActive(true);
    }
    if (engine::Rigidbody2D* body = player ? player->Rb() : nullptr) {
        // The body becomes dynamic before it gets its velocity back, so forces act on it again
        // from there; WakeUp covers a body that fell asleep while standing still.
        body->SetType(engine::Rigidbody2D::BodyType::Dynamic);
        body->SetVelocity({m_SavedUserVelocity.x, m_SavedUserVelocity.y});
        body->WakeUp();
    }
}

void GameController::OnApplicationPause(bool) {
    PauseGame();
}

// The order matters: the picture is taken while the car and platforms are still there and the
// game-over canvas is hidden, and the labels are filled after that canvas is active.
void GameController::EndGame() {
    if (m_LooserMenu) {
        m_LooserMenu->SetFinalScene(FinalScene());
    }
    for (Platform* platform : engine::FindObjectsOfType<Platform>()) {
        platform->DestroyPlatform();
    }
    for (Enemy* enemy : engine::FindObjectsOfType<Enemy>()) {
        enemy->Die(Enemy::DeathType::FlyOver);
    }
    if (m_CameraFollow) {
        // The camera lets go of the car before the car is destroyed.
        m_CameraFollow->target = nullptr;
    }
    if (player) {
        engine::Destroy(player->GetGameObject());
        // Clearing the reference at once stops scoring and pausing, so userScore is final when it
        // reaches the menu below.
        player = nullptr;
    }
    if (m_BackgroundAudio) {
        // The music stops first because the closing sound plays through the same source.
        m_BackgroundAudio->Stop();
        if (Utils::GameSettings::IsWithSounds()) {
            m_BackgroundAudio->PlayOneShot(m_LooserClip, 1.0f);
        }
    }
    if (m_LooserCanvas) {
        m_LooserCanvas->GetGameObject().SetActive(true);
    }
    if (m_LooserMenu) {
        m_LooserMenu->SetupLabels(userScore);
    }
}

engine::Image GameController::FinalScene() {
    // The score shows in its star; the pause button is left out.
    engine::GameObject* pause = m_PauseButton ? &m_PauseButton->GetGameObject() : nullptr;
    // The former state is remembered so that a button that was already hidden is not switched on
    // after the capture.
    const bool shown = pause != nullptr && pause->ActiveSelf();
    if (shown) {
        pause->SetActive(false);
    }
    engine::Image picture = engine::ScreenCapture::CaptureRgb();
    if (shown) {
        pause->SetActive(true);
    }
    return picture;
}

void GameController::RestartGame() {
    engine::SceneManager& scenes = engine::Engine::Current().Scenes();
    // Loading the active scene again makes a new controller, whose score and greatest height start
    // from 0.
    scenes.LoadScene(scenes.ActiveSceneName());
}

void GameController::GoToMainMenu() {
    engine::Engine::Current().Scenes().LoadScene("MenuScene");
}

void GameController::OnDestroy() {
    if (instance != this) {
        return;
    }
    engine::Log::Info("GameController destroyed");
    instance = nullptr;
}

} // namespace Gameplay
