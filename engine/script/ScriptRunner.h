// Plays a Script against the running game, a few commands at the start of each frame: it
// waits on the game clock, clicks, types into and reads widgets found by path, tilts, taps and
// drags through a scripted input source, checks what is shown and heard and takes screenshots. A
// failed check prints the path, what was expected and what was found, and ends the run with exit
// code 1.
#pragma once

#include "engine/input/InputSource.h"
#include "engine/script/Script.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace engine {

class Engine;
class GameObject;

class ScriptRunner {
  public:
    static constexpr int FailureExitCode = 1;

    // Takes over the input devices until the script is over and its last input has played.
    ScriptRunner(Engine& engine, Script script);
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;
    ~ScriptRunner();

    // Runs the commands that are due; call at the start of every frame.
    void Step();
    bool IsFinished() const { return m_Next >= m_Script.Commands().size() || m_Failed; }
    bool HasFailed() const { return m_Failed; }
    // 0 after quit or the last command, FailureExitCode after a failure.
    int ExitCode() const { return m_Failed ? FailureExitCode : 0; }
    const std::string& Failure() const { return m_Failure; }

  private:
    void RunDueCommands();
    // False when the command waits (for time to pass) or failed.
    bool Execute(const ScriptCommand& command);
    bool Fail(const ScriptCommand& command, const std::string& what);
    GameObject* Find(const ScriptCommand& command);
    // A wait-… command: true once its condition holds; false while it waits or after it failed.
    bool Poll(const ScriptCommand& command);
    bool Holds(const ScriptCommand& command, std::string& found) const;
    // Moves the pointer of the drag under way; false until it has been released.
    bool StepDrag();
    bool CheckSound(const ScriptCommand& command);
    bool CheckLayout(const ScriptCommand& command);
    bool CheckCount(const ScriptCommand& command);

    Engine& m_Engine;
    Script m_Script;
    InputSource m_Input;
    size_t m_Next = 0;
    double m_WaitUntil = -1.0;
    std::optional<std::chrono::steady_clock::time_point> m_PollDeadline;
    struct Drag {
        Vector2 from; // pixels from the bottom left
        Vector2 to;
        double start;
        float seconds;
        bool moved = false; // the pointer has moved while held
    };
    std::optional<Drag> m_Drag;
    bool m_Failed = false;
    std::string m_Failure;
};

} // namespace engine
