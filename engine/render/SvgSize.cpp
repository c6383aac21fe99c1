/*
 * Finds an SVG's size by scanning the text of its svg tag, without an XML parser. Read cuts the
 * tag out, RootAttributes picks the three attributes from it, Length and ViewBox turn their text
 * into numbers, and Axis chooses between those for each side. Doubt at any step ends in nullopt,
 * which sends the caller to the slower way of drawing the picture. The string views point into the
 * caller's text, so it must stay alive during the call.
 */
#include "engine/render/SvgSize.h"

#include "engine/core/FloatChars.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace engine {
namespace {

constexpr std::string_view Spaces = " \t\r\n";

// Once a first character is found a last one exists too, so the subtraction cannot wrap: " 12 "
// has first 1 and last 2, giving a length of 2.
std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(Spaces);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(Spaces) - first + 1);
}

// A plain number, optionally in px; nullopt for other units and for anything else.
std::optional<float> Length(std::string_view text) {
    text = Trim(text);
    float value = 0;
    const auto [end, error] = FloatChars::Parse(text.data(), text.data() + text.size(), value);
    if (error != std::errc{}) {
        return std::nullopt;
    }
    // Whatever follows the number is the unit: "24px" leaves "px" and passes, while "50%" leaves
    // "%" and is turned down.
    const std::string_view unit = text.substr(static_cast<std::size_t>(end - text.data()));
    if (!unit.empty() && unit != "px") {
        return std::nullopt;
    }
    return value;
}

// "min-x min-y width height", separated by spaces and/or commas.
std::optional<std::array<float, 4>> ViewBox(std::string_view text) {
    std::array<float, 4> numbers{};
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (float& number : numbers) {
        // Separators are skipped before each number, so "0,0 24 24" and "0 0 24 24" read the same.
        while (at != end && (Spaces.find(*at) != std::string_view::npos || *at == ',')) {
            ++at;
        }
        const auto [next, error] = FloatChars::Parse(at, end, number);
        if (error != std::errc{}) {
            return std::nullopt;
        }
        at = next;
    }
    return numbers;
}

// The attributes of the root element: name -> value, read up to its closing '>'.
class RootAttributes {
  public:
    explicit RootAttributes(std::string_view element) : m_Element(element) {}

    // False when the element cannot be read as name="value" pairs.
    bool Find(std::string_view wanted, std::optional<std::string_view>& value) const {
        // Cleared first, so true with an empty value means the tag is readable but lacks this
        // attribute. After false the value may already be filled in and must not be used.
        value.reset();
        std::size_t at = 0;
        while (true) {
            at = m_Element.find_first_not_of(Spaces, at);
            if (at == std::string_view::npos || m_Element[at] == '/' || m_Element[at] == '>') {
                return true;
            }
            const std::size_t equals = m_Element.find('=', at);
            if (equals == std::string_view::npos) {
                return false;
            }
            // The whole name is compared, so "stroke-width" is not taken for "width". Trimming
            // allows spaces before the equals sign.
            const std::string_view name = Trim(m_Element.substr(at, equals - at));
            const std::size_t open = m_Element.find_first_not_of(Spaces, equals + 1);
            if (open == std::string_view::npos ||
                (m_Element[open] != '"' && m_Element[open] != '\'')) {
                return false;
            }
            // The closing quote must be of the same kind as the opening one, so a value may
            // contain the other kind.
            const std::size_t close = m_Element.find(m_Element[open], open + 1);
            if (close == std::string_view::npos) {
                return false;
            }
            if (name == wanted) {
                value = m_Element.substr(open + 1, close - open - 1);
            }
            // The walk goes on after a match, so a malformed pair further along still makes the
            // result false.
            at = close + 1;
        }
    }

  private:
    std::string_view m_Element;
};

// The size along one axis: the stated length when above 0, else the view box's.
std::optional<float> Axis(const std::optional<std::string_view>& length,
                          const std::optional<std::array<float, 4>>& viewBox, int index) {
    // A stated length that cannot be read, such as "50%", gives up even when there is a view box,
    // because the view box need not be the size then. Zero or less falls through to the view box.
    if (length) {
        const std::optional<float> stated = Length(*length);
        if (!stated) {
            return std::nullopt;
        }
        if (*stated > 0) {
            return stated;
        }
    }
    // The view box holds its size after its origin: index 0 reads element 2, the width, and index
    // 1 reads element 3, the height.
    if (viewBox && (*viewBox)[index + 2] > 0) {
        return (*viewBox)[index + 2];
    }
    return std::nullopt;
}

} // namespace

std::optional<Vector2> SvgSize::Read(std::string_view svg) {
    constexpr std::string_view Tag = "<svg";
    const std::size_t start = svg.find(Tag);
    // A second svg element would restate the size; leave such files to the rasteriser.
    if (start == std::string_view::npos || svg.find(Tag, start + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t attributes = start + Tag.size();
    // White space must follow the tag name, so a longer name that merely begins with "svg" is not
    // mistaken for the root.
    if (attributes >= svg.size() || Spaces.find(svg[attributes]) == std::string_view::npos) {
        return std::nullopt;
    }
    // This may be a '>' inside a quoted value. The cut then leaves that quote unclosed, and Find
    // reports false.
    const std::size_t close = svg.find('>', attributes);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // The '>' is kept in the view, as one of the marks Find stops at.
    const RootAttributes root(svg.substr(attributes, close + 1 - attributes));
    std::optional<std::string_view> width, height, viewBoxText;
    if (!root.Find("width", width) || !root.Find("height", height) ||
        !root.Find("viewBox", viewBoxText)) {
        return std::nullopt;
    }
    std::optional<std::array<float, 4>> viewBox;
    if (viewBoxText) {
        viewBox = ViewBox(*viewBoxText);
        // An unreadable view box gives up even when width and height are both stated.
        if (!viewBox) {
            return std::nullopt;
        }
    }
    const std::optional<float> w = Axis(width, viewBox, 0);
    const std::optional<float> h = Axis(height, viewBox, 1);
    if (!w || !h) {
        return std::nullopt;
    }
    // Part pixels round up: 23.2 x 24 becomes 24 x 24.
    return Vector2{std::ceil(*w), std::ceil(*h)};
}

} // namespace engine
