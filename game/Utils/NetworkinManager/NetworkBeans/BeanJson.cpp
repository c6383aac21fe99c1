#include "game/Utils/NetworkinManager/NetworkBeans/BeanJson.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Utils/NetworkinManager/NetworkBeans/AuthorizationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/EndGameBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/LeaderboardResponse.h"
#include "game/Utils/NetworkinManager/NetworkBeans/RegistrationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/ResponseBean.h"

namespace Utils::NetworkinManager::NetworkBeans {

namespace {

using Ordered = nlohmann::ordered_json;
using Json = nlohmann::json;

template <class T> Ordered ToObject(const T& bean);

// Fills one JSON object from a record, field by field.
struct Writer {
    Ordered& object;

    void operator()(const char* key, std::int32_t value) { object[key] = value; }
    void operator()(const char* key, bool value) { object[key] = value; }
    // An optional number is left out while absent.
    void operator()(const char* key, const std::optional<std::int32_t>& number) {
        if (number) {
            object[key] = *number;
        }
    }
    void operator()(const char* key, const std::optional<std::string>& text) {
        object[key] = text.value_or("");
    }
    template <class T> void operator()(const char* key, const std::optional<T>& nested) {
        object[key] = nested ? ToObject(*nested) : Ordered(nullptr);
    }
    template <class T> void operator()(const char* key, const std::optional<std::vector<T>>& list) {
        if (!list) {
            object[key] = nullptr;
            return;
        }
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

template <class T>
bool FromObject(const Json& object, const std::string& path, T& bean, std::string& error);

// Reads the fields of one record from a JSON object; stops at the first field of the wrong
// kind and leaves its reason in `error`.
struct Reader {
    const Json& object;
    const std::string& path;
    std::string& error;

    std::string Where(const char* key) const { return path.empty() ? key : path + "." + key; }

    // The value under `key`, or null when the key is missing, null, or an earlier field failed.
    const Json* Find(const char* key) const {
        if (!error.empty()) {
            return nullptr;
        }
        const auto found = object.find(key);
        return found == object.end() || found->is_null() ? nullptr : &*found;
    }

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
        std::vector<T> items;
        items.reserve(found->size());
        for (std::size_t i = 0; i < found->size(); ++i) {
            const Json& item = (*found)[i];
            const std::string where = Where(key) + "[" + std::to_string(i) + "]";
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

// nlohmann's messages start with "[json.exception.parse_error.101] "; the tag helps nobody.
std::string WithoutTag(const char* what) {
    std::string text = what;
    const auto end = text.find("] ");
    return text.rfind("[json.exception", 0) == 0 && end != std::string::npos ? text.substr(end + 2)
                                                                             : text;
}

} // namespace

template <class T> std::string BeanJson::Encode(const T& bean) {
    // Texts typed by a user may hold broken UTF-8; replace it rather than fail the request.
    return ToObject(bean).dump(-1, ' ', false, Ordered::error_handler_t::replace);
}

template <class T> base::Result<T> BeanJson::Decode(std::string_view body) {
    const std::string name = std::string(T::TypeName) + ": ";
    if (body.size() > MaxBodyBytes) {
        return base::Failed(name + "body too large (" + std::to_string(body.size()) + " bytes)");
    }
    Json root;
    try {
        root = Json::parse(body.begin(), body.end());
    } catch (const Json::exception& e) {
        return base::Failed(name + "body is not valid JSON: " + WithoutTag(e.what()));
    }
    if (!root.is_object()) {
        return base::Failed(name + "body must be a JSON object, got " + root.type_name());
    }
    T bean;
    if (std::string error; !FromObject(root, "", bean, error)) {
        return base::Failed(name + error);
    }
    return bean;
}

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
