// Reads the root object of a serialised object stream, in any form a conforming writer may
// produce for members that are 32-bit integers, flags or texts: string, null and reference
// records, runs of nulls, class records with or without member types and class records
// that reuse earlier metadata. Built for hostile input: every length, count and id is
// checked against the bytes that are there, nothing recurses, and anything malformed gives
// a one-line reason instead of an object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/Result.h"
#include "game/Utils/NrbfObject.h"

namespace Utils {

class NrbfReader {
  public:
    // Streams longer than this are refused unread.
    static constexpr std::size_t MaxStreamBytes = 1 << 20;

    static base::Result<NrbfObject> Read(std::span<const std::uint8_t> bytes);
};

} // namespace Utils
