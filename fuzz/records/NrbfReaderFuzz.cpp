// Feeds arbitrary bytes to the record-file stream reader. Besides never crashing, whatever
// it reads must survive being written and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "game/Utils/NetworkinManager/NetworkBeans/AuthorizationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/UserInfoBean.h"
#include "game/Utils/NrbfReader.h"
#include "game/Utils/NrbfWriter.h"
#include "game/Utils/RecordCodec.h"

namespace {

using namespace Utils;

template <class T> void Decode(const NrbfObject& object) {
    const auto record = RecordCodec<T>::FromObject(object, object.libraryName);
    if (!record) {
        return;
    }
    const auto again = RecordCodec<T>::FromObject(
        RecordCodec<T>::ToObject(*record, object.libraryName), object.libraryName);
    if (!again || !(*again == *record)) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = NrbfReader::Read(std::span<const std::uint8_t>(data, size));
    if (!read) {
        return 0;
    }
    // Whatever reads can be written again, and reads back the same.
    if (NrbfWriter::Refusal(*read)) {
        __builtin_trap();
    }
    const auto again = NrbfReader::Read(NrbfWriter::Write(*read));
    if (!again || !(*again == *read)) {
        __builtin_trap();
    }
    Decode<NetworkinManager::NetworkBeans::UserInfoBean>(*read);
    Decode<NetworkinManager::NetworkBeans::AuthorizationBean>(*read);
    return 0;
}
