// What the bot sees of a running game, as a player sees the screen: the car and how it moves,
// and the platforms, boosters and enemies inside the view with their sizes and the speeds they
// are seen moving at. It holds nothing the screen does not show (no generator state).
#pragma once

#include <vector>

#include "engine/math/Vector2.h"

namespace engine {
class GameObject;
}

namespace Bot {

struct SeenCar {
    engine::Vector2 position;
    engine::Vector2 velocity;
    engine::Vector2 half; // half the size of its picture
    // Half extents of the solid box it lands with and of the box that meets boosters and
    // enemies, and where each box's middle sits relative to the car.
    engine::Vector2 solidHalf, solidOffset;
    engine::Vector2 touchHalf, touchOffset;
    // Where bullets leave the car, relative to it.
    engine::Vector2 launcherOffset;
    float bulletSpeed = 9;
    float steerSpeed = 30; // sideways speed per g of tilt
    bool alive = false;
    bool carriesBooster = false;
};

struct SeenThing {
    engine::Vector2 position;
    engine::Vector2 half; // half the width and height
    engine::Vector2 velocity;
    bool tracked = false; // seen long enough for its speed to be known
    float Top() const { return position.y + half.y; }
};

struct SeenPlatform : SeenThing {
    float jumpHeight = 0; // how high it throws the car
};

struct SeenBooster : SeenThing {
    int heightBoost = 0;
    bool carried = false; // a siren, taken by touch; a spring is landed on
};

struct SeenEnemy : SeenThing {
    int lives = 1;
    float jumpKillHeight = 4;                   // how high landing on its head throws the car
    const engine::GameObject* object = nullptr; // identity only, never dereferenced
};

struct BotView {
    float left = 0, right = 0, bottom = 0, top = 0;
    float gravity = 9.81f; // downward acceleration
    float depth = 10;      // from the camera to the gameplay plane
    float step = 0.02f;    // of the physics, which moves the car
    double time = 0;
    SeenCar car;
    // Only the ones that carry the car: no cracking ones, no one-touch ones already used.
    std::vector<SeenPlatform> platforms;
    std::vector<SeenBooster> boosters;
    // Only enemies still walking; a dead one falling away is harmless.
    std::vector<SeenEnemy> enemies;

    float Width() const { return right - left; }
};

} // namespace Bot
