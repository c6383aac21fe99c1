// Slides its platform left and right between the edges of the view.
#pragma once

#include "engine/scene/Component.h"

namespace Gameplay {

class MovingPlatform : public engine::ComponentOf<MovingPlatform> {
  public:
    MovingPlatform() = default;
    explicit MovingPlatform(float speed) : movementSpeed(speed) {}

    // Units per second; replaced on creation by a random speed between half of it and all of it.
    float movementSpeed = 3;

    int Direction() const { return m_Direction; }

    void Awake() override;
    void Update() override;

  private:
    int m_Direction = 1;
};

} // namespace Gameplay
