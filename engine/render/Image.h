// An RGB image in memory, rows top to bottom: what a screen capture gives, and what is saved
// as PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class Image {
  public:
    struct Rgb {
        std::uint8_t r = 0;
        std::uint8_t g = 0;
        std::uint8_t b = 0;
        constexpr bool operator==(const Rgb&) const = default;
    };

    Image() = default;
    Image(int width, int height);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    bool IsEmpty() const { return m_Width == 0 || m_Height == 0; }
    // (0, 0) is the top left pixel.
    Rgb Pixel(int x, int y) const;
    std::uint8_t* Data() { return m_Pixels.data(); }

    // Writes a PNG (the folder must exist); false with a logged reason on failure.
    bool SavePng(const std::filesystem::path& path) const;
    // Reads a PNG or any format the image loader knows; an empty image when it cannot.
    static Image LoadFile(const std::filesystem::path& path);

  private:
    int m_Width = 0;
    int m_Height = 0;
    std::vector<std::uint8_t> m_Pixels;
};

} // namespace engine
