// Draws the world: every active sprite renderer, seen through the main camera at its depth,
// lower sorting orders first and, within one order, farther objects first.
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class SceneManager;

class WorldPass {
  public:
    // The open scenes' sprites; nothing without a main camera.
    static void Draw(Renderer& renderer, const SceneManager& scenes);
};

} // namespace engine
