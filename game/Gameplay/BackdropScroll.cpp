/*
 * Shifts the backdrop down inside its parent, the camera, by a share of the camera's height,
 * wrapped to one tile so the picture never runs out.
 */
#include "game/Gameplay/BackdropScroll.h"

#include <cmath>

#include "engine/scene/Transform.h"

namespace Gameplay {

void BackdropScroll::LateUpdate() {
    engine::Transform& transform = GetTransform();
    const engine::Transform* camera = transform.Parent();
    if (camera == nullptr || m_TileHeight <= 0) {
        return;
    }
    // With a tile of 10 and a parallax of 0.5, a camera at 23 gives 11.5, wrapped to 1.5. At -3
    // fmod gives -1.5, which the next step lifts to 8.5.
    float shift = std::fmod(camera->Position().y * m_Parallax, m_TileHeight);
    if (shift < 0) {
        shift += m_TileHeight;
    }
    const engine::Vector3 local = transform.LocalPosition();
    transform.SetLocalPosition({local.x, -shift, local.z});
}

} // namespace Gameplay
