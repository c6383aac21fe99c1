// Writes one object as a complete serialised object stream: header, library record, class
// record with member names and types, member values, end record.
#pragma once

#include <cstdint>
#include <vector>

#include "game/Utils/NrbfObject.h"

namespace Utils {

class NrbfWriter {
  public:
    static std::vector<std::uint8_t> Write(const NrbfObject& object);
};

} // namespace Utils
