/*
 * Gives a collider its Box2D fixtures, either on the body of a rigid body or on a static body made
 * for it. Enabling it or changing a setting runs Rebuild, which clears the old fixtures, picks the
 * body and has the subclass's AddShapes create new ones through AddShape. A null m_Body means
 * there is nothing to clear. For a static collider, PushTransformIfMoved carries later moves of
 * the object over to the body.
 */
#include "engine/physics/Collider2D.h"

#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

#include <box2d/box2d.h>

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float RadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

// Moderate friction and no restitution: bounces are the game's business.
constexpr float Friction = 0.4f;

} // namespace

// The body, the ownership flag and the fixtures keep their defaults, so clearing the copy cannot
// destroy what belongs to the original.
Collider2D::Collider2D(const Collider2D& other)
    : Component(other), m_IsTrigger(other.m_IsTrigger), m_Offset(other.m_Offset) {}

Collider2D::~Collider2D() {
    Clear();
}

void Collider2D::SetTrigger(bool trigger) {
    m_IsTrigger = trigger;
    Rebuild();
}

void Collider2D::SetOffset(Vector2 offset) {
    m_Offset = offset;
    Rebuild();
}

void Collider2D::OnEnable() {
    Rebuild();
}

void Collider2D::OnDisable() {
    Clear();
}

void Collider2D::Rebuild() {
    Clear();
    if (!IsActiveAndEnabled()) {
        return;
    }
    PhysicsWorld2D& world = GetGameObject().GetScene().Manager().Physics();
    Rigidbody2D* rigidbody = GetGameObject().GetComponentInParent<Rigidbody2D>();
    // A rigid body without a Box2D body counts as none, and the collider becomes static.
    if (rigidbody != nullptr && rigidbody->Body() != nullptr) {
        m_Rigidbody = rigidbody;
        m_Body = rigidbody->Body();
        rigidbody->Attach(*this);
    } else {
        const Transform& transform = GetTransform();
        m_SyncedPosition = transform.Position().XY();
        m_SyncedRotation = transform.Rotation();
        b2BodyDef definition;
        definition.type = b2_staticBody;
        definition.position = {m_SyncedPosition.x, m_SyncedPosition.y};
        definition.angle = m_SyncedRotation * RadiansPerDegree;
        m_Body = world.World().CreateBody(&definition);
        m_OwnsBody = true;
        world.Track(*this);
    }
    const Transform& transform = GetTransform();
    // Shapes are laid out around where the body is about to be. A rigid body follows its
    // object's transform before the next step, and the transform may have been moved since it
    // last did (a wrap, a teleport); a collider's own static body was made at its transform.
    b2Vec2 origin = m_Body->GetPosition();
    float angle = m_Body->GetAngle();
    if (m_Rigidbody != nullptr) {
        const Transform& bodyTransform = m_Rigidbody->GetTransform();
        origin = {bodyTransform.Position().x, bodyTransform.Position().y};
        angle = bodyTransform.Rotation() * RadiansPerDegree;
    }
    // Turning by the negative angle undoes the body's rotation. For a body at (2, 0) turned 90
    // degrees, the world point (2, 1) gives dx 0 and dy 1; cosine 0 and sine -1 then make it (1,
    // 0).
    const float cosine = std::cos(-angle);
    const float sine = std::sin(-angle);
    AddShapes([&](Vector2 local) {
        const Vector3 world3 = transform.TransformPoint(Vector3(local + m_Offset));
        const float dx = world3.x - origin.x;
        const float dy = world3.y - origin.y;
        return b2Vec2(dx * cosine - dy * sine, dx * sine + dy * cosine);
    });
    if (m_Rigidbody != nullptr) {
        m_Rigidbody->RefreshMass();
    }
}

// Box2D copies the shape, so the caller's may be a local variable. The user data leads from a
// fixture back to its collider.
void Collider2D::AddShape(const b2Shape& shape) {
    b2FixtureDef definition;
    definition.shape = &shape;
    definition.isSensor = m_IsTrigger;
    definition.density = 1.0f;
    definition.friction = Friction;
    definition.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    m_Fixtures.push_back(m_Body->CreateFixture(&definition));
}

// Drops the pointers without destroying anything; a later Clear then returns at once.
void Collider2D::ForgetBody() {
    m_Fixtures.clear();
    m_Body = nullptr;
    m_Rigidbody = nullptr;
}

void Collider2D::Clear() {
    if (m_Body == nullptr) {
        return;
    }
    // Destroying an own body takes its fixtures with it; on a rigid body's, only this collider's
    // fixtures may go.
    if (m_OwnsBody) {
        PhysicsWorld2D& world = GetGameObject().GetScene().Manager().Physics();
        world.Untrack(*this);
        world.World().DestroyBody(m_Body);
        m_OwnsBody = false;
    } else {
        for (b2Fixture* fixture : m_Fixtures) {
            m_Body->DestroyFixture(fixture);
        }
        m_Rigidbody->Detach(*this);
    }
    ForgetBody();
}

void Collider2D::PushTransformIfMoved() {
    const Transform& transform = GetTransform();
    const Vector2 position = transform.Position().XY();
    const float rotation = transform.Rotation();
    // Exact comparison is enough, as the synced values are copies of what the transform returned
    // earlier.
    if (position == m_SyncedPosition && rotation == m_SyncedRotation) {
        return;
    }
    m_Body->SetTransform({position.x, position.y}, rotation * RadiansPerDegree);
    m_SyncedPosition = position;
    m_SyncedRotation = rotation;
}

} // namespace engine
