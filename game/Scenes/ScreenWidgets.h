// Building blocks of the menu and game-over screens: canvases of both layouts, panels,
// labels, buttons, input fields, the spinner and the shield behind it, all with the shared
// interface art.
#pragma once

#include <memory>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/render/Color.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/TextAnchor.h"

namespace engine {
class AnimatorController;
class Button;
class GameObject;
class InputField;
class Scene;
class Sprite;
class Text;
class Toggle;
} // namespace engine

namespace UI {
class LoaderWithSpinner;
}

namespace Scenes {

class ScreenWidgets {
  public:
    static constexpr engine::Vector2 MobileReference{540, 960};
    static constexpr engine::Vector2 WebReference{1920, 1080};
    static constexpr engine::Color Ink{0.15f, 0.12f, 0.1f, 1.0f};
    static constexpr engine::Color Muted{0.42f, 0.38f, 0.35f, 1.0f};
    static constexpr engine::Color ErrorInk{0.78f, 0.16f, 0.12f, 1.0f};
    static constexpr engine::Color Shade{0.0f, 0.0f, 0.0f, 0.55f};
    // Titles sit on the panel's coloured band, captions on the secondary buttons.
    static constexpr engine::Color Light{1.0f, 0.98f, 0.94f, 1.0f};
    // Of a field's width, kept clear on the right for the warning icon of its error look
    // (input_error.svg: the icon starts 48 of 480 from the right edge) and a gap.
    static constexpr float ErrorIconRoom = 60.0f / 480.0f;
    // Of the panel art's height, its coloured title band (panel.svg: 116 of 800).
    static constexpr float PanelBand = 116.0f / 800.0f;

    static std::shared_ptr<engine::Sprite> UiSprite(const std::string& name);

    static engine::RectPlacement Fill();
    // A fixed-size rectangle anchored (and pivoted) at `anchor` of its parent, moved by `offset`.
    static engine::RectPlacement At(engine::Vector2 anchor, engine::Vector2 size,
                                    engine::Vector2 offset = {0, 0});

    static engine::GameObject& Object(engine::Scene& scene, const std::string& name,
                                      engine::GameObject& parent,
                                      const engine::RectPlacement& placement);
    // A full-screen canvas of the layout under `root`.
    static engine::GameObject& LayoutCanvas(engine::Scene& scene, const std::string& name,
                                            engine::GameObject& root, bool mobile, int order);
    // A darkened backdrop that also keeps the pointer from what lies below.
    static engine::GameObject& ShadeBackdrop(engine::Scene& scene, engine::GameObject& parent);
    // The most of the launch and menu art a screen of another shape crops away.
    static constexpr float BackdropMaxCrop = 0.2f;
    // Canvas units a dialog panel keeps from the screen's (or safe area's) edges.
    static constexpr float PanelMargin = 12.0f;
    // The dialog panel art, centred; it shrinks to fit a screen too small for it.
    static engine::GameObject& Panel(engine::Scene& scene, engine::GameObject& parent,
                                     engine::Vector2 size, engine::Vector2 offset = {0, 0});
    static engine::Text& Label(engine::Scene& scene, engine::GameObject& parent,
                               const std::string& name, const std::string& text,
                               const engine::RectPlacement& placement, float size,
                               engine::Color color = Ink,
                               engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
    // A bold light title on the panel's band.
    static engine::Text& Title(engine::Scene& scene, engine::GameObject& parent,
                               const std::string& text, const engine::RectPlacement& placement,
                               float size);
    // A button with its caption in a child "Text"; the secondary look is for back/close.
    static engine::Button& TextButton(engine::Scene& scene, engine::GameObject& parent,
                                      const std::string& name, const std::string& caption,
                                      const engine::RectPlacement& placement,
                                      bool secondary = false);
    // A single-line field with its typed text in "Text" and its hint in "Placeholder".
    static engine::InputField& InputField(engine::Scene& scene, engine::GameObject& parent,
                                          const std::string& name, const std::string& hint,
                                          const engine::RectPlacement& placement,
                                          bool password = false);
    // A checkbox with its mark in "Checkmark".
    static engine::Toggle& Checkbox(engine::Scene& scene, engine::GameObject& parent,
                                    const std::string& name,
                                    const engine::RectPlacement& placement);
    // A spinner named "Spinner" centred in `parent`, with a full-screen "LoaderShield" under
    // `shieldParent` that takes the pointer while it is up.
    static UI::LoaderWithSpinner& Spinner(engine::Scene& scene, engine::GameObject& parent,
                                          engine::GameObject& shieldParent, float size);

    // Hidden, showing (a pop with the show frames), shown (turning), hiding (a shrink with
    // the hide frames, ending in DeactivateLoader), on the bool "isShown".
    static std::shared_ptr<const engine::AnimatorController> SpinnerController();
};

} // namespace Scenes
