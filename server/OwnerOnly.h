// Makes the folders and files that hold accounts (password hashes, e-mails) readable by the
// server's own user alone: new folders 0700, new files 0600. What exists already is left as
// the operator made it.
#pragma once

#include <string>

namespace server {

class OwnerOnly {
  public:
    // Makes every missing folder of `path`, each 0700. Throws std::runtime_error.
    static void MakeFolders(const std::string& path);
    // Makes the file's missing folders and, if it is missing, the empty file itself, 0600.
    // Answers `path`. Throws std::runtime_error.
    static const std::string& MakeFile(const std::string& path);
};

} // namespace server
