/*
 * Reads, stores and deletes the two user records through DataSaver, where the bean type given as
 * template argument says which record is meant. The Get and Save functions pass results on to the
 * caller, while StoredAuthData, StoredUserData and StoreAnsweredUser log failures and return none
 * of them.
 */
#include "game/Utils/UserManager.h"

#include "engine/core/Log.h"
#include "game/Utils/DataSaver.h"

#include <string>
#include <utility>

namespace Utils {

base::Result<UserManager::AuthorizationBean> UserManager::GetUserAuthData() {
    return DataSaver::ReadFromBinaryFile<AuthorizationBean>();
}

base::Result<void> UserManager::SaveUserAuthData(const AuthorizationBean& authInfo) {
    // A fresh bean with two fields copied, so whatever else `authInfo` carries stays out of the
    // file.
    AuthorizationBean credentials;
    credentials.login = authInfo.login;
    credentials.password = authInfo.password;
    return DataSaver::WriteToBinaryFile(credentials);
}

base::Result<UserManager::UserInfoBean> UserManager::GetUserData() {
    return DataSaver::ReadFromBinaryFile<UserInfoBean>();
}

base::Result<void> UserManager::SaveUserData(const UserInfoBean& userInfoBean) {
    return DataSaver::WriteToBinaryFile(userInfoBean);
}

void UserManager::StoreAnsweredUser(const UserInfoBean& userInfoBean) {
    if (auto saved = SaveUserData(userInfoBean); !saved) {
        engine::Log::Error("Account record not stored: " + saved.Error());
    }
}

// Takes the result by value so that the bean can be moved out. A missing file is the ordinary
// signed-out case and is not logged.
template <class T> std::optional<T> UserManager::Stored(base::Result<T> read, const char* what) {
    if (read) {
        return std::move(*read);
    }
    if (!read.IsMissing()) {
        engine::Log::Error(std::string(what) +
                           " cannot be read, treated as signed out: " + read.Error());
    }
    return std::nullopt;
}

std::optional<UserManager::AuthorizationBean> UserManager::StoredAuthData() {
    return Stored(GetUserAuthData(), "The sign-in data");
}

std::optional<UserManager::UserInfoBean> UserManager::StoredUserData() {
    return Stored(GetUserData(), "The account record");
}

int UserManager::GetNumberOfLifes() {
    const base::Result<UserInfoBean> user = GetUserData();
    if (!user) {
        return 0;
    }
    // With appLives 3 and lives 5, an empty wallet shows 3 and a filled one 5.
    const bool withoutWallet = !user->wallet || user->wallet->empty();
    return withoutWallet ? user->appLives : user->lives;
}

base::Result<void> UserManager::Logout() {
    // Both deletions run before either result is looked at, so a failure on the account record
    // does not keep the credentials in place.
    base::Result<void> user = DataSaver::DeleteBinaryFile<UserInfoBean>();
    base::Result<void> credentials = DataSaver::DeleteBinaryFile<AuthorizationBean>();
    return user ? credentials : user;
}

} // namespace Utils
