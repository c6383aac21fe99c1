// Renders every sprite of one art folder onto a single PNG (a contact sheet), each labelled
// with its file name, so the art can be reviewed at a glance. Backdrops are shown tiled
// two by two and bottom decorations side by side, which makes a bad seam visible.
#pragma once

#include "base/Result.h"

#include <filesystem>
#include <string>

namespace tool {

class ArtSheet {
  public:
    // Fails when the folder has no SVG files, a file does not load or the PNG cannot be
    // written.
    static base::Result<void> Render(const std::filesystem::path& folder,
                                     const std::filesystem::path& png);
};

} // namespace tool
