// One theme card of the selector: the theme's card art, portrait, name and car. In the web
// layout a click on it reports its index; the bool "Selected" of its animators (the card's
// look and its glowing frame) shows the chosen one.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/Themes/Skin.h"

namespace engine {
class Animator;
class Button;
class Text;
class UiImage;
} // namespace engine

namespace UI {

class SkinUiInfo : public engine::ComponentOf<SkinUiInfo> {
  public:
    static constexpr const char* SelectedParameter = "Selected";

    struct Authored {
        engine::UiImage* background = nullptr;
        engine::UiImage* userImage = nullptr;
        engine::UiImage* carImage = nullptr;
        engine::Text* userName = nullptr;
        engine::Button* button = nullptr;
    };
    SkinUiInfo() = default;
    explicit SkinUiInfo(const Authored& authored);

    engine::Event<int> skinClickedDelegate;
    int index = 0;
    engine::Ref<engine::UiImage> background;
    engine::Ref<engine::UiImage> userImage;
    engine::Ref<engine::UiImage> carImage;
    engine::Ref<engine::Text> userName;
    const Themes::Skin* skinInfo = nullptr;

    // Shows the theme on the card.
    void Show(const Themes::Skin& skin);
    void OnClick();
    void Select();
    void Deselect();

    void Awake() override;

  private:
    engine::Ref<engine::Button> m_Button;
    void SetSelected(bool selected);

    std::vector<engine::Ref<engine::Animator>> m_Animators;
};

} // namespace UI
