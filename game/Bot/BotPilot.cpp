#include "game/Bot/BotPilot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Bot {

namespace {

// How firmly the car is steered towards its goal: sideways speed per unit of distance.
constexpr float SteerGain = 8;
// The share of the full sideways speed a plan may count on.
constexpr float ReachShare = 0.85f;
// A landing needs the top of the flight this much above the surface: the car's solid box
// switches on as it starts to fall, so a surface whose top it just misses is still caught by
// its underside and bounces the car up on top.
constexpr float ApexMargin = -0.15f;
// Enemies and sliding platforms turn this far from the edges of the view.
constexpr float TurnInset = 1;
// Extra room kept around an enemy.
constexpr float EnemyRoomX = 0.3f, EnemyRoomY = 0.15f;
// How far ahead a plan is checked for enemies, and in what steps.
constexpr float LookAhead = 3, CheckStep = 0.02f;
// After landing, the car rises this long into whatever walks above the surface.
constexpr float AfterLanding = 0.4f;
// How soon a meeting with an enemy makes the car swerve, and the tilts it swerves with.
constexpr float SwerveHorizon = 0.3f;
constexpr float SwerveTilts[] = {-1.0f, -0.6f, -0.3f, 0.0f, 0.3f, 0.6f, 1.0f};
// A new target must be this much better to replace the one steered for.
constexpr float KeepTarget = 1.0f;
// The gun: it is ready this long after the car's first frame, then after every shot.
constexpr double FirstShotAfter = 1.35, ShotEvery = 0.33;
// A shot that should have landed this long ago and did not kill has missed.
constexpr double ShotForgottenAfter = 0.3;
// Penalties on a target's value.
constexpr float UnsafePenalty = 1000, LaterContactBonus = 100, OutOfReachPenalty = 500,
                SlidingPenalty = 0.5f, DistancePenalty = 0.02f;

// The top of the flight. The physics step falls short of the ideal flight by about half a
// step's travel at the launch speed.
float Apex(const BotView& view) {
    const float vy = view.car.velocity.y;
    if (vy <= 0) {
        return view.car.position.y;
    }
    return view.car.position.y + vy * vy / (2 * view.gravity) - vy * view.step * 0.5f;
}

// When the flight passes height y: on the way up (`rising`) or down; none if it never does.
std::optional<float> TimeAt(const SeenCar& car, float gravity, float y, bool rising) {
    const float vy = car.velocity.y;
    const float disc = vy * vy - 2 * gravity * (y - car.position.y);
    if (disc < 0) {
        return std::nullopt;
    }
    const float t = (vy + (rising ? -1.0f : 1.0f) * std::sqrt(disc)) / gravity;
    if (t < 0) {
        return std::nullopt;
    }
    return t;
}

// The shortest way from `from` to `to` across a view that wraps around at its sides.
float Wrapped(const BotView& view, float from, float to) {
    const float width = view.Width();
    float dx = to - from;
    if (dx > width * 0.5f) {
        dx -= width;
    } else if (dx < -width * 0.5f) {
        dx += width;
    }
    return dx;
}

float IntoView(const BotView& view, float x) {
    const float width = view.Width();
    while (x > view.right) {
        x -= width;
    }
    while (x < view.left) {
        x += width;
    }
    return x;
}

float SteerSpeed(const BotView& view) {
    return view.car.steerSpeed * BotPilot::MaxTilt * ReachShare;
}

} // namespace

float BotPilot::Bounced(float x, float speed, float seconds, float low, float high) {
    const float span = high - low;
    if (speed == 0 || span <= 0) {
        return x;
    }
    const float period = 2 * span;
    float u = std::fmod(x - low + speed * seconds, period);
    if (u < 0) {
        u += period;
    }
    if (u > span) {
        u = period - u;
    }
    return low + u;
}

std::optional<BotPilot::Shot> BotPilot::ShotAt(const BotView& view, float aimX, float y) {
    const SeenCar& car = view.car;
    const engine::Vector2 from = car.position + car.launcherOffset;
    const float dx = aimX - car.position.x;
    const float dy = view.top - car.position.y;
    const float length = std::sqrt(dx * dx + dy * dy + view.depth * view.depth);
    if (length <= 0) {
        return std::nullopt;
    }
    const float vx = car.bulletSpeed * dx / length;
    const float vy = car.bulletSpeed * dy / length + std::fabs(car.velocity.y);
    if (vy <= 0.01f || y < from.y) {
        return std::nullopt;
    }
    const float t = (y - from.y) / vy;
    return Shot{from.x + vx * t, t};
}

std::optional<float> BotPilot::FirstContact(const BotView& view, const Path& path,
                                            const Flight& flight, float horizon) const {
    if (view.enemies.empty()) {
        return std::nullopt;
    }
    const SeenCar& car = view.car;
    const float g = view.gravity;
    const float te = flight.eventSeconds;
    const float eventY = car.position.y + car.velocity.y * te - 0.5f * g * te * te;
    // Enemies the car comes down on along this path (one bit each; a view never holds 64).
    std::uint64_t headJumped = 0;
    for (float t = 0; t <= horizon; t += CheckStep) {
        float y, vy;
        if (flight.bounce <= 0 || t <= te) {
            y = car.position.y + car.velocity.y * t - 0.5f * g * t * t;
            vy = car.velocity.y - g * t;
        } else {
            const float after = t - te;
            y = eventY + flight.bounce * after - 0.5f * g * after * after;
            vy = flight.bounce - g * after;
        }
        if (car.carriesBooster && vy > 0) {
            continue; // a siren on the way up clears the path
        }
        const float moved = std::clamp(path.dx, -path.speed * t, path.speed * t);
        const float x = IntoView(view, path.from + moved);
        const float touchY = y + car.touchOffset.y;
        for (std::size_t i = 0; i < view.enemies.size(); ++i) {
            const SeenEnemy& enemy = view.enemies[i];
            // Shots in flight are not counted on: they miss now and then.
            const std::uint64_t bit = i < 64 ? std::uint64_t{1} << i : 0;
            if ((headJumped & bit) != 0 || std::fabs(touchY - enemy.position.y) >=
                                               car.touchHalf.y + enemy.half.y + EnemyRoomY) {
                continue;
            }
            const float ex = Bounced(enemy.position.x, enemy.velocity.x, t, view.left + TurnInset,
                                     view.right - TurnInset);
            if (std::fabs(Wrapped(view, x, ex)) >= car.touchHalf.x + enemy.half.x + EnemyRoomX) {
                continue;
            }
            // Coming down on its head kills it; any other meeting wrecks the car.
            if (vy < 0 && y - car.half.y >= enemy.Top() - 0.3f + 0.05f) {
                headJumped |= bit;
                continue;
            }
            return t;
        }
    }
    return std::nullopt;
}

bool BotPilot::Blocked(const BotView& view, const Path& path, const Target& target) const {
    const SeenCar& car = view.car;
    const float rest = car.solidHalf.y - car.solidOffset.y;
    const float apex = Apex(view);
    for (const SeenPlatform& platform : view.platforms) {
        const float y = platform.Top() + rest;
        if (y <= target.y + 0.01f || y + ApexMargin > apex) {
            continue;
        }
        const auto seconds = TimeAt(car, view.gravity, std::min(y, apex), false);
        if (!seconds || *seconds >= target.seconds) {
            continue;
        }
        const float moved = std::clamp(path.dx, -path.speed * *seconds, path.speed * *seconds);
        const float x = IntoView(view, path.from + moved);
        const float px = Bounced(platform.position.x, platform.velocity.x, *seconds,
                                 view.left + TurnInset, view.right - TurnInset);
        if (std::fabs(Wrapped(view, x, px)) < car.solidHalf.x + platform.half.x) {
            return true;
        }
    }
    return false;
}

void BotPilot::Consider(const BotView& view, float eventY, float x, float speedX, float tolerance,
                        float jumpHeight, bool touchOnly, std::vector<Target>& targets) const {
    const SeenCar& car = view.car;
    const float apex = Apex(view);
    std::optional<float> seconds;
    if (touchOnly) {
        if (apex < eventY) {
            return;
        }
        seconds = TimeAt(car, view.gravity, eventY, car.position.y < eventY);
    } else if (apex >= eventY + ApexMargin) {
        // A surface just above the top of the flight is caught there, by its underside.
        seconds = TimeAt(car, view.gravity, std::min(eventY, apex), false);
    }
    if (!seconds) {
        return;
    }
    Target target;
    target.x = Bounced(x, speedX, *seconds, view.left + TurnInset, view.right - TurnInset);
    target.seconds = *seconds;
    target.y = eventY;
    target.bounce = std::sqrt(2 * view.gravity * jumpHeight);
    target.reach = eventY + jumpHeight;
    const float dx = Wrapped(view, car.position.x, target.x);
    const float reach = SteerSpeed(view) * *seconds;
    target.value = eventY + jumpHeight - DistancePenalty * std::fabs(dx);
    if (std::fabs(dx) - tolerance * 0.5f > reach) {
        target.value -= OutOfReachPenalty + (std::fabs(dx) - reach);
    }
    if (speedX != 0) {
        target.value -= SlidingPenalty;
    }
    const Path path{car.position.x, dx, SteerSpeed(view)};
    if (Blocked(view, path, target)) {
        return; // the car would land on another platform on its way down
    }
    const Flight flight{target.seconds, touchOnly ? 0.0f : target.bounce};
    // With only unsafe ways left, the one that meets an enemy latest leaves the most time to
    // shoot it or swerve.
    if (const auto contact =
            FirstContact(view, path, flight, std::min(target.seconds, LookAhead) + AfterLanding)) {
        target.value -= UnsafePenalty - LaterContactBonus * *contact;
    }
    targets.push_back(target);
}

std::vector<BotPilot::Target> BotPilot::Targets(const BotView& view) const {
    const SeenCar& car = view.car;
    // The car's centre when its solid box rests on a surface whose top is at y.
    const float rest = car.solidHalf.y - car.solidOffset.y;
    std::vector<Target> targets;
    for (const SeenPlatform& platform : view.platforms) {
        Consider(view, platform.Top() + rest, platform.position.x, platform.velocity.x,
                 car.solidHalf.x + platform.half.x, platform.jumpHeight, false, targets);
    }
    for (const SeenBooster& booster : view.boosters) {
        const float boost = static_cast<float>(booster.heightBoost);
        if (booster.carried) {
            Consider(view, booster.position.y - car.touchOffset.y, booster.position.x, 0,
                     car.touchHalf.x + booster.half.x, boost, true, targets);
        } else {
            Consider(view, booster.Top() + rest, booster.position.x, 0,
                     car.solidHalf.x + booster.half.x, boost, false, targets);
        }
    }
    // Coming down on an enemy's head kills it and throws the car up.
    for (const SeenEnemy& enemy : view.enemies) {
        if (enemy.tracked) {
            Consider(view, enemy.Top() + car.touchHalf.y - car.touchOffset.y, enemy.position.x,
                     enemy.velocity.x, car.touchHalf.x + enemy.half.x, enemy.jumpKillHeight, false,
                     targets);
        }
    }
    return targets;
}

const BotPilot::Target* BotPilot::Choose(const std::vector<Target>& targets) {
    const Target* best = nullptr;
    const Target* kept = nullptr;
    for (const Target& target : targets) {
        if (best == nullptr || target.value > best->value) {
            best = &target;
        }
        if (m_Target && std::fabs(target.y - m_Target->y) < 0.05f &&
            std::fabs(target.x - m_Target->x) < 1.5f) {
            kept = &target;
        }
    }
    if (kept != nullptr && kept->value + KeepTarget >= best->value) {
        best = kept;
    }
    if (best != nullptr) {
        m_Target = *best;
    } else {
        m_Target.reset();
    }
    return best;
}

float BotPilot::Swerve(const BotView& view, float tilt, const Target* target) const {
    const SeenCar& car = view.car;
    Flight flight;
    if (target != nullptr) {
        flight = {target->seconds, target->bounce};
    }
    const float planned = target != nullptr ? Wrapped(view, car.position.x, target->x) : 0.0f;
    if (!FirstContact(view, {car.position.x, planned, SteerSpeed(view)}, flight, SwerveHorizon)) {
        return tilt;
    }
    float best = tilt, bestContact = -1;
    for (const float candidate : SwerveTilts) {
        const Path path{car.position.x, candidate * 1e6f, std::fabs(candidate) * car.steerSpeed};
        const float contact =
            FirstContact(view, path, flight, SwerveHorizon).value_or(SwerveHorizon + 1);
        const bool better =
            contact > bestContact + 1e-4f || (std::fabs(contact - bestContact) <= 1e-4f &&
                                              std::fabs(candidate - tilt) < std::fabs(best - tilt));
        if (better) {
            best = candidate;
            bestContact = contact;
        }
    }
    return best;
}

std::optional<float> BotPilot::Aim(const BotView& view, const SeenEnemy& enemy,
                                   double& hitTime) const {
    const float low = view.left + TurnInset, high = view.right - TurnInset;
    // How far right of the enemy a shot at pointer x passes; grows with x.
    auto miss = [&](float aimX) -> std::optional<float> {
        const auto shot = ShotAt(view, aimX, enemy.position.y);
        if (!shot) {
            return std::nullopt;
        }
        return shot->x - Bounced(enemy.position.x, enemy.velocity.x, shot->seconds, low, high);
    };
    float left = view.left + 0.05f, right = view.right - 0.05f;
    const auto atLeft = miss(left), atRight = miss(right);
    if (!atLeft || !atRight || *atLeft > 0 || *atRight < 0) {
        return std::nullopt;
    }
    for (int i = 0; i < 24; ++i) {
        const float middle = 0.5f * (left + right);
        const auto m = miss(middle);
        if (!m) {
            return std::nullopt;
        }
        (*m < 0 ? left : right) = middle;
    }
    const float aimX = 0.5f * (left + right);
    const auto shot = ShotAt(view, aimX, enemy.position.y);
    if (!shot || shot->x < view.left || shot->x > view.right || shot->seconds > LookAhead) {
        return std::nullopt;
    }
    hitTime = view.time + shot->seconds;
    return aimX;
}

std::optional<float> BotPilot::ChooseShot(const BotView& view) {
    std::erase_if(m_Shots, [&](const auto& entry) {
        return entry.second.until + ShotForgottenAfter < view.time;
    });
    if (view.time - m_CarSince <= FirstShotAfter || view.time - m_LastShot <= ShotEvery) {
        return std::nullopt;
    }
    std::vector<const SeenEnemy*> above;
    const float gunY = view.car.position.y + view.car.launcherOffset.y;
    for (const SeenEnemy& enemy : view.enemies) {
        if (enemy.tracked && enemy.position.y > gunY && enemy.position.y < view.top) {
            above.push_back(&enemy);
        }
    }
    std::sort(above.begin(), above.end(),
              [](const SeenEnemy* a, const SeenEnemy* b) { return a->position.y < b->position.y; });
    for (const SeenEnemy* enemy : above) {
        const auto shots = m_Shots.find(enemy->object);
        if (shots != m_Shots.end() && shots->second.hits >= enemy->lives) {
            continue;
        }
        double hitTime = 0;
        if (const auto aimX = Aim(view, *enemy, hitTime)) {
            Shots& record = m_Shots[enemy->object];
            ++record.hits;
            record.until = std::max(record.until, hitTime);
            m_LastShot = view.time;
            return aimX;
        }
    }
    return std::nullopt;
}

BotPilot::Move BotPilot::Decide(const BotView& view) {
    Move move;
    if (!view.car.alive) {
        m_Target.reset();
        return move;
    }
    if (m_CarSince < 0) {
        m_CarSince = view.time;
    }
    // A bounce starts a new flight: the landing kept from the last one (often the surface just
    // left) must not hold back a better one, or the car bounces in place for ever.
    if (m_LastVelocityY <= 0 && view.car.velocity.y > 0) {
        m_Target.reset();
    }
    m_LastVelocityY = view.car.velocity.y;
    const std::vector<Target> targets = Targets(view);
    const Target* target = Choose(targets);
    if (target != nullptr) {
        const float dx = Wrapped(view, view.car.position.x, target->x);
        move.tilt = std::clamp(dx * SteerGain / view.car.steerSpeed, -MaxTilt, MaxTilt);
    }
    move.tilt = Swerve(view, move.tilt, target);
    move.shootAtX = ChooseShot(view);
    return move;
}

} // namespace Bot
