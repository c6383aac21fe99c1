/*
 * Turns a user bean into a stream object and back, and checks what the codec accepts on the way
 * back. Stored gives a valid object, which the tests alter before reading it again. The order of
 * members is free, but a missing, extra or wrongly typed member or another class name is refused
 * with an exact message.
 */
#include "game/Utils/RecordCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "game/Utils/NetworkinManager/NetworkBeans/UserInfoBean.h"

namespace {

using Utils::NrbfObject;
using Utils::RecordCodec;
using Utils::NetworkinManager::NetworkBeans::UserInfoBean;
using Codec = RecordCodec<UserInfoBean>;

NrbfObject Stored() {
    UserInfoBean user;
    user.id = 9;
    user.login = "ann";
    user.lives = 2;
    return Codec::ToObject(user, "M");
}

TEST(RecordCodec, MembersMayComeInAnyOrder) {
    NrbfObject object = Stored();
    std::reverse(object.members.begin(), object.members.end());
    const auto user = Codec::FromObject(object, "M");
    ASSERT_TRUE(user) << user.Error();
    // Compared as objects: ToObject lists the members in its own order again, so the reversal must
    // leave no trace.
    EXPECT_EQ(Codec::ToObject(*user, "M"), Stored());
}

TEST(RecordCodec, AnObjectOfAnotherShapeIsRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::function<void(NrbfObject&)> change;
        const char* error;
    };
    // The indexes rely on the order in which ToObject lists the members: 0 is id, 1 login, 2
    // wallet and 4 emailVerified.
    const Case cases[] = {
        {"missing member", [](NrbfObject& o) { o.members.erase(o.members.begin() + 2); },
         "has no member 'wallet'"},
        {"text in an integer", [](NrbfObject& o) { o.members[0].value = std::string("9"); },
         "member 'id' has the wrong type"},
        {"integer in a text", [](NrbfObject& o) { o.members[1].value = std::int32_t{1}; },
         "member 'login' has the wrong type"},
        {"null in a flag", [](NrbfObject& o) { o.members[4].value = {}; },
         "member 'emailVerified' has the wrong type"},
        {"extra member",
         [](NrbfObject& o) {
             o.members.push_back({"coins", std::int32_t{1}});
         },
         "has a member 'coins' that UserInfoBean does not have"},
        {"other class", [](NrbfObject& o) { o.className = "UserInfoBean"; },
         "holds a UserInfoBean, not a Utils.NetworkinManager.NetworkBeans.UserInfoBean"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, so changes do not add up.
        NrbfObject object = Stored();
        c.change(object);
        const auto user = Codec::FromObject(object, "M");
        EXPECT_FALSE(user);
        EXPECT_EQ(user.Error(), c.error);
    }
}

} // namespace
