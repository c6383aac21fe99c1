// A 3D box collider, seen only by the 3D ray cast (the game measures its view with it). The
// box is given by its centre and size in the object's local space.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class BoxCollider : public ComponentOf<BoxCollider> {
  public:
    Vector3 Center() const { return m_Center; }
    void SetCenter(Vector3 center) { m_Center = center; }
    Vector3 Size() const { return m_Size; }
    void SetSize(Vector3 size) { m_Size = size; }

  private:
    Vector3 m_Center;
    Vector3 m_Size{1.0f, 1.0f, 1.0f};
};

} // namespace engine
