// A program started by a test, with its standard output and error going to a file. The
// destructor ends it (SIGTERM) if it still runs.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nettest {

class ChildProcess {
  public:
    // `environment` entries ("NAME=value") are added to this process's environment.
    ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& output,
                 const std::vector<std::string>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool IsRunning();
    // The exit status once it has ended; none if it was killed by a signal or `timeout` passed.
    std::optional<int> Wait(std::chrono::seconds timeout);

  private:
    pid_t m_Pid = -1;
    std::optional<int> m_Status;
};

} // namespace nettest
