/*
 * Replaces, deletes and reads whole files, reporting failures as results that carry a message.
 * Write fills a sibling ".tmp" file, syncs it and renames it over the target; successful writes
 * and removals then call Persist.
 */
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

base::Failure Failed(const std::string& what) {
    return base::Failed(what + ": " + std::strerror(errno));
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

// One write may take only part of the bytes: if 4096 of 10000 are accepted, the loop goes on with
// the remaining 5904. A call interrupted by a signal is simply retried.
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

base::Result<void> AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes) {
    // Staying in the target's folder keeps both names on one file system, which rename needs.
    const std::filesystem::path temp = path.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Failed("cannot create " + temp.string());
    }
    // The sync comes before the rename, so the target's name never points to data not yet flushed.
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close may overwrite errno, which the message below still needs.
    const int savedErrno = errno;
    ::close(fd);
    if (!written) {
        errno = savedErrno;
        base::Failure failure = Failed("cannot write " + temp.string());
        std::remove(temp.c_str());
        return failure;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        // The message is built before the clean-up, since remove can change errno too.
        base::Failure failure = Failed("cannot replace " + path.string());
        std::remove(temp.c_str());
        return failure;
    }
    Persist();
    return {};
}

base::Result<void> AtomicFile::Remove(const std::filesystem::path& path) {
    std::error_code code;
    std::filesystem::remove(path, code);
    if (code) {
        return base::Failed("cannot delete " + path.string() + ": " + code.message());
    }
    Persist();
    return {};
}

base::Result<std::string> AtomicFile::Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    if (!in || !(buffer << in.rdbuf()) || in.bad()) {
        return base::Failed("cannot read " + path.string());
    }
    return std::move(buffer).str();
}

} // namespace engine
