// The no-lives notice, shown when the server refuses a game because the account has no
// lives left, with when the next life comes back. Its only action is closing it; whoever
// showed it hears about that through closerDelegate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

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

    // Shows when the next life comes ("Next life in 15 min"), or nothing when none is coming.
    void ShowNextLife(std::optional<std::int32_t> seconds);
    static std::string NextLifeText(std::optional<std::int32_t> seconds);

    void Awake() override;

  private:
    engine::Ref<engine::Button> m_CloseButton;
};

} // namespace UI
