/*
 * Shows one text at a time in a dark box, drawn by a pass that stays registered for the object's
 * whole life. Show stores the text and its end time; the pass makes the texture on the first draw
 * after that and reuses it until the next Show. The font is opened on the first Show, not at
 * construction.
 */
#include "engine/render/Notice.h"

#include "engine/core/Log.h"
#include "engine/ui/TextLayout.h"

#include <SDL.h>

namespace engine {
namespace {

constexpr const char* FontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float Margin = 16.0f;
constexpr float Padding = 10.0f;

} // namespace

// The pass holds this, and the destructor uses the renderer, so the notice must be destroyed
// before the renderer.
Notice::Notice(Renderer& renderer)
    : m_Renderer(renderer),
      m_Pass(renderer.AddPass(Order, [this](Renderer& target) { Draw(target); })) {}

Notice::~Notice() {
    m_Renderer.RemovePass(m_Pass);
    DropTexture();
    // An open font means TTF_Init succeeded and is still to be balanced by TTF_Quit.
    if (m_Font != nullptr) {
        TTF_CloseFont(m_Font);
        TTF_Quit();
    }
}

void Notice::Show(const std::string& text) {
    Log::Info("Notice: " + text);
    // After a failure m_Font stays null, so the next Show tries again.
    if (m_Font == nullptr && TTF_Init() == 0) {
        m_Font = TTF_OpenFont(FontFile, FontSize);
        if (m_Font == nullptr) {
            Log::Error(std::string("Notice: no font: ") + TTF_GetError());
            TTF_Quit();
        }
    }
    // The old texture shows the old text. A second Show replaces the first and starts the full
    // time again.
    DropTexture();
    m_Text = text;
    m_HideAt = SDL_GetTicks64() + static_cast<Uint64>(ShowSeconds * 1000.0);
}

bool Notice::IsShowing() const {
    return !m_Text.empty() && SDL_GetTicks64() < m_HideAt;
}

void Notice::DropTexture() {
    if (m_Texture != nullptr) {
        SDL_DestroyTexture(m_Texture);
        m_Texture = nullptr;
    }
}

void Notice::Draw(Renderer& renderer) {
    if (!IsShowing() || m_Font == nullptr) {
        return;
    }
    if (m_Texture == nullptr) {
        const SDL_Color white{255, 255, 255, 255};
        // A renderer 540 wide leaves 540 - 2 * (16 + 10) = 488 pixels for text; at least 1 is kept
        // for very narrow ones.
        const int wrap =
            static_cast<int>(std::max(1.0f, renderer.Width() - 2 * (Margin + Padding)));
        // Broken between words, a path between its folders; 0: SDL_ttf breaks at '\n' only.
        std::string broken;
        for (const TextLine& line : TextLayout::Lines(m_Font, m_Text, wrap)) {
            broken += (broken.empty() ? "" : "\n") + line.text;
        }
        SDL_Surface* lines = TTF_RenderUTF8_Blended_Wrapped(m_Font, broken.c_str(), white, 0);
        if (lines == nullptr) {
            return;
        }
        m_Texture = SDL_CreateTextureFromSurface(renderer.SDL(), lines);
        // Makes the renderer redraw even if the new texture has the address of the dropped one.
        Renderer::NoteTextureMade();
        m_TextWidth = lines->w;
        m_TextHeight = lines->h;
        SDL_FreeSurface(lines);
    }
    const float width = static_cast<float>(m_TextWidth);
    const float height = static_cast<float>(m_TextHeight);
    const float x = (static_cast<float>(renderer.Width()) - width) / 2.0f;
    // With a height of 960 and text 20 high, y is 914 and the box spans 904 to 944, one margin
    // above the bottom edge.
    const float y = static_cast<float>(renderer.Height()) - Margin - Padding - height;
    renderer.FillRect({x - Padding, y - Padding, width + 2 * Padding, height + 2 * Padding},
                      Color{0.0f, 0.0f, 0.0f, 0.75f});
    renderer.DrawTexture(m_Texture, {x, y, width, height}, Color::White());
}

} // namespace engine
