// Base of the 2D colliders. A collider's shapes belong to the rigid body on its object or a
// parent; without one the collider is static, on a body of its own that follows the
// transform. A collider gives contacts only while it is active and enabled, so disabling it
// lets bodies pass through. A trigger senses overlaps instead of colliding.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

#include <functional>
#include <vector>

class b2Body;
class b2Fixture;
class b2Shape;
struct b2Vec2;

namespace engine {

class Rigidbody2D;

class Collider2D : public Component {
  public:
    Collider2D() = default;
    // A copy takes the settings, never the shapes.
    Collider2D(const Collider2D& other);
    ~Collider2D() override;

    bool IsTrigger() const { return m_IsTrigger; }
    void SetTrigger(bool trigger);
    Vector2 Offset() const { return m_Offset; }
    void SetOffset(Vector2 offset);
    // The rigid body carrying this collider, or nullptr for a static collider.
    Rigidbody2D* AttachedRigidbody() const { return m_Rigidbody; }

    void OnEnable() override;
    void OnDisable() override;

    // For rigid bodies and the physics world.
    void Rebuild();
    void ForgetBody();
    void PushTransformIfMoved();

  protected:
    // Maps a point given in the collider's local space to the space of the body.
    using ToBody = std::function<b2Vec2(Vector2)>;
    virtual void AddShapes(const ToBody& toBody) = 0;
    void AddShape(const b2Shape& shape);

  private:
    void Clear();

    bool m_IsTrigger = false;
    Vector2 m_Offset;
    b2Body* m_Body = nullptr;
    bool m_OwnsBody = false;
    Rigidbody2D* m_Rigidbody = nullptr;
    std::vector<b2Fixture*> m_Fixtures;
    Vector2 m_SyncedPosition;
    float m_SyncedRotation = 0.0f;
};

} // namespace engine
