// A unit of work in the task queue: a frame routine with a priority, the callbacks to call
// once it has finished and those to call when it is dropped unfinished.
#pragma once

#include "game/Utils/NetworkinManager/TaskPriorityEnum.h"

#include <functional>

namespace Utils::NetworkinManager {

class ITask {
  public:
    virtual ~ITask() = default;

    virtual TaskPriorityEnum Priority() const = 0;
    virtual void Start() = 0;
    // Callbacks run in subscription order after the work has finished.
    virtual ITask& Subscribe(std::function<void()> completeCallback) = 0;
    // Called instead of the completion callbacks when the work ends unfinished without Stop():
    // it could not start, or its host was destroyed or deactivated meanwhile.
    virtual ITask& SubscribeDropped(std::function<void()> droppedCallback) = 0;
    // Ends the work where it waits; no callback of either kind is called.
    virtual void Stop() = 0;
};

} // namespace Utils::NetworkinManager
