// Writes whole files so that a crash or power cut never leaves a half-written one: the bytes go
// to a temporary file next to the target, are flushed to disk, then renamed over it. In a
// browser the page then copies the change to IndexedDB (docs/web.md says what holds there).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
  public:
    // Replaces `path` with `bytes`. On failure the old file is untouched, `error` (if given)
    // says why, and false is returned.
    static bool Write(const std::filesystem::path& path, std::string_view bytes,
                      std::string* error = nullptr);
    // Removes `path` when it exists; false (with `error`) when it cannot be removed.
    static bool Remove(const std::filesystem::path& path, std::string* error = nullptr);
    // The whole file, or false when it cannot be read.
    static bool Read(const std::filesystem::path& path, std::string& bytes);
};

} // namespace engine
