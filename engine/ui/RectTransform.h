// The rectangle of a UI object: anchors (fractions of the parent's rectangle), pivot, size
// delta and anchored position, as in the common engines' UI. The object's transform scale
// grows it (and its children) about the pivot. A root canvas's own rectangle is the screen.
#pragma once

#include "engine/animation/AnimationTarget.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include "engine/ui/RectLayout.h"
#include "engine/ui/UiAffine.h"
#include "engine/ui/UiParts.h"
#include "engine/ui/UiRect.h"
#include <vector>

namespace engine {

class Canvas;

class RectTransform : public ComponentOf<RectTransform>, public AnimationTarget {
  public:
    RectTransform() = default;
    explicit RectTransform(const RectPlacement& placement) : m_Placement(placement) {}
    // A copy takes the placement; it finds its own parent and canvas.
    RectTransform(const RectTransform& other)
        : ComponentOf<RectTransform>(other), m_Placement(other.m_Placement) {}
    RectTransform& operator=(const RectTransform&) = delete;

    const RectPlacement& Placement() const { return m_Placement; }
    void SetPlacement(const RectPlacement& placement) { m_Placement = placement; }
    Vector2 AnchorMin() const { return m_Placement.anchorMin; }
    void SetAnchorMin(Vector2 anchor) { m_Placement.anchorMin = anchor; }
    Vector2 AnchorMax() const { return m_Placement.anchorMax; }
    void SetAnchorMax(Vector2 anchor) { m_Placement.anchorMax = anchor; }
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 Pivot() const { return m_Placement.pivot; }
    void SetPivot(Vector2 pivot) { m_Placement.pivot = pivot; }
    Vector2 SizeDelta() const { return m_Placement.sizeDelta; }
    void SetSizeDelta(Vector2 size) { m_Placement.sizeDelta = size; }
    Vector2 AnchoredPosition() const { return m_Placement.anchoredPosition; }
    void SetAnchoredPosition(Vector2 position) { m_Placement.anchoredPosition = position; }

    // Sets the size delta so the rectangle has this size with its current anchors.
    void SetSize(Vector2 size);

    // The rectangle in canvas units (origin bottom-left), all scales applied.
    UiRect Rect() const;
    // The rectangle before any scale, in the units its anchored position and size delta are
    // measured in; its children are placed inside it in the same units.
    UiRect LayoutRect() const;
    // Maps those units (this rectangle's and its children's) to canvas units.
    UiAffine ToCanvas() const;

    // An animation's position tracks move the anchored position.
    bool SetAnimatedPosition(std::optional<float> x, std::optional<float> y) override;

    // The UI components on this object.
    const UiParts& Parts() const;

    // The rectangle of the parent object, or nullptr at the top of a UI tree.
    RectTransform* ParentRect() const;
    // The outermost canvas above this object (through objects with rectangles), or nullptr.
    Canvas* GetCanvas() const;

  private:
    struct Frame {
        UiRect layout;
        UiAffine toCanvas;
    };
    // The parent's rectangle and this object's canvas, looked up again only when the parent
    // or the component lists changed (lookups by type are the costly part of a frame).
    struct Links {
        const Transform* parent = nullptr;
        std::size_t ownComponents = 0;
        std::size_t parentComponents = 0;
        Ref<RectTransform> parentRect;
        Ref<Canvas> canvas;
        bool valid = false;
    };
    const Links& CurrentLinks() const;
    Frame ComputeFrame() const;

    RectPlacement m_Placement;
    mutable Links m_Links;
    mutable std::vector<Ref<Component>> m_PartsOf;
    mutable UiParts m_Parts;
};

} // namespace engine
