/*
 * Answers GET requests with files from one folder. Answer() has Resolve() turn the request path
 * into a real file, takes the content type and caching from that file's name, then prefers a
 * compressed neighbour the browser accepts and reads the chosen file whole into the body. An empty
 * path from Resolve() stands for each kind of refusal and becomes a 404; a file that is too large
 * or cannot be read becomes a 500.
 */
#include "server/StaticFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "server/QueryString.h"

namespace server {
namespace fs = std::filesystem;
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 12> Types{{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".txt", "text/plain; charset=utf-8"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".ico", "image/x-icon"},
    {".wav", "audio/wav"},
    {".data", "application/octet-stream"},
}};

// For names that IsHashedName() accepts: a browser may keep such a file for a year without asking,
// so changed content needs a new name. Other files are checked again on each use.
constexpr std::string_view ForGood = "public, max-age=31536000, immutable";
constexpr std::string_view Revalidate = "no-cache";

// Percent escapes decoded ('+' stays itself in a path); none when an escape is malformed or
// stands for a NUL byte.
std::optional<std::string> DecodePath(std::string_view path) {
    std::optional<std::string> decoded = QueryString::Decode(path, QueryString::Plus::Itself);
    if (decoded && decoded->find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return decoded;
}

// Whether the browser names `coding` in its Accept-Encoding without refusing it by q=0.
bool Accepts(std::string_view header, std::string_view coding) {
    std::size_t start = 0;
    // For "gzip;q=0, br" the first item is "gzip;q=0" and the second " br", whose space is trimmed
    // below. After the last item `start` is one past the size, which ends the loop.
    while (start <= header.size()) {
        const std::size_t comma = std::min(header.find(',', start), header.size());
        std::string_view item = header.substr(start, comma - start);
        start = comma + 1;
        const std::size_t semicolon = item.find(';');
        std::string_view name = item.substr(0, semicolon);
        while (!name.empty() && name.front() == ' ') {
            name.remove_prefix(1);
        }
        while (!name.empty() && name.back() == ' ') {
            name.remove_suffix(1);
        }
        if (name != coding) {
            continue;
        }
        if (semicolon == std::string_view::npos) {
            return true;
        }
        // A coding without a q counts as accepted: "br;q=0.5" gives true and "gzip;q=0" gives
        // false.
        const std::size_t q = item.find("q=", semicolon);
        return q == std::string_view::npos ||
               std::strtod(std::string(item.substr(q + 2)).c_str(), nullptr) > 0.0;
    }
    return false;
}

std::optional<std::string> ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    // An empty file sets the fail bit of `bytes`, not of `in`, so it comes back as an empty string
    // and not as none.
    bytes << in.rdbuf();
    if (!in && !in.eof()) {
        return std::nullopt;
    }
    return std::move(bytes).str();
}

ApiAnswer NotFound() {
    ApiAnswer answer = ApiRouter::Failure(404, "Not found");
    answer.call = "static";
    return answer;
}

} // namespace

StaticFiles::StaticFiles(const fs::path& folder, std::uintmax_t maxFileBytes)
    : m_MaxFileBytes(maxFileBytes) {
    std::error_code error;
    // Resolve() compares real paths with this one part by part, so it must itself be absolute and
    // free of links.
    m_Folder = fs::canonical(folder, error);
    if (error || !fs::is_directory(m_Folder, error)) {
        throw std::runtime_error("the web root " + folder.string() + " is not a folder");
    }
}

std::string StaticFiles::TypeOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // The last dot decides: "app.js" gives ".js". A name without a dot gives an empty extension,
    // which matches no entry and falls through to the general type.
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot);
    for (const auto& [known, type] : Types) {
        if (extension == known) {
            return std::string(type);
        }
    }
    return "application/octet-stream";
}

bool StaticFiles::IsHashedName(std::string_view name) {
    // A part between two dots of at least 8 hex digits.
    std::size_t start = name.find('.');
    // In "app.1a2b3c4d.js" the dots are at 3 and 12, and the 8 digits between them make it hashed.
    // "app.js" has no second dot, so the answer is false; the extension itself is not tested, as
    // no dot follows it.
    while (start != std::string_view::npos) {
        const std::size_t end = name.find('.', start + 1);
        if (end == std::string_view::npos) {
            return false;
        }
        const std::string_view part = name.substr(start + 1, end - start - 1);
        bool hex = part.size() >= 8;
        for (const char c : part) {
            hex = hex && std::isxdigit(static_cast<unsigned char>(c));
        }
        if (hex) {
            return true;
        }
        // The closing dot also opens the next part, so "a.b.1a2b3c4d.js" is still found.
        start = end;
    }
    return false;
}

fs::path StaticFiles::Resolve(std::string_view path) const {
    const std::optional<std::string> decoded = DecodePath(path);
    // Checked after decoding, so an escaped slash or backslash is treated like a plain one.
    if (!decoded || decoded->empty() || decoded->front() != '/' ||
        decoded->find('\\') != std::string::npos) {
        return {};
    }
    fs::path relative;
    std::size_t start = 1;
    // "/js//app.js" becomes "js/app.js", since empty parts are skipped. "/" leaves `relative`
    // empty, which names the folder itself and so leads to its index.html.
    while (start <= decoded->size()) {
        const std::size_t slash = std::min(decoded->find('/', start), decoded->size());
        const std::string part = decoded->substr(start, slash - start);
        start = slash + 1;
        if (part.empty()) {
            continue;
        }
        if (part.front() == '.') { // "..", "." and hidden files alike
            return {};
        }
        relative /= part;
    }
    std::error_code error;
    fs::path file = m_Folder / relative;
    if (fs::is_directory(file, error)) {
        file /= "index.html";
    }
    // Links are followed, then the file must still lie inside the folder.
    const fs::path real = fs::canonical(file, error);
    // A folder without an index.html ends here as well, so its contents are not listed.
    if (error || !fs::is_regular_file(real, error)) {
        return {};
    }
    const auto [folderEnd, ignored] = std::mismatch(m_Folder.begin(), m_Folder.end(), real.begin());
    return folderEnd == m_Folder.end() ? real : fs::path();
}

ApiAnswer StaticFiles::Answer(std::string_view method, std::string_view path,
                              std::string_view acceptEncoding) const {
    if (method != "GET") {
        ApiAnswer answer = ApiRouter::Failure(405, "Method not allowed");
        answer.allow = "GET";
        answer.call = "static";
        return answer;
    }
    const fs::path file = Resolve(path);
    if (file.empty()) {
        return NotFound();
    }
    ApiAnswer answer;
    answer.call = "static";
    answer.outcome = "ok";
    // The type and the caching come from the plain name: "app.js.br" is still sent as JavaScript,
    // with its packing told by Content-Encoding.
    const std::string name = file.filename().string();
    answer.contentType = TypeOf(name);
    answer.headers.emplace_back("Cache-Control", IsHashedName(name) ? ForGood : Revalidate);
    // Sent even with the plain file, so that a shared cache does not hand one browser's coding to
    // another that cannot read it.
    answer.headers.emplace_back("Vary", "Accept-Encoding");
    fs::path chosen = file;
    // The order is the preference: br is taken over gzip when both are accepted and present,
    // whatever their q values. Without a packed neighbour the plain file is sent.
    for (const auto& [coding, suffix] :
         {std::pair<std::string_view, std::string_view>{"br", ".br"}, {"gzip", ".gz"}}) {
        fs::path packed = file;
        packed += std::string(suffix);
        std::error_code error;
        if (Accepts(acceptEncoding, coding) && fs::is_regular_file(packed, error)) {
            chosen = packed;
            answer.headers.emplace_back("Content-Encoding", std::string(coding));
            break;
        }
    }
    std::error_code error;
    // The limit applies to the file actually sent, so a packed one may pass where the plain one
    // would not. The size is checked before reading, which keeps a large file out of memory.
    const std::uintmax_t size = fs::file_size(chosen, error);
    std::optional<std::string> bytes;
    if (!error && size <= m_MaxFileBytes) {
        bytes = ReadWhole(chosen);
    }
    if (!bytes) {
        // A new answer is built, so the caching and encoding headers gathered above do not go out
        // with the error.
        ApiAnswer failure = ApiRouter::Failure(500, "The file cannot be read");
        failure.call = "static";
        return failure;
    }
    answer.body = std::move(*bytes);
    return answer;
}

} // namespace server
