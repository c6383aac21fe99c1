/*
 * Decodes the stream in one forward pass and returns its root object. Cursor does the bounded
 * reads; StreamParser turns the records into tables of libraries and objects by id. Classes need
 * their library and any reused layout earlier in the stream, while references to strings are
 * settled in Root(), after the end record. A failed check ends the pass at once through a
 * Malformed exception.
 */
#include "game/Utils/NrbfReader.h"

#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "game/Utils/NrbfFormat.h"
#include "game/Utils/Utf8Text.h"

namespace Utils {
namespace {

using namespace NrbfFormat;

// Thrown inside the reader only; Read() turns it into the result's error.
struct Malformed {
    std::string reason;
};

// Bounded little-endian reads over the stream's bytes.
class Cursor {
  public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : m_Bytes(bytes) {}

    std::size_t Offset() const { return m_Offset; }
    // Cannot wrap round: the methods below check the bytes left before they move m_Offset.
    std::size_t Remaining() const { return m_Bytes.size() - m_Offset; }

    [[noreturn]] void Fail(const std::string& reason) const { FailAt(m_Offset, reason); }
    // Static, with its own offset, so that a caller can point at the start of a record the cursor
    // has already passed.
    [[noreturn]] static void FailAt(std::size_t offset, const std::string& reason) {
        throw Malformed{"byte " + std::to_string(offset) + ": " + reason};
    }

    std::uint8_t Byte(const char* what) {
        if (Remaining() < 1) {
            Fail(std::string("stream ends inside ") + what);
        }
        return m_Bytes[m_Offset++];
    }

    // Low byte first: 2C 01 00 00 gives 44 + 256 = 300. All four bytes are checked for before the
    // first is taken.
    std::int32_t Int32(const char* what) {
        if (Remaining() < 4) {
            Fail(std::string("stream ends inside ") + what);
        }
        std::uint32_t bits = 0;
        for (int k = 0; k < 4; ++k) {
            bits |= static_cast<std::uint32_t>(m_Bytes[m_Offset++]) << (8 * k);
        }
        return static_cast<std::int32_t>(bits);
    }

    // A length in at most five 7-bit groups, then that many bytes of UTF-8.
    std::string String(const char* what) {
        // Five groups carry up to 35 bits, more than 32 bits hold. As an example, AC 02 gives 0x2C
        // + (2 << 7) = 44 + 256 = 300.
        std::uint64_t length = 0;
        for (int group = 0;; ++group) {
            // Tested before the read, so a fifth byte that still has its high bit set fails
            // without a sixth being taken.
            if (group == 5) {
                Fail(std::string("length of ") + what + " is longer than five bytes");
            }
            const std::uint8_t part = Byte(what);
            length |= static_cast<std::uint64_t>(part & 0x7f) << (7 * group);
            if ((part & 0x80) == 0) {
                break;
            }
        }
        // Must come before the string is built: a false length would otherwise read past the span
        // and ask for that much memory.
        if (length > Remaining()) {
            Fail(std::string(what) + " of " + std::to_string(length) + " bytes runs past the end");
        }
        std::string text(reinterpret_cast<const char*>(m_Bytes.data() + m_Offset), length);
        m_Offset += length;
        if (!Utf8Text::IsValid(text)) {
            Fail(std::string(what) + " is not valid UTF-8");
        }
        return text;
    }

    // A class, member or library name: a string without control characters.
    std::string Name(const char* what) {
        std::string name = String(what);
        for (const char c : name) {
            // Without the cast, bytes from 0x80 up are negative where char is signed and would
            // count as control characters, which would refuse names with non-ASCII letters.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                Fail(std::string(what) + " holds a control character");
            }
        }
        return name;
    }

  private:
    std::span<const std::uint8_t> m_Bytes;
    std::size_t m_Offset = 0;
};

// A name as error messages show it: long names are cut.
std::string Shown(const std::string& name) {
    constexpr std::size_t Longest = 60;
    return name.size() <= Longest ? name : name.substr(0, Longest) + "...";
}

// What a member slot may hold, from the class record's member types.
enum class Slot { Int32, Boolean, Text, Any };

// What a class record declares. memberNames and slots run in parallel, so index i means the same
// member in both. Instances that reuse the metadata share one layout, which is const once they
// hold it.
struct ClassLayout {
    std::string name;
    // Stays empty for the system class records, which name no library.
    std::string library;
    std::vector<std::string> memberNames;
    std::vector<Slot> slots;
};

// A member value as read: the value itself, or a reference to a string object that may
// come later in the stream.
struct Pending {
    NrbfObject::Member::Value value;
    // When set, Resolve() goes by this id and ignores `value`.
    std::optional<std::int32_t> reference;
};

Pending Plain(NrbfObject::Member::Value value) {
    return {std::move(value), std::nullopt};
}

// For the root, `values` has one entry per slot; for other objects it stays empty and only the
// layout is of use.
struct Instance {
    std::shared_ptr<const ClassLayout> layout;
    std::vector<Pending> values;
};

using StreamObject = std::variant<std::string, Instance>;

// Far more than any record has; it bounds the work that one short class record can cause.
constexpr std::int32_t MaxMembers = 256;

class StreamParser {
  public:
    explicit StreamParser(std::span<const std::uint8_t> bytes) : m_In(bytes) {}

    NrbfObject Parse() {
        ReadHeader();
        while (ReadTopLevelRecord()) {
        }
        if (m_In.Remaining() != 0) {
            m_In.Fail("data after the end record");
        }
        return Root();
    }

  private:
    void ReadHeader() {
        if (m_In.Byte("the header") !=
            static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
            Cursor::FailAt(0, "not a serialised object stream");
        }
        // Known before any object is read, which lets ReadInstance() decide at once whose values
        // to keep.
        m_RootId = m_In.Int32("the header");
        m_In.Int32("the header"); // header id: not used
        const std::int32_t major = m_In.Int32("the header");
        const std::int32_t minor = m_In.Int32("the header");
        if (major != MajorVersion || minor != MinorVersion) {
            m_In.Fail("unsupported format version " + std::to_string(major) + "." +
                      std::to_string(minor));
        }
    }

    // False once the end record has been read.
    bool ReadTopLevelRecord() {
        const std::size_t start = m_In.Offset();
        const std::uint8_t type = m_In.Byte("a record");
        switch (static_cast<RecordType>(type)) {
        case RecordType::MessageEnd:
            return false;
        case RecordType::BinaryLibrary:
            ReadLibrary();
            return true;
        case RecordType::BinaryObjectString:
            ReadStringRecord();
            return true;
        case RecordType::ClassWithMembersAndTypes:
            ReadClass(true, true);
            return true;
        case RecordType::SystemClassWithMembersAndTypes:
            ReadClass(true, false);
            return true;
        case RecordType::ClassWithMembers:
            ReadClass(false, true);
            return true;
        case RecordType::SystemClassWithMembers:
            ReadClass(false, false);
            return true;
        case RecordType::ClassWithId:
            ReadClassWithId();
            return true;
        default:
            Cursor::FailAt(start, "unsupported record type " + std::to_string(type));
        }
    }

    std::int32_t ReadObjectId(const char* what) {
        const std::int32_t id = m_In.Int32(what);
        if (id == 0) {
            m_In.Fail(std::string(what) + " is 0");
        }
        return id;
    }

    // Strings and class instances share one table, so an id may serve only once across both.
    // Libraries have a table of their own and may use the same numbers.
    void Define(std::int32_t id, StreamObject object) {
        if (!m_Objects.emplace(id, std::move(object)).second) {
            m_In.Fail("object id " + std::to_string(id) + " is used twice");
        }
    }

    void ReadLibrary() {
        const std::int32_t id = ReadObjectId("a library id");
        std::string name = m_In.Name("a library name");
        if (!m_Libraries.emplace(id, std::move(name)).second) {
            m_In.Fail("library id " + std::to_string(id) + " is used twice");
        }
    }

    // Serves two callers: at top level only the table entry counts, while a member takes the
    // returned text. The entry is needed there too, since another member may refer to it.
    std::string ReadStringRecord() {
        const std::int32_t id = ReadObjectId("a string id");
        std::string text = m_In.String("a string");
        Define(id, text);
        return text;
    }

    // Reads in stream order: id, name, member count, member names, then the types and the library
    // id where the record has them. The values follow directly.
    void ReadClass(bool withTypes, bool withLibrary) {
        const std::int32_t id = ReadObjectId("a class id");
        auto layout = std::make_shared<ClassLayout>();
        layout->name = m_In.Name("a class name");
        const std::int32_t count = m_In.Int32("a member count");
        // Checked before the cast to std::size_t, which would turn -1 into an enormous count.
        if (count < 0 || count > MaxMembers) {
            m_In.Fail("member count " + std::to_string(count) + " is out of range");
        }
        ReadMemberNames(*layout, static_cast<std::size_t>(count));
        if (withTypes) {
            ReadMemberTypes(*layout);
        } else {
            // Without declared types each value has to start with a record type byte, so an
            // integer comes as a typed primitive and not as four bare bytes.
            layout->slots.assign(layout->memberNames.size(), Slot::Any);
        }
        if (withLibrary) {
            const std::int32_t libraryId = m_In.Int32("a library id");
            // The library record must stand earlier in the stream than the class that names it.
            const auto library = m_Libraries.find(libraryId);
            if (library == m_Libraries.end()) {
                m_In.Fail("class '" + Shown(layout->name) + "' names unknown library " +
                          std::to_string(libraryId));
            }
            layout->library = library->second;
        }
        ReadInstance(id, std::move(layout));
    }

    void ReadMemberNames(ClassLayout& layout, std::size_t count) {
        layout.memberNames.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            std::string name = m_In.Name("a member name");
            // Compares each pair, which MaxMembers keeps to at most 256 * 255 / 2 = 32640
            // comparisons.
            for (const auto& earlier : layout.memberNames) {
                if (earlier == name) {
                    m_In.Fail("member '" + Shown(name) + "' appears twice");
                }
            }
            layout.memberNames.push_back(std::move(name));
        }
    }

    // Takes two passes because the stream lists the type bytes of all members first and the
    // primitive codes after them. An integer, a text and a flag are 0 1 0, then 8 1, and give the
    // slots Int32, Text and Boolean.
    void ReadMemberTypes(ClassLayout& layout) {
        std::vector<BinaryType> types;
        for (const auto& name : layout.memberNames) {
            const auto type = static_cast<BinaryType>(m_In.Byte("the member types"));
            if (type != BinaryType::Primitive && type != BinaryType::String &&
                type != BinaryType::Object) {
                m_In.Fail("member '" + Shown(name) + "' has a type no record holds");
            }
            types.push_back(type);
        }
        for (std::size_t i = 0; i < types.size(); ++i) {
            if (types[i] == BinaryType::Primitive) {
                layout.slots.push_back(ReadPrimitiveSlot(layout.memberNames[i]));
            } else {
                layout.slots.push_back(types[i] == BinaryType::String ? Slot::Text : Slot::Any);
            }
        }
    }

    Slot ReadPrimitiveSlot(const std::string& member) {
        const auto primitive = static_cast<PrimitiveType>(m_In.Byte("the member types"));
        if (primitive == PrimitiveType::Int32) {
            return Slot::Int32;
        }
        if (primitive == PrimitiveType::Boolean) {
            return Slot::Boolean;
        }
        m_In.Fail("member '" + Shown(member) + "' is a primitive other than Int32 or Boolean");
    }

    // The record carries no names or types of its own. Its metadata id may name a class that was
    // itself read this way, since every instance holds its layout.
    void ReadClassWithId() {
        const std::int32_t id = ReadObjectId("a class id");
        const std::int32_t metadataId = m_In.Int32("a metadata id");
        const auto earlier = m_Objects.find(metadataId);
        if (earlier == m_Objects.end() || !std::holds_alternative<Instance>(earlier->second)) {
            m_In.Fail("metadata id " + std::to_string(metadataId) + " names no earlier class");
        }
        ReadInstance(id, std::get<Instance>(earlier->second).layout);
    }

    void ReadInstance(std::int32_t id, std::shared_ptr<const ClassLayout> layout) {
        // Only the root's values are kept: no other object's values are ever used, and
        // keeping them would let short records that reuse metadata claim much memory.
        const bool keep = id == m_RootId;
        Instance instance{layout, {}};
        // Members after the current one that a null run still covers. With five members and a run
        // of 3 at index 1, ReadValue() sets it to 2, indexes 2 and 3 become null without reading a
        // byte, and index 4 reads again.
        std::size_t nullsAhead = 0;
        for (std::size_t i = 0; i < layout->slots.size(); ++i) {
            const std::string& name = layout->memberNames[i];
            const Slot slot = layout->slots[i];
            if (nullsAhead > 0) {
                // These slots are stored as bare bytes without a record type, so the stream has no
                // way to mark them null.
                if (slot == Slot::Int32 || slot == Slot::Boolean) {
                    m_In.Fail("a run of nulls covers member '" + Shown(name) +
                              "', which cannot be null");
                }
                --nullsAhead;
                if (keep) {
                    instance.values.push_back({});
                }
                continue;
            }
            const std::size_t membersLeft = layout->slots.size() - i;
            Pending value = ReadValue(name, slot, membersLeft, nullsAhead);
            if (keep) {
                instance.values.push_back(std::move(value));
            }
        }
        // Done for objects whose values were dropped too: a later ClassWithId record may need the
        // layout, and the id must count as used.
        Define(id, std::move(instance));
    }

    // One member value; a run of nulls counts its further members into `nullsAhead`.
    Pending ReadValue(const std::string& name, Slot slot, std::size_t membersLeft,
                      std::size_t& nullsAhead) {
        if (slot == Slot::Int32) {
            return Plain(m_In.Int32("a member value"));
        }
        if (slot == Slot::Boolean) {
            return Plain(ReadFlag(name));
        }
        const std::size_t start = m_In.Offset();
        const std::uint8_t type = m_In.Byte("a member value");
        switch (static_cast<RecordType>(type)) {
        case RecordType::BinaryObjectString:
            return Plain(ReadStringRecord());
        case RecordType::ObjectNull:
            return {};
        case RecordType::ObjectNullMultiple256:
            nullsAhead = NullRun(m_In.Byte("a null count"), name, membersLeft);
            return {};
        case RecordType::ObjectNullMultiple:
            nullsAhead = NullRun(m_In.Int32("a null count"), name, membersLeft);
            return {};
        case RecordType::MemberReference:
            // Only notes the id; whether it names a string is checked in Resolve().
            return {{}, ReadObjectId("a reference")};
        case RecordType::MemberPrimitiveTyped:
            // In a Text slot the record leaves the switch and ends in the error below.
            if (slot == Slot::Any) {
                return ReadTypedPrimitive(name);
            }
            break;
        default:
            break;
        }
        Cursor::FailAt(start, "member '" + Shown(name) + "' holds a record of type " +
                                  std::to_string(type) + ", which no text or value member takes");
    }

    bool ReadFlag(const std::string& name) {
        const std::uint8_t flag = m_In.Byte("a member value");
        // Bytes 0 and 1 are the two accepted forms; 2 is an error and not true.
        if (flag > 1) {
            m_In.Fail("member '" + Shown(name) + "' holds " + std::to_string(flag) +
                      ", not a flag");
        }
        return flag == 1;
    }

    Pending ReadTypedPrimitive(const std::string& name) {
        const auto primitive = static_cast<PrimitiveType>(m_In.Byte("a primitive type"));
        if (primitive == PrimitiveType::Int32) {
            return Plain(m_In.Int32("a member value"));
        }
        if (primitive == PrimitiveType::Boolean) {
            return Plain(ReadFlag(name));
        }
        m_In.Fail("member '" + Shown(name) + "' is a primitive other than Int32 or Boolean");
    }

    // Members after this one that the run also covers.
    std::size_t NullRun(std::int64_t count, const std::string& name, std::size_t membersLeft) {
        // The test for less than 1 comes first, so the cast never sees a negative count. With 4
        // members left, a run of 3 returns 2 and a run of 5 fails.
        if (count < 1 || static_cast<std::uint64_t>(count) > membersLeft) {
            m_In.Fail("a run of " + std::to_string(count) + " nulls at member '" + Shown(name) +
                      "' does not fit the " + std::to_string(membersLeft) + " members left");
        }
        return static_cast<std::size_t>(count) - 1;
    }

    NrbfObject Root() const {
        // A stream whose header names root 0 ends here as well, as no object can have that id.
        const auto root = m_Objects.find(m_RootId);
        if (root == m_Objects.end() || !std::holds_alternative<Instance>(root->second)) {
            throw Malformed{"the root object " + std::to_string(m_RootId) + " is not a class"};
        }
        const Instance& instance = std::get<Instance>(root->second);
        NrbfObject object;
        object.className = instance.layout->name;
        object.libraryName = instance.layout->library;
        for (std::size_t i = 0; i < instance.values.size(); ++i) {
            const std::string& name = instance.layout->memberNames[i];
            object.members.push_back({name, Resolve(name, instance.values[i])});
        }
        return object;
    }

    NrbfObject::Member::Value Resolve(const std::string& name, const Pending& pending) const {
        if (!pending.reference) {
            return pending.value;
        }
        // Looks up once and accepts a string only, so references cannot form a chain or a loop.
        const auto target = m_Objects.find(*pending.reference);
        if (target == m_Objects.end() || !std::holds_alternative<std::string>(target->second)) {
            throw Malformed{"member '" + Shown(name) + "' refers to object " +
                            std::to_string(*pending.reference) + ", which is not a string"};
        }
        return std::get<std::string>(target->second);
    }

    Cursor m_In;
    std::int32_t m_RootId = 0;
    std::map<std::int32_t, std::string> m_Libraries;
    std::map<std::int32_t, StreamObject> m_Objects;
};

} // namespace

base::Result<NrbfObject> NrbfReader::Read(std::span<const std::uint8_t> bytes) {
    // A stream of exactly MaxStreamBytes is still read.
    if (bytes.size() > MaxStreamBytes) {
        return base::Failed("stream of " + std::to_string(bytes.size()) + " bytes is too large");
    }
    // Catches Malformed alone; other exceptions, such as a failed allocation, pass on to the
    // caller.
    try {
        return StreamParser(bytes).Parse();
    } catch (const Malformed& malformed) {
        return base::Failed(malformed.reason);
    }
}

} // namespace Utils
