/*
 * Plays a parsed script frame by frame, with m_Next as its place in the command list. Each Step
 * first advances a drag under way, otherwise it runs commands through Execute until one returns
 * false: a wait, a drag, a quit or a failure. Execute deals first with the commands that need no
 * object, then looks up the object for the rest. What spans frames is kept in m_WaitUntil,
 * m_PollDeadline and m_Drag. Failures go through Fail, which records the message and asks the
 * engine to quit. Pointer, key and tilt input goes through m_Input, which the constructor installs
 * as the input source.
 */
#include "engine/script/ScriptRunner.h"

#include "engine/app/ScreenCapture.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScriptTarget.h"
#include "engine/ui/UiImage.h"

#include <SDL_events.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace engine {
namespace {

using Kind = ScriptCommand::Kind;

// Half a frame of slack so "wait 1" at 60 frames a second ends after exactly 60 frames.
constexpr double WaitSlack = 1e-4;

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The text of the first widget on the object that shows one.
// A script's point (window units from the top left, as the mouse gives them) in screen
// pixels from the bottom left.
Vector2 ScreenPoint(Vector2 point) {
    // Scales units to pixels and flips y, since script points count down from the top and screen
    // pixels up from the bottom. At 2 pixels per unit on a screen 1920 pixels high, (100, 50)
    // becomes (200, 1820).
    const float scale = Screen::PixelsPerUnit();
    return {point.x * scale, static_cast<float>(Screen::Height()) - point.y * scale};
}

std::optional<std::string> ShownText(const GameObject& object) {
    // A target that returns nullopt is passed over, so a widget without text does not hide the
    // text of a later one on the same object.
    for (const ScriptTarget* target : object.GetComponents<ScriptTarget>()) {
        if (std::optional<std::string> text = target->ScriptText()) {
            return text;
        }
    }
    return std::nullopt;
}

// The file name of the picture the object shows: its sprite renderer's, else its UI image's.
std::optional<std::string> ShownSprite(const GameObject& object) {
    const Sprite* sprite = nullptr;
    // A sprite renderer settles the choice even when its sprite is null: the image is then not
    // looked at and the result is nullopt.
    if (const auto* renderer = object.GetComponent<SpriteRenderer>()) {
        sprite = renderer->GetSprite().get();
    } else if (const auto* image = object.GetComponent<UiImage>()) {
        sprite = image->GetSprite().get();
    }
    return sprite ? std::optional<std::string>(sprite->Name()) : std::nullopt;
}

// The middle of a widget in screen pixels from the bottom left, or nullopt when it is no
// widget on a canvas.
std::optional<Vector2> ScreenMiddle(const GameObject& object) {
    const RectTransform* rect = object.GetComponent<RectTransform>();
    const Canvas* canvas = rect != nullptr ? rect->GetCanvas() : nullptr;
    if (canvas == nullptr) {
        return std::nullopt;
    }
    const UiRect area = rect->Rect();
    return canvas->CanvasToScreen({area.x + area.width / 2, area.y + area.height / 2});
}

// Queues the event that SDL itself sends on a window switch, so the app meets it in its normal
// event handling rather than inside this call.
void PushFocus(bool gained) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
}

} // namespace

ScriptRunner::ScriptRunner(Engine& engine, Script script)
    : m_Engine(engine), m_Script(std::move(script)) {
    // Input keeps a pointer to m_Input, a member of this object, so the runner must not move in
    // memory and has to detach itself before it dies.
    Input::SetSource(&m_Input);
}

ScriptRunner::~ScriptRunner() {
    // Another source may have been installed since, or Step may have handed the devices back
    // already; only our own pointer is cleared.
    if (Input::Source() == &m_Input) {
        Input::SetSource(nullptr);
    }
}

void ScriptRunner::Step() {
    // Commands run before the check below, so input queued by the last command in this very frame
    // still counts as pending and keeps the source installed.
    RunDueCommands();
    // A window or a page stays open after its script (unless it quit): once the last input
    // has played, the devices are the player's again.
    if (IsFinished() && !m_Engine.IsQuitting() && !m_Drag && !m_Input.HasPending() &&
        Input::Source() == &m_Input) {
        Input::SetSource(nullptr);
    }
}

void ScriptRunner::RunDueCommands() {
    // While a drag is under way no command runs, not even in the step that releases it; the next
    // command starts one frame later.
    if (m_Drag && !StepDrag()) {
        return;
    }
    while (!IsFinished() && !m_Engine.IsQuitting()) {
        // Negative means no wait is set. A "wait 1" begun at 2.0 s sets 3.0, and the loop stays
        // blocked in each frame until the game clock gets there.
        if (m_WaitUntil >= 0.0) {
            if (Time::TimeSinceStart() + WaitSlack < m_WaitUntil) {
                return;
            }
            m_WaitUntil = -1.0;
        }
        // m_Next moves on before the command runs, so a command that returns false to wait is not
        // repeated. Poll relies on this when it steps back by one.
        const ScriptCommand& command = m_Script.Commands()[m_Next++];
        if (!Execute(command)) {
            return;
        }
    }
}

bool ScriptRunner::Fail(const ScriptCommand& command, const std::string& what) {
    // Makes IsFinished true, which stops the loop in RunDueCommands for good and turns the exit
    // code to FailureExitCode.
    m_Failed = true;
    m_Failure = "script line " + std::to_string(command.line) + ": " + what;
    std::cerr << m_Failure << '\n';
    Log::Error(m_Failure);
    m_Engine.Quit();
    // Always false, so that callers can return Fail(...) directly or put it after || as the
    // failing branch.
    return false;
}

GameObject* ScriptRunner::Find(const ScriptCommand& command) {
    GameObject* found = FindObject(command.path);
    if (found == nullptr) {
        Fail(command, "no object at " + command.path);
    }
    return found;
}

// Tests the condition once without failing the script. A missing object is just "not yet", so a
// script can wait for something that is still to be created. What was seen goes into found, for
// the message Poll writes on timeout.
bool ScriptRunner::Holds(const ScriptCommand& command, std::string& found) const {
    GameObject* object = FindObject(command.path);
    if (object == nullptr) {
        found = "no object";
        return false;
    }
    if (command.kind == Kind::WaitActive) {
        const bool active = object->ActiveInHierarchy();
        found = active ? "true" : "false";
        return active == command.active;
    }
    const std::optional<std::string> shown = ShownText(*object);
    found = shown ? Quoted(*shown) : "no text";
    return shown && *shown == command.text;
}

bool ScriptRunner::Poll(const ScriptCommand& command) {
    using Clock = std::chrono::steady_clock;
    // Set on the first try only; later frames keep the same deadline. It uses the steady clock, so
    // the limit runs in real time even if game time is slowed or paused.
    if (!m_PollDeadline) {
        m_PollDeadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(command.number));
    }
    std::string found;
    // The condition is tested before the deadline, so a limit of 0 still gets one try, and a
    // condition that comes true in a late frame passes.
    if (Holds(command, found)) {
        // Cleared on success and on timeout alike, or the next wait-… command would inherit this
        // deadline.
        m_PollDeadline.reset();
        return true;
    }
    if (Clock::now() >= *m_PollDeadline) {
        m_PollDeadline.reset();
        const std::string expected = command.kind == Kind::WaitText
                                         ? Quoted(command.text)
                                         : std::string(command.active ? "true" : "false");
        char limit[32];
        std::snprintf(limit, sizeof(limit), "%g", command.number);
        return Fail(command, (command.kind == Kind::WaitText ? "wait-text " : "wait-active ") +
                                 command.path + ": expected " + expected + " within " + limit +
                                 " s, found " + found);
    }
    --m_Next; // again next frame
    return false;
}

// The UI sees a drag only when the pointer moves while held: a frame longer than the whole
// drag (a slow machine, a page's long frame) moves it to the end, and the next lets go.
bool ScriptRunner::StepDrag() {
    const double elapsed = Time::TimeSinceStart() - m_Drag->start;
    const bool over = m_Drag->seconds <= 0.0f || elapsed >= m_Drag->seconds;
    // Position follows elapsed time, not a count of frames: 0.25 s into a 1 s drag from x 100 to x
    // 300 puts the pointer at 150. Zero seconds is caught by over first, which avoids the
    // division.
    const float t = over ? 1.0f : static_cast<float>(elapsed / m_Drag->seconds);
    m_Input.MovePointer(m_Drag->from + (m_Drag->to - m_Drag->from) * t);
    // Release needs a move in an earlier step. Even a drag of 0 seconds thus takes three frames:
    // press, move to the end, release.
    if (over && m_Drag->moved) {
        m_Input.ReleasePointer();
        m_Drag.reset();
        return false; // the release happens in the coming frame
    }
    m_Drag->moved = true;
    return false;
}

bool ScriptRunner::CheckSound(const ScriptCommand& command) {
    bool sounding = false;
    for (const AudioSource* source : FindObjectsOfType<AudioSource>()) {
        const AudioMixerGroup* group = source->OutputGroup();
        // A source without a group never matches. With no matching source at all the group counts
        // as silent.
        if (group != nullptr && group->Name() == command.path && source->IsPlaying()) {
            sounding = true;
            break;
        }
    }
    if (sounding != command.active) {
        return Fail(command, "expect-sound " + command.path + ": expected " +
                                 (command.active ? "playing" : "silent") + ", found " +
                                 (sounding ? "playing" : "silent"));
    }
    return true;
}

bool ScriptRunner::CheckLayout(const ScriptCommand& command) {
    const std::vector<LayoutCheck::Problem> problems = LayoutCheck::Run();
    if (problems.empty()) {
        return true;
    }
    std::string what = "expect-layout: " + std::to_string(problems.size()) + " problem(s) at " +
                       std::to_string(Screen::Width()) + "x" + std::to_string(Screen::Height());
    for (const LayoutCheck::Problem& problem : problems) {
        what += "\n  " + problem.widget + ": " + problem.what;
    }
    return Fail(command, what);
}

bool ScriptRunner::CheckCount(const ScriptCommand& command) {
    int count = 0;
    m_Engine.Scenes().ForEachOpenObject([&](const GameObject& object) {
        // Inactive objects are left out, including those under an inactive parent: three tagged
        // objects with one switched off count as 2.
        count += object.CompareTag(command.path) && object.ActiveInHierarchy() ? 1 : 0;
    });
    if (count != static_cast<int>(command.number)) {
        return Fail(command, "expect-count " + command.path + ": expected " +
                                 std::to_string(static_cast<int>(command.number)) + ", found " +
                                 std::to_string(count));
    }
    return true;
}

bool ScriptRunner::Execute(const ScriptCommand& command) {
    switch (command.kind) {
    case Kind::WaitText:
    case Kind::WaitActive:
        return Poll(command);
    case Kind::Wait:
        m_WaitUntil = Time::TimeSinceStart() + command.number;
        // Ends this frame's commands even for "wait 0", which therefore lets one frame pass.
        return false;
    case Kind::Tilt:
        m_Input.SetTilt(command.number);
        return true;
    case Kind::Tap:
        m_Input.Tap(ScreenPoint(command.point));
        return true;
    case Kind::Drag: {
        // Both ends are converted to screen pixels once, here. Only the press happens in this
        // frame; StepDrag does the moves and the release.
        m_Drag = Drag{ScreenPoint(command.point), ScreenPoint(command.to), Time::TimeSinceStart(),
                      command.number};
        m_Input.PressPointer(m_Drag->from);
        return false;
    }
    case Kind::ExpectSound:
        return CheckSound(command);
    case Kind::ExpectLayout:
        return CheckLayout(command);
    case Kind::Focus:
        PushFocus(command.active);
        return true;
    case Kind::ExpectCount:
        return CheckCount(command);
    case Kind::Key:
        m_Input.PressKey(command.key, command.modifiers);
        return true;
    case Kind::Quit:
        // Skips whatever follows, so IsFinished holds at once and the exit code stays 0.
        m_Next = m_Script.Commands().size();
        m_Engine.Quit();
        return false;
    case Kind::Screenshot:
        return ScreenCapture::CaptureToPng(command.path) ||
               Fail(command, "cannot save a screenshot to " + command.path);
    default:
        break;
    }
    // From here on each command acts on an object, and a missing one has already been reported by
    // Find.
    GameObject* object = Find(command);
    if (object == nullptr) {
        return false;
    }
    if (command.kind == Kind::ExpectSprite) {
        const std::optional<std::string> shown = ShownSprite(*object);
        // An empty optional differs from every string, so an object without a picture fails
        // whatever name was expected.
        if (shown != command.text) {
            return Fail(command, "expect-sprite " + command.path + ": expected " +
                                     Quoted(command.text) + ", found " +
                                     (shown ? Quoted(*shown) : std::string("no picture")));
        }
        return true;
    }
    if (command.kind == Kind::TapOn) {
        const std::optional<Vector2> middle = ScreenMiddle(*object);
        if (!middle) {
            return Fail(command, "tap-on " + command.path + ": it is not a widget on a canvas");
        }
        // The point is already in pixels from the bottom left, so it must not go through
        // ScreenPoint, which would flip and scale it again.
        m_Input.Tap(*middle);
        return true;
    }
    if (command.kind == Kind::ExpectActive) {
        const bool active = object->ActiveInHierarchy();
        if (active != command.active) {
            return Fail(command, "expect-active " + command.path + ": expected " +
                                     (command.active ? "true" : "false") + ", found " +
                                     (active ? "true" : "false"));
        }
        return true;
    }
    // An object may hold several widgets (a button and its label): the first that can, acts.
    const std::vector<ScriptTarget*> targets = object->GetComponents<ScriptTarget>();
    switch (command.kind) {
    case Kind::Click:
        // any_of stops at the first target that accepts, so one command clicks at most one widget.
        // Fail runs only when all refuse or there are none.
        return std::any_of(targets.begin(), targets.end(),
                           [](ScriptTarget* target) { return target->ScriptClick(); }) ||
               Fail(command, "click " + command.path + ": it cannot be clicked now");
    case Kind::Type:
        return std::any_of(
                   targets.begin(), targets.end(),
                   [&](ScriptTarget* target) { return target->ScriptType(command.text); }) ||
               Fail(command, "type " + command.path + ": it does not take text");
    case Kind::ExpectText: {
        const std::optional<std::string> shown = ShownText(*object);
        if (!shown) {
            return Fail(command, "expect-text " + command.path + ": expected " +
                                     Quoted(command.text) + ", found no text");
        }
        if (*shown != command.text) {
            return Fail(command, "expect-text " + command.path + ": expected " +
                                     Quoted(command.text) + ", found " + Quoted(*shown));
        }
        return true;
    }
    default:
        return true;
    }
}

} // namespace engine
