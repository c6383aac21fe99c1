// Arranges the active children in a column, top to bottom.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

class VerticalLayoutGroup : public ComponentOf<VerticalLayoutGroup, LayoutGroup> {
  public:
    VerticalLayoutGroup() : ComponentOf(false) {}
};

} // namespace engine
