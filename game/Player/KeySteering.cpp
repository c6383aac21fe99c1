#include "game/Player/KeySteering.h"

#include "engine/input/Input.h"
#include "game/Utils/UserPrefsManager.h"

namespace Player {

float KeySteering::FitScale(float viewWidth, float unitsPerG, int percent) {
    using engine::Input;
    if (unitsPerG <= 0) {
        return 1;
    }
    // Over the ramp a held key travels its mean share of the full speed.
    const float lost = Input::KeyRampSeconds * (1 - Input::KeyStartShare) * 0.5f;
    const float fullSpeed = viewWidth / (CrossSeconds - lost);
    return fullSpeed / unitsPerG / Input::KeyTilt * static_cast<float>(percent) / 100.0f;
}

void KeySteering::Apply(float viewWidth, float unitsPerG) {
    engine::Input::SetKeyTiltScale(
        FitScale(viewWidth, unitsPerG, Utils::UserPrefsManager::GetSteeringSensitivity()));
}

} // namespace Player
