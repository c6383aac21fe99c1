#include "tests/ui/UiFixture.h"

#include "engine/platform/Clipboard.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using engine::InputField;

// A sign-in form: login field above a password field.
class InputFieldTest : public uitest::UiTest {
  protected:
    InputFieldTest() {
        login = &Field("Login", 600, "Login");
        password = &Field("Password", 500, "Password");
        password->SetContentType(InputField::ContentType::Password);
        login->onValueChanged += [this](const std::string& text) { changes.push_back(text); };
        login->onEndEdit += [this](const std::string& text) { endEdits.push_back(text); };
        login->onSubmit += [this](const std::string& text) { submits.push_back(text); };
    }
    ~InputFieldTest() override { EndEngine(); }

    InputField& Field(const std::string& name, float y, const std::string& hint) {
        engine::GameObject& object = Box(name, *canvasObject, 70, y, 400, 60);
        object.AddComponent<engine::UiImage>();
        auto& field = object.AddComponent<InputField>();
        auto& placeholder =
            Box("Placeholder", object, 80, y, 380, 60).AddComponent<engine::Text>(hint, 24.0f);
        auto& text = Box("Text", object, 80, y, 380, 60).AddComponent<engine::Text>("", 24.0f);
        field.SetTextComponent(&text);
        field.SetPlaceholder(&placeholder);
        return field;
    }

    void Type(const std::string& text) {
        input.TypeText(text);
        Frame();
    }
    void Key(SDL_Keycode key) {
        input.PressKey(key);
        Frame();
    }

    InputField* login;
    InputField* password;
    std::vector<std::string> changes;
    std::vector<std::string> endEdits;
    std::vector<std::string> submits;
};

TEST_F(InputFieldTest, TypingEditsTheFocusedFieldAndReportsEachChange) {
    Type("ignored"); // nothing focused yet
    Tap(200, 630);
    ASSERT_EQ(engine::EventSystem::Current().Focused(), login);
    Type("bo");
    Type("b\xC3\xA9");
    Key(SDLK_BACKSPACE);
    Key(SDLK_LEFT);
    Type("X");
    Key(SDLK_DELETE);
    Key(SDLK_BACKSPACE);
    Key(SDLK_BACKSPACE);
    Key(SDLK_BACKSPACE);
    Key(SDLK_BACKSPACE); // at the start: no change, no event

    EXPECT_EQ(changes,
              (std::vector<std::string>{"bo", "bob\xC3\xA9", "bob", "boXb", "boX", "bo", "b", ""}));
    EXPECT_TRUE(endEdits.empty()) << "still editing";
    EXPECT_EQ(password->GetText(), "");
}

// The input method is told where the field lies in window units, as the mouse counts: on a
// high-density display the screen has more pixels than the window has points.
TEST_F(InputFieldTest, TheInputMethodAreaIsInWindowUnits) {
    for (const float pixelsPerUnit : {1.0f, 2.0f, 1.5f}) {
        engine::Screen::SetSize(static_cast<int>(540 * pixelsPerUnit),
                                static_cast<int>(960 * pixelsPerUnit), pixelsPerUnit);
        const std::optional<SDL_Rect> area = login->TextInputArea();
        ASSERT_TRUE(area) << pixelsPerUnit;
        // The field is 400 x 60 at (70, 600) from the bottom left of a 540 x 960 window.
        EXPECT_EQ(area->x, 70) << pixelsPerUnit;
        EXPECT_EQ(area->y, 960 - 660) << pixelsPerUnit;
        EXPECT_EQ(area->w, 400) << pixelsPerUnit;
        EXPECT_EQ(area->h, 60) << pixelsPerUnit;
    }
    engine::Screen::SetSize(540, 960);
}

TEST_F(InputFieldTest, PlaceholderShowsOnlyWhileEmptyAndPasswordsAreMasked) {
    auto* placeholder = password->Placeholder();
    Tap(200, 530);
    EXPECT_TRUE(placeholder->IsEnabled());
    Type("s3cr\xC3\xABt");
    EXPECT_FALSE(placeholder->IsEnabled());
    EXPECT_EQ(password->GetText(), "s3cr\xC3\xABt");
    EXPECT_EQ(password->TextComponent()->GetText(),
              "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2")
        << "one bullet per character";
    EXPECT_EQ(password->ScriptText(), "s3cr\xC3\xABt");
    password->SetText("");
    Frame();
    EXPECT_TRUE(placeholder->IsEnabled());
}

// A text too long for the field follows the caret while edited; a field that is not being
// edited shows its text from the start (no glyph cut at its left edge).
TEST_F(InputFieldTest, ALongTextShowsItsEndWhileEditedAndItsStartOtherwise) {
    const std::string longText(60, 'w');
    Tap(200, 630);
    Type(longText);
    EXPECT_GT(login->TextComponent()->ScrollX(), 0.0f) << "the caret stays in sight";
    Key(SDLK_TAB);
    EXPECT_EQ(login->TextComponent()->ScrollX(), 0.0f);
    login->SetText(longText + "x");
    Frame();
    EXPECT_EQ(login->TextComponent()->ScrollX(), 0.0f) << "set while another field is edited";
}

TEST_F(InputFieldTest, TabEnterAndClickingElsewhereEndTheEdit) {
    Tap(200, 630);
    Type("alice");
    Key(SDLK_TAB);
    EXPECT_EQ(engine::EventSystem::Current().Focused(), password);
    EXPECT_EQ(endEdits, (std::vector<std::string>{"alice"}));
    Type("pw");
    EXPECT_EQ(password->GetText(), "pw");

    Key(SDLK_TAB); // wraps round to the login field
    Type("!");
    Key(SDLK_RETURN);
    EXPECT_EQ(submits, (std::vector<std::string>{"alice!"}));
    EXPECT_EQ(endEdits, (std::vector<std::string>{"alice", "alice!"}));
    EXPECT_EQ(engine::EventSystem::Current().Focused(), nullptr);

    Tap(200, 630);
    Tap(10, 10); // empty space
    EXPECT_EQ(engine::EventSystem::Current().Focused(), nullptr);
    EXPECT_EQ(endEdits.size(), 3u);
}

TEST_F(InputFieldTest, ClickPlacesTheCaretAndCharacterLimitHolds) {
    login->SetCharacterLimit(5);
    login->SetText("abcdefgh");
    EXPECT_EQ(login->GetText(), "abcde");
    Frame();
    Tap(200, 630);
    // The text starts at x = 80: a click just right of it puts the caret at its start.
    Tap(81, 630);
    EXPECT_EQ(login->Caret(), 0u);
    Type("zz");
    EXPECT_EQ(login->GetText(), "abcde") << "full: nothing more fits";
    Key(SDLK_DELETE);
    Type("zz");
    EXPECT_EQ(login->GetText(), "zbcde");
}

TEST_F(InputFieldTest, ScriptTypeReplacesTheTextWithItsEvents) {
    EXPECT_TRUE(login->ScriptType("bob"));
    EXPECT_EQ(changes, (std::vector<std::string>{"bob"}));
    EXPECT_EQ(endEdits, (std::vector<std::string>{"bob"}));
    login->SetInteractable(false);
    EXPECT_FALSE(login->ScriptType("eve"));
    EXPECT_EQ(login->GetText(), "bob");
}

} // namespace

namespace {

TEST_F(InputFieldTest, CtrlVPastesTheClipboardAsOneLine) {
    ASSERT_TRUE(engine::Clipboard::SetText("line one\nline two"));
    login->SetText("> ");
    engine::EventSystem::Current().SetFocus(login);
    engine::Input::SetSource(nullptr); // real key events from here on
    SDL_Event paste{};
    paste.type = SDL_KEYDOWN;
    paste.key.keysym.sym = SDLK_v;
    paste.key.keysym.mod = KMOD_LCTRL;
    engine::Input::HandleEvent(paste);
    Frame();
    EXPECT_EQ(login->GetText(), "> line oneline two");
    EXPECT_EQ(changes.back(), "> line oneline two");
}

} // namespace

namespace {

// The clipboard keys through the scripted source, with the modifiers a player holds.
class ClipboardKeysTest : public InputFieldTest {
  protected:
    void Key(SDL_Keycode key, unsigned modifiers) {
        input.PressKey(key, modifiers);
        Frame();
    }
    static std::string Clipboard() { return engine::Clipboard::Text(); }
};

TEST_F(ClipboardKeysTest, CopyCutAndPasteTheSelection) {
    using engine::Input;
    Tap(200, 630);
    Type("alice");
    Key(SDLK_LEFT, Input::Shift);
    Key(SDLK_LEFT, Input::Shift);
    Key(SDLK_c, Input::Command);
    EXPECT_EQ(Clipboard(), "ce");
    Key(SDLK_HOME, Input::NoModifier);
    Key(SDLK_v, Input::Command);
    EXPECT_EQ(login->GetText(), "cealice");
    Key(SDLK_a, Input::Command);
    Key(SDLK_x, Input::Command);
    EXPECT_EQ(Clipboard(), "cealice");
    EXPECT_EQ(login->GetText(), "");
    EXPECT_EQ(changes.back(), "") << "a cut is a change";
}

TEST_F(ClipboardKeysTest, APasswordIsNeitherCopiedNorCut) {
    using engine::Input;
    Tap(200, 530);
    Type("secret");
    Key(SDLK_a, Input::Command);
    Key(SDLK_c, Input::Command);
    Key(SDLK_x, Input::Command);
    EXPECT_EQ(Clipboard(), "");
    EXPECT_EQ(password->GetText(), "secret");
    Type("n");
    EXPECT_EQ(password->GetText(), "n") << "typing still replaces the selection";
}

// A system clipboard that refuses every copy: a cut then keeps the text, and a paste inserts
// what the system holds.
TEST_F(ClipboardKeysTest, ACutTheSystemRefusesKeepsTheTextAndAPasteReadsTheSystem) {
    using engine::Input;
    engine::Clipboard::System refusing;
    refusing.copy = [](const std::string&) { return false; };
    refusing.read = []() -> std::optional<std::string> { return "from the system"; };
    engine::Clipboard::UseSystem(refusing);
    Tap(200, 630);
    Type("alice");
    Key(SDLK_a, Input::Command);
    Key(SDLK_x, Input::Command);
    EXPECT_EQ(login->GetText(), "alice");
    EXPECT_EQ(engine::Clipboard::LastCopied(), "");
    Key(SDLK_v, Input::Command);
    EXPECT_EQ(login->GetText(), "from the system");
}

TEST_F(ClipboardKeysTest, ShiftTabGoesBackToThePreviousField) {
    Tap(200, 530);
    Key(SDLK_TAB, engine::Input::Shift);
    EXPECT_EQ(engine::EventSystem::Current().Focused(), login);
    Key(SDLK_TAB, engine::Input::Shift); // wraps round to the last field
    EXPECT_EQ(engine::EventSystem::Current().Focused(), password);
}

} // namespace
