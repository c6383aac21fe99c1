// Sharing a file with a text. A desktop has no share sheet, so sharing saves the attachment
// where the player can find it (ZARVO_SHARE_DIR, else ~/Pictures, else the data folder's
// "shared" folder), copies the text to the clipboard and shows a short notice saying both.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Share {
  public:
    struct Result {
        std::filesystem::path savedTo;
        bool textCopied = false;
        std::string notice;
    };

    // False (logged, with a notice) when the attachment cannot be read or saved.
    static bool File(const std::filesystem::path& attachment, std::string_view subject,
                     std::string_view text);
    // What the run's last share did (tests, scripted runs); empty before the first.
    static const Result& Last();
};

} // namespace engine
