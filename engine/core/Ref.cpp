/*
 * Pairs a target pointer with its life token, and reports references to CloneContext when they are
 * copied and when they end.
 */
#include "engine/core/Ref.h"

#include "engine/core/CloneContext.h"

namespace engine {

RefBase::RefBase(Trackable* target) {
    if (target != nullptr) {
        m_Target = target;
        m_Token = target->AliveToken();
    }
}

// Copies the token instead of asking the target, which may already be freed.
RefBase::RefBase(const RefBase& other) : m_Target(other.m_Target), m_Token(other.m_Token) {
    CloneContext::Track(*this);
}

RefBase& RefBase::operator=(const RefBase& other) {
    m_Target = other.m_Target;
    m_Token = other.m_Token;
    CloneContext::Track(*this);
    return *this;
}

RefBase::~RefBase() {
    CloneContext::Untrack(*this);
}

void RefBase::Retarget(Trackable* target) {
    m_Target = target;
    m_Token = target->AliveToken();
}

} // namespace engine
