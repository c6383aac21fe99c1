// Plays an AnimatorController on its object: the current state's clip advances every frame and
// sets the local position, scale and rotation it animates, and the sprite and alpha of the
// object's AnimationTargets (sprite renderer, UI image, ...); transitions fire on
// the bool and trigger parameters; clip events call methods registered under their names.
// Unless told to keep its state, the animator starts over (default state and parameters) when
// its object is deactivated.
#pragma once

#include "engine/animation/AnimatorController.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Animator : public ComponentOf<Animator> {
  public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    // A clone plays the same controller from the same state, with no event methods registered
    // (its own components register theirs when they wake).
    Animator(const Animator& other);

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return m_Controller.get(); }

    // The id of a parameter or state name, for the id overloads.
    static int StringToHash(std::string_view name);
    void SetBool(std::string_view name, bool value) { Write(StringToHash(name), value, name); }
    void SetBool(int id, bool value) { Write(id, value, {}); }
    bool GetBool(std::string_view name) const { return Read(StringToHash(name), name); }
    bool GetBool(int id) const { return Read(id, {}); }
    void SetTrigger(std::string_view name) { Write(StringToHash(name), true, name); }
    void SetTrigger(int id) { Write(id, true, {}); }
    void ResetTrigger(std::string_view name) { Write(StringToHash(name), false, name); }
    void ResetTrigger(int id) { Write(id, false, {}); }

    // Jumps to a state at a normalised time (0 = its start, 1 = the end of one play).
    void Play(std::string_view state, float normalizedTime = 0.0f);
    // Empty without a controller.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view state) const { return CurrentStateName() == state; }
    // Plays of the current state's clip so far; a looping clip counts on past 1.
    float NormalizedTime() const;

    bool KeepStateOnDisable() const { return m_KeepStateOnDisable; }
    void SetKeepStateOnDisable(bool keep) { m_KeepStateOnDisable = keep; }

    // Clip events naming `function` call `handler` while `receiver` exists. Register in the
    // receiver's Awake.
    void RegisterEvent(std::string function, Component& receiver, std::function<void()> handler);

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // Moves the animation on by `seconds` (the frame's time, from Update).
    void Advance(float seconds);

  private:
    struct Handler {
        std::string function;
        Ref<Component> receiver;
        std::function<void()> call;
    };

    const AnimatorController::State* CurrentState() const;
    // A missing parameter is logged (by name when known) and reads false.
    int ParameterIndex(int id, std::string_view name) const;
    void Write(int id, bool value, std::string_view name);
    bool Read(int id, std::string_view name) const;
    void ResetToDefaults();
    void EnterState(int index, float clipTime, bool fireEventsAtStart);
    void ReportBrokenTransitions() const;
    bool TakeTransition();
    void FireEvents(float from, float to, bool includeFrom);
    void Dispatch(const std::string& function);
    void ApplyPose() const;

    std::shared_ptr<const AnimatorController> m_Controller;
    std::unordered_map<int, int> m_ParameterIndex;
    std::vector<bool> m_Values;
    int m_State = -1;
    // Seconds into the current state's clip, counting on past its length.
    float m_Time = 0.0f;
    bool m_FireEventsAtStart = false;
    // Counts state changes, so event handlers that jump elsewhere stop the current events.
    unsigned m_StateSerial = 0;
    bool m_KeepStateOnDisable = false;
    std::vector<Handler> m_Handlers;
};

} // namespace engine
