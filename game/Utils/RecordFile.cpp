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

std::string Named(const fs::path& file, const std::string& what) {
    return file.filename().string() + ": " + what;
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
    base::Result<NrbfObject> read = NrbfReader::Read(*plain);
    if (!read) {
        result.error = Named(file, "is not a readable record (" + read.Error() + ")");
        return result;
    }
    result.value = std::move(*read);
    return result;
}

RecordFileStatus RecordFile::Write(const fs::path& file, const NrbfObject& object,
                                   const ClientSettings& settings) {
    if (const auto refusal = NrbfWriter::Refusal(object)) {
        return {Named(file, "cannot be written: " + *refusal)};
    }
    std::string error;
    const auto cipher = CipherFor(settings, error);
    const auto cipherText =
        cipher ? cipher->Encrypt(NrbfWriter::Write(object), error) : std::nullopt;
    if (!cipherText) {
        return {Named(file, error)};
    }
    const std::string_view bytes(reinterpret_cast<const char*>(cipherText->data()),
                                 cipherText->size());
    return {engine::AtomicFile::Write(file, bytes, &error) ? std::string() : error};
}

RecordFileStatus RecordFile::Delete(const fs::path& file) {
    std::string error;
    return {engine::AtomicFile::Remove(file, &error) ? std::string() : Named(file, error)};
}

} // namespace Utils
