// Captures the whole screen as the player sees it: into an RGB image, or straight to a PNG.
#pragma once

#include "engine/render/Image.h"

#include <filesystem>

namespace engine {

class ScreenCapture {
  public:
    // The current frame; an empty image (logged) when there is no display.
    static Image CaptureRgb();
    // Creates the folder when needed; false (logged) when nothing could be written.
    static bool CaptureToPng(const std::filesystem::path& path);
};

} // namespace engine
