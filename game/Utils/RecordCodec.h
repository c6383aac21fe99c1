// Turns a record into the object its file holds and back: one member per field, named after
// the field, in field order, under the record's full type name and the configured module.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/Result.h"
#include "game/Utils/NrbfObject.h"

namespace Utils {

// Maps a record type T to an NrbfObject and back without knowing its fields: T::VisitFields calls
// a lambda with each field's name and a reference to it, and the field's type picks the ToValue or
// FromValue overload. T must supply TypeName, be default-constructible and let VisitFields take
// both const and mutable records. FromObject is strict: type name, module name and the set of
// member names must all match, or it returns an error and no record.
template <class T> class RecordCodec {
  public:
    static std::string FullTypeName() {
        return std::string("Utils.NetworkinManager.NetworkBeans.") + T::TypeName;
    }

    static NrbfObject ToObject(const T& record, const std::string& moduleName) {
        NrbfObject object{FullTypeName(), moduleName, {}};
        T::VisitFields(record, [&](const char* name, const auto& field) {
            object.members.push_back({name, ToValue(field)});
        });
        return object;
    }

    // The record `object` holds, or why it is not a record of type T from `moduleName`.
    static base::Result<T> FromObject(const NrbfObject& object, const std::string& moduleName) {
        if (object.className != FullTypeName()) {
            return base::Failed("holds a " + object.className + ", not a " + FullTypeName());
        }
        if (object.libraryName != moduleName) {
            return base::Failed("was written by module '" + object.libraryName + "', not '" +
                                moduleName + "'");
        }
        // The callback cannot stop VisitFields, so the first error is kept here and later calls
        // return early without touching their fields.
        std::string error;
        T record;
        T::VisitFields(record, [&](const char* name, auto& field) {
            const NrbfObject::Member* member = Find(object, name);
            if (!error.empty()) {
                return;
            }
            if (!member) {
                error = "has no member '" + std::string(name) + "'";
                return;
            }
            if (!FromValue(member->value, field)) {
                error = "member '" + std::string(name) + "' has the wrong type";
            }
        });
        // The visit above showed that every field has a member; this pass checks the reverse, that
        // every member belongs to a field. With fields a and b, an object holding a, b and c gets
        // this far and is refused for c.
        for (const auto& member : object.members) {
            if (error.empty() && !IsField(member.name)) {
                error = "has a member '" + member.name + "' that " + T::TypeName + " does not have";
            }
        }
        if (!error.empty()) {
            return base::Failed(error);
        }
        return record;
    }

  private:
    static NrbfObject::Member::Value ToValue(std::int32_t number) { return number; }
    static NrbfObject::Member::Value ToValue(bool flag) { return flag; }
    // An absent text becomes a default Value and an empty one a string, so the two stay distinct
    // in the file.
    static NrbfObject::Member::Value ToValue(const std::optional<std::string>& text) {
        return text ? NrbfObject::Member::Value(*text) : NrbfObject::Member::Value();
    }

    // The stored alternative must match exactly, with no conversion: a bool member does not fill
    // an int field. On a mismatch `number` keeps its value.
    static bool FromValue(const NrbfObject::Member::Value& value, std::int32_t& number) {
        const auto* found = std::get_if<std::int32_t>(&value);
        if (found) {
            number = *found;
        }
        return found != nullptr;
    }
    static bool FromValue(const NrbfObject::Member::Value& value, bool& flag) {
        const auto* found = std::get_if<bool>(&value);
        if (found) {
            flag = *found;
        }
        return found != nullptr;
    }
    // Accepts a string or the empty alternative. For the latter `text` is left as it was, which in
    // FromObject is the default of a new T.
    static bool FromValue(const NrbfObject::Member::Value& value,
                          std::optional<std::string>& text) {
        if (const auto* found = std::get_if<std::string>(&value)) {
            text = *found;
            return true;
        }
        return std::holds_alternative<std::monostate>(value);
    }

    // VisitFields needs a record to take references from, so a throwaway T is made just to compare
    // names.
    static bool IsField(const std::string& name) {
        bool found = false;
        T record;
        T::VisitFields(record, [&](const char* field, auto&) { found = found || name == field; });
        return found;
    }

    // Returns the first member with that name, or null. The pointer refers into `object` and holds
    // only while its member list is unchanged.
    static const NrbfObject::Member* Find(const NrbfObject& object, const char* name) {
        for (const auto& member : object.members) {
            if (member.name == name) {
                return &member;
            }
        }
        return nullptr;
    }
};

} // namespace Utils
