/*
 * Creates folders and files with their narrow mode in the creating call itself, so there is no
 * moment when a new one is open to other users.
 */
#include "server/OwnerOnly.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what, const fs::path& path) {
    throw std::runtime_error("cannot create " + what + " " + path.string() + ": " +
                             std::strerror(errno));
}

} // namespace

void OwnerOnly::MakeFolders(const std::string& path) {
    fs::path made;
    for (const fs::path& part : fs::path(path)) {
        made /= part;
        // Tries each prefix in turn, for "/srv/data" first "/", then "/srv"; one that exists is
        // passed over with its mode unchanged.
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            Fail("the folder", made);
        }
    }
}

const std::string& OwnerOnly::MakeFile(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) {
        MakeFolders(folder.string());
    }
    // O_EXCL makes an existing file fail with EEXIST instead of being opened.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0 && errno != EEXIST) {
        Fail("the file", path);
    }
    if (file >= 0) {
        ::close(file);
    }
    return path;
}

} // namespace server
