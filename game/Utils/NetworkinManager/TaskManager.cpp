/*
 * Keeps one current task and a deque of waiting ones, and moves on by callback. StartAsCurrent()
 * subscribes RunNext() to the task's end and to its being dropped, so either one starts the head
 * of the queue. AddTask() subscribes the caller's callback earlier, which makes it run first.
 */
#include "game/Utils/NetworkinManager/TaskManager.h"

#include "game/Utils/NetworkinManager/Task.h"

namespace Utils::NetworkinManager {

engine::Ref<engine::Component> TaskManager::routineHost;

void TaskManager::AddTask(engine::Routine taskAction, std::function<void()> callback,
                          TaskPriorityEnum priority) {
    std::shared_ptr<ITask> task = Task::Create(std::move(taskAction), priority);
    if (callback) {
        task->Subscribe(std::move(callback));
    }
    switch (priority) {
    case TaskPriorityEnum::Interrupt:
        if (m_CurrentTask && m_CurrentTask->Priority() != TaskPriorityEnum::Interrupt) {
            m_CurrentTask->Stop();
        }
        StartAsCurrent(std::move(task));
        return;
    case TaskPriorityEnum::High:
        m_Tasks.push_front(std::move(task));
        break;
    case TaskPriorityEnum::Default:
        m_Tasks.push_back(std::move(task));
        break;
    }
    // A task stopped by Break() is still current, so one added then waits for Restore().
    if (!m_CurrentTask) {
        RunNext();
    }
}

void TaskManager::Break() {
    if (m_CurrentTask) {
        m_CurrentTask->Stop();
    }
}

void TaskManager::Restore() {
    RunNext();
}

void TaskManager::Clear() {
    Break();
    m_Tasks.clear();
}

void TaskManager::RunNext() {
    if (m_Tasks.empty()) {
        m_CurrentTask.reset();
        return;
    }
    std::shared_ptr<ITask> next = std::move(m_Tasks.front());
    m_Tasks.pop_front();
    StartAsCurrent(std::move(next));
}

void TaskManager::StartAsCurrent(std::shared_ptr<ITask> task) {
    // Set before Start(): a task that is dropped inside Start() calls RunNext() there, and its
    // successor must stay current.
    m_CurrentTask = task;
    const auto next = [this, alive = std::weak_ptr<char>(m_Alive)] {
        if (!alive.expired()) {
            RunNext();
        }
    };
    task->Subscribe(next);
    // A task whose host is gone is dropped and the queue goes on.
    task->SubscribeDropped(next);
    task->Start();
}

} // namespace Utils::NetworkinManager
