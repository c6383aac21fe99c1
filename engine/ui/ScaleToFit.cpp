/*
 * Derives one uniform scale from the object's size and its parent's, leaving the scale unchanged
 * when either has no room.
 */
#include "engine/ui/ScaleToFit.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

void ScaleToFit::Fit() {
    RectTransform* rect = GetComponent<RectTransform>();
    const RectTransform* parent = rect != nullptr ? rect->ParentRect() : nullptr;
    if (parent == nullptr) {
        return;
    }
    const Vector2 own = rect->LayoutRect().Size();
    const Vector2 room = parent->LayoutRect().Size() - Vector2{2 * m_Margin, 2 * m_Margin};
    if (own.x <= 0.0f || own.y <= 0.0f || room.x <= 0.0f || room.y <= 0.0f) {
        return;
    }
    // Both sizes exclude scale, so repeated calls agree: 800 by 600 in 600 by 500 gives 0.75.
    const float scale = std::min({1.0f, room.x / own.x, room.y / own.y});
    GetTransform().SetLocalScale({scale, scale, 1.0f});
}

} // namespace engine
