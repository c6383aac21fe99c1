// The signed-in user: the credentials the app talks to the server with and the last account
// record the server returned, both kept in record files. A user is signed in exactly when
// the credentials file exists. Nothing is held in memory between calls.
#pragma once

#include "game/Utils/NetworkinManager/NetworkBeans/AuthorizationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/UserInfoBean.h"
#include "game/Utils/RecordFileStatus.h"
#include "game/Utils/RecordRead.h"

namespace Utils {

class UserManager {
  public:
    using AuthorizationBean = NetworkinManager::NetworkBeans::AuthorizationBean;
    using UserInfoBean = NetworkinManager::NetworkBeans::UserInfoBean;

    // The stored credentials; nothing when nobody is signed in. A file that exists but
    // cannot be read comes back as an error and stays where it is.
    static RecordRead<AuthorizationBean> GetUserAuthData();
    // Stores the login and password of `authInfo`; its client key and referral code are
    // only ever meant for one request and are not kept.
    static RecordFileStatus SaveUserAuthData(const AuthorizationBean& authInfo);

    static RecordRead<UserInfoBean> GetUserData();
    static RecordFileStatus SaveUserData(const UserInfoBean& userInfoBean);
    // Stores the account record a server answer carried; a record that can't be written is
    // logged, and the screens go on with what they show.
    static void StoreAnsweredUser(const UserInfoBean& userInfoBean);

    // The lives to show: 0 without a readable user record, else appLives when the wallet
    // is absent or empty, else lives.
    static int GetNumberOfLifes();

    // Deletes the user record, then the credentials; both are tried, the first failure is
    // reported.
    static RecordFileStatus Logout();
};

} // namespace Utils
