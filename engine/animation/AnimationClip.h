// One animation: sprite frames and value tracks (alpha, scale, position, rotation) over time,
// and events that call a named method at a time in the clip.
#pragma once

#include "engine/render/Sprite.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A value over time, linear between keys and held before the first and after the last.
struct AnimationCurve {
    struct Key {
        float time;
        float value;
    };
    std::vector<Key> keys;

    float Evaluate(float time) const;
    bool IsEmpty() const { return keys.empty(); }
};

enum class AnimatedProperty { Alpha, ScaleX, ScaleY, PositionX, PositionY, Rotation };

struct AnimationClip {
    struct SpriteKey {
        float time;
        std::shared_ptr<Sprite> sprite;
    };
    struct Event {
        float time;
        std::string function;
    };

    std::string name;
    float length = 1.0f; // seconds
    bool loop = false;
    std::vector<SpriteKey> sprites;
    // Position and scale tracks set the object's local values; alpha the sprite renderer's.
    std::map<AnimatedProperty, AnimationCurve> tracks;
    std::vector<Event> events;

    // The frame shown at `time` (the last key at or before it), or nullptr without frames.
    std::shared_ptr<Sprite> SpriteAt(float time) const;
};

} // namespace engine
