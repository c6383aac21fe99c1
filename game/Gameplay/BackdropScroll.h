// Lets the backdrop, a seamless picture riding with the camera, drift down slower than the
// world as the camera climbs, so the climb shows in the background too.
#pragma once

#include "engine/scene/Component.h"

namespace Gameplay {

class BackdropScroll : public engine::ComponentOf<BackdropScroll> {
  public:
    // `tileHeight`: the height after which the picture repeats; `parallax`: the share of the
    // camera's climb the backdrop shows.
    BackdropScroll(float tileHeight, float parallax)
        : m_TileHeight(tileHeight), m_Parallax(parallax) {}

    void LateUpdate() override;

  private:
    float m_TileHeight;
    float m_Parallax;
};

} // namespace Gameplay
