// Finds the T part of a component (T a component class or an interface it implements). The
// answer is the same for every component of one class, so it is worked out once per class
// and kept: lookups such as GetComponent do not walk the class hierarchy again.
#pragma once

#include "engine/scene/Component.h"

#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

namespace engine {

template <class T> T* ComponentCast(Component* component) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return component;
    } else {
        // Where the T part sits inside a component, by the component's class index.
        constexpr std::ptrdiff_t Unknown = std::numeric_limits<std::ptrdiff_t>::max();
        constexpr std::ptrdiff_t NotA = std::numeric_limits<std::ptrdiff_t>::min();
        thread_local std::vector<std::ptrdiff_t> offsets;
        if (component == nullptr) {
            return nullptr;
        }
        const std::uint32_t index = component->ClassIndex();
        if (index >= offsets.size()) {
            offsets.resize(index + 1, Unknown);
        }
        char* const start = reinterpret_cast<char*>(component);
        std::ptrdiff_t& offset = offsets[index];
        if (offset == Unknown) {
            T* cast = dynamic_cast<T*>(component);
            offset = cast != nullptr ? reinterpret_cast<char*>(cast) - start : NotA;
        }
        return offset == NotA ? nullptr : reinterpret_cast<T*>(start + offset);
    }
}

} // namespace engine
