/*
 * Runs the server binary as a process of its own and learns from a file which port it got. The
 * constructor spawns it with port 0, waits for the ready file beside its log and takes the port
 * from the JSON in it. A positive m_Port therefore means the server came up, and a positive m_Pid
 * means a process still to be ended and reaped; Signal() clears both.
 */
#include "tests/server/ChildServer.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {

std::atomic<int> Started = 0; // names each server's log

} // namespace

ChildServer::ChildServer(const std::string& folder, const std::string& configFile,
                         const std::string& database)
    : m_LogFile(folder + "/server-" + std::to_string(++Started) + ".log") {
    const std::string ready = m_LogFile + ".ready";
    m_Pid = Spawn({"--config", configFile, "--db", database, "--listen", "127.0.0.1:0",
                   "--ready-file", ready},
                  m_LogFile);
    // At most 600 waits of 50 ms, about 30 seconds; a failed spawn skips them.
    for (int i = 0; m_Pid > 0 && i < 600 && !std::filesystem::exists(ready); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Parsing without exceptions turns a missing or broken file into a value that is no object, so
    // m_Port stays 0.
    const auto info = nlohmann::json::parse(ReadAll(ready), nullptr, false);
    if (info.is_object() && info["port"].is_number_integer()) {
        m_Port = info["port"].get<int>();
    }
}

ChildServer::~ChildServer() {
    if (m_Pid > 0) {
        Signal(SIGKILL);
    }
}

std::string ChildServer::Log() const {
    return ReadAll(m_LogFile);
}

int ChildServer::Signal(int signal) {
    if (m_Pid <= 0) {
        return -1;
    }
    kill(m_Pid, signal);
    const int code = Wait(m_Pid);
    // The process is reaped, so its number may be reused; the destructor must not signal it.
    m_Pid = -1;
    m_Port = 0;
    return code;
}

pid_t ChildServer::Spawn(std::vector<std::string> args, const std::string& outputFile) {
    args.insert(args.begin(), ZARVO_SERVER_BINARY);
    // Pointers are taken only after the insert above, which may move the strings.
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int ChildServer::Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // SIGKILL is 9, so a killed server gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ChildServer::ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
