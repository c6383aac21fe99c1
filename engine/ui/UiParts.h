// The UI components of one object, found once by type and kept by its RectTransform until the
// object's components change: what the layout, hit-testing and drawing walks ask of every
// object each frame.
#pragma once

#include <vector>

namespace engine {

class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class LayoutElement;
class LayoutGroup;
class RectMask;
class SafeArea;
class ScaleToFit;
class Selectable;
class UiOverlay;

struct UiParts {
    CanvasGroup* group = nullptr;
    RectMask* mask = nullptr;
    Selectable* selectable = nullptr;
    LayoutGroup* layout = nullptr;
    LayoutElement* element = nullptr;
    ContentSizeFitter* fitter = nullptr;
    SafeArea* safeArea = nullptr;
    ScaleToFit* scaleToFit = nullptr;
    std::vector<Graphic*> graphics;
    std::vector<UiOverlay*> overlays;
};

} // namespace engine
