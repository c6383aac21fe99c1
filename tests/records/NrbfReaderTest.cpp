/*
 * Checks the binary object stream writer and reader from three sides. A sample object is written
 * and read back, two small objects are compared with streams spelled out byte by byte, and two
 * tables of hand-built streams go to the reader alone. The first table holds valid forms and the
 * members they must yield, the second holds broken streams and a part of the message each must
 * give. StreamBytes appends in call order, so the chained calls in a case read as the stream does
 * from front to back. The last tests cut a valid stream at each length and exceed the size limit.
 */
#include "game/Utils/NrbfReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/Utils/NrbfWriter.h"
#include "tests/records/StreamBytes.h"

namespace {

using Utils::NrbfObject;
using Utils::NrbfReader;
using Utils::NrbfWriter;
using Value = NrbfObject::Member::Value;

// At 53 characters this name still fits the single length byte that StreamBytes::Text writes. From
// 128 on, the byte's top bit would announce a further length byte.
const char* const Auth = "Utils.NetworkinManager.NetworkBeans.AuthorizationBean";

// Covers the value kinds the tests use, with awkward values among them. "Zoë" is three letters but
// four bytes in UTF-8, so a length counted in letters would fail. The 300 letters need a length of
// two bytes: 300 is 2 * 128 + 44, written as 0xac 0x02. One number is negative and one is the
// largest a signed 32-bit integer holds.
NrbfObject Sample() {
    return {"Sample",
            "Module, Version=1.0.0.0",
            {{"id", std::int32_t{-7}},
             {"name", std::string("Zoë")},
             {"none", Value()},
             {"on", true},
             {"off", false},
             {"big", std::int32_t{2147483647}},
             {"long", std::string(300, 'x')}}};
}

TEST(NrbfReader, ReadsBackWhatTheWriterWrote) {
    const auto read = NrbfReader::Read(NrbfWriter::Write(Sample()));
    // Stops the test on a failed read, since the next line needs the object, and prints the
    // reader's reason.
    ASSERT_TRUE(read) << read.Error();
    EXPECT_EQ(*read, Sample());
}

TEST(NrbfWriter, WritesTheLayoutByteForByte) {
    const NrbfObject auth{Auth,
                          "M",
                          {{"login", std::string("ann")},
                           {"password", std::string("pw")},
                           {"key", Value()},
                           {"referralCode", Value()}}};
    // Ids go out in order: the object takes 1, the library 2, and the two texts 3 and 4, while a
    // null takes none. The four type bytes stand together ahead of the library id, and the values
    // follow in the same order as the names. The two nulls are written as two single records, not
    // as a run.
    const std::vector<std::uint8_t> expected = StreamBytes()
                                                   .Byte({0})
                                                   .Int32(1)
                                                   .Int32(-1)
                                                   .Int32(1)
                                                   .Int32(0) // header: root 1, version 1.0
                                                   .Byte({12})
                                                   .Int32(2)
                                                   .Text("M") // library 2
                                                   .Byte({5})
                                                   .Int32(1)
                                                   .Text(Auth)
                                                   .Int32(4) // class 1 with 4 members
                                                   .Text("login")
                                                   .Text("password")
                                                   .Text("key")
                                                   .Text("referralCode")
                                                   .Byte({1, 1, 1, 1})
                                                   .Int32(2) // all strings, library 2
                                                   .Byte({6})
                                                   .Int32(3)
                                                   .Text("ann") // string 3
                                                   .Byte({6})
                                                   .Int32(4)
                                                   .Text("pw")         // string 4
                                                   .Byte({10, 10, 11}) // null, null, end
                                                   .Bytes();
    EXPECT_EQ(NrbfWriter::Write(auth), expected);

    const NrbfObject typed{"T", "M", {{"n", std::int32_t{0x01020304}}, {"b", true}}};
    // For primitives the type section has two parts: first the kind of each member (0, 0), then
    // the primitive type of each (8, 1). The values then follow bare, with no record byte or id:
    // 0x01020304 goes out lowest byte first as 4, 3, 2, 1, true is a single 1, and 11 ends the
    // stream.
    const std::vector<std::uint8_t> typedExpected = StreamBytes()
                                                        .Byte({0})
                                                        .Int32(1)
                                                        .Int32(-1)
                                                        .Int32(1)
                                                        .Int32(0)
                                                        .Byte({12})
                                                        .Int32(2)
                                                        .Text("M")
                                                        .Byte({5})
                                                        .Int32(1)
                                                        .Text("T")
                                                        .Int32(2)
                                                        .Text("n")
                                                        .Text("b")
                                                        .Byte({0, 0, 8, 1})
                                                        .Int32(2) // primitives Int32, Boolean
                                                        .Byte({4, 3, 2, 1, 1, 11})
                                                        .Bytes();
    EXPECT_EQ(NrbfWriter::Write(typed), typedExpected);
}

// One valid stream and what must come out of it. The class name is not part of the expectation,
// because the cases use different ones.
struct Form {
    const char* name;
    // The chained calls end in a reference to a temporary builder. The lambdas state no return
    // type and so return by value, which copies the builder out before the temporary is gone.
    std::function<StreamBytes()> stream;
    // In the order in which the stream names them.
    std::vector<NrbfObject::Member> members;
};

// GoogleTest finds this overload by the argument's type and prints the case name when a case
// fails. Without it the report would show the raw bytes of the struct.
void PrintTo(const Form& form, std::ostream* out) {
    *out << form.name;
}

// Keeps the member order that the streams below give to TextClass; a default Value stands for
// null.
std::vector<NrbfObject::Member> AuthMembers(Value login, Value password, Value key,
                                            Value referral) {
    return {{"login", login}, {"password", password}, {"key", key}, {"referralCode", referral}};
}

class NrbfReaderForms : public ::testing::TestWithParam<Form> {};

TEST_P(NrbfReaderForms, AreReadAsTheStandardAllows) {
    // Bytes returns a reference into the builder, so the builder is kept in a local while the
    // reader works.
    StreamBytes bytes = GetParam().stream();
    const auto read = NrbfReader::Read(bytes.Bytes());
    ASSERT_TRUE(read) << read.Error();
    // StreamBytes::Start names library 2 "M", and the classes refer to it by that id, so this also
    // checks that the id was resolved.
    EXPECT_EQ(read->libraryName, "M");
    EXPECT_EQ(read->members, GetParam().members);
}

const std::string Ann = "ann";

INSTANTIATE_TEST_SUITE_P(
    Cases, NrbfReaderForms,
    ::testing::Values(Form{"NullRunOf256Kind",
                           [] {
                               // Record 13 is a run of nulls with its count in one byte. One text
                               // and a run of 3 fill the four members, so the end record 11 can
                               // follow directly.
                               return StreamBytes()
                                   .Start()
                                   .TextClass(1, Auth, {"login", "password", "key", "referralCode"})
                                   .String(3, "ann")
                                   .Byte({13, 3, 11});
                           },
                           AuthMembers(Ann, Value(), Value(), Value())},
                      Form{"NullRunOfInt32Kind",
                           [] {
                               // Record 14 is the same run with a four-byte count. The run of 2
                               // covers login and password, the single null record 10 covers key,
                               // and the text falls to referralCode.
                               return StreamBytes()
                                   .Start()
                                   .TextClass(1, Auth, {"login", "password", "key", "referralCode"})
                                   .Byte({14})
                                   .Int32(2)
                                   .Byte({10})
                                   .String(3, "r")
                                   .Byte({11});
                           },
                           AuthMembers(Value(), Value(), Value(), std::string("r"))},
                      Form{"ReferenceToAnEarlierString",
                           [] {
                               // Record 9 holds just the id of another object. Password therefore
                               // gets the text of string 3 without a second copy of it in the
                               // stream.
                               return StreamBytes()
                                   .Start()
                                   .TextClass(1, Auth, {"login", "password", "key", "referralCode"})
                                   .String(3, "ann")
                                   .Byte({9})
                                   .Int32(3)
                                   .Byte({10, 10, 11});
                           },
                           AuthMembers(Ann, Ann, Value(), Value())},
                      Form{"ReferenceToAStringWrittenAfterTheObject",
                           [] {
                               // Login refers to id 7 before any string 7 has been read; the
                               // string comes as a record of its own after the object's last
                               // member. The reference can be resolved only once the records
                               // behind the object are known.
                               return StreamBytes()
                                   .Start()
                                   .TextClass(1, Auth, {"login", "password", "key", "referralCode"})
                                   .Byte({9})
                                   .Int32(7)
                                   .Byte({13, 3})
                                   .String(7, "ann")
                                   .Byte({11});
                           },
                           AuthMembers(Ann, Value(), Value(), Value())},
                      Form{"ClassReusingEarlierMetadata",
                           [] {
                               // The root is object 1, yet the first class record is object 5,
                               // filled by a run of four nulls. Record 1 then carries its own id
                               // and the id of the class whose names and types it borrows. The
                               // result must be the later object 1, with string 8 in login and a
                               // reference to it in key.
                               return StreamBytes()
                                   .Start()
                                   .TextClass(5, Auth, {"login", "password", "key", "referralCode"})
                                   .Byte({13, 4})
                                   .Byte({1})
                                   .Int32(1)
                                   .Int32(5) // class 1 with the members of class 5
                                   .String(8, "ann")
                                   .Byte({10})
                                   .Byte({9})
                                   .Int32(8)
                                   .Byte({10, 11});
                           },
                           AuthMembers(Ann, Value(), Ann, Value())},
                      Form{"ClassWithoutMemberTypes",
                           [] {
                               // Record 3 gives names but no types, so the library id follows the
                               // last name at once. Each primitive value then has to say what it
                               // is: record 8, a type byte and the value. Here 8, 8 and four bytes
                               // give -2, and 8, 1, 1 gives true.
                               return StreamBytes()
                                   .Start()
                                   .Byte({3})
                                   .Int32(1)
                                   .Text("T")
                                   .Int32(3)
                                   .Text("n")
                                   .Text("b")
                                   .Text("s")
                                   .Int32(2)
                                   .Byte({8, 8})
                                   .Int32(-2) // typed Int32
                                   .Byte({8, 1, 1})
                                   .String(3, "x")
                                   .Byte({11});
                           },
                           {{"n", std::int32_t{-2}}, {"b", true}, {"s", std::string("x")}}},
                      Form{"ObjectTypedMembers",
                           [] {
                               // Member kind 2 leaves the type open although the class record
                               // lists kinds. The number therefore arrives with its own type, as
                               // record 8 with type 8, and the other member may be null.
                               return StreamBytes()
                                   .Start()
                                   .Byte({5})
                                   .Int32(1)
                                   .Text("T")
                                   .Int32(2)
                                   .Text("n")
                                   .Text("s")
                                   .Byte({2, 2})
                                   .Int32(2)
                                   .Byte({8, 8})
                                   .Int32(9)
                                   .Byte({10, 11});
                           },
                           {{"n", std::int32_t{9}}, {"s", Value()}}}));

// One broken stream and a part of the message that the reader must give for it.
struct Fault {
    const char* name;
    std::function<StreamBytes()> stream;
    const char* error;
};

void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

class NrbfReaderFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(NrbfReaderFaults, GiveAReasonInsteadOfAnObject) {
    StreamBytes bytes = GetParam().stream();
    const auto read = NrbfReader::Read(bytes.Bytes());
    EXPECT_FALSE(read);
    // Searches for the fragment instead of comparing the whole message, so a case can name just
    // the part that tells its fault from the others.
    EXPECT_NE(read.Error().find(GetParam().error), std::string::npos) << read.Error();
}

// Builds a stream whose root is a class "T" with the single text member "s", and lets the caller
// write that member's value. The end record is added here, so a case such as the reference to
// object 42 is complete apart from the value and fails because of it.
StreamBytes OneText(std::function<void(StreamBytes&)> value) {
    StreamBytes bytes;
    bytes.Start().TextClass(1, "T", {"s"});
    value(bytes);
    bytes.Byte({11});
    return bytes;
}

// Several streams stop right behind the fault, which also fixes when it must be noticed.
// HugeMemberCount ends with the count 2147483647, so the count itself has to be refused before a
// name is looked for; otherwise the message would be about the end of the stream. OtherVersion
// differs from a good header in the fourth number alone, which gives the 2 in "2.0".
INSTANTIATE_TEST_SUITE_P(
    Cases, NrbfReaderFaults,
    ::testing::Values(
        Fault{"Empty", [] { return StreamBytes(); }, "stream ends inside the header"},
        Fault{"NotAStream",
              [] {
                  // A header begins with a 0 byte and takes 17 bytes in all. These three bytes are
                  // also too few, so the expected message shows that the first byte is judged
                  // before the length.
                  return StreamBytes().Byte({'<', 'h', 't'});
              },
              "not a serialised object stream"},
        Fault{"OtherVersion",
              [] { return StreamBytes().Byte({0}).Int32(1).Int32(-1).Int32(2).Int32(0); },
              "unsupported format version 2.0"},
        Fault{"HugeMemberCount",
              [] { return StreamBytes().Start().Byte({5}).Int32(1).Text("T").Int32(0x7fffffff); },
              "member count 2147483647 is out of range"},
        Fault{"NegativeMemberCount",
              [] { return StreamBytes().Start().Byte({5}).Int32(1).Text("T").Int32(-1); },
              "member count -1"},
        Fault{"StringPastTheEnd",
              [] {
                  // The length bytes 0xff 0x7f mean 127 + 127 * 128 = 16383, but a single byte
                  // follows.
                  return StreamBytes().Start().Byte({6}).Int32(3).Byte({0xff, 0x7f, 'a'});
              },
              "runs past the end"},
        Fault{"OverlongLength",
              [] {
                  // Each length byte carries seven bits, and its top bit says that another
                  // follows. Five bytes are enough for 32 bits, and here the fifth still asks for
                  // a sixth.
                  return StreamBytes().Start().Byte({6}).Int32(3).Byte(
                      {0x80, 0x80, 0x80, 0x80, 0x80, 0x01});
              },
              "longer than five bytes"},
        Fault{"BrokenUtf8",
              [] {
                  return OneText([](StreamBytes& b) {
                      // The length 2 is right, but 0xc3 opens a two-byte character and 0x28 cannot
                      // be its second byte, which must lie between 0x80 and 0xbf.
                      b.Byte({6}).Int32(3).Byte({2, 0xc3, 0x28});
                  });
              },
              "not valid UTF-8"},
        Fault{"NullRunTooLong", [] { return OneText([](StreamBytes& b) {
                                         // The class has one member, so a run of 2 reaches one
                                         // past the end.
                                         b.Byte({13, 2});
                                     }); },
              "a run of 2 nulls at member 's' does not fit the 1 members left"},
        Fault{"EmptyNullRun", [] { return OneText([](StreamBytes& b) { b.Byte({14}).Int32(0); }); },
              "a run of 0 nulls"},
        Fault{"NullRunOverAnInteger",
              [] {
                  // The run of 2 fits the two members by count, but the second is an Int32, which
                  // has no null. The refusal must come from the member's type and not from the
                  // length of the run.
                  return StreamBytes()
                      .Start()
                      .Byte({5})
                      .Int32(1)
                      .Text("T")
                      .Int32(2)
                      .Text("s")
                      .Text("n")
                      .Byte({1, 0, 8})
                      .Int32(2)
                      .Byte({13, 2, 11});
              },
              "covers member 'n', which cannot be null"},
        Fault{"DanglingReference",
              [] { return OneText([](StreamBytes& b) { b.Byte({9}).Int32(42); }); },
              "refers to object 42, which is not a string"},
        Fault{"ReferenceToTheObjectItself",
              [] { return OneText([](StreamBytes& b) { b.Byte({9}).Int32(1); }); },
              "refers to object 1"},
        Fault{"IdUsedTwice",
              [] { return OneText([](StreamBytes& b) { b.Byte({6}).Int32(1).Text("x"); }); },
              "object id 1 is used twice"},
        Fault{"UnknownLibrary",
              [] { return StreamBytes().Start().Byte({5}).Int32(1).Text("T").Int32(0).Int32(9); },
              "names unknown library 9"},
        Fault{"MetadataOfNoClass",
              [] { return StreamBytes().Start().String(3, "x").Byte({1}).Int32(1).Int32(3); },
              "metadata id 3 names no earlier class"},
        Fault{"ArrayRecord", [] { return StreamBytes().Start().Byte({16}).Int32(1).Int32(1); },
              "unsupported record type 16"},
        Fault{"NestedClassMember", [] { return OneText([](StreamBytes& b) { b.Byte({5}); }); },
              "holds a record of type 5"},
        Fault{"ClassTypedMember",
              [] {
                  // The stream ends with kind 4, so the member is refused while the types are
                  // read, before any value.
                  return StreamBytes().Start().Byte({5}).Int32(1).Text("T").Int32(1).Text("c").Byte(
                      {4});
              },
              "member 'c' has a type no record holds"},
        Fault{"Int64Member",
              [] {
                  // Kind 0 announces a primitive and 9 is the type number of a 64-bit integer, one
                  // past the 8 of Int32.
                  return StreamBytes().Start().Byte({5}).Int32(1).Text("T").Int32(1).Text("c").Byte(
                      {0, 9});
              },
              "primitive other than Int32 or Boolean"},
        Fault{"FlagOfTwo",
              [] {
                  // A Boolean takes a whole byte. The value 2 is an error and is not read as true
                  // for being nonzero.
                  return StreamBytes()
                      .Start()
                      .Byte({5})
                      .Int32(1)
                      .Text("T")
                      .Int32(1)
                      .Text("f")
                      .Byte({0, 1})
                      .Int32(2)
                      .Byte({2, 11});
              },
              "holds 2, not a flag"},
        Fault{"DuplicateMemberName",
              [] {
                  // Ends right after the second name, so the repetition must be noticed while
                  // names are read, before the types.
                  return StreamBytes().Start().Byte({5}).Int32(1).Text("T").Int32(2).Text("a").Text(
                      "a");
              },
              "member 'a' appears twice"},
        Fault{"ControlCharacterInAName",
              [] { return StreamBytes().Start().Byte({5}).Int32(1).Text("T\nU"); },
              "a class name holds a control character"},
        Fault{"DataAfterTheEnd",
              [] { return OneText([](StreamBytes& b) { b.Byte({10}); }).Byte({0}); },
              "data after the end record"},
        Fault{"RootIsAString", [] { return StreamBytes().Start(3).String(3, "x").Byte({11}); },
              "the root object 3 is not a class"}));

// Tries each proper beginning of a valid stream, from nothing up to all but the last byte. That
// last cut loses just the end record, so a stream whose object is complete but which was never
// closed is an error too.
TEST(NrbfReader, EveryTruncationIsAnErrorAndNeverACrash) {
    const std::vector<std::uint8_t> whole = NrbfWriter::Write(Sample());
    for (std::size_t length = 0; length < whole.size(); ++length) {
        // A separate copy of the cut length, so the bytes behind the cut are not there to be read
        // by mistake.
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + length);
        const auto read = NrbfReader::Read(cut);
        EXPECT_FALSE(read) << "length " << length;
        EXPECT_FALSE(read.Error().empty());
    }
}

TEST(NrbfReader, RefusesAStreamLargerThanAnyRecordUnread) {
    // One byte over the limit of 1048576. The zeros would pass for the first byte of a header, so
    // the exact message shows that the size is checked before the content.
    const std::vector<std::uint8_t> huge(NrbfReader::MaxStreamBytes + 1, 0);
    EXPECT_EQ(NrbfReader::Read(huge).Error(), "stream of 1048577 bytes is too large");
}

} // namespace
