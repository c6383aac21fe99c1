// Sizes its object to its content: the preferred size of the layout group or text on the same
// object, per axis (a list that grows with its rows inside a scroll view).
#pragma once

#include "engine/scene/Component.h"

namespace engine {

class ContentSizeFitter : public ComponentOf<ContentSizeFitter> {
  public:
    enum class Fit { Unconstrained, PreferredSize };

    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;

    // Resizes the object now.
    void Fit();
};

} // namespace engine
