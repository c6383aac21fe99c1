// The animated on/off switch graphic of a settings row. It holds the state shown and drives
// its animator's bool "IsOn", which animates the change; the animator keeps its state while
// the screen is hidden, so reopening shows the switch as it was left.
#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
}

namespace UI {

class Switch : public engine::ComponentOf<Switch> {
  public:
    static constexpr const char* IsOnParameter = "IsOn";

    bool IsOn() const { return m_IsOn; }
    void SetIsOn(bool isOn);

    void Awake() override;

  private:
    engine::Ref<engine::Animator> m_Animator;
    bool m_IsOn = false;
};

} // namespace UI
