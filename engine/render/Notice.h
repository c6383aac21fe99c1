// A short message shown over everything near the bottom of the screen for a few seconds
// ("Saved to ..."), drawn as a renderer pass. Without a font it is only logged.
#pragma once

#include "engine/render/Renderer.h"

#include <SDL_ttf.h>

#include <string>

namespace engine {

class Notice {
  public:
    static constexpr double ShowSeconds = 4.0;
    static constexpr int FontSize = 18;
    static constexpr int Order = Renderer::UiOrder + 100000;

    explicit Notice(Renderer& renderer);
    Notice(const Notice&) = delete;
    Notice& operator=(const Notice&) = delete;
    ~Notice();

    void Show(const std::string& text);
    bool IsShowing() const;

  private:
    void Draw(Renderer& renderer);
    void DropTexture();

    Renderer& m_Renderer;
    int m_Pass;
    TTF_Font* m_Font = nullptr;
    std::string m_Text;
    SDL_Texture* m_Texture = nullptr;
    int m_TextWidth = 0;
    int m_TextHeight = 0;
    Uint64 m_HideAt = 0;
};

} // namespace engine
