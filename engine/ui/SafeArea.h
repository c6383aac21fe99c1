// A panel that covers the part of the screen clear of cut-outs and rounded corners: its
// anchors follow the screen's safe area, so the controls inside never sit under a notch.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class SafeArea : public ComponentOf<SafeArea> {
  public:
    struct Insets {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };

    // The current run's unsafe screen margins in pixels (none on a desktop; a device or a test
    // sets them); a run starts without.
    static void SetScreenInsets(const Insets& insets);
    static Insets ScreenInsets();
    // The safe part of a screen of that size, in pixels (origin bottom-left).
    static UiRect SafeRect(float screenWidth, float screenHeight);

    // Sets the panel's anchors to the safe area now.
    void Apply();
};

} // namespace engine
