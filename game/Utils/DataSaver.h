// Keeps whole records on the device: one encrypted file per record type, named after the
// type ("UserInfoBean.banana"), in the persistent data folder. Each call stands alone: it
// builds the path, derives the key, opens and closes the file; nothing is cached.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "game/Utils/ClientSettings.h"
#include "game/Utils/RecordCodec.h"
#include "game/Utils/RecordFile.h"
#include "game/Utils/RecordFileStatus.h"
#include "game/Utils/RecordRead.h"

namespace Utils {

class DataSaver {
  public:
    // Replaces the record file of T with `objectToWrite`; the earlier record stays in place
    // if the write fails.
    template <class T> static RecordFileStatus WriteToBinaryFile(const T& objectToWrite) {
        std::string error;
        const ClientSettings* settings = Settings(error);
        if (!settings) {
            return {error};
        }
        return RecordFile::Write(
            PathOf(T::TypeName),
            RecordCodec<T>::ToObject(objectToWrite, settings->recordModuleName), *settings);
    }

    // The record stored for T: nothing when its file does not exist, an error when the file
    // exists but cannot be decrypted or holds something else.
    template <class T> static RecordRead<T> ReadFromBinaryFile() {
        RecordRead<T> result;
        const ClientSettings* settings = Settings(result.error);
        if (!settings) {
            return result;
        }
        const std::filesystem::path file = PathOf(T::TypeName);
        RecordRead<NrbfObject> read = RecordFile::Read(file, *settings);
        if (read) {
            std::string error;
            result.value = RecordCodec<T>::FromObject(*read, settings->recordModuleName, error);
            read.error = error.empty() ? error : file.filename().string() + ": " + error;
        }
        result.error = std::move(read.error);
        return result;
    }

    // Deletes the record file of T if it exists.
    template <class T> static RecordFileStatus DeleteBinaryFile() {
        return RecordFile::Delete(PathOf(T::TypeName));
    }

    // The persistent data folder, then "/", the type's simple name and ".banana".
    static std::filesystem::path PathOf(std::string_view typeName);

  private:
    // The settings in use; null, with the reason in `error`, when they could not be loaded.
    static const ClientSettings* Settings(std::string& error);
};

} // namespace Utils
