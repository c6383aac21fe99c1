// One encrypted record file: read whole and decrypted, or replaced atomically, so that a
// write that fails part-way (a crash, a full disk) leaves the earlier record in place.
#pragma once

#include <cstdint>
#include <filesystem>

#include "base/Result.h"
#include "game/Utils/ClientSettings.h"
#include "game/Utils/NrbfObject.h"

namespace Utils {

class RecordFile {
  public:
    // Files larger than this are refused unread; a record file holds one small record.
    static constexpr std::uintmax_t MaxFileBytes = 1 << 20;

    // Decrypts with the settings' pass phrase and salt; missing when the file does not exist.
    static base::Result<NrbfObject> Read(const std::filesystem::path& file,
                                         const ClientSettings& settings);
    // Serialises and encrypts `object` into a new file in the same folder, flushes it to
    // disk, then renames it over `file`.
    static base::Result<void> Write(const std::filesystem::path& file, const NrbfObject& object,
                                    const ClientSettings& settings);
    // A missing file is not an error.
    static base::Result<void> Delete(const std::filesystem::path& file);
};

} // namespace Utils
