/*
 * Builds one holder object that owns two notice templates, one per layout, and hands their
 * NoLifeCanvas components to GameAssets. Both templates come from the same code and differ only in
 * reference resolution, panel size and vertical offset.
 */
#include "game/Scenes/GameAssetsBuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/Scenes/ScreenWidgets.h"
#include "game/UI/MenuScripts/GameAssets.h"
#include "game/UI/MenuScripts/NoLifeCanvas.h"

namespace Scenes {

using engine::GameObject;
using W = ScreenWidgets;

GameObject& GameAssetsBuilder::Create(engine::Scene& scene) {
    GameObject& holder = scene.CreateObject(HolderName);
    GameObject& mobile = NoticeTemplate(scene, holder, true);
    GameObject& web = NoticeTemplate(scene, holder, false);
    // The order matters: the mobile notice is passed first, the web one second.
    holder.AddComponent<UI::GameAssets>(mobile.GetComponent<UI::NoLifeCanvas>(),
                                        web.GetComponent<UI::NoLifeCanvas>());
    return holder;
}

GameObject& GameAssetsBuilder::NoticeTemplate(engine::Scene& scene, GameObject& owner,
                                              bool mobile) {
    GameObject& notice = scene.CreateTemplate(NoticeName, &owner);
    notice.AddComponent<engine::RectTransform>(W::Fill());
    auto& canvas = notice.AddComponent<engine::Canvas>();
    canvas.SetReferenceResolution(mobile ? W::MobileReference : W::WebReference);
    canvas.SetSortingOrder(NoticeOrder);
    W::ShadeBackdrop(scene, notice);

    // The notice art is 600 x 520 with its picture in the upper half.
    const engine::Vector2 size = mobile ? engine::Vector2{480, 416} : engine::Vector2{690, 598};
    GameObject& panel =
        W::Object(scene, "Panel", notice, W::At({0.5f, 0.5f}, size, {0, mobile ? 40.0f : 0.0f}));
    panel.AddComponent<engine::UiImage>(W::UiSprite("nolives"));
    // Converts art pixels to canvas units, so texts and button keep their place on the picture:
    // 480 / 600 = 0.8 on mobile, 690 / 600 = 1.15 on the web.
    const float unit = size.x / 600.0f;
    // Stretched along the panel's bottom edge, with the negative width as a margin: on mobile 480
    // - 60 * 0.8 = 432 wide, raised by 190 * 0.8 = 152.
    W::Label(scene, panel, "Title", "Out of lives",
             {{0, 0}, {1, 0}, {0.5f, 0}, {-60 * unit, 60 * unit}, {0, 190 * unit}}, 44 * unit)
        .SetStyle(engine::FontStyle::Bold);
    W::Label(scene, panel, "Message",
             "Your lives come back with time. Share your referral code "
             "with friends to get more!",
             {{0, 0}, {1, 0}, {0.5f, 0}, {-80 * unit, 110 * unit}, {0, 90 * unit}}, 26 * unit,
             W::Muted);
    W::Label(scene, panel, "NextLife", "",
             {{0, 0}, {1, 0}, {0.5f, 0}, {-80 * unit, 40 * unit}, {0, 56 * unit}}, 30 * unit)
        .SetStyle(engine::FontStyle::Bold);
    // A child of the notice, not of the panel, so the panel's offset is added again. Its centre
    // lies 70 art pixels under the panel's lower edge: 40 - 208 - 56 = -224 on mobile.
    auto& close = W::TextButton(scene, notice, "CloseButton", "OK",
                                W::At({0.5f, 0.5f}, {300 * unit, 92 * unit},
                                      {0, (mobile ? 40.0f : 0.0f) - size.y * 0.5f - 70 * unit}));
    close.SetCancel(true);
    notice.AddComponent<UI::NoLifeCanvas>(&close);
    return notice;
}

} // namespace Scenes
