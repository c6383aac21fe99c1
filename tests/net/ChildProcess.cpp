/*
 * Runs a program for a test through posix_spawn and keeps track of its end. The constructor starts
 * it, IsRunning polls and collects the exit status, and Wait and the destructor build on
 * IsRunning. The status is stored once the child has been reaped, because its process id may then
 * belong to another process and must not be waited for or signalled again.
 */
#include "tests/net/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

extern char** environ;

namespace nettest {
namespace {

// The pointers refer into `texts`, which must outlive them and stay unchanged. The closing null is
// the end mark that posix_spawn expects.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

// `arguments` must not be empty: its first entry is the program's path, which posix_spawn does not
// look up in PATH.
ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::filesystem::path& output,
                           const std::vector<std::string>& environment) {
    std::vector<std::string> args = arguments;
    // Added entries go before the inherited ones, so a lookup that takes the first match finds the
    // added value.
    std::vector<std::string> env = environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        env.emplace_back(*entry);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in order, so standard error joins the file just opened and shares its write
    // position.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int error = posix_spawn(&m_Pid, args.front().c_str(), &actions, nullptr,
                                  Pointers(args).data(), Pointers(env).data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        throw std::runtime_error("could not start " + args.front());
    }
}

ChildProcess::~ChildProcess() {
    if (IsRunning()) {
        kill(m_Pid, SIGTERM);
        // Wait also returns nothing for a child ended by SIGTERM, so IsRunning decides whether
        // SIGKILL is still needed.
        if (!Wait(std::chrono::seconds(10)) && IsRunning()) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
    }
}

bool ChildProcess::IsRunning() {
    if (m_Status || m_Pid < 0) {
        return false;
    }
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs and its id once it has ended. A death
    // by signal is stored as -1, which Wait turns into no status.
    if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
        m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }
    return true;
}

std::optional<int> ChildProcess::Wait(std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (IsRunning() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!m_Status || *m_Status < 0) {
        return std::nullopt;
    }
    return m_Status;
}

} // namespace nettest
