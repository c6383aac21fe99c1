/*
 * Lays out, renders and draws a text label. MakeLayout turns the text and its settings into lines
 * measured in pixels and keeps the last result; RenderLines makes one white texture per line;
 * Paint places and tints them. The caret and size queries use the same layout and divide by pixels
 * per unit to get back to canvas units. The setters just store values, and a change is noticed
 * when the next layout or paint compares its key.
 */
#include "engine/ui/Text.h"

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPainter.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Copies the settings only. The textures stay with the source, since two owners would destroy the
// same ones, and the copy builds its own layout and textures when first needed.
Text::Text(const Text& other)
    : ComponentOf(other), ScriptTarget(other), m_Text(other.m_Text), m_FontSize(other.m_FontSize),
      m_Style(other.m_Style), m_Alignment(other.m_Alignment), m_Wrap(other.m_Wrap),
      m_LineSpacing(other.m_LineSpacing), m_BestFit(other.m_BestFit), m_MinSize(other.m_MinSize),
      m_ScrollX(other.m_ScrollX), m_Ellipsis(other.m_Ellipsis), m_ClipToRect(other.m_ClipToRect),
      m_ShadowColor(other.m_ShadowColor), m_ShadowOffset(other.m_ShadowOffset) {}

Text::~Text() {
    FreeTextures();
}

void Text::SetAnimatedAlpha(float alpha) {
    if (GetComponent<CanvasGroup>() == nullptr) {
        Color color = GetColor();
        color.a = alpha;
        SetColor(color);
    }
}

void Text::SetShadow(Color color, Vector2 offset) {
    m_ShadowColor = color;
    m_ShadowOffset = offset;
}

void Text::SetBestFit(bool bestFit, float minSize) {
    m_BestFit = bestFit;
    m_MinSize = minSize;
}

void Text::FreeTextures() {
    // Textures die with their renderer; only a live one may still hold them.
    const Renderer* current = Renderer::Current();
    if (current != nullptr && current->Id() == m_RenderedWith) {
        for (const RenderedLine& line : m_Rendered) {
            SDL_DestroyTexture(line.texture);
        }
    }
    m_Rendered.clear();
    m_RenderedWith = 0;
    m_RenderedText.clear();
}

// Screen pixels for one unit of this object: a canvas factor of 2 and an object scale of 0.5 give
// 1. Only the vertical scale counts, and a missing rectangle or canvas counts as 1.
float Text::CanvasPixelsPerUnit() const {
    const RectTransform* rect = GetRectTransform();
    const Canvas* canvas = rect != nullptr ? rect->GetCanvas() : nullptr;
    const float scale = rect != nullptr ? rect->ToCanvas().scale.y : 1.0f;
    return (canvas != nullptr ? canvas->ScaleFactor() : 1.0f) * scale;
}

// The result refers to the single kept layout, so a later call with other values overwrites it
// under the caller. Alignment, scroll and colours are not in the key because they are applied
// after layout. The font generation is, so the kept font pointer is fetched again when it changes.
const Text::Layout& Text::MakeLayout(float pixelsPerUnit, float widthUnits,
                                     float heightUnits) const {
    LayoutKey key{m_Text,     pixelsPerUnit, widthUnits, heightUnits,
                  m_FontSize, m_LineSpacing, m_MinSize,  m_Style,
                  m_Wrap,     m_BestFit,     m_Ellipsis, Font::Generation()};
    if (!m_LayoutKey || !(*m_LayoutKey == key)) {
        m_Layout = ComputeLayout(pixelsPerUnit, widthUnits, heightUnits);
        m_LayoutKey = std::move(key);
    }
    return m_Layout;
}

Text::Layout Text::ComputeLayout(float pixelsPerUnit, float widthUnits, float heightUnits) const {
    Layout layout;
    layout.pixelsPerUnit = pixelsPerUnit;
    // Zero means no wrapping, which is why a wrapped box narrower than a pixel is raised to 1 when
    // the lines are made.
    const int widthPixels = m_Wrap ? static_cast<int>(std::floor(widthUnits * pixelsPerUnit)) : 0;
    int size = std::max(1, static_cast<int>(std::lround(m_FontSize * pixelsPerUnit)));
    const int smallest = std::max(1, static_cast<int>(std::lround(m_MinSize * pixelsPerUnit)));
    // Each size is laid out anew, as a smaller font also wraps differently. Without best fit, or
    // once the smallest size is reached, the first pass through here is the last, whether the text
    // fits or not.
    while (true) {
        layout.pixelSize = size;
        layout.font = Font::Get(m_Style, size);
        layout.lines =
            TextLayout::Lines(layout.font, m_Text, std::max(widthPixels, m_Wrap ? 1 : 0));
        const int skip = layout.font != nullptr ? TTF_FontLineSkip(layout.font) : size;
        layout.lineHeight = static_cast<int>(std::lround(static_cast<float>(skip) * m_LineSpacing));
        if (!m_BestFit || size <= smallest) {
            break;
        }
        const float height =
            static_cast<float>(layout.lineHeight * static_cast<int>(layout.lines.size()));
        int widest = 0;
        for (const TextLine& line : layout.lines) {
            widest = std::max(widest, line.width);
        }
        if (height <= heightUnits * pixelsPerUnit && widest <= widthUnits * pixelsPerUnit) {
            break;
        }
        // Drops about a twelfth at a time, and at least one pixel so the loop ends: 48, 44, 41,
        // 38. The size found can therefore be a little below the largest that would fit.
        size = std::max(smallest, size - std::max(1, size / 12));
    }
    // Done after the size is settled, so that shrinking gets its chance before text is cut. The
    // width is worked out again because widthPixels is 0 without wrapping.
    if (m_Ellipsis && layout.font != nullptr) {
        const int box = static_cast<int>(std::floor(widthUnits * pixelsPerUnit));
        for (TextLine& line : layout.lines) {
            line = TextLayout::Ellipsized(layout.font, line.text, box);
        }
    }
    return layout;
}

float Text::LineStartX(const Layout& layout, const TextLine& line) const {
    const UiRect rect = Rect();
    const float lineWidth = static_cast<float>(line.width) / layout.pixelsPerUnit;
    return rect.x + (rect.width - lineWidth) * AnchorFractions(m_Alignment).x - m_ScrollX;
}

float Text::CharacterX(std::size_t byte) const {
    const UiRect rect = Rect();
    const Layout& layout = MakeLayout(CanvasPixelsPerUnit(), rect.width, rect.height);
    if (layout.lines.empty()) {
        return rect.x;
    }
    const TextLine& first = layout.lines.front();
    // An offset past the end of the line gives the x of its end.
    const std::size_t end = std::min(byte, first.text.size());
    return LineStartX(layout, first) +
           static_cast<float>(
               TextLayout::Width(layout.font, std::string_view(first.text).substr(0, end))) /
               layout.pixelsPerUnit;
}

std::size_t Text::ByteAt(float canvasX) const {
    const UiRect rect = Rect();
    const Layout& layout = MakeLayout(CanvasPixelsPerUnit(), rect.width, rect.height);
    if (layout.lines.empty()) {
        return 0;
    }
    // A copy, because CharacterX calls MakeLayout again and the kept layout could be replaced
    // during the loop.
    const std::string line = layout.lines.front().text;
    std::size_t best = 0;
    float bestDistance = std::abs(CharacterX(0) - canvasX);
    for (std::size_t at = 1; at <= line.size(); ++at) {
        // Skips bytes inside a UTF-8 character, so the result lies at the start of a character or
        // at the end of the line.
        if (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) {
            continue;
        }
        const float distance = std::abs(CharacterX(at) - canvasX);
        // On a tie the earlier position stays.
        if (distance < bestDistance) {
            best = at;
            bestDistance = distance;
        }
    }
    return best;
}

std::optional<Vector2> Text::PreferredSize() const {
    const float ppu = CanvasPixelsPerUnit();
    const UiRect rect = Rect();
    // With wrapping the width is the rectangle's present one, so the preferred height follows from
    // it.
    const Layout& layout = MakeLayout(ppu, m_Wrap ? rect.width : 0.0f, rect.height);
    int widest = 0;
    for (const TextLine& line : layout.lines) {
        widest = std::max(widest, line.width);
    }
    const float height =
        static_cast<float>(layout.lineHeight * static_cast<int>(layout.lines.size()));
    return Vector2{static_cast<float>(widest) / ppu, height / ppu};
}

// Never returns zero or less, since callers divide by it.
float Text::ObjectScale() const {
    const RectTransform* rect = GetRectTransform();
    const float scale = rect != nullptr ? rect->ToCanvas().scale.y : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

Text::Fit Text::CurrentFit() const {
    // Laid out as drawn: in the object's own units, at its scale.
    const float scale = ObjectScale();
    const float ppu = CanvasPixelsPerUnit();
    const UiRect rect = Rect();
    // Box and font scale together: a rectangle 200 wide at scale 0.5 is 400 object units, and with
    // a canvas factor of 2 that is 400 pixels at 1 pixel per unit, the same pixels as on screen.
    const Layout& layout = MakeLayout(ppu, rect.width / scale, rect.height / scale);
    Fit fit;
    int widest = 0;
    for (const TextLine& line : layout.lines) {
        widest = std::max(widest, line.width);
        fit.splitsWord = fit.splitsWord || line.splitsWord;
    }
    const float height =
        static_cast<float>(layout.lineHeight * static_cast<int>(layout.lines.size()));
    // Takes the object's scale out again, leaving pixels per canvas unit.
    const float canvasPpu = ppu / scale;
    fit.size = Vector2{static_cast<float>(widest) / canvasPpu, height / canvasPpu};
    fit.fontSize = static_cast<float>(layout.pixelSize) / canvasPpu;
    return fit;
}

// The key joins the lines as broken, so the same text wrapped differently is rendered again, while
// a new colour, alignment or scroll reuses the textures.
void Text::RenderLines(const Renderer& renderer, const Layout& layout) {
    std::string key;
    for (const TextLine& line : layout.lines) {
        key += line.text;
        key += '\n';
    }
    if (renderer.Id() == m_RenderedWith && key == m_RenderedText &&
        layout.pixelSize == m_RenderedPixelSize && m_Style == m_RenderedStyle) {
        return;
    }
    // Must come before the fields below are set: it checks the old renderer id to decide whether
    // the textures can still be destroyed.
    FreeTextures();
    m_RenderedWith = renderer.Id();
    m_RenderedText = key;
    m_RenderedPixelSize = layout.pixelSize;
    m_RenderedStyle = m_Style;
    for (const TextLine& line : layout.lines) {
        RenderedLine rendered;
        if (layout.font != nullptr && !line.text.empty()) {
            // Rendered white, so the colour is applied when drawing.
            SDL_Surface* surface = TTF_RenderUTF8_Blended(layout.font, line.text.c_str(),
                                                          SDL_Color{255, 255, 255, 255});
            if (surface != nullptr) {
                rendered.texture = SDL_CreateTextureFromSurface(renderer.SDL(), surface);
                Renderer::NoteTextureMade();
                rendered.width = surface->w;
                rendered.height = surface->h;
                SDL_FreeSurface(surface);
            }
        }
        // Empty and failed lines are added too, with no texture, so that indices match the
        // layout's lines in Paint.
        m_Rendered.push_back(rendered);
    }
}

void Text::Paint(UiPainter& painter) {
    if (m_Text.empty()) {
        return;
    }
    const UiRect rect = Rect();
    // Skipped early only when clipping, as unclipped text may reach outside its rectangle into
    // view.
    if (m_ClipToRect && !painter.IsVisible(rect)) {
        return;
    }
    // The font grows and shrinks with the object's scale, as its box does.
    const float scale = ObjectScale();
    const float ppu = painter.PixelsPerUnit() * scale;
    const Layout& layout = MakeLayout(ppu, rect.width / scale, rect.height / scale);
    if (layout.font == nullptr) {
        return;
    }
    RenderLines(painter.GetRenderer(), layout);
    const SDL_FRect box = painter.ToPixels(rect);
    const Vector2 align = AnchorFractions(m_Alignment);
    const float blockHeight =
        static_cast<float>(layout.lineHeight * static_cast<int>(layout.lines.size()));
    // Whole pixels keep the glyphs sharp.
    float top = std::round(box.y + (box.h - blockHeight) * align.y);
    // Paired with PopClip after the loop; a return in between would leave the clip in force for
    // whatever is painted next.
    if (m_ClipToRect) {
        painter.PushClip(rect);
    }
    for (std::size_t i = 0; i < layout.lines.size() && i < m_Rendered.size(); ++i) {
        const RenderedLine& line = m_Rendered[i];
        if (line.texture != nullptr) {
            const float left =
                std::round(box.x + (box.w - static_cast<float>(line.width)) * align.x -
                           m_ScrollX * painter.PixelsPerUnit());
            const SDL_FRect target{left, top, static_cast<float>(line.width),
                                   static_cast<float>(line.height)};
            if (painter.IsVisiblePixels(target)) {
                if (m_ShadowColor.a > 0.0f) {
                    Color shadow = m_ShadowColor;
                    // The shadow fades with the text: alpha 0.5 under text at 0.4 is drawn at 0.2.
                    shadow.a *= DrawnColor().a;
                    const SDL_FRect under{std::round(target.x + m_ShadowOffset.x * ppu),
                                          std::round(target.y - m_ShadowOffset.y * ppu), target.w,
                                          target.h};
                    painter.DrawTexture(line.texture, under, shadow);
                }
                painter.DrawTexture(line.texture, target, DrawnColor());
            }
        }
        // Runs for lines without a texture too, so blank lines keep their height.
        top += static_cast<float>(layout.lineHeight);
    }
    if (m_ClipToRect) {
        painter.PopClip();
    }
}

} // namespace engine
