/*
 * Ties a component's settings and transform to a Box2D body that exists from OnEnable until
 * OnDisable or destruction. Setters store their value and also pass it to a live body, so
 * CreateBody can apply whatever was set earlier. Around each step the physics world calls
 * PushTransformIfMoved and then PullTransform. Both compare against or update the last synced
 * position and rotation, which is how a transform set from outside is told apart from one written
 * by the simulation.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <numbers>

namespace engine {
namespace {

// Transforms hold degrees and Box2D radians: divide by this going in (90 becomes about 1.571),
// multiply coming out.
constexpr float DegreesPerRadian = 180.0f / std::numbers::pi_v<float>;

b2BodyType ToBox2D(Rigidbody2D::BodyType type) {
    switch (type) {
    case Rigidbody2D::BodyType::Kinematic:
        return b2_kinematicBody;
    case Rigidbody2D::BodyType::Static:
        return b2_staticBody;
    default:
        return b2_dynamicBody;
    }
}

} // namespace

// Velocity() is read instead of the stored field, which goes stale while the other body is being
// simulated.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : ComponentOf(other), m_Type(other.m_Type), m_Velocity(other.Velocity()),
      m_GravityScale(other.m_GravityScale), m_FixedRotation(other.m_FixedRotation) {}

Rigidbody2D::~Rigidbody2D() {
    DestroyBody();
}

void Rigidbody2D::SetType(BodyType type) {
    m_Type = type;
    if (m_Body != nullptr) {
        m_Body->SetType(ToBox2D(type));
        // Box2D recomputes the mass from the fixtures on a type change, so the fixed Mass must be
        // put back.
        RefreshMass();
    }
}

Vector2 Rigidbody2D::Velocity() const {
    if (m_Body == nullptr) {
        return m_Velocity;
    }
    const b2Vec2 velocity = m_Body->GetLinearVelocity();
    return {velocity.x, velocity.y};
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
    m_Velocity = velocity;
    if (m_Body != nullptr) {
        m_Body->SetLinearVelocity({velocity.x, velocity.y});
    }
}

void Rigidbody2D::SetGravityScale(float scale) {
    m_GravityScale = scale;
    if (m_Body != nullptr) {
        m_Body->SetGravityScale(scale);
    }
}

void Rigidbody2D::SetFixedRotation(bool fixed) {
    m_FixedRotation = fixed;
    if (m_Body != nullptr) {
        m_Body->SetFixedRotation(fixed);
    }
}

void Rigidbody2D::WakeUp() {
    if (m_Body != nullptr) {
        m_Body->SetAwake(true);
    }
}

bool Rigidbody2D::IsAwake() const {
    return m_Body != nullptr && m_Body->IsAwake();
}

// With a live body, a transform set since the last step shows here only after the next push.
Vector2 Rigidbody2D::Position() const {
    if (m_Body == nullptr) {
        return GetTransform().Position().XY();
    }
    const b2Vec2 position = m_Body->GetPosition();
    return {position.x, position.y};
}

void Rigidbody2D::OnEnable() {
    // The body comes first, so that the colliders rebuilt below can find it.
    CreateBody();
    for (Collider2D* collider : GetGameObject().GetComponentsInChildren<Collider2D>()) {
        collider->Rebuild();
    }
}

void Rigidbody2D::OnDisable() {
    // Copied because DestroyBody empties m_Attached, and the rebuilds must wait until the body is
    // gone.
    const std::vector<Collider2D*> attached = m_Attached;
    DestroyBody();
    // Colliders that stay active carry on as static ones.
    for (Collider2D* collider : attached) {
        collider->Rebuild();
    }
}

void Rigidbody2D::Attach(Collider2D& collider) {
    m_Attached.push_back(&collider);
}

void Rigidbody2D::Detach(Collider2D& collider) {
    std::erase(m_Attached, &collider);
    RefreshMass();
}

void Rigidbody2D::RefreshMass() {
    if (m_Body == nullptr || m_Type != BodyType::Dynamic) {
        return;
    }
    // Starts from the mass the current fixtures give, so that earlier scaling does not carry over.
    // With fixtures of mass 4 and inertia 2, the scale is 0.25 and the body ends with mass 1 and
    // inertia 0.5; the centre of mass stays where the shapes put it.
    m_Body->ResetMassData();
    b2MassData data;
    m_Body->GetMassData(&data);
    if (data.mass > 0.0f) {
        const float scale = Mass / data.mass;
        data.mass = Mass;
        data.I *= scale;
    } else {
        // Without any mass from shapes there is nothing to scale, so the mass is centred on the
        // body's origin with a positive inertia.
        data = b2MassData{Mass, b2Vec2_zero, Mass};
    }
    m_Body->SetMassData(&data);
}

void Rigidbody2D::CreateBody() {
    if (m_Body != nullptr) {
        return;
    }
    const Transform& transform = GetTransform();
    // Recording the starting place as synced keeps the first push from treating it as a move.
    m_SyncedPosition = transform.Position().XY();
    m_SyncedRotation = transform.Rotation();
    b2BodyDef definition;
    definition.type = ToBox2D(m_Type);
    definition.position = {m_SyncedPosition.x, m_SyncedPosition.y};
    definition.angle = m_SyncedRotation / DegreesPerRadian;
    definition.linearVelocity = {m_Velocity.x, m_Velocity.y};
    definition.gravityScale = m_GravityScale;
    definition.fixedRotation = m_FixedRotation;
    PhysicsWorld2D& world = GetGameObject().GetScene().Manager().Physics();
    m_Body = world.World().CreateBody(&definition);
    world.Track(*this);
    RefreshMass();
}

void Rigidbody2D::DestroyBody() {
    if (m_Body == nullptr) {
        return;
    }
    // Saved while the body can still be asked, so that enabling again resumes at this velocity.
    m_Velocity = Velocity();
    // Destroying the body also frees its fixtures, so the attached colliders are told beforehand.
    for (Collider2D* collider : m_Attached) {
        collider->ForgetBody();
    }
    m_Attached.clear();
    PhysicsWorld2D& world = GetGameObject().GetScene().Manager().Physics();
    world.Untrack(*this);
    world.World().DestroyBody(m_Body);
    m_Body = nullptr;
}

void Rigidbody2D::PushTransformIfMoved() {
    const Transform& transform = GetTransform();
    const Vector2 position = transform.Position().XY();
    const float rotation = transform.Rotation();
    if (position == m_SyncedPosition && rotation == m_SyncedRotation) {
        return;
    }
    m_Body->SetTransform({position.x, position.y}, rotation / DegreesPerRadian);
    // SetTransform does not wake a sleeping body, and PullTransform skips sleeping ones.
    m_Body->SetAwake(true);
    m_SyncedPosition = position;
    m_SyncedRotation = rotation;
}

void Rigidbody2D::PullTransform() {
    if (m_Type == BodyType::Static || !m_Body->IsAwake()) {
        return;
    }
    Transform& transform = GetTransform();
    const Vector3 before = transform.Position();
    const b2Vec2 position = m_Body->GetPosition();
    // The simulation knows only x and y, so the depth is carried over.
    transform.SetPosition({position.x, position.y, before.z});
    if (!m_FixedRotation) {
        transform.SetRotation(m_Body->GetAngle() * DegreesPerRadian);
    }
    // Where the step started from: after a teleport (the transform set from outside), the
    // place it was set to, so a teleport is never drawn as a move.
    transform.NoteStepMotion(before, transform.Position());
    // Stored as read back, so rounding in a parent's transform does not count as a move.
    m_SyncedPosition = transform.Position().XY();
    m_SyncedRotation = transform.Rotation();
}

} // namespace engine
