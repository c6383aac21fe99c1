/*
 * Walks the object tree depth first and runs each object's enabled layout components in a fixed
 * order, two before its children and two after.
 */
#include "engine/ui/UiLayout.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScaleToFit.h"

namespace engine {
namespace {

void LayOut(GameObject& object) {
    // An inactive object ends the walk here, so its whole subtree keeps its previous layout.
    if (!object.ActiveSelf()) {
        return;
    }
    const RectTransform* rect = object.GetComponent<RectTransform>();
    // An object without a RectTransform has no parts to run, but its children are still visited.
    static const UiParts none;
    const UiParts& parts = rect != nullptr ? rect->Parts() : none;
    if (SafeArea* safe = parts.safeArea; safe != nullptr && safe->IsEnabled()) {
        safe->Apply();
    }
    if (ScaleToFit* fit = parts.scaleToFit; fit != nullptr && fit->IsEnabled()) {
        fit->Fit();
    }
    for (const Transform* child : object.GetTransform().Children()) {
        LayOut(child->GetGameObject());
    }
    // The fitter comes before the group, so the group arranges the children in the size just
    // fitted.
    if (ContentSizeFitter* fitter = parts.fitter; fitter != nullptr && fitter->IsEnabled()) {
        fitter->Fit();
    }
    if (LayoutGroup* group = parts.layout; group != nullptr && group->IsEnabled()) {
        group->Arrange();
    }
}

} // namespace

void UiLayout::Rebuild(GameObject& root) {
    LayOut(root);
}

} // namespace engine
