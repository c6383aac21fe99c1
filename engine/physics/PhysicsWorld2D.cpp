#include "engine/physics/PhysicsWorld2D.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <ctime>

namespace engine {
namespace {

constexpr int VelocityIterations = 8;
constexpr int PositionIterations = 3;

Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

Vector2 VelocityOf(const b2Fixture* fixture) {
    const b2Vec2 velocity = fixture->GetBody()->GetLinearVelocity();
    return {velocity.x, velocity.y};
}

// The collider's object gets the contact, and so does its rigid body's object when that is
// another one (a parent). Components hear contacts while their object is active, even when
// they are disabled themselves.
template <class F> void ForEachReceiver(Collider2D& collider, F&& call) {
    GameObject* receivers[2] = {&collider.GetGameObject(), nullptr};
    if (Rigidbody2D* body = collider.AttachedRigidbody();
        body != nullptr && &body->GetGameObject() != receivers[0]) {
        receivers[1] = &body->GetGameObject();
    }
    for (GameObject* object : receivers) {
        if (object == nullptr || !object->ActiveInHierarchy() || object->IsDestroyed()) {
            continue;
        }
        for (std::size_t i = 0; i < object->Components().size(); ++i) {
            Component& component = *object->Components()[i];
            if (!component.IsDestroyed()) {
                call(component);
            }
        }
    }
}

} // namespace

PhysicsWorld2D::PhysicsWorld2D()
    : m_World(b2Vec2(Physics2D::DefaultGravity.x, Physics2D::DefaultGravity.y)) {
    m_World.SetContactListener(&m_Listener);
}

PhysicsWorld2D::~PhysicsWorld2D() {
    m_World.SetContactListener(nullptr);
}

void PhysicsWorld2D::Track(Rigidbody2D& body) {
    m_Bodies.push_back(&body);
}

void PhysicsWorld2D::Untrack(Rigidbody2D& body) {
    std::erase(m_Bodies, &body);
}

void PhysicsWorld2D::Track(Collider2D& collider) {
    m_StaticColliders.push_back(&collider);
}

void PhysicsWorld2D::Untrack(Collider2D& collider) {
    std::erase(m_StaticColliders, &collider);
}

void PhysicsWorld2D::Step(float seconds) {
    for (Rigidbody2D* body : m_Bodies) {
        body->PushTransformIfMoved();
    }
    for (Collider2D* collider : m_StaticColliders) {
        collider->PushTransformIfMoved();
    }
    m_World.Step(seconds, VelocityIterations, PositionIterations);
    for (Rigidbody2D* body : m_Bodies) {
        body->PullTransform();
    }
    std::vector<Began> began = std::move(m_Began);
    m_Began.clear();
    Deliver(began);
}

void PhysicsWorld2D::Listener::BeginContact(b2Contact* contact) {
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fixtureA);
    Collider2D* b = ColliderOf(fixtureB);
    if (a == nullptr || b == nullptr) {
        return;
    }
    // A pair may begin more than once within one step; it is reported once.
    auto& began = m_Owner.m_Began;
    const bool known = std::any_of(began.begin(), began.end(), [&](const Began& entry) {
        return (entry.a == a && entry.b == b) || (entry.a == b && entry.b == a);
    });
    if (known) {
        return;
    }
    began.push_back(Began{Ref<Collider2D>(a), Ref<Collider2D>(b), VelocityOf(fixtureA),
                          VelocityOf(fixtureB), fixtureA->IsSensor() || fixtureB->IsSensor()});
}

void PhysicsWorld2D::Deliver(std::vector<Began>& began) {
    for (const Began& entry : began) {
        Collider2D* a = entry.a.Get();
        Collider2D* b = entry.b.Get();
        if (a == nullptr || b == nullptr) {
            continue;
        }
        if (entry.trigger) {
            ForEachReceiver(*a, [&](Component& component) { component.OnTriggerEnter2D(*b); });
            ForEachReceiver(*b, [&](Component& component) { component.OnTriggerEnter2D(*a); });
            continue;
        }
        const Collision2D forA{b, a, &b->GetGameObject(), b->AttachedRigidbody(),
                               entry.velocityB - entry.velocityA};
        const Collision2D forB{a, b, &a->GetGameObject(), a->AttachedRigidbody(),
                               entry.velocityA - entry.velocityB};
        ForEachReceiver(*a, [&](Component& component) { component.OnCollisionEnter2D(forA); });
        ForEachReceiver(*b, [&](Component& component) { component.OnCollisionEnter2D(forB); });
    }
}

} // namespace engine

// Box2D times every island of every step for its profile (b2World::GetProfile), which this
// engine never reads. Its own timer reads the precise clock twice per island, which was about
// 40 % of a frame with a few hundred moving bodies. These definitions take the place of the
// shared library's (its calls go through the dynamic symbol table) and read the coarse
// monotonic clock instead, which costs a fraction of that; profile figures get a resolution of
// a few milliseconds.
#if defined(__linux__)
namespace {

void ReadCoarseClock(unsigned long long& seconds, unsigned long long& microseconds) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    seconds = static_cast<unsigned long long>(now.tv_sec);
    microseconds = static_cast<unsigned long long>(now.tv_nsec / 1000);
}

} // namespace

b2Timer::b2Timer() {
    Reset();
}

void b2Timer::Reset() {
    ReadCoarseClock(m_start_sec, m_start_usec);
}

float b2Timer::GetMilliseconds() const {
    unsigned long long seconds = 0;
    unsigned long long microseconds = 0;
    ReadCoarseClock(seconds, microseconds);
    const long long elapsed = static_cast<long long>(seconds - m_start_sec) * 1000000LL +
                              static_cast<long long>(microseconds) -
                              static_cast<long long>(m_start_usec);
    return static_cast<float>(elapsed) * 0.001f;
}
#endif
