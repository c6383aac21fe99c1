// A 2D rigid body: makes its object move under the physics. Colliders on the object and its
// children become the body's shapes. The body exists while the component is active and
// enabled; settings made before that are applied when it is created.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

#include <vector>

class b2Body;

namespace engine {

class Collider2D;

class Rigidbody2D : public ComponentOf<Rigidbody2D> {
  public:
    enum class BodyType { Dynamic, Kinematic, Static };
    static constexpr float Mass = 1.0f;

    Rigidbody2D() = default;
    // A copy takes the settings and the current velocity, never the body.
    Rigidbody2D(const Rigidbody2D& other);
    ~Rigidbody2D() override;

    BodyType Type() const { return m_Type; }
    void SetType(BodyType type);
    Vector2 Velocity() const;
    void SetVelocity(Vector2 velocity);
    float GravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    bool FixedRotation() const { return m_FixedRotation; }
    void SetFixedRotation(bool fixed);
    void WakeUp();
    bool IsAwake() const;
    // Where the simulation has the body (its transform's place until the body exists).
    Vector2 Position() const;

    void OnEnable() override;
    void OnDisable() override;

    // For colliders and the physics world.
    b2Body* Body() const { return m_Body; }
    void Attach(Collider2D& collider);
    void Detach(Collider2D& collider);
    // A dynamic body weighs Mass whatever its colliders; they only give its shape.
    void RefreshMass();
    void PushTransformIfMoved();
    void PullTransform();

  private:
    void CreateBody();
    void DestroyBody();

    BodyType m_Type = BodyType::Dynamic;
    Vector2 m_Velocity;
    float m_GravityScale = 1.0f;
    bool m_FixedRotation = false;
    b2Body* m_Body = nullptr;
    std::vector<Collider2D*> m_Attached;
    Vector2 m_SyncedPosition;
    float m_SyncedRotation = 0.0f;
};

} // namespace engine
