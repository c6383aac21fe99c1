// Finds the T part of a component (T a component class or an interface it implements). The
// answer is the same for every component of one class, so it is worked out once per class
// and kept: lookups such as GetComponent do not walk the class hierarchy again.
#pragma once

#include <cstddef>
#include <limits>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace engine {

class Component;

template <class T> T* ComponentCast(Component* component) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return component;
    } else {
        // Where the T part sits inside a component of a given class (classes never share a
        // type_info, so its address is a safe key).
        constexpr std::ptrdiff_t NotA = std::numeric_limits<std::ptrdiff_t>::min();
        thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
        if (component == nullptr) {
            return nullptr;
        }
        char* const start = reinterpret_cast<char*>(component);
        const auto [known, added] = offsets.try_emplace(&typeid(*component), NotA);
        if (added) {
            if (T* cast = dynamic_cast<T*>(component)) {
                known->second = reinterpret_cast<char*>(cast) - start;
            }
        }
        return known->second == NotA ? nullptr : reinterpret_cast<T*>(start + known->second);
    }
}

} // namespace engine
