// The Box2D world of the running engine. A step first moves bodies whose transforms were
// set since the last step, then simulates, writes the bodies' places back to their
// transforms and finally hands the contacts that began during the step to the components of
// both sides. Box2D forbids changing the world inside its callbacks, so contacts are only
// collected there.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

#include <box2d/box2d.h>

#include <memory>
#include <vector>

namespace engine {

class Collider2D;
class Rigidbody2D;

class PhysicsWorld2D {
  public:
    PhysicsWorld2D();
    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    b2World& World() { return m_World; }
    void Step(float seconds);

    // Bodies whose transforms follow the simulation (rigid bodies and static colliders).
    void Track(Rigidbody2D& body);
    void Untrack(Rigidbody2D& body);
    void Track(Collider2D& collider);
    void Untrack(Collider2D& collider);

  private:
    struct Began {
        Ref<Collider2D> a;
        Ref<Collider2D> b;
        Vector2 velocityA;
        Vector2 velocityB;
        bool trigger = false;
    };

    class Listener : public b2ContactListener {
      public:
        explicit Listener(PhysicsWorld2D& world) : m_Owner(world) {}
        void BeginContact(b2Contact* contact) override;

      private:
        PhysicsWorld2D& m_Owner;
    };

    void Deliver(std::vector<Began>& began);

    b2World m_World;
    Listener m_Listener{*this};
    std::vector<Began> m_Began;
    std::vector<Rigidbody2D*> m_Bodies;
    std::vector<Collider2D*> m_StaticColliders;
};

} // namespace engine
