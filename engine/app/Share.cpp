/*
 * Hands a picture and a text on to the player and records the outcome in a Result kept with the
 * current engine, so an engine must exist for each call. A share first clears that record and then
 * fills it in as its steps succeed, which lets Last show how far it got. The desktop build copies
 * the file, then the text, then tells the player; the browser build leaves the delivery to
 * BrowserHost.
 */
#include "engine/app/Share.h"

#include "engine/app/Host.h"
#include "engine/platform/Clipboard.h"
#ifdef __EMSCRIPTEN__
#include "engine/app/BrowserHost.h"
#endif
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <system_error>

namespace engine {
namespace {

Share::Result& LastResult() {
    return Engine::Current().Locals().Get<Share::Result>();
}

#ifndef __EMSCRIPTEN__
std::filesystem::path SaveFolder() {
    // A variable that is set but empty counts as unset; otherwise the folder would be an empty
    // path and the picture would land in the working directory.
    if (const char* env = std::getenv("ZARVO_SHARE_DIR"); env != nullptr && *env != '\0') {
        return env;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        const std::filesystem::path pictures = std::filesystem::path(home) / "Pictures";
        // Pictures is used only where it already exists; without it the data folder is chosen
        // rather than adding a folder to the player's home.
        if (std::filesystem::is_directory(pictures)) {
            return pictures;
        }
    }
    return Paths::PersistentDataPath() / "shared";
}

// "shared img.png" becomes "shared img 2026-05-01 18-30-05.png", so shares never overwrite.
std::filesystem::path StampedName(const std::filesystem::path& attachment) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), " %Y-%m-%d %H-%M-%S", &local);
    return attachment.stem().string() + stamp + attachment.extension().string();
}

#endif

void Tell(const std::string& notice) {
    // Recorded before it is shown, so Last has the notice with or without a host.
    LastResult().notice = notice;
    if (Host* host = Host::Current()) {
        host->ShowNotice(notice);
    } else {
        Log::Info("Notice: " + notice);
    }
}

} // namespace

#ifdef __EMSCRIPTEN__
// In a browser: the share sheet, else a download of the picture and the text on the clipboard.
bool Share::File(const std::filesystem::path& attachment, std::string_view subject,
                 std::string_view text) {
    LastResult() = {};
    if (!BrowserHost::ShareFile(attachment, subject, text)) {
        Tell("Sharing failed: the picture could not be read.");
        return false;
    }
    LastResult().savedTo = attachment.filename();
    Log::Info("Share: \"" + std::string(subject) + "\" offered to the browser");
    return true;
}
#else
bool Share::File(const std::filesystem::path& attachment, std::string_view subject,
                 std::string_view text) {
    LastResult() = {};
    const std::filesystem::path folder = SaveFolder();
    const std::filesystem::path target = folder / StampedName(attachment);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Shares its error code with create_directories: copy_file sets or clears it, so the check
    // below judges the copy alone, and a folder that could not be made shows up as a failed copy.
    std::filesystem::copy_file(attachment, target,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        Log::Error("Share: cannot save " + attachment.string() + " to " + target.string() + ": " +
                   error.message());
        Tell("Sharing failed: the picture could not be saved.");
        return false;
    }
    LastResult().savedTo = target;
    // Reached only after the picture is saved, so a failed share leaves the clipboard alone. If
    // the text cannot be copied, the share still succeeds and the notice just loses its second
    // sentence.
    LastResult().textCopied = Clipboard::SetText(text);
    Log::Info("Share: \"" + std::string(subject) + "\" saved to " + target.string());
    Tell("Saved the picture to " + target.string() + "." +
         (LastResult().textCopied ? " The text was copied to the clipboard." : ""));
    return true;
}

#endif

const Share::Result& Share::Last() {
    return LastResult();
}

} // namespace engine
