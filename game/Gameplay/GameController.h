// Runs one game in the "Game" scene: measures the view, builds the car and the start platform
// from the selected theme, dresses the scene and the UI of the chosen layout, counts the score,
// pauses and resumes, and ends the game when the car has fallen out of the view. It also
// carries the view values every gameplay object reads.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/Image.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class Canvas;
class UiImage;
class SpriteRenderer;
class Text;
class Transform;
} // namespace engine

namespace Player {
class PlayerController;
}

namespace Gameplay {

class CameraFollow;
class GameOverMenu;

class GameController : public engine::ComponentOf<GameController> {
  public:
    // What the scene sets on the controller.
    struct Authored {
        float heightScoreMultiplier = 1.5f;
        int backgroundMask = 0;
        engine::Ref<engine::Transform> playerStartPos;
        engine::Ref<engine::Transform> startingPlatformPos;
        engine::Ref<engine::SpriteRenderer> cameraBackground;
        engine::Ref<engine::SpriteRenderer> bottomAccessories;
        engine::Ref<CameraFollow> cameraFollow;
        engine::Ref<engine::AudioSource> backgroundAudio;
        std::shared_ptr<engine::AudioClip> looserClip;
        engine::Ref<engine::Transform> mobileCanvas;
        engine::Ref<engine::Transform> webCanvas;
    };

    static constexpr float StartSpeed = 14;

    // The live controller, or none.
    static inline GameController* instance = nullptr;

    // Corners of the visible world, moving up with the camera.
    static engine::Vector3 BottomLeftCorner();
    static engine::Vector3 TopRightCorner();
    static float ScreenWidth() { return 2 * m_HalfWidth; }
    static float ScreenHeight() { return 2 * m_HalfHeight; }
    static float DistanceFromCamera() { return m_DistanceFromCamera; }
    static bool IsGamePaused() { return m_IsGamePaused; }

    explicit GameController(Authored authored);

    engine::Ref<Player::PlayerController> player;
    float heightScoreMultiplier = 1.5f;
    float maxPlayerHeight = 0;
    std::int32_t userScore = 0;
    int backgroundMask = 0;

    void EndGame();
    void PauseGame();
    void ContinueGame();
    void RestartGame();
    void GoToMainMenu();

    void Awake() override;
    void FixedUpdate() override;
    // A window resized during the game: the view is measured again, so the car wraps at the
    // new edges, new platforms come inside them and a held key still crosses it in the same
    // time (the layout stays the game's). P pauses and resumes, Esc pauses.
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

  private:
    void WireUserInterface(engine::Transform& layout, bool isWeb);
    bool MeasureView();
    void FitKeySteering();
    void SetUpGame();
    void SetPlatformsEnabled(bool enabled);
    // The frame as the game ends, without the pause button: what a share sends.
    engine::Image FinalScene();

    int m_MeasuredWidth = 0; // the screen size the view was measured at
    int m_MeasuredHeight = 0;
    static inline float m_HalfWidth = 0;
    static inline float m_HalfHeight = 0;
    static inline float m_DistanceFromCamera = 0;
    static inline bool m_IsGamePaused = false;

    engine::Ref<engine::Transform> m_PlayerStartPos;
    engine::Ref<engine::Transform> m_StartingPlatformPos;
    engine::Ref<engine::SpriteRenderer> m_CameraBackground;
    engine::Ref<engine::SpriteRenderer> m_BottomAccessories;
    engine::Ref<CameraFollow> m_CameraFollow;
    engine::Ref<engine::AudioSource> m_BackgroundAudio;
    std::shared_ptr<engine::AudioClip> m_LooserClip;
    engine::Ref<engine::Transform> m_MobileCanvas;
    engine::Ref<engine::Transform> m_WebCanvas;
    engine::Ref<engine::Canvas> m_LooserCanvas;
    engine::Ref<GameOverMenu> m_LooserMenu;
    engine::Ref<engine::Canvas> m_GameCanvas;
    engine::Ref<engine::Canvas> m_PauseCanvas;
    engine::Ref<engine::UiImage> m_StarIcon;
    engine::Ref<engine::UiImage> m_PauseButton;
    engine::Ref<engine::UiImage> m_PauseUserCarImage;
    engine::Ref<engine::Text> m_ScoreText;
    engine::Ref<engine::Text> m_PauseScoreText;
    engine::Vector3 m_SavedUserVelocity;
};

} // namespace Gameplay
