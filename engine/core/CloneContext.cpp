/*
 * Keeps nested clone collections linked through a static current pointer: construction makes a
 * context current, and Apply or destruction restores the one before it. Track and Untrack change
 * the current context's set and do nothing when there is none.
 */
#include "engine/core/CloneContext.h"

#include "engine/core/Ref.h"

namespace engine {

CloneContext*& CloneContext::Current() {
    static CloneContext* current = nullptr;
    return current;
}

CloneContext::CloneContext() : m_Previous(Current()) {
    Current() = this;
}

CloneContext::~CloneContext() {
    if (Current() == this) {
        Current() = m_Previous;
    }
}

void CloneContext::Map(const Trackable& original, Trackable& clone) {
    m_Map[&original] = &clone;
}

void CloneContext::Apply() {
    // Stepping down first sends any Track or Untrack made during the loop to the outer context,
    // not to the set being walked.
    if (Current() == this) {
        Current() = m_Previous;
    }
    for (RefBase* ref : m_Refs) {
        if (ref->m_Target == nullptr) {
            continue;
        }
        auto found = m_Map.find(ref->m_Target);
        if (found != m_Map.end()) {
            ref->Retarget(found->second);
        }
    }
    m_Refs.clear();
}

void CloneContext::Track(RefBase& ref) {
    if (CloneContext* context = Current()) {
        context->m_Refs.insert(&ref);
    }
}

void CloneContext::Untrack(RefBase& ref) {
    if (CloneContext* context = Current()) {
        context->m_Refs.erase(&ref);
    }
}

} // namespace engine
