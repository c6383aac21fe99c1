/*
 * Turns a list of image files into one PNG in two passes. The first loads and scales every
 * picture, because column widths, and so the sheet's size, depend on all of them. The second walks
 * the same list again, blitting each picture and its caption at a running x. A picture that fails
 * to load ends the work before a sheet is made.
 */
#include "tools/zarvo-tool/ShotSheet.h"

#include "tools/zarvo-tool/SheetLabel.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <memory>

namespace tool {
namespace {

constexpr int Gap = 12;
constexpr int Label = 22;

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The picture at `height` pixels high, in the sheet's pixel format.
Surface LoadScaled(const std::filesystem::path& file, int height) {
    Surface loaded(IMG_Load(file.string().c_str()), SDL_FreeSurface);
    if (!loaded || loaded->h == 0) {
        return Surface(nullptr, SDL_FreeSurface);
    }
    // SDL_SoftStretchLinear needs 32-bit surfaces of one format, so the loaded picture is
    // converted to the format of its target first.
    Surface natural(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0),
                    SDL_FreeSurface);
    // Multiplying before dividing keeps the integer ratio: 800x600 at height 360 gives 800 * 360 /
    // 600 = 480. The floor of 1 keeps a very thin picture from getting width 0.
    const int width = std::max(1, loaded->w * height / loaded->h);
    Surface scaled(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32),
                   SDL_FreeSurface);
    if (!natural || !scaled ||
        SDL_SoftStretchLinear(natural.get(), nullptr, scaled.get(), nullptr) != 0) {
        return Surface(nullptr, SDL_FreeSurface);
    }
    return scaled;
}

} // namespace

base::Result<void> ShotSheet::Render(const std::vector<std::filesystem::path>& shots, int columns,
                                     const std::filesystem::path& png) {
    if (shots.empty() || columns < 1) {
        return base::Failed("no screenshots");
    }
    std::vector<Surface> pictures;
    for (const auto& file : shots) {
        pictures.push_back(LoadScaled(file, CellHeight));
        if (!pictures.back()) {
            return base::Failed("cannot load " + file.string() + ": " + IMG_GetError());
        }
    }
    // Each column as wide as its widest picture.
    std::vector<int> widths(static_cast<std::size_t>(columns), 0);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        int& width = widths[i % static_cast<std::size_t>(columns)];
        width = std::max(width, pictures[i]->w);
    }
    int sheetWidth = Gap;
    for (int width : widths) {
        sheetWidth += width + Gap;
    }
    // Rounds up so that a part-filled last row counts: 7 pictures in 3 columns give (7 + 2) / 3 =
    // 3 rows.
    const int rows = static_cast<int>((pictures.size() + columns - 1) / columns);
    const int sheetHeight = Gap + rows * (CellHeight + Label + Gap);
    Surface sheet(
        SDL_CreateRGBSurfaceWithFormat(0, sheetWidth, sheetHeight, 32, SDL_PIXELFORMAT_RGBA32),
        SDL_FreeSurface);
    if (!sheet || TTF_Init() != 0) {
        return base::Failed(std::string("SDL: ") + SDL_GetError());
    }
    SDL_FillRect(sheet.get(), nullptr, SDL_MapRGBA(sheet->format, 228, 228, 234, 255));
    // A missing font is no failure: SheetLabel::Draw returns at once on null, and the sheet is
    // written without captions.
    TTF_Font* font = TTF_OpenFont(SheetLabel::FontPath, 13);
    int x = Gap;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::size_t column = i % static_cast<std::size_t>(columns);
        if (column == 0) {
            x = Gap;
        }
        const int y = Gap + static_cast<int>(i / columns) * (CellHeight + Label + Gap);
        // Centres a picture narrower than its column; the widest one starts at x itself.
        SDL_Rect at{x + (widths[column] - pictures[i]->w) / 2, y, pictures[i]->w, CellHeight};
        SDL_BlitSurface(pictures[i].get(), nullptr, sheet.get(), &at);
        SheetLabel::Draw(sheet.get(), font, shots[i].stem().string(), x, y + CellHeight + 4,
                         widths[column]);
        x += widths[column] + Gap;
    }
    // The font must be closed before TTF_Quit shuts the library down.
    if (font != nullptr) {
        TTF_CloseFont(font);
    }
    TTF_Quit();
    if (IMG_SavePNG(sheet.get(), png.string().c_str()) != 0) {
        return base::Failed("cannot write " + png.string() + ": " + IMG_GetError());
    }
    return {};
}

} // namespace tool
