// A zarvo-server program started by a test, as an operator would run it: a settings file,
// a database setting and a free loopback port. It can be stopped, or killed outright.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

class ChildServer {
  public:
    // Starts the server and waits until it listens; check Running() afterwards.
    ChildServer(const std::string& folder, const std::string& configFile,
                const std::string& database);
    ~ChildServer();
    ChildServer(const ChildServer&) = delete;
    ChildServer& operator=(const ChildServer&) = delete;

    bool Running() const { return m_Port > 0; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(m_Port); }
    std::string Log() const;
    // Sends the signal and waits for the process to end; returns its exit status.
    int Signal(int signal);

    // Starts zarvo-server with the arguments, its output going to the file; -1 if it can't.
    static pid_t Spawn(std::vector<std::string> args, const std::string& outputFile);
    // Waits for the process to end; returns its exit status, or 128 + the signal that ended it.
    static int Wait(pid_t pid);
    static std::string ReadAll(const std::string& path);

  private:
    std::string m_LogFile;
    pid_t m_Pid = -1;
    int m_Port = 0;
};
