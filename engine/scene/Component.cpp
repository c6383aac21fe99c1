#include "engine/scene/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

Transform& Component::GetTransform() const {
    return m_Owner->GetTransform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == m_Enabled) {
        return;
    }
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
    return Engine::Current().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& routine) {
    routine.Stop();
}

void Component::StopAllRoutines() {
    if (Engine* engine = Engine::TryCurrent()) {
        engine->Routines().StopAllOf(this);
    }
}

} // namespace engine
