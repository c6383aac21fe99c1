/*
 * Exercises Event, which keeps an ordered list of handlers and calls them with the invoked value.
 * The handlers write into local vectors or totals, so the recorded contents show who ran, in what
 * order and how often. The later tests change the event from inside a running handler, by
 * removing, adding or clearing.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Event;
using engine::EventHandle;

struct Listener {
    std::vector<int>* seen;
    int tag;
    // The tag marks the caller in the shared vector: tag 2 with value 7 gives 207, while the
    // lambda pushes a bare 7.
    void OnValue(int value) { seen->push_back(tag * 100 + value); }
};

TEST(Event, CallsHandlersInOrderAndRemovesByHandleOrBinding) {
    std::vector<int> seen;
    Listener a{&seen, 1};
    Listener b{&seen, 2};
    Event<int> event;
    EXPECT_FALSE(event.HasHandlers());

    event.Add(&a, &Listener::OnValue);
    const EventHandle lambda = event += [&seen](int v) { seen.push_back(v); };
    event.Add(&b, &Listener::OnValue);
    event.Invoke(7);
    EXPECT_EQ(seen, (std::vector<int>{107, 7, 207}));

    // Binding the same pair again keeps one binding.
    EXPECT_EQ(event.Add(&b, &Listener::OnValue), event.Add(&b, &Listener::OnValue));
    EXPECT_EQ(event.Count(), 3u);
    // The binding of b must not take a's binding with it, nor remove twice.
    EXPECT_TRUE(event.Remove(&b, &Listener::OnValue));
    EXPECT_FALSE(event.Remove(&b, &Listener::OnValue));
    EXPECT_TRUE(event -= lambda);
    EXPECT_FALSE(event -= lambda);
    seen.clear();
    event.Invoke(3);
    EXPECT_EQ(seen, (std::vector<int>{103}));
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, ChangesDuringInvocationFollowTheRules) {
    Event<> event;
    std::vector<std::string> calls;
    EventHandle second;
    EventHandle self;
    self = event += [&] {
        calls.push_back("first removes itself and the second, adds a third");
        // The handles are captured by reference, since both get their values only after this
        // lambda is built.
        event -= self;
        event -= second;
        event += [&] { calls.push_back("third"); };
    };
    second = event += [&] { calls.push_back("second"); };

    event.Invoke();
    // The removed second handler is skipped at once, and the added third waits for the next
    // Invoke.
    ASSERT_EQ(calls.size(), 1u);
    calls.clear();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"third"}));
}

TEST(Event, HandlerThatClearsTheEventRunsToItsEnd) {
    Event<int> event;
    int total = 0;
    event += [&](int v) {
        event.Clear();
        total += v; // the captured state must still be alive after Clear()
    };
    event += [&](int v) { total += 10 * v; };
    event(2);
    // 2 and not 22: the second handler, cleared before its turn, adds nothing.
    EXPECT_EQ(total, 2);
    EXPECT_FALSE(event);
}

} // namespace
