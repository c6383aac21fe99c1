// Arranges the active children in a row, left to right.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup : public ComponentOf<HorizontalLayoutGroup, LayoutGroup> {
  public:
    HorizontalLayoutGroup() : ComponentOf(true) {}
};

} // namespace engine
