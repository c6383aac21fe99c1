// Keeps whole records on the device: one encrypted file per record type, named after the
// type ("UserInfoBean.banana"), in the persistent data folder. Each call stands alone: it
// builds the path, derives the key, opens and closes the file; nothing is cached.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "game/Utils/ClientSettings.h"
#include "game/Utils/RecordCodec.h"
#include "game/Utils/RecordFile.h"

namespace Utils {

class DataSaver {
  public:
    // Replaces the record file of T with `objectToWrite`; the earlier record stays in place
    // if the write fails.
    template <class T> static base::Result<void> WriteToBinaryFile(const T& objectToWrite) {
        const base::Result<const ClientSettings*> settings = Settings();
        if (!settings) {
            return settings.Why();
        }
        return RecordFile::Write(
            PathOf(T::TypeName),
            RecordCodec<T>::ToObject(objectToWrite, (*settings)->recordModuleName), **settings);
    }

    // The record stored for T: missing when its file does not exist, failed when the file
    // exists but cannot be decrypted or holds something else.
    template <class T> static base::Result<T> ReadFromBinaryFile() {
        const base::Result<const ClientSettings*> settings = Settings();
        if (!settings) {
            return settings.Why();
        }
        const std::filesystem::path file = PathOf(T::TypeName);
        const base::Result<NrbfObject> read = RecordFile::Read(file, **settings);
        if (!read) {
            return read.Why();
        }
        base::Result<T> record = RecordCodec<T>::FromObject(*read, (*settings)->recordModuleName);
        if (!record) {
            return base::Failed(file.filename().string() + ": " + record.Error());
        }
        return record;
    }

    // Deletes the record file of T if it exists.
    template <class T> static base::Result<void> DeleteBinaryFile() {
        return RecordFile::Delete(PathOf(T::TypeName));
    }

    // The persistent data folder, then "/", the type's simple name and ".banana".
    static std::filesystem::path PathOf(std::string_view typeName);

  private:
    // The settings in use, or why they could not be loaded.
    static base::Result<const ClientSettings*> Settings();
};

} // namespace Utils
