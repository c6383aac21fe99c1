// Where a scene object is: local position, rotation about z (degrees) and scale relative to
// its parent, the world values derived from them, and the parent/children hierarchy.
#pragma once

#include "engine/core/Trackable.h"
#include "engine/math/Vector3.h"

#include <cstdint>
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

    // Drawing between physics states: a transform moved by a fixed step notes where it was
    // and where it got to (`Rigidbody2D`, `Camera` do). It is drawn DrawOffset() away from
    // its position, a share of that move back, while it is still where the step left it;
    // moved since (a teleport), it is drawn where it is. Gameplay reads Position() as ever.
    void NoteStepMotion(Vector3 from, Vector3 to);
    Vector3 DrawOffset() const;
    // Where the object is drawn: its position and the draw offset of itself or of its nearest
    // ancestor that has one.
    Vector3 DrawnPosition() const;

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
    struct StepMotion {
        Vector3 from;
        Vector3 to;
        std::uint64_t step = 0; // 0: none
    };
    StepMotion m_StepMotion;
};

} // namespace engine
