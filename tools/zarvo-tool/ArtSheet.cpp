/*
 * Collects the SVG files of a folder, rasterises each at a size chosen by its name prefix, and
 * lays them out in rows on one checkered sheet saved as PNG. The layout is computed in full before
 * the sheet is created, because the sheet's height follows from the last row. Places and items
 * share their index, so both lists must keep the same order. Surfaces free themselves, while the
 * font library is shut down by hand on the ways out that follow its start.
 */
#include "tools/zarvo-tool/ArtSheet.h"
#include "tools/zarvo-tool/SheetLabel.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace tool {

namespace {

constexpr int SheetWidth = 1800;
constexpr int Cell = 200;
constexpr int Label = 22;
constexpr int Gap = 12;

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The deleter is a function pointer, so an empty Surface still has to be given one. Owning its
// picture makes an Item movable but not copyable.
struct Item {
    std::string name;
    Surface picture{nullptr, SDL_FreeSurface};
    int tilesX = 1, tilesY = 1; // how often the picture is repeated in its cell
};

// Width and height 0 ask for the picture's own size. The loader leaves the stream open, so it is
// closed here whether or not loading worked; a failure comes back as an empty Surface.
Surface LoadSvg(const std::filesystem::path& file, int width, int height) {
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (rw == nullptr) {
        return Surface(nullptr, SDL_FreeSurface);
    }
    SDL_Surface* loaded = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    return Surface(loaded, SDL_FreeSurface);
}

// The picture scaled to fit `box` (per tile), keeping its proportions.
Surface LoadFitted(const std::filesystem::path& file, int boxWidth, int boxHeight) {
    // The first load only tells the proportions. Loading again at the final size rasterises the
    // vectors anew instead of stretching pixels. A 100x50 picture in a 200x200 box gets scale
    // min(2, 4) = 2 and becomes 200x100.
    Surface natural = LoadSvg(file, 0, 0);
    if (!natural || natural->w == 0 || natural->h == 0) {
        return Surface(nullptr, SDL_FreeSurface);
    }
    const double scale = std::min(static_cast<double>(boxWidth) / natural->w,
                                  static_cast<double>(boxHeight) / natural->h);
    // A very flat picture could truncate to 0, which is not a usable size: 1000x2 in a box of 200
    // gives 200x0.4, raised to 200x1.
    return LoadSvg(file, std::max(1, static_cast<int>(natural->w * scale)),
                   std::max(1, static_cast<int>(natural->h * scale)));
}

// The pattern shows through where a picture is transparent. Squares that reach past the sheet's
// edge are clipped by SDL.
void Checkerboard(SDL_Surface* sheet) {
    const Uint32 light = SDL_MapRGBA(sheet->format, 236, 236, 240, 255);
    const Uint32 dark = SDL_MapRGBA(sheet->format, 214, 214, 222, 255);
    for (int y = 0; y < sheet->h; y += 16) {
        for (int x = 0; x < sheet->w; x += 16) {
            SDL_Rect square{x, y, 16, 16};
            SDL_FillRect(sheet, &square, ((x + y) / 16) % 2 == 0 ? light : dark);
        }
    }
}

} // namespace

base::Result<void> ArtSheet::Render(const std::filesystem::path& folder,
                                    const std::filesystem::path& png) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With an error code, a folder that cannot be opened yields an empty loop and ends in the "no
    // SVG files" failure below.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".svg") {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting gives the same sheet on every run.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        return base::Failed("no SVG files in " + folder.string());
    }
    if (TTF_Init() != 0) {
        return base::Failed(std::string("SDL_ttf: ") + TTF_GetError());
    }
    std::vector<Item> items;
    for (const auto& file : files) {
        Item item;
        item.name = file.stem().string();
        int box = Cell;
        // The box holds one tile, so a background may cover 960x960 in all and a bottom picture
        // 600 across. Even the widest cell fits into SheetWidth.
        if (item.name.starts_with("background")) {
            item.tilesX = item.tilesY = 2;
            box = 480;
        } else if (item.name.starts_with("bottom")) {
            item.tilesX = 2;
            box = 300;
        } else if (item.name.starts_with("launch")) {
            box = 320;
        }
        item.picture = LoadFitted(file, box, box);
        if (!item.picture) {
            const std::string why = "cannot load " + file.string() + ": " + IMG_GetError();
            TTF_Quit();
            return base::Failed(why);
        }
        items.push_back(std::move(item));
    }

    // Flow layout: cells left to right, a new row when the sheet is full.
    struct Placed {
        int x, y, w, h;
    };
    std::vector<Placed> places;
    int x = Gap, y = Gap, rowHeight = 0;
    for (const Item& item : items) {
        const int w = std::max(Cell, item.picture->w * item.tilesX);
        const int h = std::max(Cell, item.picture->h * item.tilesY) + Label;
        // Plain cells advance x by 212. The eighth starts at 1496 and fits, a ninth at 1708 would
        // end past 1800 and opens the next row at y = 12 + 222 + 12 = 246.
        if (x + w + Gap > SheetWidth) {
            x = Gap;
            y += rowHeight + Gap;
            rowHeight = 0;
        }
        places.push_back({x, y, w, h});
        x += w + Gap;
        rowHeight = std::max(rowHeight, h);
    }
    const int height = y + rowHeight + Gap;

    Surface sheet(SDL_CreateRGBSurfaceWithFormat(0, SheetWidth, height, 32, SDL_PIXELFORMAT_RGBA32),
                  SDL_FreeSurface);
    TTF_Font* font = TTF_OpenFont(SheetLabel::FontPath, 13);
    std::string error;
    bool ok = sheet != nullptr;
    if (ok) {
        Checkerboard(sheet.get());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            const Placed& p = places[i];
            const int pw = item.picture->w * item.tilesX, ph = item.picture->h * item.tilesY;
            // Centres the whole tiled block in the part of the cell above the label strip.
            const int left = p.x + (p.w - pw) / 2, top = p.y + (p.h - Label - ph) / 2;
            for (int ty = 0; ty < item.tilesY; ++ty) {
                for (int tx = 0; tx < item.tilesX; ++tx) {
                    // Built anew for each tile because SDL_BlitSurface writes the clipped
                    // rectangle back into it.
                    SDL_Rect dst{left + tx * item.picture->w, top + ty * item.picture->h,
                                 item.picture->w, item.picture->h};
                    SDL_BlitSurface(item.picture.get(), nullptr, sheet.get(), &dst);
                }
            }
            SheetLabel::Draw(sheet.get(), font, item.name, p.x, p.y + p.h - Label + 4, p.w);
        }
        ok = IMG_SavePNG(sheet.get(), png.string().c_str()) == 0;
        if (!ok) {
            error = "cannot write " + png.string() + ": " + IMG_GetError();
        }
    } else {
        error = std::string("SDL: ") + SDL_GetError();
    }
    // Fonts have to be closed before TTF_Quit, so success and failure both pass through here.
    if (font != nullptr) {
        TTF_CloseFont(font);
    }
    TTF_Quit();
    if (!ok) {
        return base::Failed(error);
    }
    return {};
}

} // namespace tool
