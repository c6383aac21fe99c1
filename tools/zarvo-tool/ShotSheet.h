// Lays screenshots out in a grid on one PNG, each scaled to the same height (keeping its
// shape) and captioned with its file name: every screen at every screen shape at a glance.
#pragma once

#include "base/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tool {

class ShotSheet {
  public:
    static constexpr int CellHeight = 360;

    // `shots` row by row, `columns` to a row. Fails when a file does not load or the PNG
    // cannot be written.
    static base::Result<void> Render(const std::vector<std::filesystem::path>& shots, int columns,
                                     const std::filesystem::path& png);
};

} // namespace tool
