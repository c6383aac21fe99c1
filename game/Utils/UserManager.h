// The signed-in user: the credentials the app talks to the server with and the last account
// record the server returned, both kept in record files. A user is signed in exactly when
// the credentials file exists. Nothing is held in memory between calls.
#pragma once

#include <optional>

#include "base/Result.h"
#include "game/Utils/NetworkinManager/NetworkBeans/AuthorizationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/UserInfoBean.h"

namespace Utils {

class UserManager {
  public:
    using AuthorizationBean = NetworkinManager::NetworkBeans::AuthorizationBean;
    using UserInfoBean = NetworkinManager::NetworkBeans::UserInfoBean;

    // The stored credentials; missing when nobody is signed in. A file that exists but
    // cannot be read comes back as failed and stays where it is.
    static base::Result<AuthorizationBean> GetUserAuthData();
    // Stores the login and password of `authInfo`; its client key and referral code are
    // only ever meant for one request and are not kept.
    static base::Result<void> SaveUserAuthData(const AuthorizationBean& authInfo);

    static base::Result<UserInfoBean> GetUserData();
    static base::Result<void> SaveUserData(const UserInfoBean& userInfoBean);
    // Stores the account record a server answer carried; a record that can't be written is
    // logged, and the screens go on with what they show.
    static void StoreAnsweredUser(const UserInfoBean& userInfoBean);

    // The lives to show: 0 without a readable user record, else appLives when the wallet
    // is absent or empty, else lives.
    static int GetNumberOfLifes();

    // The credentials and the account record as the screens use them: none when the file
    // does not exist, and none, with the reason logged, when it exists but cannot be read
    // (the screens then treat the user as signed out).
    static std::optional<AuthorizationBean> StoredAuthData();
    static std::optional<UserInfoBean> StoredUserData();

    // Deletes the user record, then the credentials; both are tried, the first failure is
    // reported.
    static base::Result<void> Logout();

  private:
    template <class T> static std::optional<T> Stored(base::Result<T> read, const char* what);
};

} // namespace Utils
