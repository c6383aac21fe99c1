/*
 * Turns calls on one component into work for its owner. A change of the enabled flag is stored
 * here and then handed to the GameObject, which decides the hooks to run. Routines live in the
 * manager's scheduler, reached through owner and scene and filed under the component.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

#include <mutex>
#include <unordered_map>

namespace engine {

std::uint32_t Component::IndexOfClass(const std::type_info& type) {
    // Keyed on the type_info's address: classes never share one (a class seen under two
    // addresses only gets two numbers).
    static std::mutex guard;
    static std::unordered_map<const std::type_info*, std::uint32_t> indices;
    std::lock_guard lock(guard);
    // Numbering starts at 1 because ClassIndex() reads 0 as not yet looked up: with two classes
    // known, a third gets 3.
    const auto [found, added] =
        indices.try_emplace(&type, static_cast<std::uint32_t>(indices.size() + 1));
    return found->second;
}

Transform& Component::GetTransform() const {
    return m_Owner->GetTransform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == m_Enabled) {
        return;
    }
    // Stored before Sync, which reads it to decide between OnEnable and OnDisable.
    m_Enabled = enabled;
    if (m_Owner != nullptr) {
        m_Owner->Sync(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (m_Owner == nullptr || !m_Owner->ActiveInHierarchy() || m_Destroying) {
        Log::Error("Routine not started: '" + (m_Owner ? m_Owner->Name() : std::string()) +
                   "' is inactive");
        return {};
    }
    return m_Owner->GetScene().Manager().Routines().Start(this, std::move(routine));
}

void Component::StopAllRoutines() {
    if (m_Owner != nullptr) {
        m_Owner->GetScene().Manager().Routines().StopAllOf(this);
    }
}

} // namespace engine
