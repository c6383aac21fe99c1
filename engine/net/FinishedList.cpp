/*
 * Guards one list with a mutex, so adding and taking may happen on different threads.
 */
#include "engine/net/FinishedList.h"

#include <utility>

namespace engine {

void FinishedList::Add(std::uint64_t id, HttpResponse response) {
    std::lock_guard lock(m_Mutex);
    m_Finished.push_back({id, std::move(response)});
}

std::vector<HttpFinished> FinishedList::TakeAll() {
    std::lock_guard lock(m_Mutex);
    // Leaves an empty list behind.
    return std::exchange(m_Finished, {});
}

} // namespace engine
