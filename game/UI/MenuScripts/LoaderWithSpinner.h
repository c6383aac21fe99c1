// The spinner a screen shows while a server call is outstanding. Its animation controller
// plays the show animation while "isShown" is on and the hide animation when it goes off; the
// hide animation ends by calling DeactivateLoader. A button object (a shield over the screen)
// is shown from AnimateLoader until the hide animation has ended, so nothing behind the
// spinner can be pressed meanwhile.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class GameObject;
} // namespace engine

namespace UI {

class LoaderWithSpinner : public engine::ComponentOf<LoaderWithSpinner> {
  public:
    using OnLoaderHiddenDelegate = engine::Event<>;
    static constexpr const char* IsShownParameter = "isShown";
    static constexpr const char* DeactivateEvent = "DeactivateLoader";

    explicit LoaderWithSpinner(engine::GameObject* button = nullptr);

    OnLoaderHiddenDelegate onLoaderHiddenDelegate;
    engine::Ref<engine::Animator> animator;

    void AnimateLoader();
    void HideLoader();
    // From AnimateLoader until the hide has ended: a server call is outstanding.
    bool IsUp() const { return m_IsUp; }
    // Called by the hide animation at its end.
    void DeactivateLoader();

    void Awake() override;
    void OnDisable() override;

  private:
    // Runs once, on creation or at the first call that comes before it.
    void SetUp();
    // A hide asked for while the spinner is off the screen has nothing to show: it ends at
    // once, so the spinner is not seen going away, nor its shield up, when the screen returns.
    void EndHidingNow();

    bool m_IsUp = false; // from AnimateLoader until the hide has ended

    engine::Ref<engine::GameObject> m_Button;
    int m_IsShownKey;
    bool m_IsSetUp = false;
};

} // namespace UI
