/*
 * Derives world position, rotation and scale from local values by asking the parent, which asks
 * its own parent, up to the root. Nothing is cached, so a change to a parent shows in its children
 * at once and the cost grows with depth. World setters convert back to local values through the
 * same chain. SetParent and DetachFromParent keep the parent pointer and the child list in
 * agreement.
 */
#include "engine/scene/Transform.h"

#include "engine/core/Time.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A zero scale has no inverse; giving 0 keeps infinities and NaN from division by zero out of the
// local values.
float SafeDivide(float value, float by) {
    return by == 0.0f ? 0.0f : value / by;
}

} // namespace

Vector3 Transform::Position() const {
    return m_Parent ? m_Parent->TransformPoint(m_LocalPosition) : m_LocalPosition;
}

void Transform::SetPosition(Vector3 position) {
    m_LocalPosition = m_Parent ? m_Parent->InverseTransformPoint(position) : position;
}

void Transform::NoteStepMotion(Vector3 from, Vector3 to) {
    m_StepMotion = {from, to, Time::FixedStepCount()};
}

// For a step from x = 0 to x = 10 and a step fraction of 0.25, the offset is 10 * (0.25 - 1) =
// -7.5, so the object is drawn at 2.5. A note from an earlier step counts for nothing.
Vector3 Transform::DrawOffset() const {
    if (m_StepMotion.step == 0 || m_StepMotion.step != Time::FixedStepCount() ||
        Position() != m_StepMotion.to) {
        return {};
    }
    return (m_StepMotion.to - m_StepMotion.from) * (Time::StepFraction() - 1.0f);
}

// Offsets are not added up: the first one that is not zero, going upwards from this transform, is
// used alone.
Vector3 Transform::DrawnPosition() const {
    for (const Transform* at = this; at != nullptr; at = at->m_Parent) {
        if (at->m_StepMotion.step != 0) {
            const Vector3 offset = at->DrawOffset();
            if (offset != Vector3{}) {
                return Position() + offset;
            }
        }
    }
    return Position();
}

// The sum is not wrapped: 270 under a parent at 180 gives 450.
float Transform::Rotation() const {
    return m_Parent ? m_Parent->Rotation() + m_LocalRotation : m_LocalRotation;
}

void Transform::SetRotation(float degrees) {
    m_LocalRotation = m_Parent ? degrees - m_Parent->Rotation() : degrees;
}

Vector3 Transform::LossyScale() const {
    return m_Parent ? Vector3::Scale(m_Parent->LossyScale(), m_LocalScale) : m_LocalScale;
}

Vector3 Transform::Up() const {
    return Vector3{0.0f, 1.0f, 0.0f}.RotatedZ(Rotation());
}

Vector3 Transform::Right() const {
    return Vector3{1.0f, 0.0f, 0.0f}.RotatedZ(Rotation());
}

// Scales, then rotates, then moves. At position (10, 0), rotation 90 and scale 2, the local point
// (1, 0) becomes (2, 0), then (0, 2), then (10, 2). InverseTransformPoint undoes these steps in
// reverse order.
Vector3 Transform::TransformPoint(Vector3 local) const {
    return Position() + Vector3::Scale(LossyScale(), local).RotatedZ(Rotation());
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 unrotated = (world - Position()).RotatedZ(-Rotation());
    const Vector3 scale = LossyScale();
    return {SafeDivide(unrotated.x, scale.x), SafeDivide(unrotated.y, scale.y),
            SafeDivide(unrotated.z, scale.z)};
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_Parent) {
        return true;
    }
    if (parent != nullptr) {
        if (parent == this || parent->IsChildOf(*this)) {
            Log::Error("Cannot parent '" + m_Owner->Name() + "' under its own child");
            return false;
        }
        if (!parent->m_Owner->SharesContainerWith(*m_Owner)) {
            Log::Error("Cannot parent '" + m_Owner->Name() + "' under an object of another scene");
            return false;
        }
    }
    // The world values must be read before detaching, since they depend on the old parent.
    const Vector3 position = Position();
    const float rotation = Rotation();
    const Vector3 scale = LossyScale();
    DetachFromParent();
    m_Parent = parent;
    if (parent != nullptr) {
        parent->m_Children.push_back(this);
    }
    if (worldPositionStays) {
        const Vector3 parentScale = parent ? parent->LossyScale() : Vector3{1.0f, 1.0f, 1.0f};
        // World scale 6 under a parent of scale 2 becomes local scale 3.
        m_LocalScale = {SafeDivide(scale.x, parentScale.x), SafeDivide(scale.y, parentScale.y),
                        SafeDivide(scale.z, parentScale.z)};
        SetRotation(rotation);
        SetPosition(position);
    }
    m_Owner->OnParentChanged();
    return true;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        return nullptr;
    }
    return m_Children[static_cast<std::size_t>(index)];
}

// Takes the first child with each name and does not go back: if two children are called "Star",
// only the first is searched further. An empty path gives null, while a trailing '/' is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        auto found = std::find_if(current->m_Children.begin(), current->m_Children.end(),
                                  [&](Transform* child) { return child->m_Owner->Name() == name; });
        if (found == current->m_Children.end()) {
            return nullptr;
        }
        current = *found;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

Transform& Transform::Root() {
    Transform* root = this;
    while (root->m_Parent != nullptr) {
        root = root->m_Parent;
    }
    return *root;
}

// A transform is not its own child, which is why SetParent tests for itself separately.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* up = m_Parent; up != nullptr; up = up->m_Parent) {
        if (up == &ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::DetachFromParent() {
    if (m_Parent != nullptr) {
        auto& siblings = m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_Parent = nullptr;
    }
}

} // namespace engine
