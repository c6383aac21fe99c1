// A 2D box collider: a rectangle of the given size (before the object's scale) around the
// collider's offset.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public ComponentOf<BoxCollider2D, Collider2D> {
  public:
    Vector2 Size() const { return m_Size; }
    void SetSize(Vector2 size);

  protected:
    void AddShapes(const ToBody& toBody) override;

  private:
    Vector2 m_Size{1.0f, 1.0f};
};

} // namespace engine
