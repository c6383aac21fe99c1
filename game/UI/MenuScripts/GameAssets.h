// The long-lived holder of the no-lives notice templates, one per layout, which the main menu
// and the game-over screen clone. The first holder stays for the whole process; a holder in a
// scene loaded later removes itself.
#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace UI {

class NoLifeCanvas;

class GameAssets : public engine::ComponentOf<GameAssets> {
  public:
    GameAssets(NoLifeCanvas* mobileTemplate, NoLifeCanvas* webTemplate);

    // The live holder, or none.
    static GameAssets* Instance() { return s_Instance; }

    engine::Ref<NoLifeCanvas> noLifeCanvasTemplate;
    engine::Ref<NoLifeCanvas> noLifeCanvasWebTemplate;

    // The template of the given layout.
    NoLifeCanvas* NoLifeCanvasTemplate(bool isWeb) const;

    void Awake() override;
    void OnDestroy() override;

  private:
    static inline GameAssets* s_Instance = nullptr;
};

} // namespace UI
