#include "game/Utils/UserManager.h"

#include "engine/core/Log.h"
#include "game/Utils/DataSaver.h"

namespace Utils {

RecordRead<UserManager::AuthorizationBean> UserManager::GetUserAuthData() {
    return DataSaver::ReadFromBinaryFile<AuthorizationBean>();
}

RecordFileStatus UserManager::SaveUserAuthData(const AuthorizationBean& authInfo) {
    AuthorizationBean credentials;
    credentials.login = authInfo.login;
    credentials.password = authInfo.password;
    return DataSaver::WriteToBinaryFile(credentials);
}

RecordRead<UserManager::UserInfoBean> UserManager::GetUserData() {
    return DataSaver::ReadFromBinaryFile<UserInfoBean>();
}

RecordFileStatus UserManager::SaveUserData(const UserInfoBean& userInfoBean) {
    return DataSaver::WriteToBinaryFile(userInfoBean);
}

void UserManager::StoreAnsweredUser(const UserInfoBean& userInfoBean) {
    if (auto saved = SaveUserData(userInfoBean); !saved) {
        engine::Log::Error("Account record not stored: " + saved.error);
    }
}

int UserManager::GetNumberOfLifes() {
    const RecordRead<UserInfoBean> user = GetUserData();
    if (!user) {
        return 0;
    }
    const bool withoutWallet = !user->wallet || user->wallet->empty();
    return withoutWallet ? user->appLives : user->lives;
}

RecordFileStatus UserManager::Logout() {
    RecordFileStatus user = DataSaver::DeleteBinaryFile<UserInfoBean>();
    RecordFileStatus credentials = DataSaver::DeleteBinaryFile<AuthorizationBean>();
    return user ? credentials : user;
}

} // namespace Utils
