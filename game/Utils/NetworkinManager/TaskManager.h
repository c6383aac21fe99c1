// Runs frame routines one after another from a queue. Normal tasks wait at the tail,
// high-priority tasks jump to the head, and interrupting tasks stop the running task and
// start at once. Each task's own callback runs before the next task starts.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "game/Utils/NetworkinManager/ITask.h"
#include "game/Utils/NetworkinManager/TaskPriorityEnum.h"

#include <deque>
#include <functional>
#include <memory>

namespace Utils::NetworkinManager {

class TaskManager {
  public:
    // Hosts the routines of every task created from now on; set it before the first task.
    static engine::Ref<engine::Component> routineHost;

    TaskManager() = default;
    TaskManager(const TaskManager&) = delete;
    TaskManager& operator=(const TaskManager&) = delete;

    // `callback` may be empty.
    void AddTask(engine::Routine taskAction, std::function<void()> callback,
                 TaskPriorityEnum priority = TaskPriorityEnum::Default);
    // Stops the current task, which stays current: the queue stands still until Restore().
    void Break();
    // Starts the next waiting task.
    void Restore();
    // Break(), then forgets every waiting task.
    void Clear();

    std::shared_ptr<ITask> CurrentTask() const { return m_CurrentTask; }

  private:
    void RunNext();
    void StartAsCurrent(std::shared_ptr<ITask> task);

    std::shared_ptr<ITask> m_CurrentTask;
    std::deque<std::shared_ptr<ITask>> m_Tasks;
    // Lets the callbacks left on running tasks tell that this manager is gone.
    std::shared_ptr<char> m_Alive = std::make_shared<char>();
};

} // namespace Utils::NetworkinManager
