// The data an Animator plays: parameters (bools and triggers), states with their clips, and
// transitions between states on parameter conditions. The first state is the default one.
#pragma once

#include "engine/animation/AnimationClip.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AnimatorController {
    struct Parameter {
        enum class Type { Bool, Trigger };
        std::string name;
        Type type = Type::Bool;
        bool defaultValue = false;
    };
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1.0f;
    };
    struct Condition {
        std::string parameter;
        // A bool must have this value; a trigger must be set (and is used up by the transition).
        bool value = true;
    };
    struct Transition {
        // Empty: from any state (never to the state already playing).
        std::string from;
        std::string to;
        std::vector<Condition> conditions;
        // When set, the transition also waits until the state's normalised time reaches
        // exitTime (1 = one full play of its clip).
        bool hasExitTime = false;
        float exitTime = 1.0f;
    };

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;

    const State* FindState(std::string_view name) const;
};

} // namespace engine
