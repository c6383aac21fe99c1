/*
 * Keeps a clipboard per run, with optional system hooks held beside the last copied text, so
 * separate runs do not share either.
 */
#include "engine/platform/Clipboard.h"

#include "engine/core/RunLocals.h"

namespace engine {
namespace {

struct ClipboardState {
    Clipboard::System system;
    std::string copied;
};

ClipboardState& State() {
    return CurrentRunLocals().Get<ClipboardState>();
}

} // namespace

void Clipboard::UseSystem(System system) {
    State().system = std::move(system);
}

bool Clipboard::SetText(std::string_view text) {
    ClipboardState& state = State();
    std::string copy(text);
    // A refusal returns before the stored text changes, so the previous copy survives. Without a
    // copy hook the text is just stored.
    if (state.system.copy && !state.system.copy(copy)) {
        return false;
    }
    state.copied = std::move(copy);
    return true;
}

std::string Clipboard::Text() {
    ClipboardState& state = State();
    if (state.system.read) {
        if (std::optional<std::string> text = state.system.read()) {
            return *std::move(text);
        }
    }
    return state.copied;
}

const std::string& Clipboard::LastCopied() {
    return State().copied;
}

} // namespace engine
