// A text label: UTF-8 text in DejaVu Sans at a size in canvas units, rendered with SDL_ttf at
// the exact pixel size it is shown at (so it stays crisp at any screen size), wrapped between
// words, aligned in its rectangle, optionally shrunk to fit.
#pragma once

#include "engine/animation/AnimationTarget.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScriptTarget.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"

#include <SDL_render.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Renderer;

class Text : public ComponentOf<Text, Graphic>, public ScriptTarget, public AnimationTarget {
  public:
    static constexpr Color DefaultColor{0.196f, 0.196f, 0.196f, 1.0f};

    Text() : ComponentOf(DefaultColor) {}
    explicit Text(std::string text, float fontSize = 24.0f, Color color = DefaultColor)
        : ComponentOf(color), m_Text(std::move(text)), m_FontSize(fontSize) {}
    Text(const Text& other);
    Text& operator=(const Text&) = delete;
    ~Text() override;

    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }
    float FontSize() const { return m_FontSize; }
    void SetFontSize(float size) { m_FontSize = size; }
    FontStyle Style() const { return m_Style; }
    void SetStyle(FontStyle style) { m_Style = style; }
    TextAnchor Alignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor alignment) { m_Alignment = alignment; }
    // Break lines between words to fit the width (otherwise only at line breaks).
    bool Wrap() const { return m_Wrap; }
    void SetWrap(bool wrap) { m_Wrap = wrap; }
    float LineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    // Shrink the font (down to `minSize`) until the text fits its rectangle.
    bool BestFit() const { return m_BestFit; }
    void SetBestFit(bool bestFit, float minSize = 10.0f);
    // A line still too wide for the box (after any best fit) is cut and ends with "…"; the
    // text itself stays whole.
    bool Ellipsis() const { return m_Ellipsis; }
    void SetEllipsis(bool ellipsis) { m_Ellipsis = ellipsis; }
    // Shifts the text to the left by this many canvas units (an input field keeps its caret
    // in view this way).
    float ScrollX() const { return m_ScrollX; }
    void SetScrollX(float scroll) { m_ScrollX = scroll; }
    // A drop shadow under the glyphs, `offset` canvas units away (x right, y up); a clear
    // colour for none.
    void SetShadow(Color color, Vector2 offset = {2.0f, -2.0f});
    Color ShadowColor() const { return m_ShadowColor; }

    // Draw only inside the rectangle.
    bool ClipToRect() const { return m_ClipToRect; }
    void SetClipToRect(bool clip) { m_ClipToRect = clip; }

    // Canvas x of the point before the character at `byte` of the first line, and the byte
    // offset (of the first line) nearest to a canvas x.
    float CharacterX(std::size_t byte) const;
    std::size_t ByteAt(float canvasX) const;

    // How the text lies in its box as drawn now: the size of its block of lines and the font
    // size (after any best fit) in canvas units, and whether a word had to be split between
    // lines (it is wider than the box).
    struct Fit {
        Vector2 size;
        float fontSize = 0.0f;
        bool splitsWord = false;
    };
    Fit CurrentFit() const;

    void Paint(UiPainter& painter) override;
    std::optional<Vector2> PreferredSize() const override;
    std::optional<std::string> ScriptText() const override { return m_Text; }
    // An animation fades the colour (unless a group on the same object takes the fade).
    void SetAnimatedAlpha(float alpha) override;

  private:
    struct Layout {
        TTF_Font* font = nullptr;
        int pixelSize = 0;
        float pixelsPerUnit = 1.0f;
        std::vector<TextLine> lines;
        int lineHeight = 0;
    };
    struct RenderedLine {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    // Everything a layout depends on.
    struct LayoutKey {
        std::string text;
        float pixelsPerUnit, width, height, fontSize, lineSpacing, minSize;
        FontStyle style;
        bool wrap, bestFit, ellipsis;
        std::uint64_t fonts;
        bool operator==(const LayoutKey&) const = default;
    };

    float CanvasPixelsPerUnit() const;
    // The scale of the object and its parents (1 when none or degenerate).
    float ObjectScale() const;
    // The lines for a box of that size; the last one is kept, as texts rarely change.
    const Layout& MakeLayout(float pixelsPerUnit, float widthUnits, float heightUnits) const;
    Layout ComputeLayout(float pixelsPerUnit, float widthUnits, float heightUnits) const;
    float LineStartX(const Layout& layout, const TextLine& line) const;
    void RenderLines(const Renderer& renderer, const Layout& layout);
    void FreeTextures();

    std::string m_Text;
    float m_FontSize = 24.0f;
    FontStyle m_Style = FontStyle::Normal;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    bool m_Wrap = true;
    float m_LineSpacing = 1.0f;
    bool m_BestFit = false;
    float m_MinSize = 10.0f;
    float m_ScrollX = 0.0f;
    bool m_Ellipsis = false;
    bool m_ClipToRect = false;
    Color m_ShadowColor = Color::Clear();
    Vector2 m_ShadowOffset{2.0f, -2.0f};

    // What was drawn last, for reuse and for caret positions.
    std::string m_RenderedText;
    int m_RenderedPixelSize = 0;
    FontStyle m_RenderedStyle = FontStyle::Normal;
    std::uint64_t m_RenderedWith = 0; // the renderer's id
    std::vector<RenderedLine> m_Rendered;
    mutable std::optional<LayoutKey> m_LayoutKey;
    mutable Layout m_Layout;
};

} // namespace engine
