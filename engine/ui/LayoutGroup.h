// Arranges the active children of its object in a row (horizontal) or a column (vertical),
// with padding, spacing and an alignment; optionally it sets their sizes too. A disabled
// group leaves its children where they are.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/ui/TextAnchor.h"

#include <memory>
#include <vector>

namespace engine {

class RectTransform;

class LayoutGroup : public Component {
  public:
    struct Padding {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };

    Padding padding;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    // Set the children's widths/heights to their preferred size.
    bool childControlWidth = false;
    bool childControlHeight = false;
    // With control: share spare room out along the row, or fill the row's depth.
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    bool IsHorizontal() const { return m_Horizontal; }

    // Places the children now.
    void Arrange();
    // The size that holds all children with padding and spacing.
    Vector2 PreferredSize() const;

    // The size a child of a layout would like: a LayoutElement's preferred size, else a
    // text's or a nested group's preferred size, else its current size.
    static Vector2 PreferredSizeOf(const RectTransform& child);

  protected:
    explicit LayoutGroup(bool horizontal) : m_Horizontal(horizontal) {}

  private:
    std::vector<RectTransform*> Children() const;

    bool m_Horizontal;
};

} // namespace engine
