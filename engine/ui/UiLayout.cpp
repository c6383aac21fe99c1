#include "engine/ui/UiLayout.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/SafeArea.h"

namespace engine {
namespace {

void LayOut(GameObject& object) {
    if (!object.ActiveSelf()) {
        return;
    }
    if (SafeArea* safe = object.GetComponent<SafeArea>(); safe != nullptr && safe->IsEnabled()) {
        safe->Apply();
    }
    for (const Transform* child : object.GetTransform().Children()) {
        LayOut(child->GetGameObject());
    }
    if (ContentSizeFitter* fitter = object.GetComponent<ContentSizeFitter>();
        fitter != nullptr && fitter->IsEnabled()) {
        fitter->Fit();
    }
    if (LayoutGroup* group = object.GetComponent<LayoutGroup>();
        group != nullptr && group->IsEnabled()) {
        group->Arrange();
    }
}

} // namespace

void UiLayout::Rebuild(GameObject& root) {
    LayOut(root);
}

} // namespace engine
