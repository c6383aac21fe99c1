/*
 * Turns picture files into shared sprites, and sprites into RGBA surfaces. LoadFile keeps an SVG
 * as text and decodes anything else to a bitmap at once, then stores the sprite in a map that
 * lasts as long as the process. Rasterise turns SVG text into pixels at the size asked for, so one
 * sprite serves many sizes. The map has no lock, so loads must not run at the same time.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/platform/Assets.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/SvgSize.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <map>
#include <optional>

namespace engine {
namespace {

// Counts up from 1, and atomically, so sprites made on two threads still get different ids.
std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Either sign is enough: an SVG under another extension is recognised by its tag.
bool LooksLikeSvg(const std::filesystem::path& path, const std::string& bytes) {
    return path.extension() == ".svg" || bytes.find("<svg") != std::string::npos;
}

// Takes ownership of the surface and frees it once converted. Null passes straight through, so a
// loader's result can be handed in unchecked.
Sprite::SurfacePtr ToRgba(SDL_Surface* surface) {
    Sprite::SurfacePtr owned(surface);
    if (!owned) {
        return nullptr;
    }
    return Sprite::SurfacePtr(SDL_ConvertSurfaceFormat(owned.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// The stream reads the string's own memory, so the text must outlive the call. The SVG loader
// leaves the stream open, hence the close here. A width and height of 0 give the picture at scale
// 1.
Sprite::SurfacePtr RasteriseSvg(const std::string& svg, int width, int height) {
    SDL_RWops* source = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    Sprite::SurfacePtr surface = ToRgba(IMG_LoadSizedSVG_RW(source, width, height));
    SDL_RWclose(source);
    return surface;
}

} // namespace

Sprite::Sprite(std::string name, std::string svg, SurfacePtr bitmap, Vector2 pixelSize)
    : m_Name(std::move(name)), m_Svg(std::move(svg)), m_Bitmap(std::move(bitmap)),
      m_PixelSize(pixelSize), m_Id(NextId()) {}

std::shared_ptr<Sprite> Sprite::Load(std::string_view relativePath) {
    return LoadFile(AssetsPath(relativePath));
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::filesystem::path& path) {
    static std::map<std::filesystem::path, std::shared_ptr<Sprite>> loaded;
    if (const auto found = loaded.find(path); found != loaded.end()) {
        return found->second;
    }
    base::Result<std::string> read = AtomicFile::Read(path);
    if (!read) {
        Log::Error("Sprite: " + read.Error());
        return nullptr;
    }
    std::string& bytes = *read;
    std::shared_ptr<Sprite> sprite;
    if (LooksLikeSvg(path, bytes)) {
        // Drawing rasterises at the shown size; the own size comes from the root element, or
        // from one drawing at scale 1 when the file does not state it plainly.
        std::optional<Vector2> size = SvgSize::Read(bytes);
        if (!size) {
            if (SurfacePtr natural = RasteriseSvg(bytes, 0, 0)) {
                size = Vector2{static_cast<float>(natural->w), static_cast<float>(natural->h)};
            }
        }
        if (size) {
            // The size is already a plain value here, so moving the bytes away cannot disturb it.
            // The constructor is private, which rules out make_shared.
            sprite.reset(new Sprite(path.filename().string(), std::move(bytes), nullptr, *size));
        }
    } else {
        SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // The 1 makes SDL_image close the stream itself, unlike in the SVG path.
        SurfacePtr bitmap = ToRgba(IMG_Load_RW(source, 1));
        if (bitmap) {
            const Vector2 size{static_cast<float>(bitmap->w), static_cast<float>(bitmap->h)};
            sprite.reset(new Sprite(path.filename().string(), "", std::move(bitmap), size));
        }
    }
    if (!sprite) {
        Log::Error("Sprite: cannot decode " + path.string() + ": " + SDL_GetError());
        return nullptr;
    }
    // Only successes are stored, so a file that failed is read again on the next call.
    loaded.emplace(path, sprite);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Solid() {
    static const std::shared_ptr<Sprite> solid = [] {
        SurfacePtr white(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32));
        SDL_FillRect(white.get(), nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
        return std::shared_ptr<Sprite>(new Sprite("solid", "", std::move(white), {1.0f, 1.0f}));
    }();
    return solid;
}

Sprite::SurfacePtr Sprite::Rasterise(int width, int height) const {
    if (IsVector()) {
        return RasteriseSvg(m_Svg, width, height);
    }
    // The caller owns and frees what it gets, so it receives a copy and the sprite's bitmap stays
    // intact.
    return SurfacePtr(SDL_DuplicateSurface(m_Bitmap.get()));
}

} // namespace engine
