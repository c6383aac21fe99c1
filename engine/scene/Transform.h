// Where a scene object is: local position, rotation about z (degrees) and scale relative to
// its parent, the world values derived from them, and the parent/children hierarchy.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Trackable.h"

#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform : public Trackable {
  public:
    explicit Transform(GameObject& owner) : m_Owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *m_Owner; }

    Vector3 LocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(Vector3 position) { m_LocalPosition = position; }
    float LocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(float degrees) { m_LocalRotation = degrees; }
    Vector3 LocalScale() const { return m_LocalScale; }
    void SetLocalScale(Vector3 scale) { m_LocalScale = scale; }

    Vector3 Position() const;
    void SetPosition(Vector3 position);
    // Rotation about z in degrees, counter-clockwise.
    float Rotation() const;
    void SetRotation(float degrees);
    Vector3 LossyScale() const;
    // The local +y and +x axes in world space.
    Vector3 Up() const;
    Vector3 Right() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* Parent() const { return m_Parent; }
    // Fails (logged, nothing changes) for a parent inside this object's own subtree or in
    // another scene or template.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return m_Children; }
    // A direct child by name, or a path of names separated by '/': "Star/ScoreText".
    Transform* Find(std::string_view path) const;
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;

  private:
    friend class GameObject;
    friend class SceneManager;
    void DetachFromParent();

    GameObject* m_Owner;
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    Vector3 m_LocalPosition;
    float m_LocalRotation = 0.0f;
    Vector3 m_LocalScale{1.0f, 1.0f, 1.0f};
};

} // namespace engine
