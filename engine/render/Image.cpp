/*
 * Keeps pixels as tightly packed RGB bytes, three to a pixel with no padding between rows, and
 * moves them to and from files through SDL surfaces. Saving lends the buffer to a surface, while
 * loading converts whatever format was read to RGB24 and copies it in.
 */
#include "engine/render/Image.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cassert>
#include <cstring>
#include <memory>

namespace engine {
namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

} // namespace

// Starts black. Widening before multiplying keeps a large size from overflowing int: 30000 x 30000
// x 3 is 2.7 billion.
Image::Image(int width, int height)
    : m_Width(width), m_Height(height), m_Pixels(static_cast<size_t>(width) * height * 3, 0) {}

Image::Rgb Image::Pixel(int x, int y) const {
    assert(x >= 0 && x < m_Width && y >= 0 && y < m_Height);
    // In an image 540 wide, pixel (2, 1) starts at byte (540 + 2) * 3 = 1626.
    const std::uint8_t* p = &m_Pixels[(static_cast<size_t>(y) * m_Width + x) * 3];
    return {p[0], p[1], p[2]};
}

bool Image::SavePng(const std::filesystem::path& path) const {
    if (IsEmpty()) {
        Log::Error("Image: nothing to save to " + path.string());
        return false;
    }
    // The surface borrows the pixels and does not free them. SDL asks for a non-const pointer, but
    // saving only reads.
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(m_Pixels.data()), m_Width,
                                           m_Height, 24, m_Width * 3, SDL_PIXELFORMAT_RGB24));
    if (!surface || IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        Log::Error("Image: cannot save " + path.string() + ": " + SDL_GetError());
        return false;
    }
    return true;
}

Image Image::LoadFile(const std::filesystem::path& path) {
    SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        return {};
    }
    SurfacePtr rgb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0));
    if (!rgb) {
        return {};
    }
    Image image(rgb->w, rgb->h);
    // Copied row by row because SDL may pad its rows: 5 pixels take 15 bytes, while the pitch can
    // be 16.
    for (int y = 0; y < rgb->h; ++y) {
        std::memcpy(image.Data() + static_cast<size_t>(y) * rgb->w * 3,
                    static_cast<const std::uint8_t*>(rgb->pixels) +
                        static_cast<size_t>(y) * rgb->pitch,
                    static_cast<size_t>(rgb->w) * 3);
    }
    return image;
}

} // namespace engine
