#include "Utils/NetworkinManager/Task.h"

#include "Utils/NetworkinManager/TaskManager.h"
#include "engine/core/Log.h"

namespace Utils::NetworkinManager {

Task::Task(engine::Routine taskAction, TaskPriorityEnum priority,
           engine::Ref<engine::Component> host)
    : m_TaskPriority(priority), m_RoutineHost(std::move(host)),
      m_TaskAction(std::move(taskAction)) {}

std::shared_ptr<Task> Task::Create(engine::Routine taskAction, TaskPriorityEnum priority) {
    return std::shared_ptr<Task>(
        new Task(std::move(taskAction), priority, TaskManager::routineHost));
}

void Task::Start() {
    if (m_Routine || !m_TaskAction.IsValid()) {
        return;
    }
    engine::Component* host = m_RoutineHost.Get();
    if (host == nullptr) {
        engine::Log::Error("A task cannot start: its routine host is gone or was never set");
        return;
    }
    m_Routine = host->StartRoutine(Run(shared_from_this()));
}

ITask& Task::Subscribe(std::function<void()> feedback) {
    m_Feedback.push_back(std::move(feedback));
    return *this;
}

void Task::Stop() {
    if (!m_Routine) {
        return;
    }
    m_Routine->Stop();
    m_Routine.reset();
}

engine::Routine Task::Run(std::shared_ptr<Task> self) {
    engine::Routine work = std::move(self->m_TaskAction);
    co_await std::move(work);
    // By index: a callback may subscribe further callbacks.
    for (std::size_t i = 0; i < self->m_Feedback.size(); ++i) {
        self->m_Feedback[i]();
    }
}

} // namespace Utils::NetworkinManager
