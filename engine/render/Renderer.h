// Draws frames with SDL's 2D renderer, into a window or into an off-screen RGBA surface (no
// window at all: headless runs, tests, screenshots). A frame is the clear colour, then the
// drawing passes in their order: the world first, UI canvases on top. Coordinates here are
// pixels with the origin at the top left, as SDL has them.
#pragma once

#include "engine/render/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

#include <SDL_render.h>
#include <SDL_video.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace engine {

class Renderer {
  public:
    using Pass = std::function<void(Renderer&)>;
    // Pass orders in use: the world, then UI canvases (a canvas adds its sort order).
    static constexpr int WorldOrder = 0;
    static constexpr int UiOrder = 1000;

    static std::unique_ptr<Renderer> CreateOffscreen(int width, int height);
    // nullptr with a logged error when the window has no usable renderer.
    static std::unique_ptr<Renderer> CreateForWindow(SDL_Window* window);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    // The renderer frames are drawn with, or nullptr when there is none (plain unit tests).
    static Renderer* Current();

    // Unique for the life of the process, never reused (unlike the address).
    std::uint64_t Id() const { return m_Id; }
    int Width() const;
    int Height() const;
    SDL_Renderer* SDL() const { return m_Renderer; }
    TextureCache& Textures() { return *m_Textures; }

    // `rotation` is in degrees counter-clockwise about the rectangle's centre. Edges are
    // rounded to whole pixels, so neighbouring rectangles meet without a seam.
    void DrawSprite(const Sprite& sprite, const SDL_FRect& target, Color color,
                    float rotation = 0.0f, bool flipX = false);
    void DrawTexture(SDL_Texture* texture, const SDL_FRect& target, Color color,
                     float rotation = 0.0f, bool flipX = false);
    void FillRect(const SDL_FRect& target, Color color);

    // Passes run in ascending order; equal orders in the order they were added.
    int AddPass(int order, Pass pass);
    void RemovePass(int handle);

    // Clears to `background`, runs every pass. Present() shows it in the window.
    void DrawFrame(Color background);
    void Present();
    // The pixels drawn so far in this frame.
    Image ReadPixels() const;

  private:
    Renderer(SDL_Renderer* renderer, SDL_Surface* target);

    SDL_Renderer* m_Renderer;
    SDL_Surface* m_Target;
    std::unique_ptr<TextureCache> m_Textures;
    std::map<std::pair<int, int>, Pass> m_Passes;
    int m_NextHandle = 1;
    std::uint64_t m_Id;
};

} // namespace engine
