/*
 * Keeps a process-wide copy of the last copied text and, with a windowed host open, also puts it
 * on the system's clipboard.
 */
#include "engine/app/Clipboard.h"

#include "engine/app/Host.h"
#ifdef __EMSCRIPTEN__
#include "engine/app/BrowserHost.h"
#endif
#include "engine/core/Log.h"

#include <SDL.h>

namespace engine {
namespace {

std::string& Copied() {
    static std::string copied;
    return copied;
}

bool CopyOnTheSystem(const std::string& text) {
#ifdef __EMSCRIPTEN__
    BrowserHost::CopyText(text);
    return true;
#else
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::Error(std::string("Clipboard: cannot copy the text: ") + SDL_GetError());
        return false;
    }
    return true;
#endif
}

} // namespace

bool Clipboard::SetText(std::string_view text) {
    std::string copy(text);
    const Host* host = Host::Current();
    // The system goes first: when it refuses, the function returns before the stored text changes,
    // so LastCopied still gives the previous one.
    if (host != nullptr && !host->IsHeadless() && !CopyOnTheSystem(copy)) {
        return false;
    }
    Copied() = std::move(copy);
    return true;
}

const std::string& Clipboard::LastCopied() {
    return Copied();
}

} // namespace engine
