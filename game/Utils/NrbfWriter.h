// Writes one object as a complete serialised object stream: header, library record, class
// record with member names and types, member values, end record. Only an object whose texts
// are all valid UTF-8 can be read back, so callers ask Refusal() first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/Utils/NrbfObject.h"

namespace Utils {

class NrbfWriter {
  public:
    static std::vector<std::uint8_t> Write(const NrbfObject& object);
    // Why `object` cannot be written so that it reads back (a text that is not valid UTF-8),
    // or nothing when it can.
    static std::optional<std::string> Refusal(const NrbfObject& object);
};

} // namespace Utils
