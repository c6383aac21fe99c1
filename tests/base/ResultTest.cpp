/*
 * Checks that a failure keeps its kind and its reason while it is handed up through three result
 * types. ReadNumber makes the number or the failure, ReadLabel turns that int result into a string
 * result, and Store turns the string result into one with no value. Each Case row is therefore
 * tested against both outer layers with the same expectations.
 */
#include "base/Result.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A reader that fails in the two ways a record file can, or reads a number.
base::Result<int> ReadNumber(int how) {
    switch (how) {
    case 0:
        return 7;
    case 1:
        return base::Missing("n.txt: does not exist");
    default:
        return base::Failed("n.txt: not a number");
    }
}

// A caller one layer up that passes a failure on as its own result type.
base::Result<std::string> ReadLabel(int how) {
    const base::Result<int> number = ReadNumber(how);
    if (!number) {
        // Why() carries the failure apart from the int type, so it can become a
        // Result<std::string> here.
        return number.Why();
    }
    return "#" + std::to_string(*number);
}

base::Result<void> Store(int how) {
    const base::Result<std::string> label = ReadLabel(how);
    if (!label) {
        return label.Why();
    }
    // For a result without a value, empty braces mean success.
    return {};
}

struct Case {
    int how;
    bool ok;
    bool missing;
    // Empty in the success row, since Error() is compared there too.
    std::string error;
};

TEST(Result, AFailurePassesOnThroughOtherTypesWithItsKindAndReason) {
    const Case cases[] = {
        {0, true, false, ""},
        {1, false, true, "n.txt: does not exist"},
        {2, false, false, "n.txt: not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const base::Result<std::string> label = ReadLabel(c.how);
        EXPECT_EQ(static_cast<bool>(label), c.ok);
        EXPECT_EQ(label.IsMissing(), c.missing);
        EXPECT_EQ(label.Error(), c.error);
        if (label) {
            EXPECT_EQ(*label, "#7");
        }
        const base::Result<void> stored = Store(c.how);
        EXPECT_EQ(static_cast<bool>(stored), c.ok);
        EXPECT_EQ(stored.IsMissing(), c.missing);
        EXPECT_EQ(stored.Error(), c.error);
    }
}

TEST(Result, AFailureWithNoReasonIsStillAFailure) {
    // The empty text is what a success reports as well, so failure has to be told by the result's
    // state and not by its reason.
    EXPECT_FALSE(base::Result<int>(base::Failed("")));
    EXPECT_FALSE(base::Result<void>(base::Failed("")));
    EXPECT_TRUE(base::Result<void>());
}

} // namespace
