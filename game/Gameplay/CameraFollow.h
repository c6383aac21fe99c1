// Lifts the camera with its target and never lowers it, so the visible part of the world only
// moves up.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace Gameplay {

class CameraFollow : public engine::ComponentOf<CameraFollow> {
  public:
    // Smoothing factor: the smoothing time is `speed` physics steps.
    float speed = 0.3f;
    engine::Ref<engine::Transform> target;

    void FixedUpdate() override;

  private:
    engine::Vector3 m_CurrentVelocity;
};

} // namespace Gameplay
