// Base of the widgets the player operates (button, toggle, input field): interactable or not,
// and the look of each state on a target graphic: a colour tint that fades between normal,
// hovered, pressed, focused and disabled, and a slight shrink while pressed.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Selectable : public Component, public PointerHandler {
  public:
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    struct ColorBlock {
        Color normal = Color::White();
        Color highlighted{0.96f, 0.96f, 0.96f, 1.0f};
        Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
        Color selected{0.96f, 0.96f, 0.96f, 1.0f};
        Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
        float fadeDuration = 0.1f;
    };

    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable);
    // Interactable itself, active and enabled, and in no group that forbids interaction.
    bool IsInteractable() const;

    Graphic* TargetGraphic() const { return m_TargetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic) { m_TargetGraphic = graphic; }
    const ColorBlock& Colors() const { return m_Colors; }
    void SetColors(const ColorBlock& colors) { m_Colors = colors; }
    // The scale drawn while pressed (1 for none).
    float PressedScale() const { return m_PressedScale; }
    void SetPressedScale(float scale) { m_PressedScale = scale; }
    // The extra scale to draw with now.
    float DrawScale() const;

    State CurrentState() const;

    // Every click a player makes on an interactable widget of the current run, before the widget's
    // own handlers run: the place for feedback the whole app gives, such as a click sound. Widgets
    // that only catch taps (a shield behind a dialog) switch it off with SetClickFeedback(false).
    static Event<>& AnyClick();
    bool ClickFeedback() const { return m_ClickFeedback; }
    void SetClickFeedback(bool on) { m_ClickFeedback = on; }

    // Keyboard focus (input fields take it).
    virtual bool IsFocusable() const { return false; }
    virtual void OnFocus() {}
    virtual void OnBlur() {}
    // Each frame while focused: read typed text and keys.
    virtual void OnFocusedFrame() {}
    bool IsFocused() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool HandlesPress() const override { return true; }
    void OnPointerEnter() override { m_Hovered = true; }
    void OnPointerExit() override { m_Hovered = false; }
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

  protected:
    Selectable() = default;
    Selectable(const Selectable&) = default;

    // Tells AnyClick about a click on this widget, unless it gives no click feedback.
    void AnnounceClick() const;

  private:
    void ApplyLook(bool instant);
    Color StateColor(State state) const;

    bool m_Interactable = true;
    Ref<Graphic> m_TargetGraphic;
    ColorBlock m_Colors;
    float m_PressedScale = 1.0f;
    bool m_ClickFeedback = true;
    bool m_Hovered = false;
    bool m_Pressed = false;
    Color m_TintFrom = Color::White();
    Color m_TintTo = Color::White();
    float m_FadeElapsed = 0.0f;
    float m_ScaleNow = 1.0f;
};

} // namespace engine
