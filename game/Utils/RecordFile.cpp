#include "game/Utils/RecordFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "game/Utils/NrbfReader.h"
#include "game/Utils/NrbfWriter.h"
#include "game/Utils/RecordCipher.h"

namespace Utils {
namespace {

namespace fs = std::filesystem;

std::string Named(const fs::path& file, const std::string& what) {
    return file.filename().string() + ": " + what;
}

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Makes the rename itself durable; the new content is already on disk, so a folder that
// cannot be synced changes nothing the caller could act on.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes a fresh file next to `file` (readable by its owner only) and renames it over
// `file`; on any failure the new file is removed and `file` is untouched.
std::string ReplaceAtomically(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::string name = file.filename().string();
    name.insert(0, 1, '.');
    name.append(".XXXXXX");
    std::string temporary = (folder / name).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return SystemError("cannot create a file in " + folder.string());
    }
    std::string error;
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        error = SystemError("cannot write " + temporary);
    }
    if (::close(fd) != 0 && error.empty()) {
        error = SystemError("cannot write " + temporary);
    }
    if (error.empty() && std::rename(temporary.c_str(), file.c_str()) != 0) {
        error = SystemError("cannot replace " + file.string());
    }
    if (!error.empty()) {
        ::unlink(temporary.c_str());
        return error;
    }
    SyncFolder(folder);
    return error;
}

std::optional<RecordCipher> CipherFor(const ClientSettings& settings, std::string& error) {
    return RecordCipher::Derive(settings.recordPass, settings.recordSalt, error);
}

} // namespace

RecordRead<NrbfObject> RecordFile::Read(const fs::path& file, const ClientSettings& settings) {
    RecordRead<NrbfObject> result;
    std::error_code code;
    const fs::file_status status = fs::status(file, code);
    if (status.type() == fs::file_type::not_found) {
        return result;
    }
    if (code || status.type() != fs::file_type::regular) {
        result.error = Named(file, code ? code.message() : "is not a regular file");
        return result;
    }
    const std::uintmax_t size = fs::file_size(file, code);
    if (code || size > MaxFileBytes) {
        result.error = Named(file, code ? code.message() : "is too large for a record file");
        return result;
    }
    std::vector<std::uint8_t> cipherText(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(cipherText.data()),
                 static_cast<std::streamsize>(cipherText.size()))) {
        result.error = Named(file, "cannot be read");
        return result;
    }
    std::string error;
    const auto cipher = CipherFor(settings, error);
    const auto plain = cipher ? cipher->Decrypt(cipherText, error) : std::nullopt;
    if (!plain) {
        result.error = Named(file, error);
        return result;
    }
    NrbfReader::Result read = NrbfReader::Read(*plain);
    if (!read.object) {
        result.error = Named(file, "is not a readable record (" + read.error + ")");
        return result;
    }
    result.value = std::move(read.object);
    return result;
}

RecordFileStatus RecordFile::Write(const fs::path& file, const NrbfObject& object,
                                   const ClientSettings& settings) {
    std::string error;
    const auto cipher = CipherFor(settings, error);
    const auto cipherText =
        cipher ? cipher->Encrypt(NrbfWriter::Write(object), error) : std::nullopt;
    if (!cipherText) {
        return {Named(file, error)};
    }
    return {ReplaceAtomically(file, *cipherText)};
}

RecordFileStatus RecordFile::Delete(const fs::path& file) {
    std::error_code code;
    fs::remove(file, code);
    return {code ? Named(file, "cannot be deleted: " + code.message()) : std::string()};
}

} // namespace Utils
