// A queued frame routine: runs it on the host component it was created with, then calls
// the subscribed callbacks. It runs at most once; a stopped task never calls them, and one
// whose host is gone or goes away calls its dropped callbacks instead.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "game/Utils/NetworkinManager/ITask.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Utils::NetworkinManager {

class Task : public ITask, public std::enable_shared_from_this<Task> {
  public:
    // Hosted by TaskManager::routineHost as it is now.
    static std::shared_ptr<Task> Create(engine::Routine taskAction, TaskPriorityEnum priority);

    TaskPriorityEnum Priority() const override { return m_TaskPriority; }
    void Start() override;
    ITask& Subscribe(std::function<void()> feedback) override;
    ITask& SubscribeDropped(std::function<void()> dropped) override;
    void Stop() override;

  private:
    Task(engine::Routine taskAction, TaskPriorityEnum priority,
         engine::Ref<engine::Component> host);

    // Runs the work to its end, then the callbacks; `self` keeps the task alive meanwhile.
    static engine::Routine Run(std::shared_ptr<Task> self);
    void Dropped();

    TaskPriorityEnum m_TaskPriority;
    std::vector<std::function<void()>> m_Feedback;
    std::vector<std::function<void()>> m_Dropped;
    bool m_Finished = false;
    bool m_Stopped = false;
    engine::Ref<engine::Component> m_RoutineHost;
    std::optional<engine::RoutineHandle> m_Routine;
    engine::Routine m_TaskAction; // handed to the runner when the task starts
};

} // namespace Utils::NetworkinManager
