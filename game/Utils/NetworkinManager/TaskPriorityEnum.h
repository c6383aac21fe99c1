// Where a task goes in the task queue.
#pragma once

namespace Utils::NetworkinManager {

enum class TaskPriorityEnum {
    Default = 0,   // appended to the tail of the queue
    High = 1,      // inserted at the head of the queue
    Interrupt = 2, // started at once, stopping the running task unless it interrupts too
};

} // namespace Utils::NetworkinManager
