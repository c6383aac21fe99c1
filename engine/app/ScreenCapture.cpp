/*
 * Turns what the current host shows into an image or a PNG file. Saving goes through the same
 * capture, so a missing host arrives there as an empty image and ends the save before a folder is
 * made.
 */
#include "engine/app/ScreenCapture.h"

#include "engine/app/Host.h"
#include "engine/core/Log.h"

#include <system_error>

namespace engine {

Image ScreenCapture::CaptureRgb() {
    Host* host = Host::Current();
    if (host == nullptr) {
        Log::Error("ScreenCapture: there is no display to capture");
        return {};
    }
    return host->Capture();
}

bool ScreenCapture::CaptureToPng(const std::filesystem::path& path) {
    const Image image = CaptureRgb();
    if (image.IsEmpty()) {
        return false;
    }
    if (path.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
    }
    return image.SavePng(path);
}

} // namespace engine
