#include "game/Utils/NetworkinManager/Task.h"

#include "engine/core/Log.h"
#include "game/Utils/NetworkinManager/TaskManager.h"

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
        Dropped();
        return;
    }
    // Keeps this task alive through the dropped callbacks even if the caller lets it go.
    std::shared_ptr<Task> self = shared_from_this();
    m_Routine = host->StartRoutine(Run(self));
    // Not running and not finished: the host refused it (inactive or being destroyed).
    if (!m_Routine->IsRunning() && !m_Finished && !m_Stopped) {
        m_Routine.reset();
        engine::Log::Error("A task cannot start: its routine host is inactive");
        Dropped();
    }
}

ITask& Task::Subscribe(std::function<void()> feedback) {
    m_Feedback.push_back(std::move(feedback));
    return *this;
}

ITask& Task::SubscribeDropped(std::function<void()> dropped) {
    m_Dropped.push_back(std::move(dropped));
    return *this;
}

void Task::Dropped() {
    // Each callback runs once, even if one of them drops the task again.
    std::vector<std::function<void()>> dropped = std::move(m_Dropped);
    m_Dropped.clear();
    for (auto& callback : dropped) {
        callback();
    }
}

void Task::Stop() {
    if (!m_Routine) {
        return;
    }
    m_Stopped = true;
    m_Routine->Stop();
    m_Routine.reset();
}

engine::Routine Task::Run(std::shared_ptr<Task> self) {
    // Freed unfinished without Stop(): the host was destroyed or deactivated mid-task.
    struct DropWatch {
        Task& task;
        ~DropWatch() {
            if (!task.m_Finished && !task.m_Stopped) {
                task.Dropped();
            }
        }
    } watch{*self};
    engine::Routine work = std::move(self->m_TaskAction);
    co_await std::move(work);
    self->m_Finished = true;
    // By index: a callback may subscribe further callbacks.
    for (std::size_t i = 0; i < self->m_Feedback.size(); ++i) {
        self->m_Feedback[i]();
    }
}

} // namespace Utils::NetworkinManager
