// zarvo-tool record: prints a record file as JSON, or writes one from JSON, under the
// client settings' pass phrase, salt and module name (--pass and --salt-hex override them).
#include "tools/zarvo-tool/ToolCommand.h"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Utils/ClientSettings.h"
#include "game/Utils/NetworkinManager/NetworkBeans/AuthorizationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/UserInfoBean.h"
#include "game/Utils/RecordCodec.h"
#include "game/Utils/RecordFile.h"

namespace {

using Json = nlohmann::ordered_json;
using Utils::ClientSettings;
using Utils::RecordCodec;
using Utils::NetworkinManager::NetworkBeans::AuthorizationBean;
using Utils::NetworkinManager::NetworkBeans::UserInfoBean;

const char* const Usage = tool::ToolCommand::UsageOf("record");

// Returns the exit status 1, so a caller can report and leave in one statement.
int Fail(const std::string& error) {
    std::fprintf(stderr, "zarvo-tool record: %s\n", error.c_str());
    return 1;
}

// The optionals tell an option that was not given from one given with an empty value.
struct Arguments {
    std::vector<std::string> positional;
    std::optional<std::string> pass;
    std::optional<std::string> saltHex;
};

// Options may stand anywhere: "dump --pass x file" leaves "dump" and "file" as positional. An
// option's value is taken as it is, even if it looks like an option, and a repeated option keeps
// the last value.
base::Result<Arguments> Parse(const std::vector<std::string>& args) {
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool isOption = args[i] == "--pass" || args[i] == "--salt-hex";
        // Checked before either branch steps to the next argument, which would otherwise read past
        // the end.
        if (isOption && i + 1 == args.size()) {
            return base::Failed(args[i] + " needs a value");
        }
        if (args[i] == "--pass") {
            parsed.pass = args[++i];
        } else if (args[i] == "--salt-hex") {
            parsed.saltHex = args[++i];
        } else {
            parsed.positional.push_back(args[i]);
        }
    }
    return parsed;
}

// The settings file has to load even when both overrides are given, because the module name still
// comes from it. The overrides change only the returned settings, not the file.
base::Result<ClientSettings> LoadSettings(const Arguments& args) {
    auto settings = ClientSettings::FromFile(ClientSettings::DefaultFile());
    if (!settings) {
        return settings;
    }
    if (args.pass) {
        settings->recordPass = *args.pass;
    }
    // The parser writes straight into recordSalt. On a failure the settings are dropped, so a
    // half-filled salt goes no further.
    if (args.saltHex && !ClientSettings::ParseSaltHex(*args.saltHex, settings->recordSalt)) {
        return base::Failed("--salt-hex must be 32 hex digits");
    }
    return settings;
}

// The fields of a record as JSON, absent texts as null.
template <class T> Json FieldsOf(const T& record) {
    // The ordered JSON type keeps the keys in the order in which VisitFields names them.
    Json fields = Json::object();
    T::VisitFields(record, [&](const char* name, const auto& field) {
        using Field = std::decay_t<decltype(field)>;
        // Decided at compile time for each field type, since dereferencing would not compile for
        // the plain ones.
        if constexpr (std::is_same_v<Field, std::optional<std::string>>) {
            fields[name] = field ? Json(*field) : Json(nullptr);
        } else {
            fields[name] = field;
        }
    });
    return fields;
}

std::optional<std::int32_t> Int32Of(const Json& value) {
    // Must come first, because is_number_integer is true for unsigned values as well. Read as
    // signed, 18446744073709551615 would turn into -1 and pass the range check; here it is
    // refused, as is 2147483648. Numbers with a fraction part, even 1.0, match neither test.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number <= std::numeric_limits<std::int32_t>::max()
                   ? std::optional<std::int32_t>(static_cast<std::int32_t>(number))
                   : std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        const bool fits = number >= std::numeric_limits<std::int32_t>::min() &&
                          number <= std::numeric_limits<std::int32_t>::max();
        return fits ? std::optional<std::int32_t>(static_cast<std::int32_t>(number)) : std::nullopt;
    }
    return std::nullopt;
}

// Fills a record from JSON fields; every key must name a field of the right kind.
template <class T> base::Result<T> RecordFrom(const Json& fields) {
    // Holds the first problem found; once it is set, the remaining fields are skipped. Later code
    // must not overwrite it.
    std::string error;
    T record;
    T::VisitFields(record, [&](const char* name, auto& field) {
        const auto found = fields.find(name);
        // A key that is absent is no error: the field keeps the value it has in a fresh T.
        if (found == fields.end() || !error.empty()) {
            return;
        }
        using Field = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<Field, std::optional<std::string>>) {
            if (found->is_null()) {
                field.reset();
            } else if (found->is_string()) {
                field = found->template get<std::string>();
            } else {
                error = std::string("field '") + name + "' must be a string or null";
            }
        } else if constexpr (std::is_same_v<Field, bool>) {
            if (found->is_boolean()) {
                field = found->template get<bool>();
            } else {
                error = std::string("field '") + name + "' must be true or false";
            }
        } else {
            if (const auto number = Int32Of(*found)) {
                field = *number;
            } else {
                error = std::string("field '") + name + "' must be a 32-bit whole number";
            }
        }
    });
    // The visit above looks up known names only, so a misspelt key would go unnoticed without this
    // second pass. It visits the fields again just to compare names, and reports an unknown key
    // only if no value was wrong before.
    for (const auto& item : fields.items()) {
        const std::string& key = item.key();
        bool isField = false;
        T::VisitFields(record, [&](const char* name, auto&) { isField = isField || key == name; });
        if (error.empty() && !isField) {
            error = "field '" + key + "' is not a field of " + T::TypeName;
        }
    }
    if (!error.empty()) {
        return base::Failed(error);
    }
    return record;
}

// The result says whether the object is a T, not whether printing worked. When it is true, status
// holds the exit code, also for a T that could not be decoded; when it is false, status is
// untouched and the caller can try the next type.
template <class T>
bool Dump(const Utils::NrbfObject& object, const ClientSettings& settings, int& status) {
    if (object.className != RecordCodec<T>::FullTypeName()) {
        return false;
    }
    const auto record = RecordCodec<T>::FromObject(object, settings.recordModuleName);
    if (!record) {
        status = Fail("the file " + record.Error());
        return true;
    }
    // Each inner pair starts with a string, so the braces build a JSON object rather than an
    // array. WriteFile accepts this same shape.
    const Json out = {{"type", T::TypeName}, {"fields", FieldsOf(*record)}};
    std::printf("%s\n", out.dump().c_str());
    status = 0;
    return true;
}

int DumpFile(const std::string& file, const ClientSettings& settings) {
    const auto read = Utils::RecordFile::Read(file, settings);
    if (!read) {
        return Fail(read.IsMissing() ? file + ": no such file" : read.Error());
    }
    int status = 1;
    // The second type is tried only if the first does not match, so at most one of them prints and
    // sets status.
    if (!Dump<UserInfoBean>(*read, settings, status) &&
        !Dump<AuthorizationBean>(*read, settings, status)) {
        return Fail(file + ": holds a " + read->className + ", which is no record type");
    }
    return status;
}

// Same contract as Dump: false means only that the type has another name, while status tells how
// the writing went.
template <class T>
bool Write(const std::string& type, const Json& fields, const std::string& file,
           const ClientSettings& settings, int& status) {
    if (type != T::TypeName) {
        return false;
    }
    // The fields are checked in full before the file is touched, so bad input leaves an existing
    // file as it was.
    const auto record = RecordFrom<T>(fields);
    if (!record) {
        status = Fail(record.Error());
        return true;
    }
    const auto written = Utils::RecordFile::Write(
        file, RecordCodec<T>::ToObject(*record, settings.recordModuleName), settings);
    status = written ? 0 : Fail(written.Error());
    return true;
}

int WriteFile(const std::string& type, const std::string& file, const ClientSettings& settings) {
    const std::string text{std::istreambuf_iterator<char>(std::cin),
                           std::istreambuf_iterator<char>()};
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so fails the test below.
    const Json input = Json::parse(text, nullptr, false);
    if (!input.is_object() || !input.contains("fields") || !input["fields"].is_object()) {
        return Fail("standard input must be a JSON object {\"type\": ..., \"fields\": {...}}");
    }
    // The "type" key may be left out. If present it must equal the argument, so a dump of one
    // record type cannot be written as another; a value that is not a string is refused too.
    if (input.contains("type") && input["type"] != type) {
        return Fail("standard input holds a record of another type than " + type);
    }
    int status = 1;
    if (!Write<UserInfoBean>(type, input["fields"], file, settings, status) &&
        !Write<AuthorizationBean>(type, input["fields"], file, settings, status)) {
        return Fail("unknown record type '" + type + "' (UserInfoBean or AuthorizationBean)");
    }
    return status;
}

// Exit status is 2 for wrong usage and 1 for other failures.
int Run(const std::vector<std::string>& args) {
    const auto parsed = Parse(args);
    if (!parsed) {
        return Fail(parsed.Error());
    }
    const auto& positional = parsed->positional;
    // The exact counts make the positions used at the end valid: "dump" takes a file, "write" a
    // type and then a file.
    const bool dump = positional.size() == 2 && positional[0] == "dump";
    const bool write = positional.size() == 3 && positional[0] == "write";
    if (!dump && !write) {
        std::fprintf(stderr, "usage: zarvo-tool %s\n", Usage);
        return 2;
    }
    // Loaded only once the command line is known to fit, so a usage mistake is reported without
    // needing the settings file.
    const auto settings = LoadSettings(*parsed);
    if (!settings) {
        return Fail(settings.Error());
    }
    return dump ? DumpFile(positional[1], *settings)
                : WriteFile(positional[1], positional[2], *settings);
}

const tool::ToolCommand::Registrar registrar("record", Run);

} // namespace
