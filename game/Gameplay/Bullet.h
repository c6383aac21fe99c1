// A shot fired by the car: flies with the speed the car gives it, takes lives from the first
// enemy it hits and is removed then or once it has left the view.
#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Rigidbody2D;
}

namespace Gameplay {

class Bullet : public engine::ComponentOf<Bullet> {
  public:
    Bullet(engine::Ref<engine::Rigidbody2D> body, float speed, int damage)
        : rigidBody(body), startSpeed(speed), m_BulletDamage(damage) {}

    engine::Ref<engine::Rigidbody2D> rigidBody;
    // Units per second the car gives the bullet.
    float startSpeed = 9;

    int Damage() const { return m_BulletDamage; }

    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

  private:
    int m_BulletDamage = 1;
};

} // namespace Gameplay
