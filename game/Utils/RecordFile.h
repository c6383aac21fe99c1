// One encrypted record file: read whole and decrypted, or replaced atomically, so that a
// write that fails part-way (a crash, a full disk) leaves the earlier record in place.
#pragma once

#include <cstdint>
#include <filesystem>

#include "game/Utils/ClientSettings.h"
#include "game/Utils/NrbfObject.h"
#include "game/Utils/RecordFileStatus.h"
#include "game/Utils/RecordRead.h"

namespace Utils {

class RecordFile {
  public:
    // Files larger than this are refused unread; a record file holds one small record.
    static constexpr std::uintmax_t MaxFileBytes = 1 << 20;

    // Decrypts with the settings' pass phrase and salt; nothing when the file does not exist.
    static RecordRead<NrbfObject> Read(const std::filesystem::path& file,
                                       const ClientSettings& settings);
    // Serialises and encrypts `object` into a new file in the same folder, flushes it to
    // disk, then renames it over `file`.
    static RecordFileStatus Write(const std::filesystem::path& file, const NrbfObject& object,
                                  const ClientSettings& settings);
    // A missing file is not an error.
    static RecordFileStatus Delete(const std::filesystem::path& file);
};

} // namespace Utils
