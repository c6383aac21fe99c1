// The menu scene's screens of this layer, added to a layout root (mobile: portrait phone,
// web: landscape browser window) under the child names the menu looks them up by:
// "AuthorizationCanvas" (sign-in form), "RegistrationCanvas" (registration form, with its
// loader in "RegistrationLoaderCanvas"), "AccountCanvas", "LeaderboardCanvas" and
// "LoaderCanvas". All start hidden; their opener shows them.
#pragma once

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace UI {
class AccountMenu;
class AuthorizationMenu;
class LeaderboardMenu;
class Loader;
class RegistrationMenu;
} // namespace UI

namespace Scenes {

class MenuScreensBuilder {
  public:
    static constexpr int FormOrder = 5;
    static constexpr int LoaderOrder = 40;

    static UI::AccountMenu& Account(engine::Scene& scene, engine::GameObject& root, bool mobile);
    static UI::AuthorizationMenu& Authorization(engine::Scene& scene, engine::GameObject& root,
                                                bool mobile);
    static UI::LeaderboardMenu& Leaderboard(engine::Scene& scene, engine::GameObject& root,
                                            bool mobile);
    static UI::Loader& LoaderCanvas(engine::Scene& scene, engine::GameObject& root,
                                    const char* name, bool mobile);

  private:
    static UI::RegistrationMenu& Registration(engine::Scene& scene, engine::GameObject& root,
                                              bool mobile);
};

} // namespace Scenes
