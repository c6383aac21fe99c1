/*
 * Runs a state machine over clips. Each frame, Update hands the elapsed time to Advance, which
 * moves the state's time, fires the events passed on the way, tries one transition and then writes
 * the pose to the transform and the AnimationTargets. State changes go through EnterState, which
 * raises a serial number; code that calls event handlers compares it to notice that a handler has
 * moved the animator elsewhere. Parameters are found by hashed name, and their values sit in the
 * same order as the controller's list.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimationTarget.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {
namespace {

using Type = AnimatorController::Parameter::Type;

// Static, so CurrentStateName can return a reference that outlives the call.
const std::string& NoState() {
    static const std::string none;
    return none;
}

float ClipTime(const AnimationClip& clip, float time) {
    if (clip.length <= 0.0f) {
        return 0.0f;
    }
    // With a length of 2 s, a time of 5 s becomes 1 s in a looping clip and stays at 2 s in one
    // that plays once.
    return clip.loop ? std::fmod(time, clip.length) : std::min(time, clip.length);
}

} // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

Animator::Animator(const Animator& other)
    : ComponentOf<Animator>(other), m_Controller(other.m_Controller),
      m_ParameterIndex(other.m_ParameterIndex), m_Values(other.m_Values), m_State(other.m_State),
      m_Time(other.m_Time), m_FireEventsAtStart(other.m_FireEventsAtStart),
      m_KeepStateOnDisable(other.m_KeepStateOnDisable) {}

// The index has to be built before the transitions are checked against it. ResetToDefaults then
// refills the values in parameter order, which the stored indices rely on. A null controller
// leaves no parameters and no current state.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    m_Controller = std::move(controller);
    m_ParameterIndex.clear();
    if (m_Controller) {
        for (size_t i = 0; i < m_Controller->parameters.size(); ++i) {
            m_ParameterIndex[StringToHash(m_Controller->parameters[i].name)] = static_cast<int>(i);
        }
        ReportBrokenTransitions();
    }
    ResetToDefaults();
}

int Animator::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs and builds.
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        // The cast to unsigned char gives bytes above 127 the same hash whether char is signed or
        // not, and the unsigned multiplication wraps by definition.
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return static_cast<int>(hash);
}

// Logs an unknown parameter and returns -1, which Write treats as nothing to do and Read as false.
int Animator::ParameterIndex(int id, std::string_view name) const {
    const auto found = m_ParameterIndex.find(id);
    if (found == m_ParameterIndex.end()) {
        std::string message = "Animator: no parameter ";
        if (name.empty()) {
            message.append("with id ").append(std::to_string(id));
        } else {
            message.append("\"").append(name).append("\"");
        }
        Log::Error(message.append(" on ").append(GetGameObject().Name()));
        return -1;
    }
    return found->second;
}

void Animator::Write(int id, bool value, std::string_view name) {
    if (const int index = ParameterIndex(id, name); index >= 0) {
        m_Values[static_cast<size_t>(index)] = value;
    }
}

bool Animator::Read(int id, std::string_view name) const {
    const int index = ParameterIndex(id, name);
    return index >= 0 && m_Values[static_cast<size_t>(index)];
}

void Animator::Play(std::string_view state, float normalizedTime) {
    if (!m_Controller) {
        return;
    }
    for (size_t i = 0; i < m_Controller->states.size(); ++i) {
        const AnimatorController::State& candidate = m_Controller->states[i];
        if (candidate.name == state) {
            const float length = candidate.clip ? candidate.clip->length : 0.0f;
            // Half-way into a 2 s clip means entering at 1 s. Events at the entry time fire only
            // when playing from the start; a state without a clip counts as having no length.
            EnterState(static_cast<int>(i), normalizedTime * length, normalizedTime <= 0.0f);
            // Shows the new state at once instead of at the next Advance.
            ApplyPose();
            return;
        }
    }
    Log::Error("Animator: no state \"" + std::string(state) + "\" to play");
}

const std::string& Animator::CurrentStateName() const {
    const AnimatorController::State* state = CurrentState();
    return state != nullptr ? state->name : NoState();
}

float Animator::NormalizedTime() const {
    const AnimatorController::State* state = CurrentState();
    if (state == nullptr || !state->clip || state->clip->length <= 0.0f) {
        return 0.0f;
    }
    return m_Time / state->clip->length;
}

void Animator::RegisterEvent(std::string function, Component& receiver,
                             std::function<void()> handler) {
    m_Handlers.push_back({std::move(function), Ref<Component>(receiver), std::move(handler)});
}

void Animator::OnEnable() {
    ApplyPose();
}

void Animator::Update() {
    Advance(Time::DeltaTime());
}

void Animator::OnDisable() {
    if (!m_KeepStateOnDisable) {
        ResetToDefaults();
    }
}

void Animator::Advance(float seconds) {
    const AnimatorController::State* state = CurrentState();
    if (state == nullptr) {
        return;
    }
    const float from = m_Time;
    const bool includeFrom = m_FireEventsAtStart;
    // Cleared before any handler runs, because a handler that calls Play may set it again for the
    // state it enters.
    m_FireEventsAtStart = false;
    m_Time += seconds * state->speed;
    const unsigned serial = m_StateSerial;
    FireEvents(from, m_Time, includeFrom);
    // If a handler changed the state, transitions wait for the next call, so the new state is not
    // left in the step that entered it.
    if (serial == m_StateSerial) {
        TakeTransition();
    }
    // Comes last, so a transition taken above already shows its target's first pose in this step.
    ApplyPose();
}

const AnimatorController::State* Animator::CurrentState() const {
    if (!m_Controller || m_State < 0 || m_State >= static_cast<int>(m_Controller->states.size())) {
        return nullptr;
    }
    return &m_Controller->states[static_cast<size_t>(m_State)];
}

void Animator::ResetToDefaults() {
    m_Values.clear();
    if (m_Controller) {
        for (const AnimatorController::Parameter& parameter : m_Controller->parameters) {
            // Triggers start unset, whatever their default value says.
            m_Values.push_back(parameter.type == Type::Bool && parameter.defaultValue);
        }
    }
    // Without a controller or states the index is -1, for which CurrentState returns nullptr.
    EnterState(m_Controller && !m_Controller->states.empty() ? 0 : -1, 0.0f, true);
}

void Animator::EnterState(int index, float clipTime, bool fireEventsAtStart) {
    m_State = index;
    m_Time = clipTime;
    m_FireEventsAtStart = fireEventsAtStart;
    // Raised even when the same state is entered again, so a restart also counts as a change.
    ++m_StateSerial;
}

// A transition on a parameter or to a state the controller lacks can never be taken.
void Animator::ReportBrokenTransitions() const {
    for (const AnimatorController::Transition& transition : m_Controller->transitions) {
        if (m_Controller->FindState(transition.to) == nullptr) {
            Log::Error("Animator: transition to a missing state \"" + transition.to + "\"");
        }
        for (const AnimatorController::Condition& condition : transition.conditions) {
            if (!m_ParameterIndex.contains(StringToHash(condition.parameter))) {
                Log::Error("Animator: transition on a missing parameter \"" + condition.parameter +
                           "\"");
            }
        }
    }
}

// Takes the first transition whose conditions hold, using up the triggers it tested.
bool Animator::TakeTransition() {
    const std::string& current = CurrentStateName();
    for (const AnimatorController::Transition& transition : m_Controller->transitions) {
        // A transition from any state skips the one already playing; otherwise it would restart
        // that state each time its conditions held.
        const bool fromHere =
            transition.from.empty() ? transition.to != current : transition.from == current;
        if (!fromHere || (transition.hasExitTime && NormalizedTime() < transition.exitTime)) {
            continue;
        }
        bool met = true;
        for (const AnimatorController::Condition& condition : transition.conditions) {
            const auto found = m_ParameterIndex.find(StringToHash(condition.parameter));
            // A condition on an unknown parameter fails instead of being ignored. No conditions at
            // all count as met.
            met = met && found != m_ParameterIndex.end() &&
                  m_Values[static_cast<size_t>(found->second)] == condition.value;
        }
        const AnimatorController::State* target = m_Controller->FindState(transition.to);
        if (!met || target == nullptr) {
            continue;
        }
        // Triggers are cleared only after the whole transition is known to be taken, so one that
        // fails on another condition leaves them set. The lookup cannot throw, since every
        // parameter was found above.
        for (const AnimatorController::Condition& condition : transition.conditions) {
            const int index = m_ParameterIndex.at(StringToHash(condition.parameter));
            if (m_Controller->parameters[static_cast<size_t>(index)].type == Type::Trigger) {
                m_Values[static_cast<size_t>(index)] = false;
            }
        }
        // The target points into the controller's state vector, so the distance from its start is
        // the state's index.
        EnterState(static_cast<int>(target - m_Controller->states.data()), 0.0f, true);
        return true;
    }
    return false;
}

// Events whose time lies in (from, to] of the state's time, every loop of a looping clip.
void Animator::FireEvents(float from, float to, bool includeFrom) {
    const AnimatorController::State* state = CurrentState();
    // Time that runs backwards, as with a negative speed, fires no events.
    if (state == nullptr || !state->clip || state->clip->events.empty() || to < from) {
        return;
    }
    // Holds the clip for the whole loop, since a handler may replace the controller that owns it.
    const std::shared_ptr<const AnimationClip> clip = state->clip;
    const unsigned serial = m_StateSerial;
    const float length = clip->length;
    // Going from 1.5 s to 4.5 s in a 2 s loop covers loops 0 to 2. An event at 0.5 s then falls at
    // 0.5, 2.5 and 4.5 s, and the last two fire.
    const int lastLoop =
        clip->loop && length > 0.0f ? static_cast<int>(std::floor(to / length)) : 0;
    const int firstLoop =
        clip->loop && length > 0.0f ? static_cast<int>(std::floor(from / length)) : 0;
    for (int loop = firstLoop; loop <= lastLoop; ++loop) {
        for (const AnimationClip::Event& event : clip->events) {
            const float at = event.time + static_cast<float>(loop) * length;
            // The start is left out because the previous step already fired events at that time;
            // includeFrom covers the first step in a state, which has no step before it.
            if ((at > from || (includeFrom && at == from)) && at <= to) {
                Dispatch(event.function);
                // The handler entered another state, so the remaining events no longer apply.
                if (serial != m_StateSerial) {
                    return;
                }
            }
        }
    }
}

void Animator::Dispatch(const std::string& function) {
    bool handled = false;
    // Handlers may register more; index instead of iterating.
    for (size_t i = 0; i < m_Handlers.size(); ++i) {
        // A receiver that is gone is passed over and does not count as having handled the event.
        if (m_Handlers[i].function == function && m_Handlers[i].receiver) {
            handled = true;
            // Calls a copy, because a handler that registers another can make the vector
            // reallocate and destroy the function being run.
            std::function<void()> call = m_Handlers[i].call;
            call();
        }
    }
    if (!handled) {
        Log::Error("Animator: event \"" + function + "\" has no receiver on " +
                   GetGameObject().Name());
    }
}

void Animator::ApplyPose() const {
    const AnimatorController::State* state = CurrentState();
    if (state == nullptr || !state->clip) {
        return;
    }
    const AnimationClip& clip = *state->clip;
    const float time = ClipTime(clip, m_Time);
    const std::vector<AnimationTarget*> targets = GetGameObject().GetComponents<AnimationTarget>();
    if (std::shared_ptr<Sprite> sprite = clip.SpriteAt(time)) {
        for (AnimationTarget* target : targets) {
            target->SetAnimatedSprite(sprite);
        }
    }
    Transform& transform = GetTransform();
    // Starts from the current scale, so an axis without a track keeps its value.
    Vector3 scale = transform.LocalScale();
    std::optional<float> x;
    std::optional<float> y;
    bool scaled = false;
    for (const auto& [property, curve] : clip.tracks) {
        const float value = curve.Evaluate(time);
        switch (property) {
        case AnimatedProperty::Alpha:
            for (AnimationTarget* target : targets) {
                target->SetAnimatedAlpha(value);
            }
            break;
        case AnimatedProperty::ScaleX:
            scale.x = value;
            scaled = true;
            break;
        case AnimatedProperty::ScaleY:
            scale.y = value;
            scaled = true;
            break;
        case AnimatedProperty::PositionX:
            x = value;
            break;
        case AnimatedProperty::PositionY:
            y = value;
            break;
        case AnimatedProperty::Rotation:
            transform.SetLocalRotation(value);
            break;
        }
    }
    if (x || y) {
        // Stops at the first target that takes the position; later targets are not asked, and the
        // transform is then left alone.
        const bool taken =
            std::any_of(targets.begin(), targets.end(),
                        [&](AnimationTarget* target) { return target->SetAnimatedPosition(x, y); });
        if (!taken) {
            Vector3 position = transform.LocalPosition();
            // An axis without a track keeps its current position.
            position.x = x.value_or(position.x);
            position.y = y.value_or(position.y);
            transform.SetLocalPosition(position);
        }
    }
    if (scaled) {
        transform.SetLocalScale(scale);
    }
}

} // namespace engine
