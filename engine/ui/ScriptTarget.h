// What a scripted run can do with a widget: click it, type into it and read its text. Button,
// Toggle, InputField and Text implement the parts that apply to them; the others answer "not
// supported" (false or no text).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class ScriptTarget {
  public:
    virtual ~ScriptTarget() = default;

    // Clicks the widget as a player would; false when it cannot be clicked now (not a
    // clickable widget, inactive, or not interactable).
    virtual bool ScriptClick() { return false; }
    // Replaces the widget's text as typing would, with its events; false when not editable.
    virtual bool ScriptType(std::string_view text) {
        static_cast<void>(text);
        return false;
    }
    // The text the widget shows (an input field: its value), or none.
    virtual std::optional<std::string> ScriptText() const { return std::nullopt; }
};

} // namespace engine
