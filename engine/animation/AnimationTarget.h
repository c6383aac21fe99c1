// What an Animator drives besides the transform: a component that shows a sprite and an alpha
// (a sprite renderer, a UI image, a group fading a subtree) implements the parts it has. A
// component that places its object its own way (a UI rectangle) takes position tracks too.
#pragma once

#include "engine/render/Sprite.h"

#include <memory>
#include <optional>

namespace engine {

class AnimationTarget {
  public:
    virtual ~AnimationTarget() = default;

    virtual void SetAnimatedSprite(std::shared_ptr<Sprite> /*sprite*/) {}
    virtual void SetAnimatedAlpha(float /*alpha*/) {}
    // The clip's local position on the axes it animates; true when taken, otherwise the
    // animator moves the transform.
    virtual bool SetAnimatedPosition(std::optional<float> /*x*/, std::optional<float> /*y*/) {
        return false;
    }
};

} // namespace engine
