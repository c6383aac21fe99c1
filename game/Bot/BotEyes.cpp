/*
 * Turns the live scene into the plain numbers the pilot plans with. Look copies the camera's
 * bounds and the car first, then walks platforms, boosters and enemies, dropping whatever is off
 * screen or no longer of use. Platforms and enemies that pass go through Track, which compares
 * them with an earlier snapshot of positions. Look swaps the snapshots only after all lists are
 * filled, so every speed in one look is measured from the same moment.
 */
#include "game/Bot/BotEyes.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Transform.h"
#include "game/Gameplay/Booster.h"
#include "game/Gameplay/Bullet.h"
#include "game/Gameplay/CrackingPlatform.h"
#include "game/Gameplay/DynamicBoosts.h"
#include "game/Gameplay/Enemy.h"
#include "game/Gameplay/GameController.h"
#include "game/Gameplay/OneTouchPlatform.h"
#include "game/Gameplay/Platform.h"
#include "game/Player/PlayerController.h"

namespace Bot {

namespace {

using engine::Vector2;

// Speeds are read over at least this long, so a thing moved by the physics step (which does
// not come every frame) is not seen jerking.
constexpr double SpeedWindow = 0.1;

// Half the drawn size, made positive because a mirrored sprite may report a negative one. Without
// a renderer it is zero, so Inside then tests the bare position.
Vector2 Half(const engine::GameObject& object) {
    const auto* renderer = object.GetComponent<engine::SpriteRenderer>();
    const Vector2 size = renderer != nullptr ? renderer->WorldSize() : Vector2{};
    return {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
}

// A thing counts as inside as soon as its edge touches the view, so one half scrolled in is
// already seen.
bool Inside(const BotView& view, Vector2 at, Vector2 half) {
    return at.x + half.x >= view.left && at.x - half.x <= view.right &&
           at.y + half.y >= view.bottom && at.y - half.y <= view.top;
}

// A one-touch platform once used loses its collider and fades: it carries nothing any more.
bool Carries(const engine::GameObject& object) {
    if (object.GetComponent<Gameplay::CrackingPlatform>() != nullptr) {
        return false;
    }
    if (object.GetComponent<Gameplay::OneTouchPlatform>() != nullptr) {
        const auto* edge = object.GetComponent<engine::EdgeCollider2D>();
        const auto* renderer = object.GetComponent<engine::SpriteRenderer>();
        return edge != nullptr && edge->IsEnabled() &&
               (renderer == nullptr || renderer->Color().a > 0.95f);
    }
    return true;
}

// Fields with no source, such as the launcher offset of a car without that child, keep the value
// the view already held.
void LookAtCar(Player::PlayerController& player, SeenCar& car) {
    const engine::Transform& transform = player.GetTransform();
    const engine::Vector3 scale = transform.LossyScale();
    const Vector2 size{std::fabs(scale.x), std::fabs(scale.y)};
    car.position = transform.Position().XY();
    car.half = Half(player.GetGameObject());
    car.velocity = player.Rb() != nullptr ? player.Rb()->Velocity() : Vector2{};
    car.alive = player.IsAlive();
    // The pilot takes this as the sideways speed at a tilt of 1 and divides by it to turn a
    // distance into a tilt.
    car.steerSpeed = player.MovementSpeed() * 3;
    car.carriesBooster = player.CarriedBooster() != nullptr;
    // Box sizes are local, so they are scaled to world units: a width of 2 at scale 0.5 gives a
    // half width of 0.5. Trigger boxes fill the touch fields and the others the solid ones; with
    // several of a kind, the last one wins.
    for (const auto* box : player.GetGameObject().GetComponents<engine::BoxCollider2D>()) {
        const Vector2 half{box->Size().x * size.x * 0.5f, box->Size().y * size.y * 0.5f};
        const Vector2 offset{box->Offset().x * size.x, box->Offset().y * size.y};
        (box->IsTrigger() ? car.touchHalf : car.solidHalf) = half;
        (box->IsTrigger() ? car.touchOffset : car.solidOffset) = offset;
    }
    if (const engine::Transform* launcher = transform.Find("BulletLauncher")) {
        car.launcherOffset = launcher->Position().XY() - car.position;
    }
    if (const Gameplay::Bullet* bullet = player.BulletTemplate()) {
        car.bulletSpeed = bullet->startSpeed;
    }
}

} // namespace

// The position is noted even when no speed can be given yet. A thing missing from the old snapshot
// stays untracked, and the time check also keeps the division from meeting zero. Moving from x 2
// to x 2.3 in 0.15 seconds reads as a speed of 2.
void BotEyes::Track(const engine::GameObject& object, SeenThing& seen, double time) {
    m_Current[&object] = seen.position;
    const auto old = m_Old.find(&object);
    seen.tracked = old != m_Old.end() && time > m_OldTime;
    if (seen.tracked) {
        seen.velocity =
            (seen.position - old->second) * static_cast<float>(1.0 / (time - m_OldTime));
    }
}

bool BotEyes::Look(BotView& view) {
    Gameplay::GameController* controller = Gameplay::GameController::instance;
    if (controller == nullptr || !controller->player) {
        return false;
    }
    const engine::Vector3 low = Gameplay::GameController::BottomLeftCorner();
    const engine::Vector3 high = Gameplay::GameController::TopRightCorner();
    view.left = low.x;
    view.bottom = low.y;
    view.right = high.x;
    view.top = high.y;
    // The sign is flipped because the pilot's flight formulas divide by a positive downward pull.
    view.gravity = -engine::Physics2D::Gravity().y;
    view.depth = Gameplay::GameController::DistanceFromCamera();
    view.step = engine::Time::FixedDeltaTime();
    view.time = engine::Time::TimeSinceStart();
    LookAtCar(*controller->player, view.car);

    m_Current.clear();
    view.platforms.clear();
    for (const Gameplay::Platform* platform : engine::FindObjectsOfType<Gameplay::Platform>()) {
        const engine::GameObject& object = platform->GetGameObject();
        SeenPlatform seen;
        seen.position = object.GetTransform().Position().XY();
        seen.half = Half(object);
        if (object.IsDestroyed() || !Inside(view, seen.position, seen.half) || !Carries(object)) {
            continue;
        }
        // Tracked only after the filters, so something that leaves the view drops out of later
        // snapshots and has to be seen for a while again before it has a speed.
        Track(object, seen, view.time);
        seen.jumpHeight = platform->JumpHeight();
        view.platforms.push_back(seen);
    }
    view.boosters.clear();
    for (const Gameplay::Booster* booster : engine::FindObjectsOfType<Gameplay::Booster>()) {
        const engine::GameObject& object = booster->GetGameObject();
        const auto* siren = dynamic_cast<const Gameplay::DynamicBoosts*>(booster);
        SeenBooster seen;
        seen.position = object.GetTransform().Position().XY();
        seen.half = Half(object);
        if (object.IsDestroyed() || (siren != nullptr && siren->IsActivated()) ||
            !Inside(view, seen.position, seen.half)) {
            continue;
        }
        seen.heightBoost = booster->HeightBoost();
        // The pilot aims to touch a carried booster in flight, but to land on top of any other.
        seen.carried = siren != nullptr;
        view.boosters.push_back(seen);
    }
    view.enemies.clear();
    for (const Gameplay::Enemy* enemy : engine::FindObjectsOfType<Gameplay::Enemy>()) {
        const engine::GameObject& object = enemy->GetGameObject();
        SeenEnemy seen;
        seen.position = object.GetTransform().Position().XY();
        seen.half = Half(object);
        if (object.IsDestroyed() || !enemy->IsAlive() || enemy->ShouldFall() ||
            !Inside(view, seen.position, seen.half)) {
            continue;
        }
        Track(object, seen, view.time);
        seen.lives = enemy->NumberOfLifes();
        seen.jumpKillHeight = enemy->JumpKillHeight();
        // Serves the pilot as a key for counting the shots already sent at this enemy.
        seen.object = &object;
        view.enemies.push_back(seen);
    }
    // Two snapshots at least a window apart: speeds are read over one to two windows.
    if (m_NewTime < 0 || view.time - m_NewTime >= SpeedWindow) {
        // With looks at 0, 0.1 and 0.2 seconds, the first snapshot becomes the old one at the end
        // of the second look, so speeds appear from the third. The swaps leave stale positions in
        // m_Current, which the next look clears.
        m_Old.swap(m_New);
        m_OldTime = m_NewTime;
        m_New.swap(m_Current);
        m_NewTime = view.time;
    }
    return true;
}

} // namespace Bot
