// The no-lives notice, shown when the server refuses a game because the account has no
// lives left. Its only action is closing it; whoever showed it hears about that through
// closerDelegate.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
}

namespace UI {

class NoLifeCanvas : public engine::ComponentOf<NoLifeCanvas> {
  public:
    explicit NoLifeCanvas(engine::Button* closeButton = nullptr);

    engine::Event<> closerDelegate;

    // Bound to the close button: tells the owner, then hides the notice.
    void OnBackPressed();

    void Awake() override;

  private:
    engine::Ref<engine::Button> m_CloseButton;
};

} // namespace UI
