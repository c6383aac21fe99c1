// The theme selector screen. Mobile: a strip of theme cards in a scroll view, one card a page,
// that snaps card by card after a drag or a tap on a neighbouring card, with a page dot per
// theme. Web: the cards side by side, chosen by a click. In both the arrow keys move one card.
// Every choice becomes the selected theme at once. It also shows the account's lives and has a back
// and a start button; the opener listens on selectorClosedDelegate and gameStarterDelegate.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class HorizontalLayoutGroup;
class ScrollRect;
class ScrollRectTweener;
class Text;
} // namespace engine

namespace UI {

class SkinSelectorCircle;
class SkinUiInfo;

class SkinSelectorMenu : public engine::ComponentOf<SkinSelectorMenu> {
  public:
    // A quicker release than this (canvas units a second) moves on by one card.
    static constexpr float SwipeSpeed = 150;
    // The height a card of the strip needs, with room for the chosen card's growth and glow;
    // a lower strip shrinks its cards to fit.
    static constexpr float StripHeight = 520;

    struct Authored {
        engine::ScrollRect* scroller = nullptr;
        engine::HorizontalLayoutGroup* contentLayoutGroup = nullptr;
        engine::ScrollRectTweener* scrollTweener = nullptr;
        engine::Text* numberOfLifesLeft = nullptr;
        SkinUiInfo* skinUiTemplate = nullptr;
        std::vector<SkinSelectorCircle*> skinSelectorCircles;
        engine::Button* backButton = nullptr;
        engine::Button* startButton = nullptr;
    };
    SkinSelectorMenu() = default;
    explicit SkinSelectorMenu(const Authored& authored);

    engine::Event<> gameStarterDelegate;
    engine::Event<> selectorClosedDelegate;

    // The card a drag released at normalised position `position` with horizontal speed
    // `velocityX` ends on: one card on at most, within the strip.
    static int SnapTarget(int currentItem, float position, float velocityX, float skinStep,
                          int count);

    void OnEndDragScroller();
    void BackButton();
    void StartGame();
    void NumberOfLifesUpdated(int newNumberOfLifes);

    int CurrentItem() const { return m_CurrentItem; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    // Mobile: keeps the chosen card in the middle of the strip and the cards within its height,
    // whatever the screen's shape.
    void Update() override;

  private:
    // Sizes the strip's padding and scale to its view; true when they changed.
    bool FitStrip();
    void SelectSkin(int index, bool animated);
    void SkinClicked(int index);
    void StripCardClicked(int index);
    int Count() const;
    static SkinUiInfo* CardAt(const std::vector<engine::Ref<SkinUiInfo>>& cards, int index);

    engine::Ref<engine::ScrollRect> m_Scroller;
    engine::Ref<engine::HorizontalLayoutGroup> m_ContentLayoutGroup;
    engine::Ref<engine::ScrollRectTweener> m_ScrollTweener;
    engine::Ref<engine::Text> m_NumberOfLifesLeft;
    engine::Ref<SkinUiInfo> m_SkinUiTemplate;
    std::vector<engine::Ref<SkinSelectorCircle>> m_SkinSelectorCircles;
    engine::Ref<engine::Button> m_BackButton;
    engine::Ref<engine::Button> m_StartButton;
    float m_ScrollingDuration = 0.3f;
    std::vector<engine::Ref<SkinUiInfo>> m_AvailableSkins;
    // The cards of the mobile strip: the chosen one wears the selected look, as on the web.
    std::vector<engine::Ref<SkinUiInfo>> m_StripCards;
    bool m_IsWeb = false;
    engine::Vector2 m_FittedView; // the view size the strip was last fitted to
    float m_SkinStep = 1;
    int m_CurrentItem = 0;
};

} // namespace UI
