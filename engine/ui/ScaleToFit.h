// Shrinks its object (a dialog panel) uniformly about its pivot until its rectangle, with a
// margin, fits inside its parent's: a panel made for one screen shape stays whole on a
// narrower or lower one. It never grows the object beyond its own size.
#pragma once

#include "engine/scene/Component.h"

namespace engine {

class ScaleToFit : public ComponentOf<ScaleToFit> {
  public:
    ScaleToFit() = default;
    explicit ScaleToFit(float margin) : m_Margin(margin) {}

    // Canvas units kept free on every side, in the parent's units.
    float Margin() const { return m_Margin; }

    // Sets the object's scale now (the layout pass calls it each frame).
    void Fit();

  private:
    float m_Margin = 0.0f;
};

} // namespace engine
