// JSON encoding and decoding of the wire records. Encoding writes every field in order,
// absent texts as "" and absent nested records as null, without white space. Decoding
// matches keys exactly, ignores unknown keys, keeps defaults for missing or null keys and
// turns anything that is not an object of the expected shape into a failed result.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace Utils::NetworkinManager::NetworkBeans {

class BeanJson {
  public:
    // Bodies longer than this are refused without parsing.
    static constexpr std::size_t MaxBodyBytes = 1 << 20;

    // Defined for every record of this folder.
    template <class T> static std::string Encode(const T& bean);
    template <class T> static base::Result<T> Decode(std::string_view body);
};

} // namespace Utils::NetworkinManager::NetworkBeans
