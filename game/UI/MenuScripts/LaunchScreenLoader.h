// The launch scene's controller: keeps the launch canvas of the current layout, destroys the
// other, and loads the menu once the kept canvas's animation has ended.
#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace UI {

class LaunchCanvas;

class LaunchScreenLoader : public engine::ComponentOf<LaunchScreenLoader> {
  public:
    static constexpr const char* MenuSceneName = "MenuScene";

    explicit LaunchScreenLoader(LaunchCanvas* mobile = nullptr, LaunchCanvas* web = nullptr);

    // Replaces the launch scene with "MenuScene".
    static void LoadMainScene();

    void Awake() override;

  private:
    engine::Ref<LaunchCanvas> m_Mobile;
    engine::Ref<LaunchCanvas> m_Web;
};

} // namespace UI
