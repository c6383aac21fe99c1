/*
 * Moves one NrbfObject between memory and an encrypted file. Read checks the file's kind and size,
 * loads it, decrypts it and parses the result; Write runs the opposite way and hands the finished
 * bytes to AtomicFile. Each step returns early on failure, and the cipher is derived anew from the
 * settings on each call.
 */
#include "game/Utils/RecordFile.h"

#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/platform/AtomicFile.h"
#include "game/Utils/NrbfReader.h"
#include "game/Utils/NrbfWriter.h"
#include "game/Utils/RecordCipher.h"

namespace Utils {
namespace {

namespace fs = std::filesystem;

// Puts only the file's name, without its folder, before the message: "saves/a.dat" gives "a.dat:
// does not exist".
std::string Named(const fs::path& file, const std::string& what) {
    return file.filename().string() + ": " + what;
}

base::Result<RecordCipher> CipherFor(const ClientSettings& settings) {
    return RecordCipher::Derive(settings.recordPass, settings.recordSalt);
}

} // namespace

base::Result<NrbfObject> RecordFile::Read(const fs::path& file, const ClientSettings& settings) {
    std::error_code code;
    const fs::file_status status = fs::status(file, code);
    // Tested before `code`, which can be set for a missing file too; the other order would report
    // it as failed instead of missing, and callers tell the two apart.
    if (status.type() == fs::file_type::not_found) {
        return base::Missing(Named(file, "does not exist"));
    }
    if (code || status.type() != fs::file_type::regular) {
        return base::Failed(Named(file, code ? code.message() : "is not a regular file"));
    }
    const std::uintmax_t size = fs::file_size(file, code);
    if (code || size > MaxFileBytes) {
        return base::Failed(Named(file, code ? code.message() : "is too large for a record file"));
    }
    std::vector<std::uint8_t> cipherText(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    // Fails when fewer bytes arrive than the size promised. An empty file passes here and is
    // refused by Decrypt for its length.
    if (!in.read(reinterpret_cast<char*>(cipherText.data()),
                 static_cast<std::streamsize>(cipherText.size()))) {
        return base::Failed(Named(file, "cannot be read"));
    }
    const auto cipher = CipherFor(settings);
    if (!cipher) {
        return base::Failed(Named(file, cipher.Error()));
    }
    const auto plain = cipher->Decrypt(cipherText);
    if (!plain) {
        return base::Failed(Named(file, plain.Error()));
    }
    base::Result<NrbfObject> read = NrbfReader::Read(*plain);
    // A wrong pass phrase can by chance leave padding that looks right, so that cause may also
    // surface here.
    if (!read) {
        return base::Failed(Named(file, "is not a readable record (" + read.Error() + ")"));
    }
    return read;
}

base::Result<void> RecordFile::Write(const fs::path& file, const NrbfObject& object,
                                     const ClientSettings& settings) {
    // Comes first, so an object that could not be read back never replaces the existing file.
    if (const auto refusal = NrbfWriter::Refusal(object)) {
        return base::Failed(Named(file, "cannot be written: " + *refusal));
    }
    const auto cipher = CipherFor(settings);
    if (!cipher) {
        return base::Failed(Named(file, cipher.Error()));
    }
    const auto cipherText = cipher->Encrypt(NrbfWriter::Write(object));
    if (!cipherText) {
        return base::Failed(Named(file, cipherText.Error()));
    }
    // Only borrows the bytes, so `cipherText` must live until the write returns.
    const std::string_view bytes(reinterpret_cast<const char*>(cipherText->data()),
                                 cipherText->size());
    return engine::AtomicFile::Write(file, bytes);
}

base::Result<void> RecordFile::Delete(const fs::path& file) {
    if (auto removed = engine::AtomicFile::Remove(file); !removed) {
        return base::Failed(Named(file, removed.Error()));
    }
    return {};
}

} // namespace Utils
