/*
 * Builds the menu's form screens (sign-in, registration, leaderboard, account) and the full-screen
 * loader for one layout at a time. A form starts as a hidden canvas with a titled panel; rows are
 * then placed by their distance from the panel's top, and pointers to the widgets are gathered in
 * the menu's Authored struct. The menu component goes onto the canvas last, since it is
 * constructed from the filled struct. Sign-in builds registration itself, and registration builds
 * its own loader canvas, so one call yields three canvases.
 */
#include "game/Scenes/MenuScreensBuilder.h"

#include "engine/scene/Transform.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/Scenes/ScreenWidgets.h"
#include "game/UI/MenuScripts/AccountMenu.h"
#include "game/UI/MenuScripts/AuthorizationMenu.h"
#include "game/UI/MenuScripts/LeaderboardMenu.h"
#include "game/UI/MenuScripts/LeaderboardResult.h"
#include "game/UI/MenuScripts/Loader.h"
#include "game/UI/MenuScripts/LoaderWithSpinner.h"
#include "game/UI/MenuScripts/RegistrationMenu.h"

namespace Scenes {

using engine::GameObject;
using engine::Vector2;
using W = ScreenWidgets;

namespace {

// Fully opaque, so whatever lies behind a form does not show through.
constexpr engine::Color Backdrop{0.99f, 0.95f, 0.88f, 1.0f};
constexpr engine::Color LinkInk{0.12f, 0.38f, 0.78f, 1.0f};

// A form's canvas, its safe content area and its panel; rows are placed from the panel's top
// in mobile units, grown by `scale` in the web layout.
struct Form {
    GameObject& canvas;
    // The SafeAreaPanel in the mobile layout; in the web layout this is the same object as canvas.
    GameObject& content;
    GameObject& panel;
    float scale;

    // Turns mobile units into a placement centred on the panel's top edge. `top` is a positive
    // distance downwards, negated here for the layout's upward y. Row(20, 440, 64) at the web
    // scale of 1.1 gives a box of 484 by 70.4, 22 below the edge. Nothing checks that a row fits
    // the panel or clears its neighbours, so moving one means checking the tops and heights around
    // it.
    engine::RectPlacement Row(float top, float width, float height) const {
        return W::At({0.5f, 1}, {width * scale, height * scale}, {0, -top * scale});
    }
};

Form MakeForm(engine::Scene& scene, GameObject& root, const char* name, bool mobile,
              float panelHeight, const char* title) {
    GameObject& canvas = W::LayoutCanvas(scene, name, root, mobile, MenuScreensBuilder::FormOrder);
    // A child of the canvas rather than of the safe area, so the colour also covers the screen's
    // edges outside it.
    W::Object(scene, "Background", canvas, W::Fill())
        .AddComponent<engine::UiImage>()
        .SetColor(Backdrop);
    GameObject* content = &canvas;
    if (mobile) {
        content = &W::Object(scene, "SafeAreaPanel", canvas, W::Fill());
        content->AddComponent<engine::SafeArea>();
    }
    const float scale = mobile ? 1.0f : 1.1f;
    GameObject& panel = W::Panel(scene, *content, {500 * scale, panelHeight * scale});
    // The panel was already sized with the scale, so rows pass unscaled numbers to Row, while font
    // sizes do not go through it and must be multiplied by hand.
    Form form{canvas, *content, panel, scale};
    W::Title(scene, panel, title, form.Row(20, 440, 64), 44 * scale);
    // Hidden already here; the callers go on adding rows and the menu component to the inactive
    // canvas.
    canvas.SetActive(false);
    return form;
}

engine::InputField& Field(engine::Scene& scene, const Form& form, const char* name,
                          const char* hint, float top, bool password = false) {
    auto& field = W::InputField(scene, form.panel, name, hint, form.Row(top, 420, 84), password);
    // The hint is dimmed.
    field.Placeholder()->GetGameObject().AddComponent<engine::CanvasGroup>().SetAlpha(0.55f);
    // The same limit holds for login, e-mail, password and referral code, as they are all made
    // here.
    field.SetCharacterLimit(64);
    return field;
}

// Starts empty and inactive, so a fresh form shows no error. Its row is reserved all the same: in
// the sign-in form it takes 322 to 378, between the password field ending at 314 and the button
// starting at 390.
engine::Text& ErrorLine(engine::Scene& scene, const Form& form, float top) {
    auto& line = W::Label(scene, form.panel, "ErrorText", "", form.Row(top, 440, 56),
                          22 * form.scale, W::ErrorInk);
    line.GetGameObject().SetActive(false);
    return line;
}

// Pairs the normal and error looks of the inputs. The values are matched by position, so their
// order must follow InputLook. The label is kept by address and has to exist before this is
// called.
UI::MenuWithInputs::InputLook Look(engine::Text& errorText) {
    return {W::UiSprite("input"),
            W::UiSprite("input_error"),
            W::Ink,
            W::ErrorInk,
            &errorText,
            W::Muted};
}

// The row the list clones for each entry: place and login left, points right.
UI::LeaderboardResult& ResultTemplate(engine::Scene& scene, GameObject& owner, float scale) {
    GameObject& row = scene.CreateTemplate("LeaderboardResult", &owner);
    // 420 wide is what the list leaves for a row: the 440 view less 10 of padding on either side.
    row.AddComponent<engine::RectTransform>(W::At({0.5f, 1}, {420 * scale, 60 * scale}));
    // Gives the list's layout group the row's height, equal to the rect's own 60; change the two
    // together.
    row.AddComponent<engine::LayoutElement>().SetPreferredHeight(60 * scale);
    auto& back = row.AddComponent<engine::UiImage>();
    back.SetColor({0.95f, 0.88f, 0.76f, 1});
    back.SetCornerRadius(14 * scale);
    // The back takes no pointer hits, so a row does not get in the way of dragging the list.
    back.SetRaycastTarget(false);
    const float inset = 18 * scale;
    auto& name = W::Label(scene, row, "PlaceAndNameText", "",
                          {{0, 0}, {1, 1}, {0, 0.5f}, {-150 * scale, 0}, {inset, 0}}, 26 * scale,
                          W::Ink, engine::TextAnchor::MiddleLeft);
    // A long login shrinks a little, then ends in "…" before the points.
    name.SetBestFit(true, 18 * scale);
    name.SetWrap(false);
    name.SetEllipsis(true);
    auto& points = W::Label(scene, row, "ScoreText", "",
                            {{1, 0}, {1, 1}, {1, 0.5f}, {130 * scale, 0}, {-inset, 0}}, 28 * scale,
                            W::Ink, engine::TextAnchor::MiddleRight);
    points.SetStyle(engine::FontStyle::Bold);
    return row.AddComponent<UI::LeaderboardResult>(&name, &points);
}

} // namespace

UI::LeaderboardMenu& MenuScreensBuilder::Leaderboard(engine::Scene& scene, GameObject& root,
                                                     bool mobile) {
    // Each layout has its own board: the title says which.
    const Form form = MakeForm(scene, root, "LeaderboardCanvas", mobile, 860,
                               mobile ? "Phone leaderboard" : "Web leaderboard");
    // Looked up by name because MakeForm does not return the title. These titles are longer than
    // the other forms', so the text stays on one line and may shrink to 24 units; without a match
    // it just keeps its default look.
    if (engine::Transform* title = form.panel.GetTransform().Find("Title")) {
        auto& text = *title->GetGameObject().GetComponent<engine::Text>();
        text.SetWrap(false);
        text.SetBestFit(true, 24 * form.scale);
    }
    UI::LeaderboardMenu::Authored authored;
    GameObject& view = W::Object(scene, "ScrollView", form.panel, form.Row(140, 440, 530));
    // Invisible, but unlike the rows' backs it is not taken out of raycasting, so the view can be
    // hit in the gaps between rows as well.
    view.AddComponent<engine::UiImage>().SetColor({0, 0, 0, 0});
    view.AddComponent<engine::RectMask>();
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.SetHorizontal(false);
    // Pinned to the view's top edge at full width with no height of its own; with the pivot on
    // that edge, the list grows downwards as rows are added.
    GameObject& content =
        W::Object(scene, "Content", view, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
    auto& list = content.AddComponent<engine::VerticalLayoutGroup>();
    list.spacing = 8 * form.scale;
    list.padding = {10 * form.scale, 10 * form.scale, 6 * form.scale, 6 * form.scale};
    list.childAlignment = engine::TextAnchor::UpperCenter;
    list.childControlWidth = true;
    list.childForceExpandWidth = true;
    // The height follows the rows. Seven take 7 * 60 + 6 * 8 + 12 of padding = 480 and fit the 530
    // view; eight take 548 and need scrolling.
    content.AddComponent<engine::ContentSizeFitter>().verticalFit =
        engine::ContentSizeFitter::Fit::PreferredSize;
    scroll.SetContent(content.GetComponent<engine::RectTransform>());
    authored.content = &list;
    // Owned by the canvas, not by Content, so the template itself is not laid out as an entry of
    // the list.
    authored.resultTemplate = &ResultTemplate(scene, form.canvas, form.scale);
    // Sits at 300 to 420, within the list's 140 to 670, so the message and the entries share the
    // same space.
    authored.cantLoadLeaderboardText =
        &W::Label(scene, form.panel, "CantLoadLeaderboardText",
                  "Couldn't load the leaderboard.\nCheck your connection and try again.",
                  form.Row(300, 420, 120), 26 * form.scale, W::ErrorInk);
    authored.yourBestText =
        &W::Label(scene, form.panel, "YourBestText", "", form.Row(676, 420, 50), 28 * form.scale);
    authored.yourBestText->SetStyle(engine::FontStyle::Bold);
    authored.backButton =
        &W::TextButton(scene, form.panel, "BackButton", "Back", form.Row(740, 220, 84), true);
    authored.backButton->SetCancel(true);
    authored.loader = &W::Spinner(scene, form.panel, form.canvas, 110 * form.scale);
    return form.canvas.AddComponent<UI::LeaderboardMenu>(authored);
}

// The login on top, the lives and the next life under it, then the referral code on a field's
// art with its copy button.
UI::AccountMenu& MenuScreensBuilder::Account(engine::Scene& scene, GameObject& root, bool mobile) {
    const Form form = MakeForm(scene, root, "AccountCanvas", mobile, 860, "Account");
    const float k = form.scale;
    UI::AccountMenu::Authored authored;
    // The login, lives, next-life, code and copy-result labels start empty; their addresses go to
    // the menu through Authored.
    authored.loginText =
        &W::Label(scene, form.panel, "LoginText", "", form.Row(130, 440, 60), 36 * k);
    authored.loginText->SetStyle(engine::FontStyle::Bold);
    authored.loginText->SetWrap(false);
    // A long login first shrinks from 36 towards 20 on its single line, and the ellipsis cuts what
    // still does not fit.
    authored.loginText->SetBestFit(true, 20 * k);
    authored.loginText->SetEllipsis(true);
    authored.livesText =
        &W::Label(scene, form.panel, "LivesText", "", form.Row(206, 440, 50), 30 * k);
    authored.nextLifeText =
        &W::Label(scene, form.panel, "NextLifeText", "", form.Row(258, 440, 44), 26 * k, W::Muted);
    W::Label(scene, form.panel, "ReferralTitle", "Your referral code", form.Row(340, 440, 44),
             26 * k, W::Muted);
    GameObject& code = W::Object(scene, "ReferralCode", form.panel, form.Row(390, 420, 84));
    // Only the field's art is borrowed: this is a plain image that takes no pointer hits, not an
    // input, so the code cannot be edited.
    code.AddComponent<engine::UiImage>(W::UiSprite("input")).SetRaycastTarget(false);
    // Stretched over the art but 40 narrower, which leaves 20 free at each side: 380 of the 420
    // units.
    authored.referralCodeText = &W::Label(
        scene, code, "Text", "", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-40 * k, 0}, {0, 0}}, 34 * k);
    authored.referralCodeText->SetStyle(engine::FontStyle::Bold);
    authored.referralCodeText->SetWrap(false);
    authored.referralCodeText->SetBestFit(true, 16 * k);
    authored.copyButton =
        &W::TextButton(scene, form.panel, "CopyButton", "Copy code", form.Row(496, 300, 92));
    authored.copyResultText =
        &W::Label(scene, form.panel, "CopyResultText", "", form.Row(600, 440, 50), 24 * k);
    authored.backButton =
        &W::TextButton(scene, form.panel, "BackButton", "Back", form.Row(740, 220, 84), true);
    authored.backButton->SetCancel(true);
    return form.canvas.AddComponent<UI::AccountMenu>(authored);
}

// A canvas of its own, ordered by LoaderOrder instead of FormOrder, with the spinner as its
// content. The name is a parameter because a layout root can hold several, such as the one
// registration makes for itself. The spinner's size is given per layout, 120 or 150, not through a
// form's scale.
UI::Loader& MenuScreensBuilder::LoaderCanvas(engine::Scene& scene, GameObject& root,
                                             const char* name, bool mobile) {
    GameObject& canvas = W::LayoutCanvas(scene, name, root, mobile, LoaderOrder);
    auto& spinner = W::Spinner(scene, canvas, canvas, mobile ? 120.0f : 150.0f);
    auto& loader = canvas.AddComponent<UI::Loader>(&spinner);
    canvas.SetActive(false);
    return loader;
}

UI::AuthorizationMenu& MenuScreensBuilder::Authorization(engine::Scene& scene, GameObject& root,
                                                         bool mobile) {
    // Built first because the sign-in menu needs its address below. Calling Registration
    // separately for the same root would add a second registration canvas.
    UI::RegistrationMenu& registration = Registration(scene, root, mobile);
    const Form form = MakeForm(scene, root, "AuthorizationCanvas", mobile, 720, "Sign in");
    UI::AuthorizationMenu::Authored authored;
    authored.loginInput = &Field(scene, form, "LoginInput", "Login", 130);
    authored.passwordInput = &Field(scene, form, "PasswordInput", "Password", 230, true);
    // The label must exist before Look, which stores its address for the menu.
    engine::Text& error = ErrorLine(scene, form, 322);
    authored.look = Look(error);
    authored.signInButton =
        &W::TextButton(scene, form.panel, "SignInButton", "Sign in", form.Row(390, 340, 100));
    authored.registerButton = &W::TextButton(scene, form.panel, "RegisterButton",
                                             "Create an account", form.Row(510, 340, 84), true);
    authored.backButton =
        &W::TextButton(scene, form.panel, "BackButton", "Back", form.Row(616, 220, 76), true);
    authored.backButton->SetCancel(true);
    authored.registrationMenu = &registration;
    authored.loader = &W::Spinner(scene, form.panel, form.canvas, 110 * form.scale);
    return form.canvas.AddComponent<UI::AuthorizationMenu>(authored);
}

UI::RegistrationMenu& MenuScreensBuilder::Registration(engine::Scene& scene, GameObject& root,
                                                       bool mobile) {
    const Form form = MakeForm(scene, root, "RegistrationCanvas", mobile, 940, "Create account");
    UI::RegistrationMenu::Authored authored;
    authored.loginInput = &Field(scene, form, "LoginInput", "Login", 160);
    authored.emailInput = &Field(scene, form, "EmailInput", "E-mail", 254);
    authored.passwordInput = &Field(scene, form, "PasswordInput", "Password", 348, true);
    // The four fields step by 94 with a height of 84, leaving 10 between them; the last ends at
    // 526, just above the privacy row at 540.
    authored.referralInput = &Field(scene, form, "ReferralInput", "Referral code (optional)", 442);

    GameObject& privacy = W::Object(scene, "PrivacyPolicy", form.panel, form.Row(540, 420, 60));
    authored.privacyPolicyToggle =
        &W::Checkbox(scene, privacy, "PrivacyPolicyToggle",
                     W::At({0, 0.5f}, {52 * form.scale, 52 * form.scale}, {0, 0}));
    // Starts 66 in, past the 52 box and a gap of 14, and is narrowed by the same 66 so that it
    // ends at the row's right edge. The link is laid over its right-hand part, from 420 - 196 =
    // 224 on.
    W::Label(scene, privacy, "Agree", "I accept the",
             {{0, 0}, {1, 1}, {0, 0.5f}, {-66 * form.scale, 0}, {66 * form.scale, 0}},
             24 * form.scale, W::Ink, engine::TextAnchor::MiddleLeft);
    GameObject& link = W::Object(scene, "PrivacyPolicyLink", privacy,
                                 W::At({1, 0.5f}, {196 * form.scale, 52 * form.scale}));
    // A transparent image gives the link a hit area of 196 by 52, larger than the words
    // themselves.
    auto& linkHit = link.AddComponent<engine::UiImage>();
    linkHit.SetColor({1, 1, 1, 0});
    auto& linkButton = link.AddComponent<engine::Button>();
    auto& linkText = W::Label(scene, link, "Text", "privacy policy", W::Fill(), 24 * form.scale,
                              LinkInk, engine::TextAnchor::MiddleLeft);
    linkText.SetStyle(engine::FontStyle::Bold);
    // Points the button's visual feedback at the words; on the transparent image it would not be
    // seen.
    linkButton.SetTargetGraphic(&linkText);
    authored.privacyPolicyLink = &linkButton;

    engine::Text& error = ErrorLine(scene, form, 606);
    authored.look = Look(error);
    authored.registerButton =
        &W::TextButton(scene, form.panel, "RegisterButton", "Register", form.Row(676, 340, 100));
    authored.backButton =
        &W::TextButton(scene, form.panel, "BackButton", "Back", form.Row(802, 220, 76), true);
    authored.backButton->SetCancel(true);
    // Unlike the sign-in and leaderboard forms, which put a spinner in their panel, this one gets
    // a separate loader canvas under the layout root, beside the form's canvas rather than inside
    // it.
    authored.loader = &LoaderCanvas(scene, root, "RegistrationLoaderCanvas", mobile);
    return form.canvas.AddComponent<UI::RegistrationMenu>(authored);
}

} // namespace Scenes
