// The bot's judgement: from what it sees, where to steer and what to shoot. It picks the
// surface (a platform, a spring, a siren) that leaves the car highest and that it can still
// reach in time without running into an enemy, keeps to that choice unless a clearly better
// one appears, swerves when an enemy is about to meet the car, and fires at the nearest enemy
// above whenever the gun is ready, leading the shot so the bullet meets it.
#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "game/Bot/BotView.h"

namespace Bot {

class BotPilot {
  public:
    struct Move {
        float tilt = 0;                // the tilt reading to give, in g
        std::optional<float> shootAtX; // world x in the gameplay plane to tap above, if any
    };

    // The largest tilt the bot gives (a phone held at a right angle).
    static constexpr float MaxTilt = 1.0f;

    Move Decide(const BotView& view);

    // Where a shot at pointer x `aimX` reaches the height `y`, and when; none if it never
    // does. Follows the game's rule: the bullet flies towards the top edge above the pointer,
    // seen from the camera's depth, pushed up by the car's own vertical speed.
    struct Shot {
        float x = 0;
        float seconds = 0;
    };
    static std::optional<Shot> ShotAt(const BotView& view, float aimX, float y);

    // `x` moved by `speed` for `seconds`, turning back at `low` and `high` like a walker.
    static float Bounced(float x, float speed, float seconds, float low, float high);

  private:
    struct Target {
        float x = 0;       // where the car must be...
        float seconds = 0; // ...this long from now...
        float y = 0;       // ...at this height
        float bounce = 0;  // the upward speed it gets there (none for a siren)
        float reach = 0;   // the top of the flight that follows
        float value = 0;   // how high it leaves the car, less penalties
    };
    // Sideways: from `from`, `dx` further (across the wrap) at `speed` at most.
    struct Path {
        float from = 0, dx = 0, speed = 0;
    };
    // Up and down: thrown as it is now, and bounced up at `bounce` at `eventSeconds`.
    struct Flight {
        float eventSeconds = 0, bounce = 0;
    };
    struct Shots {
        int hits = 0;
        double until = 0; // when the last one should have landed
    };

    std::vector<Target> Targets(const BotView& view) const;
    void Consider(const BotView& view, float eventY, float x, float speedX, float tolerance,
                  float jumpHeight, bool touchOnly, std::vector<Target>& targets) const;
    // Whether the way down to `target` along `path` lands on another platform first.
    bool Blocked(const BotView& view, const Path& path, const Target& target) const;
    const Target* Choose(const std::vector<Target>& targets);
    std::optional<float> FirstContact(const BotView& view, const Path& path, const Flight& flight,
                                      float horizon) const;
    float Swerve(const BotView& view, float tilt, const Target* target) const;
    std::optional<float> Aim(const BotView& view, const SeenEnemy& enemy, double& hitTime) const;
    std::optional<float> ChooseShot(const BotView& view);

    double m_CarSince = -1;
    double m_LastShot = -1;
    float m_LastVelocityY = 0;
    std::optional<Target> m_Target;
    std::unordered_map<const engine::GameObject*, Shots> m_Shots;
};

} // namespace Bot
