/*
 * Builds the theme cards from a template and keeps the chosen card, the page dots and the skin
 * manager in step. Awake creates the cards and wires the events, and Start marks the current
 * theme. After that, choices on the strip from drags, taps, dots and arrow keys go through
 * SelectSkin, while the web layout uses SkinClicked, which has no scrolling or dots. Both share
 * m_CurrentItem, which must still name the old card when that card is deselected.
 */
#include "game/UI/MenuScripts/SkinSelectorMenu.h"

#include <algorithm>
#include <string>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/ScrollRectTweener.h"
#include "engine/ui/Text.h"
#include "game/Themes/SkinManager.h"
#include "game/UI/MenuScripts/SkinSelectorCircle.h"
#include "game/UI/MenuScripts/SkinUiInfo.h"
#include "game/Utils/GameSettings.h"
#include "game/Utils/UserManager.h"

namespace UI {

SkinSelectorMenu::SkinSelectorMenu(const Authored& authored)
    : m_Scroller(authored.scroller), m_ContentLayoutGroup(authored.contentLayoutGroup),
      m_ScrollTweener(authored.scrollTweener), m_NumberOfLifesLeft(authored.numberOfLifesLeft),
      m_SkinUiTemplate(authored.skinUiTemplate), m_BackButton(authored.backButton),
      m_StartButton(authored.startButton) {
    for (SkinSelectorCircle* circle : authored.skinSelectorCircles) {
        m_SkinSelectorCircles.emplace_back(circle);
    }
}

// Speed decides first, position second. With five cards skinStep is 0.25; from card 1, a slow
// release at position 0.4 is page 1.6, past 1.5, so it ends on card 2. A release at speed -200
// goes to card 2 wherever the strip stands, because moving the content left reveals the next card.
int SkinSelectorMenu::SnapTarget(int currentItem, float position, float velocityX, float skinStep,
                                 int count) {
    int target = currentItem;
    if (velocityX < -SwipeSpeed) {
        target = currentItem + 1;
    } else if (velocityX > SwipeSpeed) {
        target = currentItem - 1;
    } else {
        const float page = position / skinStep;
        if (page > currentItem + 0.5f) {
            target = currentItem + 1;
        } else if (page < currentItem - 0.5f) {
            target = currentItem - 1;
        }
    }
    // The upper bound is applied before the lower one, so an empty strip (count 0) gives first -1
    // and then 0.
    if (target > count - 1) {
        target = count - 1;
    }
    if (target < 0) {
        target = 0;
    }
    return target;
}

int SkinSelectorMenu::Count() const {
    auto* manager = Themes::SkinManager::instance;
    // Without a manager the count is 0, so the card loop in Awake does not run and does not touch
    // the null manager.
    return manager ? static_cast<int>(manager->AvailableSkins().size()) : 0;
}

void SkinSelectorMenu::Awake() {
    if (m_BackButton) {
        m_BackButton->onClick.Add(this, &SkinSelectorMenu::BackButton);
    }
    if (m_StartButton) {
        m_StartButton->onClick.Add(this, &SkinSelectorMenu::StartGame);
    }
    if (m_Scroller) {
        m_Scroller->onEndDrag.Add(this, &SkinSelectorMenu::OnEndDragScroller);
    }
    auto* manager = Themes::SkinManager::instance;
    const int count = Count();
    if (Utils::GameSettings::IsWeb()) {
        m_IsWeb = true;
        // Sized up front because the web cards are stored by index below, while the strip's cards
        // are appended.
        m_AvailableSkins.resize(static_cast<std::size_t>(count));
        if (m_ContentLayoutGroup) {
            // The web cards are placed by hand below; an active layout group would arrange them
            // itself.
            m_ContentLayoutGroup->SetEnabled(false);
        }
    }
    NumberOfLifesUpdated(Utils::UserManager::GetNumberOfLifes());
    m_CurrentItem = manager ? manager->GetSkinIndex() : 0;
    // Normalised scroll distance between neighbouring cards: five cards give 0.25. One card or
    // none would divide by zero or a negative number, so the step is then 1.
    m_SkinStep = count < 2 ? 1.0f : 1.0f / static_cast<float>(count - 1);
    if (m_SkinUiTemplate && m_ContentLayoutGroup) {
        engine::Transform& content = m_ContentLayoutGroup->GetTransform();
        for (int i = 0; i < count; ++i) {
            engine::GameObject& card =
                engine::Instantiate(m_SkinUiTemplate->GetGameObject(), {}, 0, &content);
            card.SetName("SkinUiInfo" + std::to_string(i));
            auto* info = card.GetComponent<SkinUiInfo>();
            info->Show(manager->AvailableSkins()[static_cast<std::size_t>(i)]);
            info->index = i;
            if (m_IsWeb) {
                // Neighbours lie 324 units apart (303 + 21): card 0 at -637.5, card 1 at -313.5,
                // card 2 at 10.5.
                const float x = (i - 1.5f) * 21 + (i - 2.0f) * 303;
                card.GetComponent<engine::RectTransform>()->SetAnchoredPosition({x, -60});
                info->skinClickedDelegate.Add(this, &SkinSelectorMenu::SkinClicked);
                m_AvailableSkins[static_cast<std::size_t>(i)] = info;
            } else {
                info->skinClickedDelegate.Add(this, &SkinSelectorMenu::StripCardClicked);
                m_StripCards.emplace_back(info);
            }
        }
    }
    for (std::size_t i = 0; i < m_SkinSelectorCircles.size(); ++i) {
        if (m_SkinSelectorCircles[i]) {
            // The dots are matched to the cards by their order in the authored list.
            m_SkinSelectorCircles[i]->circleIndex = static_cast<int>(i);
            m_SkinSelectorCircles[i]->selectorDelegate.Add(this, &SkinSelectorMenu::SelectSkin);
        }
    }
}

SkinUiInfo* SkinSelectorMenu::CardAt(const std::vector<engine::Ref<SkinUiInfo>>& cards, int index) {
    return index >= 0 && index < static_cast<int>(cards.size())
               ? cards[static_cast<std::size_t>(index)].Get()
               : nullptr;
}

void SkinSelectorMenu::Start() {
    if (m_IsWeb) {
        if (auto* card = CardAt(m_AvailableSkins, m_CurrentItem)) {
            card->Select();
        }
    } else {
        // The fit comes first because it sets the strip's width, on which the place of a
        // normalised scroll position depends.
        FitStrip();
        SelectSkin(m_CurrentItem, false);
    }
}

bool SkinSelectorMenu::FitStrip() {
    if (m_IsWeb || !m_Scroller || !m_ContentLayoutGroup || !m_SkinUiTemplate ||
        m_Scroller->Content() == nullptr) {
        return false;
    }
    const engine::RectTransform* viewRect = m_Scroller->GetComponent<engine::RectTransform>();
    const engine::Vector2 view = viewRect->LayoutRect().Size();
    // Update calls this method too, so an unchanged view returns before any layout is touched.
    if (view.x == m_FittedView.x && view.y == m_FittedView.y) {
        return false;
    }
    m_FittedView = view;
    // A view 260 high gives a scale of 0.5. The lower limit of 0.1 also keeps the division by
    // scale below away from zero.
    const float scale = std::clamp(view.y / StripHeight, 0.1f, 1.0f);
    engine::RectTransform& strip = *m_Scroller->Content();
    strip.GetTransform().SetLocalScale({scale, scale, 1});
    const float card =
        m_SkinUiTemplate->GetGameObject().GetComponent<engine::RectTransform>()->SizeDelta().x;
    // Padding is in the strip's unscaled units, hence view.x / scale. A view 800 wide at scale 0.5
    // with 300-wide cards gives (1600 - 300) / 2 = 650, which lets the first and last card reach
    // the middle.
    const float side = (view.x / scale - card) * 0.5f;
    const float count = static_cast<float>(Count());
    m_ContentLayoutGroup->padding.left = side;
    m_ContentLayoutGroup->padding.right = side;
    // The width beyond the view is then (count - 1) * (card + spacing), so one m_SkinStep of
    // scrolling moves exactly one card.
    strip.SetSizeDelta({2 * side + count * card + (count - 1) * m_ContentLayoutGroup->spacing,
                        strip.SizeDelta().y});
    return true;
}

void SkinSelectorMenu::Update() {
    // After a resize the chosen card is centred again, except during a drag, whose end snaps to a
    // card anyway.
    if (FitStrip() && m_Scroller && !m_Scroller->IsDragging()) {
        m_Scroller->SetHorizontalNormalizedPosition(m_SkinStep * static_cast<float>(m_CurrentItem));
    }
    // Both arrows pressed in the same frame cancel out.
    const int step = (engine::Input::KeyPressedThisFrame(SDLK_RIGHT) ? 1 : 0) -
                     (engine::Input::KeyPressedThisFrame(SDLK_LEFT) ? 1 : 0);
    // The inner max keeps the upper bound from falling below the lower one when there are no
    // cards, which std::clamp does not allow.
    const int target = std::clamp(m_CurrentItem + step, 0, std::max(0, Count() - 1));
    if (target == m_CurrentItem) {
        return;
    }
    if (m_IsWeb) {
        SkinClicked(target);
    } else {
        SelectSkin(target, true);
    }
}

// A tap on a card beside the middle one brings it to the middle (a drag only scrolls).
void SkinSelectorMenu::StripCardClicked(int index) {
    if (index != m_CurrentItem && (!m_Scroller || !m_Scroller->IsDragging())) {
        SelectSkin(index, true);
    }
}

void SkinSelectorMenu::OnEnable() {
    // The count may have changed while the screen was hidden.
    NumberOfLifesUpdated(Utils::UserManager::GetNumberOfLifes());
}

void SkinSelectorMenu::NumberOfLifesUpdated(int newNumberOfLifes) {
    if (m_NumberOfLifesLeft) {
        m_NumberOfLifesLeft->SetText(std::to_string(newNumberOfLifes));
    }
}

// Also called with the current index, from Start and after a short drag: the marks are then
// cleared and set again, and the strip returns to that card.
void SkinSelectorMenu::SelectSkin(int index, bool animated) {
    const auto circle = [this](int i) -> SkinSelectorCircle* {
        return i >= 0 && i < static_cast<int>(m_SkinSelectorCircles.size())
                   ? m_SkinSelectorCircles[static_cast<std::size_t>(i)].Get()
                   : nullptr;
    };
    if (auto* current = circle(m_CurrentItem)) {
        current->Deselect();
    }
    if (auto* current = CardAt(m_StripCards, m_CurrentItem)) {
        current->Deselect();
    }
    m_CurrentItem = index;
    if (auto* manager = Themes::SkinManager::instance) {
        // The index is cast straight to the enum, so the order of the cards has to match the
        // values of AvailableSkins.
        manager->SetupSkin(static_cast<Themes::AvailableSkins>(index));
    }
    if (auto* chosen = circle(index)) {
        chosen->Select(animated);
    }
    if (auto* chosen = CardAt(m_StripCards, index)) {
        chosen->Select();
    }
    const float position = m_SkinStep * static_cast<float>(index);
    // Without a tweener an animated choice still arrives, by jumping to the position.
    if (animated && m_ScrollTweener) {
        m_ScrollTweener->ScrollHorizontal(position, m_ScrollingDuration);
    } else if (m_Scroller) {
        m_Scroller->SetHorizontalNormalizedPosition(position);
    }
}

void SkinSelectorMenu::SkinClicked(int index) {
    // The web cards do not scroll, so choosing the current one again has nothing to do.
    if (index == m_CurrentItem) {
        return;
    }
    if (auto* current = CardAt(m_AvailableSkins, m_CurrentItem)) {
        current->Deselect();
    }
    m_CurrentItem = index;
    if (auto* chosen = CardAt(m_AvailableSkins, index)) {
        chosen->Select();
    }
    if (auto* manager = Themes::SkinManager::instance) {
        manager->SetupSkin(static_cast<Themes::AvailableSkins>(index));
    }
}

void SkinSelectorMenu::OnEndDragScroller() {
    if (!m_Scroller) {
        return;
    }
    const int target = SnapTarget(m_CurrentItem, m_Scroller->HorizontalNormalizedPosition(),
                                  m_Scroller->Velocity().x, m_SkinStep, Count());
    SelectSkin(target, true);
}

void SkinSelectorMenu::BackButton() {
    GetGameObject().SetActive(false);
    if (selectorClosedDelegate.HasHandlers()) {
        selectorClosedDelegate.Invoke();
    }
}

void SkinSelectorMenu::StartGame() {
    if (gameStarterDelegate.HasHandlers()) {
        gameStarterDelegate.Invoke();
    }
}

} // namespace UI
