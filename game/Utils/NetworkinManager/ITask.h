// A unit of work in the task queue: a frame routine with a priority and the callbacks to
// call once it has finished.
#pragma once

#include "Utils/NetworkinManager/TaskPriorityEnum.h"

#include <functional>

namespace Utils::NetworkinManager {

class ITask {
  public:
    virtual ~ITask() = default;

    virtual TaskPriorityEnum Priority() const = 0;
    virtual void Start() = 0;
    // Callbacks run in subscription order after the work has finished.
    virtual ITask& Subscribe(std::function<void()> completeCallback) = 0;
    // Ends the work where it waits; its callbacks are then never called.
    virtual void Stop() = 0;
};

} // namespace Utils::NetworkinManager
