#include "engine/platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {

bool Fail(std::string* error, const std::string& what) {
    if (error != nullptr) {
        *error = what + ": " + std::strerror(errno);
    }
    return false;
}

// In a browser the files live in memory and the page copies the data folder to IndexedDB:
// each change is handed over at once (the page queues the copies, one at a time).
void Persist() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.zarvoPersist) {
            Module.zarvoPersist();
        }
    });
#endif
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes,
                       std::string* error) {
    const std::filesystem::path temp = path.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Fail(error, "cannot create " + temp.string());
    }
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!written) {
        errno = savedErrno;
        Fail(error, "cannot write " + temp.string());
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        Fail(error, "cannot replace " + path.string());
        std::remove(temp.c_str());
        return false;
    }
    Persist();
    return true;
}

bool AtomicFile::Remove(const std::filesystem::path& path, std::string* error) {
    std::error_code code;
    std::filesystem::remove(path, code);
    if (code) {
        if (error != nullptr) {
            *error = "cannot delete " + path.string() + ": " + code.message();
        }
        return false;
    }
    Persist();
    return true;
}

bool AtomicFile::Read(const std::filesystem::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        return false;
    }
    bytes = std::move(buffer).str();
    return true;
}

} // namespace engine
