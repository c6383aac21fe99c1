/*
 * Turns wire records into JSON text and back, driven by each record's VisitFields, which hands its
 * fields one by one to a visitor. Encode runs TextWriter first and falls back to ToObject and the
 * library's dump() when a text holds broken UTF-8. Decode tries FlatObject with FlatReader on
 * plain one-level bodies and passes what they cannot take to Json::parse and Reader, which give
 * the record or the error message. Each direct path has to agree with its library path, so a
 * change in how a field is written or read belongs in both.
 */
#include "game/Utils/NetworkinManager/NetworkBeans/BeanJson.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/Utf8Sequence.h"

#include "game/Utils/NetworkinManager/NetworkBeans/AuthorizationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/EndGameBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/LeaderboardResponse.h"
#include "game/Utils/NetworkinManager/NetworkBeans/RegistrationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/ResponseBean.h"

namespace Utils::NetworkinManager::NetworkBeans {

namespace {

using Ordered = nlohmann::ordered_json;
using Json = nlohmann::json;

// Declared ahead because Writer calls it for nested records, while its own body needs Writer to be
// complete.
template <class T> Ordered ToObject(const T& bean);

// Fills one JSON object from a record, field by field.
struct Writer {
    // Borrowed from ToObject. The ordered kind of object keeps keys in the order they were added,
    // so the output follows VisitFields.
    Ordered& object;

    void operator()(const char* key, std::int32_t value) { object[key] = value; }
    // Without this overload a flag would convert to the 32-bit one and come out as 1 or 0.
    void operator()(const char* key, bool value) { object[key] = value; }
    // An optional number is left out while absent.
    void operator()(const char* key, const std::optional<std::int32_t>& number) {
        if (number) {
            object[key] = *number;
        }
    }
    // Absent and empty texts look the same on the wire, so an absent text that is encoded and
    // decoded comes back as a present, empty one.
    void operator()(const char* key, const std::optional<std::string>& text) {
        object[key] = text.value_or("");
    }
    // Takes nested records only: the plain overloads win for optional numbers and texts, and the
    // more specialised one below wins for lists.
    template <class T> void operator()(const char* key, const std::optional<T>& nested) {
        object[key] = nested ? ToObject(*nested) : Ordered(nullptr);
    }
    template <class T> void operator()(const char* key, const std::optional<std::vector<T>>& list) {
        if (!list) {
            object[key] = nullptr;
            return;
        }
        // Made an array explicitly, since a default value is null and an empty list would then be
        // written as null instead of [].
        Ordered array = Ordered::array();
        for (const T& item : *list) {
            array.push_back(ToObject(item));
        }
        object[key] = std::move(array);
    }
};

template <class T> Ordered ToObject(const T& bean) {
    Ordered object = Ordered::object();
    T::VisitFields(bean, Writer{object});
    return object;
}

// Writes a record's JSON straight into text, byte for byte as nlohmann's dump() of ToObject
// writes it, without building the object first. A text that is not well-formed UTF-8 stops
// it (`wellFormed` turns false): dump() replaces what is broken.
struct TextWriter {
    // The output and the flag below are shared with the writers of nested records, which append to
    // the same text.
    std::string& out;
    bool& wellFormed;
    // Each Object call makes a new writer, so a nested record starts without a comma. ResponseBean
    // passes its own visitor on to the head by reference, so `data` still gets its comma after
    // `message`.
    bool first = true;

    // The comma goes before a key, not after a value, so an omitted optional number leaves no
    // stray comma: id 1 and lives 2 give "id":1,"lives":2.
    void Key(const char* key) {
        out += first ? "\"" : ",\"";
        first = false;
        out += key; // the records' own field names, which need no escapes
        out += "\":";
    }
    void Number(std::int32_t value) {
        // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
        // room and its error code needs no check.
        char digits[12];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out.append(digits, end);
    }
    void Text(std::string_view text) {
        out += '"';
        for (std::size_t i = 0; i < text.size();) {
            const char c = text[i];
            // Plain char may be signed, which would make bytes from 0x80 up negative and break the
            // comparisons below.
            const auto code = static_cast<unsigned char>(c);
            if (code >= 0x80) {
                // A whole multi-byte sequence is copied unescaped, as dump() does when it is not
                // asked for ASCII only. A length of 0 counts as broken; the text is then left
                // without its closing quote, which does no harm because Encode discards the
                // output.
                const std::size_t length = base::Utf8Sequence::At(text, i).length;
                if (length == 0) {
                    wellFormed = false;
                    return;
                }
                out.append(text.substr(i, length));
                i += length;
                continue;
            }
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (code < 0x20) {
                    static constexpr char Hex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += Hex[code >> 4];
                    out += Hex[code & 0xF];
                } else {
                    out += c;
                }
            }
            ++i;
        }
        out += '"';
    }
    template <class T> void Object(const T& bean) {
        out += '{';
        T::VisitFields(bean, TextWriter{out, wellFormed});
        out += '}';
    }

    void operator()(const char* key, std::int32_t value) {
        Key(key);
        Number(value);
    }
    void operator()(const char* key, bool value) {
        Key(key);
        out += value ? "true" : "false";
    }
    // Tests for a value before writing the key, so an absent number leaves both the output and
    // `first` untouched.
    void operator()(const char* key, const std::optional<std::int32_t>& number) {
        if (number) {
            (*this)(key, *number);
        }
    }
    void operator()(const char* key, const std::optional<std::string>& text) {
        Key(key);
        Text(text ? std::string_view(*text) : std::string_view());
    }
    template <class T> void operator()(const char* key, const std::optional<T>& nested) {
        Key(key);
        if (nested) {
            Object(*nested);
        } else {
            out += "null";
        }
    }
    template <class T> void operator()(const char* key, const std::optional<std::vector<T>>& list) {
        Key(key);
        if (!list) {
            out += "null";
            return;
        }
        // List items have no keys, so the commas between them are placed here and not by Key.
        out += '[';
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            Object((*list)[i]);
        }
        out += ']';
    }
};

template <class T>
bool FromObject(const Json& object, const std::string& path, T& bean, std::string& error);

// Reads the fields of one record from a JSON object; stops at the first field of the wrong
// kind and leaves its reason in `error`.
struct Reader {
    const Json& object;
    // Where this object sits in the body, for error messages; empty for the outermost record.
    const std::string& path;
    // Shared by the readers of all nested records. Empty means no failure so far, so it also
    // serves as the stop signal that Find checks.
    std::string& error;

    // With path "data.leaderboard[2]" and key "iPoints" this gives "data.leaderboard[2].iPoints";
    // at the top level it is the key alone.
    std::string Where(const char* key) const { return path.empty() ? key : path + "." + key; }

    // The value under `key`, or null when the key is missing, null, or an earlier field failed.
    const Json* Find(const char* key) const {
        if (!error.empty()) {
            return nullptr;
        }
        const auto found = object.find(key);
        return found == object.end() || found->is_null() ? nullptr : &*found;
    }

    // Setting `error` is what ends the reading: the visit still calls the remaining fields, but
    // Find returns null for each of them.
    bool Fail(const char* key, const char* expected) {
        error = "field '" + Where(key) + "' must be " + expected;
        return false;
    }

    void operator()(const char* key, std::int32_t& value) {
        const Json* found = Find(key);
        if (!found) {
            return;
        }
        constexpr auto low = std::numeric_limits<std::int32_t>::min();
        constexpr auto high = std::numeric_limits<std::int32_t>::max();
        // The library stores non-negative literals as unsigned and also reports them as integers,
        // so this test has to come first. Read as signed, 18446744073709551615 would turn into -1
        // and pass the range check. A value such as 3000000000 fails the comparison and falls
        // through to Fail, as does a fraction such as 1.0.
        if (found->is_number_unsigned()) {
            const auto number = found->get<std::uint64_t>();
            if (number <= static_cast<std::uint64_t>(high)) {
                value = static_cast<std::int32_t>(number);
                return;
            }
        } else if (found->is_number_integer()) {
            const auto number = found->get<std::int64_t>();
            if (number >= low && number <= high) {
                value = static_cast<std::int32_t>(number);
                return;
            }
        }
        Fail(key, "a whole number in the 32-bit range");
    }
    void operator()(const char* key, std::optional<std::int32_t>& number) {
        // Separates a missing or null key, which leaves the number as it was, from a value that
        // the plain overload must check.
        if (Find(key) == nullptr) {
            return;
        }
        std::int32_t value = 0;
        (*this)(key, value);
        if (error.empty()) {
            number = value;
        }
    }
    void operator()(const char* key, bool& value) {
        const Json* found = Find(key);
        if (found && !found->is_boolean()) {
            Fail(key, "true or false");
        } else if (found) {
            value = found->get<bool>();
        }
    }
    void operator()(const char* key, std::optional<std::string>& text) {
        const Json* found = Find(key);
        if (found && !found->is_string()) {
            Fail(key, "a string");
        } else if (found) {
            text = found->get<std::string>();
        }
    }
    template <class T> void operator()(const char* key, std::optional<T>& nested) {
        const Json* found = Find(key);
        if (!found) {
            return;
        }
        if (!found->is_object()) {
            Fail(key, "an object");
            return;
        }
        // Filled apart and moved in only on success, so a failure inside it leaves the field as it
        // was. The path passed along is a temporary that lasts for the whole call, which is as
        // long as the nested Reader refers to it.
        T bean;
        if (FromObject(*found, Where(key), bean, error)) {
            nested = std::move(bean);
        }
    }
    template <class T> void operator()(const char* key, std::optional<std::vector<T>>& list) {
        const Json* found = Find(key);
        if (!found) {
            return;
        }
        if (!found->is_array()) {
            Fail(key, "an array");
            return;
        }
        // Collected apart, so one bad entry leaves the whole field unset instead of half filled.
        std::vector<T> items;
        items.reserve(found->size());
        for (std::size_t i = 0; i < found->size(); ++i) {
            const Json& item = (*found)[i];
            const std::string where = Where(key) + "[" + std::to_string(i) + "]";
            // A null entry fails here, unlike a null field, which is simply skipped.
            if (!item.is_object()) {
                error = "field '" + where + "' must be an object";
                return;
            }
            T bean;
            if (!FromObject(item, where, bean, error)) {
                return;
            }
            items.push_back(std::move(bean));
        }
        list = std::move(items);
    }
};

template <class T>
bool FromObject(const Json& object, const std::string& path, T& bean, std::string& error) {
    T::VisitFields(bean, Reader{object, path, error});
    return error.empty();
}

// A request's body as the game sends it: one object of texts, numbers, flags and nulls. Read
// straight from the text; anything else, and anything that could be an error, is left to the
// JSON library, so what is accepted and every message stay the library's.
class FlatObject {
  public:
    struct Value {
        // Null is the starting kind, so ReadValue has nothing to set for the word null.
        enum class Kind { Null, Flag, Number, Text } kind = Kind::Null;
        bool flag = false;
        std::int64_t number = 0;
        // Points into the body, as the keys do, so a FlatObject must not outlive the text it was
        // read from.
        std::string_view text;
    };

    // The object, or nothing when the body is not that plain.
    static std::optional<FlatObject> Read(std::string_view body) {
        FlatObject object;
        object.m_Body = body;
        if (!object.Parse()) {
            return std::nullopt;
        }
        return object;
    }

    const Value* Find(std::string_view key) const {
        for (std::size_t i = 0; i < m_Count; ++i) {
            if (m_Keys[i] == key) {
                return &m_Values[i];
            }
        }
        return nullptr;
    }

  private:
    // A body with more fields goes to the JSON library instead; it is not refused.
    static constexpr std::size_t MaxFields = 16;
    static constexpr std::size_t MaxDigits = 18; // fits in 64 bits

    bool Parse() {
        if (!Take('{')) {
            return false;
        }
        if (!Take('}')) {
            do {
                std::string_view key;
                Value value;
                // The order matters: the count is checked before anything is stored, which keeps
                // the writes below inside the arrays, and the key must be read before it is looked
                // up. A repeated key ends the attempt, leaving the library to decide which value
                // counts. So does a comma before the closing brace, because Text then finds no
                // quote.
                if (m_Count == MaxFields || !Text(key) || Find(key) || !Take(':') ||
                    !ReadValue(value)) {
                    return false;
                }
                m_Keys[m_Count] = key;
                m_Values[m_Count++] = value;
            } while (Take(','));
            if (!Take('}')) {
                return false;
            }
        }
        // Only white space may follow the object; anything more makes the attempt fail.
        SkipSpace();
        return m_At == m_Body.size();
    }

    void SkipSpace() {
        while (m_At < m_Body.size() && (m_Body[m_At] == ' ' || m_Body[m_At] == '\t' ||
                                        m_Body[m_At] == '\n' || m_Body[m_At] == '\r')) {
            ++m_At;
        }
    }
    // Skips white space first, so callers need not do so between tokens. That white space stays
    // consumed even when the character does not match.
    bool Take(char c) {
        SkipSpace();
        if (m_At < m_Body.size() && m_Body[m_At] == c) {
            ++m_At;
            return true;
        }
        return false;
    }
    bool TakeWord(std::string_view word) {
        // The slice is cut short at the end of the body, so a truncated "tru" compares unequal. In
        // "trueish" the word matches, and Parse then fails for want of a comma or brace.
        if (m_Body.substr(m_At, word.size()) != word) {
            return false;
        }
        m_At += word.size();
        return true;
    }

    // A text without escapes, control characters or broken UTF-8.
    bool Text(std::string_view& text) {
        if (!Take('"')) {
            return false;
        }
        const std::size_t start = m_At;
        while (m_At < m_Body.size() && m_Body[m_At] != '"') {
            const auto code = static_cast<unsigned char>(m_Body[m_At]);
            const std::size_t length = base::Utf8Sequence::At(m_Body, m_At).length;
            // An escape has to be rewritten, which a view into the body cannot express, so such a
            // text is left to the library.
            if (code < 0x20 || code == '\\' || length == 0) {
                return false;
            }
            m_At += length;
        }
        if (m_At == m_Body.size()) {
            return false;
        }
        text = m_Body.substr(start, m_At - start);
        ++m_At;
        return true;
    }

    // A whole number: no fraction, no exponent, no leading zero.
    bool Number(std::int64_t& number) {
        const bool negative = m_At < m_Body.size() && m_Body[m_At] == '-';
        m_At += negative ? 1 : 0;
        const std::size_t start = m_At;
        while (m_At < m_Body.size() && m_Body[m_At] >= '0' && m_Body[m_At] <= '9') {
            ++m_At;
        }
        const std::size_t digits = m_At - start;
        // Refuses a lone minus sign, leading zeros as in "007", and anything longer than 18
        // digits, which keeps the sum below from overflowing.
        if (digits == 0 || digits > MaxDigits || (digits > 1 && m_Body[start] == '0')) {
            return false;
        }
        if (m_At < m_Body.size() &&
            (m_Body[m_At] == '.' || m_Body[m_At] == 'e' || m_Body[m_At] == 'E')) {
            return false;
        }
        number = 0;
        // For "-42" the loop starts after the sign: 0 * 10 + 4 = 4, then 4 * 10 + 2 = 42, negated
        // afterwards to -42.
        for (std::size_t i = start; i < m_At; ++i) {
            number = number * 10 + (m_Body[i] - '0');
        }
        number = negative ? -number : number;
        return true;
    }

    bool ReadValue(Value& value) {
        SkipSpace();
        if (m_At == m_Body.size()) {
            return false;
        }
        // The first byte settles the kind. Nested objects and arrays land in the default case,
        // where Number finds no digit and fails, so bodies that hold them go to the library.
        switch (m_Body[m_At]) {
        case '"':
            value.kind = Value::Kind::Text;
            return Text(value.text);
        case 't':
            value.kind = Value::Kind::Flag;
            value.flag = true;
            return TakeWord("true");
        case 'f':
            value.kind = Value::Kind::Flag;
            return TakeWord("false");
        case 'n':
            return TakeWord("null");
        default:
            value.kind = Value::Kind::Number;
            return Number(value.number);
        }
    }

    std::string_view m_Body;
    // Index of the next unread byte; it only moves forward.
    std::size_t m_At = 0;
    std::array<std::string_view, MaxFields> m_Keys{};
    std::array<Value, MaxFields> m_Values{};
    // Only the first m_Count entries of both arrays are filled, and a key and its value share an
    // index.
    std::size_t m_Count = 0;
};

// Fills a record from a FlatObject where every field is of its kind; on any other value it
// stops (`usable` turns false) and the JSON library's reader gives the record or the error.
struct FlatReader {
    const FlatObject& object;
    // Owned by Decode. Once false it stays false, because Find then returns null and the
    // overloads, which assign to it, are not reached again.
    bool& usable;

    using Kind = FlatObject::Value::Kind;

    // Missing, null and already stopped all look alike to the overloads: the field keeps its
    // default.
    const FlatObject::Value* Find(const char* key) const {
        const FlatObject::Value* found = usable ? object.Find(key) : nullptr;
        return found && found->kind != Kind::Null ? found : nullptr;
    }

    void operator()(const char* key, std::int32_t& value) {
        if (const auto* found = Find(key)) {
            usable = found->kind == Kind::Number &&
                     found->number >= std::numeric_limits<std::int32_t>::min() &&
                     found->number <= std::numeric_limits<std::int32_t>::max();
            value = usable ? static_cast<std::int32_t>(found->number) : value;
        }
    }
    void operator()(const char* key, std::optional<std::int32_t>& number) {
        if (Find(key)) {
            std::int32_t value = 0;
            (*this)(key, value);
            // Also runs after a failed conversion, storing 0; Decode throws the whole record away
            // in that case.
            number = value;
        }
    }
    void operator()(const char* key, bool& value) {
        if (const auto* found = Find(key)) {
            usable = found->kind == Kind::Flag;
            value = found->flag;
        }
    }
    void operator()(const char* key, std::optional<std::string>& text) {
        if (const auto* found = Find(key)) {
            usable = found->kind == Kind::Text;
            // Copied, because the record may outlive the body that the view points into.
            text = std::string(found->text);
        }
    }
    // A nested record or list is never a plain value.
    template <class T> void operator()(const char* key, T&) {
        // A missing or null key keeps the field absent and this path usable. Any other value, even
        // a plain number, goes to the Reader for its "must be an object" or "must be an array"
        // message.
        if (Find(key)) {
            usable = false;
        }
    }
};

// nlohmann's messages start with "[json.exception.parse_error.101] "; the tag helps nobody.
std::string WithoutTag(const char* what) {
    std::string text = what;
    // Cuts after the first "] ", so "[json.exception.parse_error.101] parse error" becomes "parse
    // error". A message that does not start with the tag is returned unchanged.
    const auto end = text.find("] ");
    return text.rfind("[json.exception", 0) == 0 && end != std::string::npos ? text.substr(end + 2)
                                                                             : text;
}

} // namespace

template <class T> std::string BeanJson::Encode(const T& bean) {
    std::string text;
    text.reserve(256);
    bool wellFormed = true;
    TextWriter{text, wellFormed}.Object(bean);
    // On broken UTF-8 the half-written text is dropped and the record is written again by the
    // library. There -1 asks for output without white space, to match TextWriter, and `replace`
    // puts U+FFFD in place of bad bytes where the default would throw.
    if (wellFormed) {
        return text;
    }
    // Texts typed by a user may hold broken UTF-8; replace it rather than fail the request.
    return ToObject(bean).dump(-1, ' ', false, Ordered::error_handler_t::replace);
}

template <class T> base::Result<T> BeanJson::Decode(std::string_view body) {
    const std::string name = std::string(T::TypeName) + ": ";
    // Checked before any parsing: 1048576 bytes still pass, 1048577 do not.
    if (body.size() > MaxBodyBytes) {
        return base::Failed(name + "body too large (" + std::to_string(body.size()) + " bytes)");
    }
    // This path never reports an error itself. If the body is not plain or a field does not fit,
    // its partly filled bean goes out of scope and the code below starts again with a fresh one.
    if (const auto flat = FlatObject::Read(body)) {
        T bean;
        bool usable = true;
        T::VisitFields(bean, FlatReader{*flat, usable});
        if (usable) {
            return bean;
        }
    }
    Json root;
    // The parser throws on malformed text, an empty body included; the catch turns that into a
    // failed result.
    try {
        root = Json::parse(body.begin(), body.end());
    } catch (const Json::exception& e) {
        return base::Failed(name + "body is not valid JSON: " + WithoutTag(e.what()));
    }
    // Valid JSON can still be a list or a bare value: [] gives "body must be a JSON object, got
    // array".
    if (!root.is_object()) {
        return base::Failed(name + "body must be a JSON object, got " + root.type_name());
    }
    T bean;
    // The message names record and field, for example "DataBean: field 'user.id' must be a whole
    // number in the 32-bit range".
    if (std::string error; !FromObject(root, "", bean, error)) {
        return base::Failed(name + error);
    }
    return bean;
}

// The header only declares the two templates, so their code exists just for the records listed
// below. Using another record elsewhere compiles but fails to link until it gets a line here.
#define ZARVO_BEAN_JSON(T)                                                                         \
    template std::string BeanJson::Encode<T>(const T&);                                            \
    template base::Result<T> BeanJson::Decode<T>(std::string_view);

ZARVO_BEAN_JSON(AuthorizationBean)
ZARVO_BEAN_JSON(EndGameBean)
ZARVO_BEAN_JSON(RegistrationBean)
ZARVO_BEAN_JSON(ResponseHead)
ZARVO_BEAN_JSON(ResponseBean)
ZARVO_BEAN_JSON(DataBean)
ZARVO_BEAN_JSON(UserInfoBean)
ZARVO_BEAN_JSON(ScoresBean)
ZARVO_BEAN_JSON(LeaderboardResponse)
ZARVO_BEAN_JSON(LeaderboardRespData)
ZARVO_BEAN_JSON(LeaderboardData)

#undef ZARVO_BEAN_JSON

} // namespace Utils::NetworkinManager::NetworkBeans
