/*
 * Turns one object into a complete stream in a single pass: header, library, class record with
 * names and types, member values, end record. The bytes go straight into the vector that Write()
 * returns, and nothing is patched afterwards, so the calls must follow stream order. Write() makes
 * no check of its own; Refusal() is there to be asked first and names the first text that is not
 * UTF-8.
 */
#include "game/Utils/NrbfWriter.h"

#include <string>
#include <string_view>

#include "game/Utils/NrbfFormat.h"
#include "game/Utils/Utf8Text.h"

namespace Utils {
namespace {

using namespace NrbfFormat;

class Output {
  public:
    explicit Output(std::vector<std::uint8_t>& bytes) : m_Bytes(bytes) {}

    void Byte(std::uint8_t value) { m_Bytes.push_back(value); }
    void Record(RecordType type) { Byte(static_cast<std::uint8_t>(type)); }

    void Int32(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            Byte(static_cast<std::uint8_t>(bits >> shift));
        }
    }

    // The length in 7-bit groups, low group first, then the UTF-8 bytes.
    void String(std::string_view text) {
        // A set high bit means another group follows: 200 is written as C8 01, since 200 | 0x80 is
        // C8 and 200 >> 7 is 1. Lengths below 0x80 take one byte.
        auto length = static_cast<std::uint32_t>(text.size());
        while (length >= 0x80) {
            Byte(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        Byte(static_cast<std::uint8_t>(length));
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
    }

  private:
    std::vector<std::uint8_t>& m_Bytes;
};

BinaryType TypeOf(const NrbfObject::Member::Value& value) {
    // A null counts as a text, because a primitive slot has no form for it.
    const bool isText =
        std::holds_alternative<std::monostate>(value) || std::holds_alternative<std::string>(value);
    return isText ? BinaryType::String : BinaryType::Primitive;
}

void WriteClassRecord(Output& out, const NrbfObject& object) {
    out.Record(RecordType::ClassWithMembersAndTypes);
    out.Int32(RootId);
    out.String(object.className);
    out.Int32(static_cast<std::int32_t>(object.members.size()));
    for (const auto& member : object.members) {
        out.String(member.name);
    }
    // The types of all members come before the first primitive code, so this loop and the next
    // cannot be merged. A text adds nothing in the second.
    for (const auto& member : object.members) {
        out.Byte(static_cast<std::uint8_t>(TypeOf(member.value)));
    }
    for (const auto& member : object.members) {
        if (std::holds_alternative<std::int32_t>(member.value)) {
            out.Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
        } else if (std::holds_alternative<bool>(member.value)) {
            out.Byte(static_cast<std::uint8_t>(PrimitiveType::Boolean));
        }
    }
    out.Int32(LibraryId);
}

void WriteValues(Output& out, const NrbfObject& object) {
    // Only written strings use up an id: a text, a null and a text get 3, none and 4.
    std::int32_t nextId = FirstTextId;
    for (const auto& member : object.members) {
        if (const auto* number = std::get_if<std::int32_t>(&member.value)) {
            // Bare value; the class record has already given its type.
            out.Int32(*number);
        } else if (const auto* flag = std::get_if<bool>(&member.value)) {
            out.Byte(*flag ? 1 : 0);
        } else if (const auto* text = std::get_if<std::string>(&member.value)) {
            out.Record(RecordType::BinaryObjectString);
            out.Int32(nextId++);
            out.String(*text);
        } else {
            out.Record(RecordType::ObjectNull);
        }
    }
}

} // namespace

std::optional<std::string> NrbfWriter::Refusal(const NrbfObject& object) {
    const auto notText = [](const std::string& what) {
        return std::optional<std::string>(what + " is not valid UTF-8");
    };
    if (!Utf8Text::IsValid(object.libraryName)) {
        return notText("the library name");
    }
    if (!Utf8Text::IsValid(object.className)) {
        return notText("the class name");
    }
    for (const auto& member : object.members) {
        const auto* text = std::get_if<std::string>(&member.value);
        if (!Utf8Text::IsValid(member.name) || (text && !Utf8Text::IsValid(*text))) {
            // The name may itself be the invalid text, hence Printable().
            return notText("the member " + Utf8Text::Printable(member.name));
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> NrbfWriter::Write(const NrbfObject& object) {
    std::vector<std::uint8_t> bytes;
    Output out(bytes);
    out.Record(RecordType::SerializedStreamHeader);
    out.Int32(RootId);
    out.Int32(-1); // header id
    out.Int32(MajorVersion);
    out.Int32(MinorVersion);
    // Before the class record, which refers to LibraryId; NrbfReader refuses a class whose library
    // it has not met.
    out.Record(RecordType::BinaryLibrary);
    out.Int32(LibraryId);
    out.String(object.libraryName);
    WriteClassRecord(out, object);
    WriteValues(out, object);
    out.Record(RecordType::MessageEnd);
    return bytes;
}

} // namespace Utils
