// The record, member and primitive type codes of the serialised object stream format that
// the record files use, shared by its writer and its reader.
#pragma once

#include <cstdint>

namespace Utils::NrbfFormat {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
};

enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Int32 = 8,
};

// The ids a single-record stream uses: the root object, its library, then one per text.
constexpr std::int32_t RootId = 1;
constexpr std::int32_t LibraryId = 2;
constexpr std::int32_t FirstTextId = 3;

constexpr std::int32_t MajorVersion = 1;
constexpr std::int32_t MinorVersion = 0;

} // namespace Utils::NrbfFormat
