/*
 * Answers what a clip shows at a given time: curves blend between neighbouring keys, while sprite
 * frames hold until the next one. Both lookups rely on keys sorted by time.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

namespace engine {

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) {
        return 0.0f;
    }
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const Key& key) { return t < key.time; });
    if (after == keys.end()) {
        return keys.back().value;
    }
    // The first key is at or before the time here, so there is one to step back to. Keys (1 s, 0)
    // and (3 s, 10) at 1.5 s give a blend of 0.25 and a value of 2.5.
    const Key& before = *(after - 1);
    const float span = after->time - before.time;
    const float blend = span > 0.0f ? (time - before.time) / span : 1.0f;
    return before.value + (after->value - before.value) * blend;
}

std::shared_ptr<Sprite> AnimationClip::SpriteAt(float time) const {
    std::shared_ptr<Sprite> shown;
    for (const SpriteKey& key : sprites) {
        // The loop stops only once it has a sprite, so a time before the first key shows the first
        // frame.
        if (key.time > time && shown) {
            break;
        }
        shown = key.sprite;
    }
    return shown;
}

} // namespace engine
