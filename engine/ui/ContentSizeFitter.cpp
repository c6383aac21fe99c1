/*
 * Sets the object's rect to the preferred size that LayoutGroup reports, one axis at a time; an
 * unconstrained axis keeps its current layout size, and without a RectTransform or a constrained
 * axis nothing changes.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::Fit() {
    RectTransform* rect = GetComponent<RectTransform>();
    if (rect == nullptr ||
        (horizontalFit == Fit::Unconstrained && verticalFit == Fit::Unconstrained)) {
        return;
    }
    const Vector2 preferred = LayoutGroup::PreferredSizeOf(*rect);
    Vector2 size = rect->LayoutRect().Size();
    if (horizontalFit == Fit::PreferredSize) {
        size.x = preferred.x;
    }
    if (verticalFit == Fit::PreferredSize) {
        size.y = preferred.y;
    }
    rect->SetSize(size);
}

} // namespace engine
