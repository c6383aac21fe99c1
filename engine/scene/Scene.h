// One loaded scene: owns its scene objects and templates. Scenes are made by the
// SceneManager, which runs the builder registered under the scene's name.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class SceneManager;
class Transform;

class Scene {
  public:
    Scene(SceneManager& manager, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return m_Name; }
    // A new active object, at the parent's origin when a parent is given. Under a template
    // the new object is part of that template.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A template: never active, never updated, its components wait for Awake until cloned.
    // It lives with the scene, or with its owner (and goes along when the owner is kept
    // across scene loads, and is destroyed with it).
    GameObject& CreateTemplate(std::string name, GameObject* owner = nullptr);
    // Live objects without a parent, in creation order.
    std::vector<GameObject*> Roots() const;
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return m_Objects; }
    // True while the scene's builder runs; Awake of what it creates waits until it is done.
    bool IsBuilding() const { return m_Building; }
    SceneManager& Manager() const { return *m_Manager; }

  private:
    friend class SceneManager;

    GameObject& Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(const GameObject& object);

    SceneManager* m_Manager;
    std::string m_Name;
    std::vector<std::unique_ptr<GameObject>> m_Objects;
    bool m_Building = false;
};

} // namespace engine
