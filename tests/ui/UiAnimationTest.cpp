/*
 * Plays a short clip on widgets through whole engine frames and checks what the animator writes to
 * them: the sprite, the opacity and the anchored position. The two tests differ in where the fade
 * lands, on the image itself or on a canvas group sharing its object.
 */
#include "tests/ui/UiFixture.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <memory>

namespace {

using engine::AnimatedProperty;

// One clip of half a second: two frames, a fade from 0 to 1 and a slide from x 0 to 100.
std::shared_ptr<engine::AnimatorController> ShowController(std::shared_ptr<engine::Sprite> first,
                                                           std::shared_ptr<engine::Sprite> second) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Show";
    clip->length = 0.5f;
    clip->sprites = {{0.0f, std::move(first)}, {0.25f, std::move(second)}};
    clip->tracks[AnimatedProperty::Alpha] = {{{0.0f, 0.0f}, {0.5f, 1.0f}}};
    clip->tracks[AnimatedProperty::PositionX] = {{{0.0f, 0.0f}, {0.5f, 100.0f}}};
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states = {{"Show", clip, 1.0f}};
    return controller;
}

class UiAnimationTest : public uitest::UiTest {};

TEST_F(UiAnimationTest, AnimatorShowsFramesFadesAndSlidesAWidget) {
    const auto first = engine::Sprite::Load("art/ui/dot.svg");
    const auto second = engine::Sprite::Load("art/ui/dot_selected.svg");
    // The two sprites must differ, or the frame checks below could not tell them apart.
    ASSERT_TRUE(first && second && first != second);
    engine::UiImage& image = ImageBox("Spinner", *canvasObject, 0, 0, 50, 50);
    auto& label =
        Box("Caption", image.GetGameObject(), 0, 0, 50, 50).AddComponent<engine::Text>("Hi");
    image.GetGameObject().AddComponent<engine::Animator>(ShowController(first, second));
    // At 0.1 s of 0.5 s the fade is near 0.2 and the slide near 20, and the second frame is not
    // due until 0.25 s. The checks use ranges, so they do not depend on the exact frame time.
    Frames(6); // a tenth of a second into the clip
    EXPECT_EQ(image.GetSprite(), first);
    EXPECT_GT(image.GetColor().a, 0.0f);
    EXPECT_LT(image.GetColor().a, 0.5f);
    const float early = image.GetRectTransform()->AnchoredPosition().x;
    EXPECT_GT(early, 0.0f);
    // With 36 frames played, about 0.6 s, the clip is past its end and must hold its last values
    // instead of starting over.
    Frames(30);
    EXPECT_EQ(image.GetSprite(), second);
    EXPECT_FLOAT_EQ(image.GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(image.Rect().x, 100.0f) << "the slide moves the anchored position";
    EXPECT_FLOAT_EQ(label.GetColor().a, engine::Text::DefaultColor.a) << "only its own object";
}

TEST_F(UiAnimationTest, GroupOnTheObjectTakesTheFadeForItsWholeTree) {
    engine::UiImage& panel = ImageBox("Notice", *canvasObject, 0, 0, 200, 200);
    auto& group = panel.GetGameObject().AddComponent<engine::CanvasGroup>();
    panel.GetGameObject().AddComponent<engine::Animator>(ShowController(nullptr, nullptr));
    Frames(6);
    EXPECT_GT(group.Alpha(), 0.0f);
    EXPECT_LT(group.Alpha(), 0.5f);
    // If the image took the fade as well, the two opacities would multiply and the panel would
    // look too faint.
    EXPECT_EQ(panel.GetColor().a, 1.0f) << "faded once, by the group";
}

} // namespace
