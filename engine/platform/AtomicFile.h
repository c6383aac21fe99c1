// Writes whole files so that a crash or power cut never leaves a half-written one: the bytes go
// to a temporary file next to the target, are flushed to disk, then renamed over it. In a
// browser the page then copies the change to IndexedDB (docs/web.md says what holds there).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace engine {

class AtomicFile {
  public:
    // Replaces `path` with `bytes`. On failure the old file is untouched and the result says
    // why.
    static base::Result<void> Write(const std::filesystem::path& path, std::string_view bytes);
    // Removes `path` when it exists; fails when it cannot be removed.
    static base::Result<void> Remove(const std::filesystem::path& path);
    // The whole file, or why it cannot be read.
    static base::Result<std::string> Read(const std::filesystem::path& path);
};

} // namespace engine
