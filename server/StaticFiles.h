// Serves the browser build's files from one folder (the web root): a GET for a path outside
// the API answers with the file, its type, its caching rule and, when the browser accepts
// it and one lies beside the file, a precompressed copy (NAME.br, NAME.gz). A path that
// leads outside the folder (by "..", an encoded one, or a link) or to a hidden file is
// refused with 404.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "server/ApiRouter.h"

namespace server {

class StaticFiles {
  public:
    // Files larger than this are refused (500), so a stray large file cannot fill the memory.
    static constexpr std::uintmax_t DefaultMaxFileBytes = 64 * 1024 * 1024;

    // Throws std::runtime_error when `folder` is not a readable folder.
    explicit StaticFiles(const std::filesystem::path& folder,
                         std::uintmax_t maxFileBytes = DefaultMaxFileBytes);

    // `path` is the request target without its query; `acceptEncoding` the request's
    // Accept-Encoding header.
    ApiAnswer Answer(std::string_view method, std::string_view path,
                     std::string_view acceptEncoding) const;

    // The content type of a file name by its extension.
    static std::string TypeOf(std::string_view name);
    // Whether a name carries a content hash ("zarvo.3f9a1c2b.wasm"): such a file never
    // changes, so browsers may keep it for good.
    static bool IsHashedName(std::string_view name);

  private:
    // The file inside the folder that `path` names, or empty when it names none.
    std::filesystem::path Resolve(std::string_view path) const;

    std::filesystem::path m_Folder; // canonical
    std::uintmax_t m_MaxFileBytes;
};

} // namespace server
