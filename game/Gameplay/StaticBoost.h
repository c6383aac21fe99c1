// A spring pad on a platform: throws a falling car up by its height and stays compressed
// from its first contact on.
#pragma once

#include "game/Gameplay/Booster.h"

namespace engine {
class Sprite;
class SpriteRenderer;
} // namespace engine

namespace Gameplay {

class StaticBoost : public engine::ComponentOf<StaticBoost, Booster> {
  public:
    StaticBoost(int heightBoost, bool withRandomXPos,
                std::shared_ptr<engine::AudioClip> activationClip,
                std::shared_ptr<engine::Sprite> compressedSprite)
        : ComponentOf(heightBoost, withRandomXPos, std::move(activationClip)),
          m_CompressedSprite(std::move(compressedSprite)) {}

    void Awake() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  private:
    std::shared_ptr<engine::Sprite> m_CompressedSprite;
    engine::SpriteRenderer* m_Renderer = nullptr;
};

} // namespace Gameplay
