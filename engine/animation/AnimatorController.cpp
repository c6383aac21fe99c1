/*
 * Finds a state by name in list order: the first match wins, and nullptr means there is none.
 */
#include "engine/animation/AnimatorController.h"

namespace engine {

const AnimatorController::State* AnimatorController::FindState(std::string_view name) const {
    for (const State& state : states) {
        if (state.name == name) {
            return &state;
        }
    }
    return nullptr;
}

} // namespace engine
