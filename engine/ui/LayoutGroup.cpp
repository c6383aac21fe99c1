/*
 * Places the children of a group one after another along its main axis and aligns each across it,
 * with the same code for rows and columns. Children() picks who takes part, and PreferredSizeOf()
 * measures each one, calling PreferredSize() for nested groups, which measures their children in
 * turn. Measuring changes nothing; Arrange() alone writes, and only to the transforms of the
 * direct children.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {
namespace {

// The main axis is x for a row and y for a column, and the cross axis is the other one. FromAxes
// turns such a pair back into x and y: main 30 and cross 10 in a column become {10, 30}.
float Main(Vector2 v, bool horizontal) {
    return horizontal ? v.x : v.y;
}
float Cross(Vector2 v, bool horizontal) {
    return horizontal ? v.y : v.x;
}
Vector2 FromAxes(float main, float cross, bool horizontal) {
    return horizontal ? Vector2{main, cross} : Vector2{cross, main};
}

} // namespace

// Keeps the order of the transform's children, which is the order they are placed in. A disabled
// LayoutElement cannot keep its object out.
std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> children;
    for (const Transform* child : GetTransform().Children()) {
        const GameObject& object = child->GetGameObject();
        RectTransform* rect = object.GetComponent<RectTransform>();
        const LayoutElement* element = rect != nullptr ? rect->Parts().element : nullptr;
        if (object.ActiveSelf() && rect != nullptr &&
            !(element != nullptr && element->IsEnabled() && element->IgnoreLayout())) {
            children.push_back(rect);
        }
    }
    return children;
}

// Later sources override earlier ones. An enabled nested group keeps the graphics from being
// asked, and otherwise only the first graphic is. The LayoutElement then acts on each axis alone:
// with width 80 and height -1 it replaces only the width.
Vector2 LayoutGroup::PreferredSizeOf(const RectTransform& child) {
    Vector2 size = child.LayoutRect().Size();
    const UiParts& parts = child.Parts();
    if (const LayoutGroup* group = parts.layout; group != nullptr && group->IsEnabled()) {
        size = group->PreferredSize();
    } else if (!parts.graphics.empty()) {
        if (const auto preferred = parts.graphics.front()->PreferredSize()) {
            size = *preferred;
        }
    }
    if (const LayoutElement* element = parts.element; element != nullptr && element->IsEnabled()) {
        size.x = element->PreferredWidth() >= 0.0f ? element->PreferredWidth() : size.x;
        size.y = element->PreferredHeight() >= 0.0f ? element->PreferredHeight() : size.y;
    }
    return size;
}

Vector2 LayoutGroup::PreferredSize() const {
    const bool h = m_Horizontal;
    float main = 0.0f;
    float cross = 0.0f;
    const std::vector<RectTransform*> children = Children();
    for (const RectTransform* child : children) {
        const Vector2 size = PreferredSizeOf(*child);
        main += Main(size, h);
        cross = std::max(cross, Cross(size, h));
    }
    // Without this test, size() - 1 would wrap round to a huge number for a group with no
    // children; such a group is just its padding. Three children of 20 with spacing 5 and padding
    // 4 + 4 need 60 + 10 + 8 = 78.
    if (!children.empty()) {
        main += spacing * static_cast<float>(children.size() - 1);
    }
    const Vector2 pad{padding.left + padding.right, padding.top + padding.bottom};
    return FromAxes(main + Main(pad, h), cross + Cross(pad, h), h);
}

void LayoutGroup::Arrange() {
    const RectTransform* own = GetComponent<RectTransform>();
    const std::vector<RectTransform*> children = Children();
    if (own == nullptr || children.empty()) {
        return;
    }
    const bool h = m_Horizontal;
    const bool controlMain = h ? childControlWidth : childControlHeight;
    const bool controlCross = h ? childControlHeight : childControlWidth;
    const bool expandMain = h ? childForceExpandWidth : childForceExpandHeight;
    const bool expandCross = h ? childForceExpandHeight : childForceExpandWidth;
    const Vector2 inner{own->LayoutRect().width - padding.left - padding.right,
                        own->LayoutRect().height - padding.top - padding.bottom};

    std::vector<Vector2> sizes;
    float total = spacing * static_cast<float>(children.size() - 1);
    for (const RectTransform* child : children) {
        const Vector2 current = child->LayoutRect().Size();
        const Vector2 preferred = PreferredSizeOf(*child);
        float main = controlMain ? Main(preferred, h) : Main(current, h);
        // Expanding across takes effect only when the group controls that size; otherwise the
        // child keeps its current one.
        float cross = controlCross ? (expandCross ? Cross(inner, h) : Cross(preferred, h))
                                   : Cross(current, h);
        sizes.push_back(FromAxes(main, cross, h));
        total += main;
    }
    float spare = Main(inner, h) - total;
    // Shares the spare room equally: children of 30 and 40 with spacing 10 in a room of 100 leave
    // 20, so they become 40 and 50. Clearing `spare` afterwards keeps the alignment from shifting
    // the row by room already used.
    if (controlMain && expandMain && spare > 0.0f) {
        const float share = spare / static_cast<float>(children.size());
        for (Vector2& size : sizes) {
            size = FromAxes(Main(size, h) + share, Cross(size, h), h);
        }
        spare = 0.0f;
    }
    const Vector2 align = AnchorFractions(childAlignment);
    // When the children need more than there is, they start at the padding and run past the far
    // end, whatever the alignment.
    float along = (h ? padding.left : padding.top) + std::max(0.0f, spare) * Main(align, h);
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform& child = *children[i];
        const Vector2 size = sizes[i];
        const float crossSpare = Cross(inner, h) - Cross(size, h);
        const float across = (h ? padding.top : padding.left) + crossSpare * Cross(align, h);
        // Offsets of the child's top-left corner from the group's top-left corner.
        const Vector2 corner = h ? Vector2{along, across} : Vector2{across, along};
        const Vector2 pivot = child.Pivot();
        // Both anchors sit on the parent's top-left corner, so the size delta is the child's full
        // size and the position is measured from that corner.
        child.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        child.SetSizeDelta(size);
        // Moves from the corner to the pivot and flips the sign, because y points up here while
        // `corner` counts down. A corner 10 down with height 20 and pivot 0.5 gives y = -(10 + 10)
        // = -20.
        child.SetAnchoredPosition(
            {corner.x + size.x * pivot.x, -(corner.y + size.y * (1.0f - pivot.y))});
        along += Main(size, h) + spacing;
    }
}

} // namespace engine
