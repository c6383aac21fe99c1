/*
 * Draws the spinner as a flip-book driven by the animator on the same object. In LateUpdate the
 * state's name picks a frame set and its normalised time picks the frame, which goes to the image.
 */
#include "game/UI/MenuScripts/SpinnerLook.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiImage.h"

namespace UI {

std::string_view SpinnerLook::FrameSet(std::string_view state) {
    if (state == ShowState) {
        return "spinner_show_";
    }
    if (state == HideState) {
        return "spinner_hide_";
    }
    return "spinner_";
}

int SpinnerLook::FrameIndex(std::string_view state, float normalizedTime) {
    if (state == ShowState || state == HideState) {
        // Show and hide play through once: with 10 frames, time 0.35 gives frame 3, and times of 1
        // or more stay on the last frame.
        const int frame = static_cast<int>(normalizedTime * ShowFrames);
        return std::clamp(frame, 0, ShowFrames - 1);
    }
    // Other states loop, so whole turns are dropped: time 2.25 with 12 frames gives frame 3.
    const float turn = normalizedTime - std::floor(normalizedTime);
    return std::clamp(static_cast<int>(turn * TurnFrames), 0, TurnFrames - 1);
}

const std::vector<std::shared_ptr<engine::Sprite>>& SpinnerLook::Frames(std::string_view set) {
    // Shared by all spinners, so a set is loaded on first use and kept. Map entries do not move,
    // so returned references stay valid as more sets are added.
    static std::map<std::string, std::vector<std::shared_ptr<engine::Sprite>>, std::less<>> cache;
    auto found = cache.find(set);
    if (found == cache.end()) {
        const int count = set == "spinner_" ? TurnFrames : ShowFrames;
        std::vector<std::shared_ptr<engine::Sprite>> frames;
        for (int i = 0; i < count; ++i) {
            frames.push_back(
                engine::Sprite::Load("art/ui/" + std::string(set) + std::to_string(i) + ".svg"));
        }
        found = cache.emplace(std::string(set), std::move(frames)).first;
    }
    return found->second;
}

void SpinnerLook::LateUpdate() {
    auto* animator = GetComponent<engine::Animator>();
    auto* image = GetComponent<engine::UiImage>();
    if (animator == nullptr || image == nullptr) {
        return;
    }
    const std::string& state = animator->CurrentStateName();
    const auto& frames = Frames(FrameSet(state));
    const auto& sprite = frames[static_cast<size_t>(FrameIndex(state, animator->NormalizedTime()))];
    // A null sprite leaves the previous frame showing, and an unchanged one is not set again.
    if (sprite && sprite != image->GetSprite()) {
        image->SetSprite(sprite);
    }
}

} // namespace UI
