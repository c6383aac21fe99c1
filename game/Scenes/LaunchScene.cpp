/*
 * Builds the launch screen once per layout, both copies hidden, and hands the pair to the loader
 * component, which is created last because it takes pointers to them. Each canvas starts on its
 * first frame and gets an animator with a one-state clip made here, ending in an event whose name
 * comes from the launch canvas. Camera, skin manager and asset holders come first, and a failed
 * skin manager ends the build before any canvas exists.
 */
#include "game/Scenes/LaunchScene.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/app/AppLauncher.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiImage.h"
#include "game/Scenes/GameAssetsBuilder.h"
#include "game/Scenes/ScreenWidgets.h"
#include "game/Themes/ThemeBuilder.h"
#include "game/UI/MenuScripts/LaunchCanvas.h"
#include "game/UI/MenuScripts/LaunchScreenLoader.h"

namespace Scenes {

using engine::GameObject;
using W = ScreenWidgets;

namespace {

// The launch art's night sky, behind the art until it is drawn.
constexpr engine::Color Sky{0.13f, 0.14f, 0.36f, 1.0f};

UI::LaunchCanvas& Variant(engine::Scene& scene, const char* rootName, bool mobile) {
    GameObject& root = scene.CreateObject(rootName);
    GameObject& canvas = W::LayoutCanvas(scene, "LaunchCanvas", root, mobile, 0);
    auto& image = canvas.AddComponent<engine::UiImage>(
        W::UiSprite(std::string(mobile ? "launch_portrait_0" : "launch_landscape_0")));
    // The art keeps its shape, cropped to the screen, as the menu's backdrop does.
    image.SetCover(true, W::BackdropMaxCrop);
    canvas.AddComponent<engine::Animator>(LaunchScene::Animation(mobile));
    auto& launch = canvas.AddComponent<UI::LaunchCanvas>();
    canvas.SetActive(false);
    return launch;
}

} // namespace

std::shared_ptr<const engine::AnimatorController> LaunchScene::Animation(bool mobile) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Launch";
    // Eight frames of 0.15 s make 1.2 s and the hold adds 0.8 s, so the clip lasts 2.0 s. The last
    // sprite is keyed at 7 * 0.15 = 1.05 s and nothing replaces it, so it is up for 0.95 s.
    clip->length = Frames * FrameSeconds + HoldSeconds;
    const std::string variant = mobile ? "launch_portrait_" : "launch_landscape_";
    for (int i = 0; i < Frames; ++i) {
        clip->sprites.push_back({i * FrameSeconds, W::UiSprite(variant + std::to_string(i))});
    }
    // Set at the clip's full length, so the event comes after the hold and moves along when the
    // frame count or timing changes.
    clip->events.push_back({clip->length, UI::LaunchCanvas::AnimationEndedEvent});
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states.push_back({"Launch", std::move(clip), 1});
    return controller;
}

void LaunchScene::Build(engine::Scene& scene) {
    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<engine::Camera>().SetBackgroundColor(Sky);

    if (const auto made = Themes::ThemeBuilder::CreateSkinManager(scene); !made) {
        engine::Log::Error("LaunchScene: " + made.Error());
        engine::AppLauncher::Fail();
        return;
    }
    GameAssetsBuilder::Create(scene);

    UI::LaunchCanvas& mobile = Variant(scene, "MobileCanvases", true);
    UI::LaunchCanvas& web = Variant(scene, "WebCanvases", false);
    scene.CreateObject("LaunchScreenLoader").AddComponent<UI::LaunchScreenLoader>(&mobile, &web);
}

} // namespace Scenes
