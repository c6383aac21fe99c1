// Builds a theme's template objects (car, bullet, platforms) and its Skin record from the
// theme's data; the same code serves all four themes.
#pragma once

#include <vector>

#include "base/Result.h"
#include "game/Themes/Skin.h"
#include "game/Themes/ThemeData.h"

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace Themes {

class ThemeBuilder {
  public:
    // The templates are created in `scene` and owned by `owner`: they live as long as it.
    static Skin Build(const ThemeData& theme, engine::Scene& scene, engine::GameObject& owner);

    // Loads the four theme files from the assets folder and builds them: all four, in theme
    // order, or why one could not be loaded.
    static base::Result<std::vector<Skin>> BuildAll(engine::Scene& scene,
                                                    engine::GameObject& owner);

    // Creates the "SkinManager" holder in `scene`, owning the four themes' templates; fails
    // with why a theme could not be loaded (and creates nothing then).
    static base::Result<void> CreateSkinManager(engine::Scene& scene);
};

} // namespace Themes
