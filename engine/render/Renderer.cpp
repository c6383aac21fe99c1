/*
 * Records a frame as a list of commands and draws it only when it differs from the one last drawn.
 * DrawFrame starts the list with a clear, lets the passes add to it through the drawing calls,
 * then compares it with the kept list and replays it through SDL if needed; Present shows a frame
 * that was replayed. Since drawing is put off until the passes are done, a texture handed in must
 * stay alive until DrawFrame returns.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace engine {
namespace {

Renderer*& CurrentRenderer() {
    static Renderer* current = nullptr;
    return current;
}

std::uint64_t NextId() {
    static std::uint64_t next = 1;
    return next++;
}

// Counted across the whole process, not per renderer, so a texture made for one renderer makes the
// others redraw once too.
std::uint64_t g_TexturesMade = 0;

bool SameRect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Edges on whole pixels, rounded each on its own: rectangles that share an edge in the world
// share it on screen, with no seam between tiles placed on fractional pixels.
SDL_FRect Snapped(const SDL_FRect& rect) {
    // With x 10.4 and width 10.3 the edges 10.4 and 20.7 become 10 and 21, and a neighbour
    // starting at 20.7 also starts at 21. Rounding the width by itself would give 10 and leave a
    // gap.
    const float left = SDL_roundf(rect.x);
    const float top = SDL_roundf(rect.y);
    return {left, top, SDL_roundf(rect.x + rect.w) - left, SDL_roundf(rect.y + rect.h) - top};
}

void SetDrawColor(SDL_Renderer* renderer, Color color) {
    SDL_SetRenderDrawColor(renderer, Color::Byte(color.r), Color::Byte(color.g),
                           Color::Byte(color.b), Color::Byte(color.a));
}

} // namespace

Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* target)
    : m_Renderer(renderer), m_Target(target), m_Textures(std::make_unique<TextureCache>(renderer)),
      m_Id(NextId()) {
    // SDL draws without blending by default, which would make half-transparent fills solid.
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_BLEND);
    CurrentRenderer() = this;
}

Renderer::~Renderer() {
    if (CurrentRenderer() == this) {
        CurrentRenderer() = nullptr;
    }
    // The cache goes before the renderer, because SDL destroys a renderer's textures along with it
    // and the cache would be left with dead pointers. The surface goes last, as the software
    // renderer draws into it; with a window it is null, which SDL_FreeSurface accepts.
    m_Textures.reset();
    SDL_DestroyRenderer(m_Renderer);
    SDL_FreeSurface(m_Target);
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height) {
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (renderer == nullptr) {
        Log::Error(std::string("Renderer: no off-screen target: ") + SDL_GetError());
        SDL_FreeSurface(target);
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(renderer, target));
}

std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Window* window) {
    // A software renderer draws into the window's own pixels. Without this SDL would show them
    // through a second, OpenGL renderer: where that runs in software too (no graphics card),
    // it costs more than the drawing. The environment can still ask for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Falls back to software drawing when no accelerated renderer with vsync can be had.
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        Log::Error(std::string("Renderer: no renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(renderer, nullptr));
}

Renderer* Renderer::Current() {
    return CurrentRenderer();
}

// The output size in pixels, asked of SDL on each call, so it follows a resize. It stays 0 if SDL
// cannot tell.
int Renderer::Width() const {
    int width = 0;
    SDL_GetRendererOutputSize(m_Renderer, &width, nullptr);
    return width;
}

int Renderer::Height() const {
    int height = 0;
    SDL_GetRendererOutputSize(m_Renderer, nullptr, &height);
    return height;
}

void Renderer::DrawSprite(const Sprite& sprite, const SDL_FRect& target, Color color,
                          float rotation, bool flipX) {
    // Empty or fully transparent sprites record nothing and ask the cache for no texture.
    if (target.w <= 0.0f || target.h <= 0.0f || color.a <= 0.0f) {
        return;
    }
    // The rounded-up size and the snapped one can differ: x 10 with width 10.3 gives 11 here, yet
    // covers the 10 pixels from 10 to 20. GetScaled is given both.
    const int width = static_cast<int>(SDL_ceilf(target.w));
    const int height = static_cast<int>(SDL_ceilf(target.h));
    const SDL_FRect shown = Snapped(target);
    // SDL scales a rotated or flipped copy, or one the clip cuts, its own way: only a plain
    // copy is handed a texture of its exact size.
    const bool plain = rotation == 0.0f && !flipX && InsideClip(shown);
    SDL_Texture* texture =
        plain ? m_Textures->GetScaled(sprite, width, height, static_cast<int>(shown.w),
                                      static_cast<int>(shown.h))
              : m_Textures->Get(sprite, width, height);
    if (texture != nullptr) {
        // Passes the unsnapped target; DrawTexture snaps it in the same way, so a plain copy
        // covers exactly the size asked for above.
        DrawTexture(texture, target, color, rotation, flipX);
    }
}

void Renderer::DrawTexture(SDL_Texture* texture, const SDL_FRect& target, Color color,
                           float rotation, bool flipX) {
    m_Commands.push_back({Command::Kind::Copy,
                          texture,
                          Snapped(target),
                          {},
                          color,
                          rotation,
                          flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE});
}

// Unlike DrawTexture, keeps fractional edges as given. The flip value is cast to SDL_RendererFlip
// on replay.
void Renderer::DrawTextureExact(SDL_Texture* texture, const SDL_FRect& target, Color color,
                                int flip) {
    m_Commands.push_back({Command::Kind::CopyExact, texture, target, {}, color, 0.0f, flip});
}

void Renderer::FillRect(const SDL_FRect& target, Color color) {
    m_Commands.push_back({Command::Kind::Fill, nullptr, Snapped(target), {}, color, 0.0f, 0});
}

void Renderer::SetClip(const SDL_Rect* clip) {
    // SDL learns of the clip only on replay, so a copy is kept here for InsideClip to consult
    // while passes are still recording. The rectangle is copied too, so the caller's need not
    // outlive the call.
    m_Clipped = clip != nullptr;
    if (clip != nullptr) {
        m_Clip = *clip;
    }
    const Command::Kind kind = clip != nullptr ? Command::Kind::Clip : Command::Kind::NoClip;
    m_Commands.push_back({kind, nullptr, {}, clip != nullptr ? *clip : SDL_Rect{}, {}, 0.0f, 0});
}

// Touching edges count as inside: with a clip from 0 to 100, a rectangle at 90 that is 10 wide
// fits.
bool Renderer::InsideClip(const SDL_FRect& rect) const {
    return !m_Clipped ||
           (rect.x >= static_cast<float>(m_Clip.x) && rect.y >= static_cast<float>(m_Clip.y) &&
            rect.x + rect.w <= static_cast<float>(m_Clip.x + m_Clip.w) &&
            rect.y + rect.h <= static_cast<float>(m_Clip.y + m_Clip.h));
}

void Renderer::SetBlending(bool blend) {
    // The flip field carries the on/off flag for this kind of command.
    m_Commands.push_back({Command::Kind::Blend, nullptr, {}, {}, {}, 0.0f, blend ? 1 : 0});
}

// To be called after making a texture that is drawn through this class. Commands compare textures
// by address, and a new texture can land on the address of a freed one, so without the count a
// changed picture could pass for the old frame.
void Renderer::NoteTextureMade() {
    ++g_TexturesMade;
}

// Compares floats exactly, so the slightest change in place, colour or rotation counts as a new
// frame. A field added to Command must be added here, or changes to it would not be drawn.
bool Renderer::Command::operator==(const Command& other) const {
    return kind == other.kind && texture == other.texture && SameRect(target, other.target) &&
           clip.x == other.clip.x && clip.y == other.clip.y && clip.w == other.clip.w &&
           clip.h == other.clip.h && color.r == other.color.r && color.g == other.color.g &&
           color.b == other.color.b && color.a == other.color.a && rotation == other.rotation &&
           flip == other.flip;
}

void Renderer::Replay() const {
    for (const Command& c : m_Commands) {
        switch (c.kind) {
        case Command::Kind::Clear:
            SDL_RenderSetClipRect(m_Renderer, nullptr);
            SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_BLEND);
            // The background's alpha is ignored: a frame starts opaque.
            SetDrawColor(m_Renderer, {c.color.r, c.color.g, c.color.b, 1.0f});
            SDL_RenderClear(m_Renderer);
            break;
        case Command::Kind::Copy:
        case Command::Kind::CopyExact:
            // Colour and alpha are state of the texture, not of the copy. They are set before each
            // copy because commands may share a texture with different tints.
            SDL_SetTextureColorMod(c.texture, Color::Byte(c.color.r), Color::Byte(c.color.g),
                                   Color::Byte(c.color.b));
            SDL_SetTextureAlphaMod(c.texture, Color::Byte(c.color.a));
            // SDL turns clockwise on a screen whose y grows downwards.
            SDL_RenderCopyExF(m_Renderer, c.texture, nullptr, &c.target, -c.rotation, nullptr,
                              static_cast<SDL_RendererFlip>(c.flip));
            break;
        case Command::Kind::Fill:
            SetDrawColor(m_Renderer, c.color);
            SDL_RenderFillRectF(m_Renderer, &c.target);
            break;
        case Command::Kind::Clip:
            SDL_RenderSetClipRect(m_Renderer, &c.clip);
            break;
        case Command::Kind::NoClip:
            SDL_RenderSetClipRect(m_Renderer, nullptr);
            break;
        case Command::Kind::Blend:
            SDL_SetRenderDrawBlendMode(m_Renderer,
                                       c.flip != 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            break;
        }
    }
    // A clip or blend mode that a pass left set must not carry over to drawing done after the
    // replay.
    SDL_RenderSetClipRect(m_Renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_BLEND);
}

int Renderer::AddPass(int order, Pass pass) {
    const int handle = m_NextHandle++;
    // The handle makes the key unique, so passes may share an order.
    m_Passes.emplace(std::pair{order, handle}, std::move(pass));
    return handle;
}

void Renderer::RemovePass(int handle) {
    // Callers know only the handle, not the order, hence the scan. An unknown handle changes
    // nothing.
    std::erase_if(m_Passes, [handle](const auto& item) { return item.first.second == handle; });
}

void Renderer::DrawFrame(Color background, bool always) {
    m_Commands.clear();
    // Recording starts unclipped, matching the Clear command, which lifts the clip on replay. A
    // clip left by the last frame would otherwise mislead InsideClip.
    m_Clipped = false;
    m_Commands.push_back({Command::Kind::Clear, nullptr, {}, {}, background, 0.0f, 0});
    // A pass may add or remove passes; run over a copy of the handles.
    std::vector<std::pair<int, int>> keys;
    for (const auto& [key, pass] : m_Passes) {
        keys.push_back(key);
    }
    for (const auto& key : keys) {
        // Looked up again because an earlier pass may have removed this one. A pass added during
        // the frame is not among the keys and first runs in the next frame.
        if (const auto found = m_Passes.find(key); found != m_Passes.end()) {
            // The copy keeps the function alive while it runs, even if the pass removes itself.
            Pass pass = found->second;
            pass(*this);
        }
    }
    m_Textures->EndFrame();
    // Redraws when told to, when nothing was drawn yet, when a texture was made since the last
    // replay, or when the commands differ in number, order or content. A still scene meets none of
    // these, and its last picture stays up.
    m_Drew = always || !m_Valid || m_ShownTextures != g_TexturesMade || m_Commands != m_Shown;
    if (m_Drew) {
        Replay();
        // Keeps the drawn list for the next comparison, and the old list's storage is reused for
        // recording.
        m_Shown.swap(m_Commands);
        m_ShownTextures = g_TexturesMade;
        m_Valid = true;
    }
}

void Renderer::Present() {
    // SDL leaves the back buffer undefined after presenting, so presenting again without a replay
    // could show garbage.
    if (m_Drew) {
        SDL_RenderPresent(m_Renderer);
    }
}

Image Renderer::ReadPixels() const {
    Image image(Width(), Height());
    // The row length of width * 3 matches Image's packed layout, so SDL writes straight into it.
    // On failure the caller gets an empty image.
    if (SDL_RenderReadPixels(m_Renderer, nullptr, SDL_PIXELFORMAT_RGB24, image.Data(),
                             image.Width() * 3) != 0) {
        Log::Error(std::string("Renderer: cannot read the frame: ") + SDL_GetError());
        return {};
    }
    return image;
}

} // namespace engine
