// Draws frames with SDL's 2D renderer, into a window or into an off-screen RGBA surface (no
// window at all: headless runs, tests, screenshots). A frame is the clear colour, then the
// drawing passes in their order: the world first, UI canvases on top. Coordinates here are
// pixels with the origin at the top left, as SDL has them.
// The passes' drawing is recorded first; a frame that records exactly what the last one drew,
// with no texture made since, is not drawn or presented again (a still menu costs no pixels).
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
#include <vector>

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
    // `flip` is a set of SDL_RendererFlip bits; the rectangle is used as it is (no rounding).
    void DrawTextureExact(SDL_Texture* texture, const SDL_FRect& target, Color color, int flip);
    void FillRect(const SDL_FRect& target, Color color);
    // Drawing from now on is clipped to `clip` (pixels), or not at all when nullptr.
    void SetClip(const SDL_Rect* clip);
    // Fills from now on blend (the default) or replace the pixels (faster when opaque).
    void SetBlending(bool blend);

    // Whoever makes an SDL texture says so: a texture may reuse a freed one's address, so a
    // frame that looks the same as the last is drawn again after one was made.
    static void NoteTextureMade();

    // Passes run in ascending order; equal orders in the order they were added.
    int AddPass(int order, Pass pass);
    void RemovePass(int handle);

    // Clears to `background`, runs every pass. Present() shows it in the window. A frame equal
    // to the last one drawn is skipped, unless `always` (a capture) or after Invalidate().
    void DrawFrame(Color background, bool always = false);
    void Present();
    // What is shown is lost (the window was exposed or resized): the next frame is drawn.
    void Invalidate() { m_Valid = false; }
    // Whether the last DrawFrame drew (false when it was the same as the one before).
    bool DrewLastFrame() const { return m_Drew; }
    // The pixels drawn so far in this frame.
    Image ReadPixels() const;

  private:
    struct Command {
        enum class Kind { Clear, Copy, CopyExact, Fill, Clip, NoClip, Blend } kind;
        SDL_Texture* texture = nullptr;
        SDL_FRect target{};
        SDL_Rect clip{};
        Color color;
        float rotation = 0.0f;
        int flip = 0;
        bool operator==(const Command& other) const;
    };

    Renderer(SDL_Renderer* renderer, SDL_Surface* target);
    void Replay() const;
    // Whether `rect` lies inside the clip recorded last (always, when there is none).
    bool InsideClip(const SDL_FRect& rect) const;

    SDL_Renderer* m_Renderer;
    SDL_Surface* m_Target;
    std::unique_ptr<TextureCache> m_Textures;
    std::map<std::pair<int, int>, Pass> m_Passes;
    int m_NextHandle = 1;
    std::vector<Command> m_Commands;
    std::vector<Command> m_Shown;
    SDL_Rect m_Clip{};
    bool m_Clipped = false;
    std::uint64_t m_ShownTextures = 0;
    bool m_Valid = false;
    bool m_Drew = false;
    std::uint64_t m_Id;
};

} // namespace engine
