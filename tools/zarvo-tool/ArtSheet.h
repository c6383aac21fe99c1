// Renders every sprite of one art folder onto a single PNG (a contact sheet), each labelled
// with its file name, so the art can be reviewed at a glance. Backdrops are shown tiled
// two by two and bottom decorations side by side, which makes a bad seam visible.
#pragma once

#include <filesystem>
#include <string>

namespace tool {

class ArtSheet {
  public:
    // Returns false with `error` set when the folder has no SVG files, a file does not load
    // or the PNG cannot be written.
    static bool Render(const std::filesystem::path& folder, const std::filesystem::path& png,
                       std::string& error);
};

} // namespace tool
