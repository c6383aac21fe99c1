// One page dot of the selector strip: a tap asks for its card, animated; its animator's bool
// "IsSelected" shows the dot of the card in view.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Button;
} // namespace engine

namespace UI {

class SkinSelectorCircle : public engine::ComponentOf<SkinSelectorCircle> {
  public:
    static constexpr const char* IsSelectedParameter = "IsSelected";
    static constexpr const char* SelectedState = "Selected";

    explicit SkinSelectorCircle(engine::Button* button = nullptr);

    // (circleIndex, animated)
    engine::Event<int, bool> selectorDelegate;
    int circleIndex = 0;

    void SelectOnClick();
    // Not animated: the dot shows its selected look at once.
    void Select(bool animated);
    void Deselect();

    void Awake() override;

  private:
    engine::Ref<engine::Button> m_Button;
    engine::Ref<engine::Animator> m_Animator;
};

} // namespace UI
