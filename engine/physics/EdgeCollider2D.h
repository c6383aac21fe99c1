// A 2D edge collider: a line through the given points (local, around the offset), solid from
// both sides.
#pragma once

#include "engine/physics/Collider2D.h"

#include <vector>

namespace engine {

class EdgeCollider2D : public ComponentOf<EdgeCollider2D, Collider2D> {
  public:
    const std::vector<Vector2>& Points() const { return m_Points; }
    void SetPoints(std::vector<Vector2> points);

  protected:
    void AddShapes(const ToBody& toBody) override;

  private:
    std::vector<Vector2> m_Points{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

} // namespace engine
