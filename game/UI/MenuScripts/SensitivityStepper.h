// The steering-sensitivity row of the settings screen: a minus and a plus button around the
// value ("100%"), which step the stored sensitivity of the keys and the stick between its
// bounds. The next game applies it.
#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Text;
} // namespace engine

namespace UI {

class SensitivityStepper : public engine::ComponentOf<SensitivityStepper> {
  public:
    static constexpr int Step = 25;

    SensitivityStepper(engine::Button* less, engine::Button* more, engine::Text* value);

    void Less() { Change(-Step); }
    void More() { Change(Step); }

    void Awake() override;
    void OnEnable() override;

  private:
    void Change(int by);
    void ShowValue();

    engine::Ref<engine::Button> m_Less;
    engine::Ref<engine::Button> m_More;
    engine::Ref<engine::Text> m_Value;
};

} // namespace UI
