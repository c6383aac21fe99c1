// A picture to draw: an SVG (rasterised at the size it is shown at) or a bitmap (PNG). Loaded
// sprites are shared: loading the same path twice gives the same sprite.
#pragma once

#include "engine/math/Vector2.h"

#include <SDL_surface.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Sprite {
  public:
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    };
    using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

    // A file under the assets folder ("art/Pies/car_up.svg"); nullptr with a logged error when
    // it is missing or unreadable.
    static std::shared_ptr<Sprite> Load(std::string_view relativePath);
    static std::shared_ptr<Sprite> LoadFile(const std::filesystem::path& path);
    // A plain white square: tinted by a renderer's colour it draws a coloured rectangle.
    static std::shared_ptr<Sprite> Solid();

    // The picture's own size in pixels (an SVG's view box).
    Vector2 PixelSize() const { return m_PixelSize; }
    bool IsVector() const { return !m_Svg.empty(); }
    const std::string& Name() const { return m_Name; }
    // Unique for the life of the process; texture caches key on it.
    std::uint64_t Id() const { return m_Id; }

    // RGBA pixels for drawing at about width x height: an SVG is rasterised to fit that size,
    // a bitmap is returned at its own size.
    SurfacePtr Rasterise(int width, int height) const;

  private:
    Sprite(std::string name, std::string svg, SurfacePtr bitmap, Vector2 pixelSize);

    std::string m_Name;
    std::string m_Svg;
    SurfacePtr m_Bitmap;
    Vector2 m_PixelSize;
    std::uint64_t m_Id;
};

} // namespace engine
