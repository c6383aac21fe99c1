/*
 * Keeps the margins in the current ScreenState, shared by all panels, and turns them into a
 * rectangle and then into anchor fractions. Apply takes a snapshot, so it must run again after the
 * margins or the screen size change.
 */
#include "engine/ui/SafeArea.h"

#include "engine/render/ScreenState.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

void SafeArea::SetScreenInsets(const Insets& insets) {
    ScreenState& screen = CurrentScreen();
    screen.insetLeft = insets.left;
    screen.insetRight = insets.right;
    screen.insetTop = insets.top;
    screen.insetBottom = insets.bottom;
}

SafeArea::Insets SafeArea::ScreenInsets() {
    const ScreenState& screen = CurrentScreen();
    return {screen.insetLeft, screen.insetRight, screen.insetTop, screen.insetBottom};
}

UiRect SafeArea::SafeRect(float screenWidth, float screenHeight) {
    const Insets in = ScreenInsets();
    // Margins larger than the screen give an empty rectangle, not a negative size. On a 1000 wide
    // screen, margins of 50 and 30 leave x = 50 and width 920, so anchors 0.05 to 0.97.
    const float width = std::max(0.0f, screenWidth - in.left - in.right);
    const float height = std::max(0.0f, screenHeight - in.top - in.bottom);
    return {std::min(in.left, screenWidth), std::min(in.bottom, screenHeight), width, height};
}

void SafeArea::Apply() {
    RectTransform* rect = GetComponent<RectTransform>();
    if (rect == nullptr) {
        return;
    }
    const Vector2 screen = Canvas::ScreenSize();
    const UiRect safe = SafeRect(screen.x, screen.y);
    rect->SetAnchors({safe.x / screen.x, safe.y / screen.y},
                     {safe.XMax() / screen.x, safe.YMax() / screen.y});
    rect->SetSizeDelta({0.0f, 0.0f});
    rect->SetAnchoredPosition({0.0f, 0.0f});
}

} // namespace engine
