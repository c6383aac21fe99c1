/*
 * Checks the rectangles that layout components give to widgets on a 540 x 960 canvas whose y axis
 * points up. Each test places boxes by hand, adds a layout group, fitter or safe area, runs a
 * frame so that the layout takes effect, and compares the resulting rectangles with figures worked
 * out from the padding, spacing and anchors. The last test needs no frame for its moves: a
 * widget's rectangle follows its parent as soon as it is read.
 */
#include "tests/ui/UiFixture.h"

#include "engine/scene/Objects.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <vector>

namespace {

using engine::UiRect;

class LayoutTest : public uitest::UiTest {
  protected:
    // Rectangles come in child order and include inactive and ignored children, so the indexes
    // match the order of creation. Each child must have a RectTransform, as the pointer is used
    // unchecked.
    std::vector<UiRect> ChildRects(engine::GameObject& parent) {
        std::vector<UiRect> rects;
        for (const engine::Transform* child : parent.GetTransform().Children()) {
            rects.push_back(child->GetGameObject().GetComponent<engine::RectTransform>()->Rect());
        }
        return rects;
    }
};

TEST_F(LayoutTest, HorizontalGroupPlacesChildrenWithPaddingSpacingAndAlignment) {
    engine::GameObject& row = Box("Row", *canvasObject, 20, 100, 500, 100);
    auto& group = row.AddComponent<engine::HorizontalLayoutGroup>();
    group.padding = {10, 10, 5, 5};
    group.spacing = 20;
    group.childAlignment = engine::TextAnchor::MiddleCenter;
    ImageBox("A", row, 0, 0, 100, 40);
    ImageBox("B", row, 0, 0, 60, 80);
    // An inactive child takes neither room nor spacing; counted, it would widen the content from
    // 180 to 260. It still holds index 2 in ChildRects.
    ImageBox("Hidden", row, 0, 0, 60, 80).GetGameObject().SetActive(false);
    auto& ignored = ImageBox("Badge", row, 400, 180, 10, 10);
    ignored.GetGameObject().AddComponent<engine::LayoutElement>().SetIgnoreLayout(true);
    Frame();

    // Content 100 + 20 + 60 = 180 wide, centred in the 480 inside the padding.
    const std::vector<UiRect> rects = ChildRects(row);
    // The inner area starts at x = 30 and has 480 - 180 = 300 to spare, so A starts at 30 + 150 =
    // 180 and B at 180 + 100 + 20 = 300. Both are centred on y = 150, which puts their bottoms at
    // 130 and 110.
    EXPECT_EQ(rects[0], (UiRect{180, 130, 100, 40}));
    EXPECT_EQ(rects[1], (UiRect{300, 110, 60, 80}));
    EXPECT_EQ(rects[3], (UiRect{400, 180, 10, 10})) << "ignored child stays";

    // Disabled, the group leaves the children where they are.
    group.SetEnabled(false);
    // A is moved by hand: an enabled group would put it back in the next frame.
    row.GetTransform()
        .Find("A")
        ->GetGameObject()
        .GetComponent<engine::RectTransform>()
        ->SetAnchoredPosition({0, 0});
    Frame();
    EXPECT_NE(ChildRects(row)[0], rects[0]);
}

TEST_F(LayoutTest, VerticalListWithFitterGrowsWithItsRows) {
    engine::GameObject& list = Box("List", *canvasObject, 0, 0, 400, 10);
    auto& rect = *list.GetComponent<engine::RectTransform>();
    // Anchors and pivot at the top left pin the upper edge at 960 - 20 = 940, so the list grows
    // downwards as rows are added.
    rect.SetAnchors({0, 1}, {0, 1});
    rect.SetPivot({0, 1});
    rect.SetAnchoredPosition({20, -20});
    auto& group = list.AddComponent<engine::VerticalLayoutGroup>();
    group.spacing = 4;
    group.childControlWidth = true;
    // Together with the controlled width this stretches the rows from their own 50 to the list's
    // 400.
    group.childForceExpandWidth = true;
    list.AddComponent<engine::ContentSizeFitter>().verticalFit =
        engine::ContentSizeFitter::Fit::PreferredSize;
    for (int i = 0; i < 3; ++i) {
        ImageBox("Row", list, 0, 0, 50, 30);
    }
    Frame();

    EXPECT_EQ(rect.Rect(), (UiRect{20, 940 - 98, 400, 98})) << "3 rows of 30 + 2 gaps of 4";
    const std::vector<UiRect> rows = ChildRects(list);
    EXPECT_EQ(rows[0], (UiRect{20, 910, 400, 30})) << "first row at the top, full width";
    // Two rows and two gaps lie above it: 940 - 2 * 34 - 30 = 842, which is also the list's bottom
    // edge.
    EXPECT_EQ(rows[2], (UiRect{20, 842, 400, 30}));

    ImageBox("Row", list, 0, 0, 50, 30);
    Frame();
    // 4 rows of 30 and 3 gaps of 4.
    EXPECT_FLOAT_EQ(rect.Rect().height, 132);
}

TEST_F(LayoutTest, TextRowsTakeTheirPreferredHeight) {
    engine::GameObject& list = Box("List", *canvasObject, 0, 500, 300, 400);
    auto& group = list.AddComponent<engine::VerticalLayoutGroup>();
    group.childControlHeight = true;
    Box("Line", list, 0, 0, 300, 10).AddComponent<engine::Text>("1. bob", 20.0f);
    Box("Line", list, 0, 0, 300, 10).AddComponent<engine::Text>("2. alice", 40.0f);
    Frame();
    const std::vector<UiRect> rows = ChildRects(list);
    EXPECT_GT(rows[0].height, 20);
    // Twice the font size should give about twice the height; the tolerance of 3 leaves room for
    // rounding in the font's measures.
    EXPECT_NEAR(rows[1].height, 2 * rows[0].height, 3);
    // No spacing is set, so the second row's top touches the first row's bottom.
    EXPECT_FLOAT_EQ(rows[1].YMax(), rows[0].y);
}

TEST_F(LayoutTest, SafeAreaPanelKeepsClearOfTheInsets) {
    engine::SafeArea::SetScreenInsets({0, 0, 88, 34}); // a notch on top, a home bar below
    engine::GameObject& panel = Box("SafeAreaPanel", *canvasObject, 0, 0, 10, 10);
    panel.AddComponent<engine::SafeArea>();
    engine::GameObject& button = Box("Authorization", panel, 0, 0, 100, 50);
    auto& rect = *button.GetComponent<engine::RectTransform>();
    rect.SetAnchors({0, 1}, {0, 1});
    rect.SetPivot({0, 1});
    rect.SetAnchoredPosition({0, 0});
    Frame();
    // The panel's own 10 x 10 box is replaced by the canvas less the insets: 960 - 88 - 34 = 838
    // high, starting at 34. The button's top is then 34 + 838 = 872, and its bottom 822.
    EXPECT_EQ(panel.GetComponent<engine::RectTransform>()->Rect(), (UiRect{0, 34, 540, 838}));
    EXPECT_EQ(rect.Rect(), (UiRect{0, 822, 100, 50})) << "top-left control below the notch";
}

} // namespace

namespace {

TEST_F(LayoutTest, WidgetFollowsItsParentAfterReparentingAndScaling) {
    engine::GameObject& left = Box("Left", *canvasObject, 0, 0, 100, 100);
    engine::GameObject& right = Box("Right", *canvasObject, 300, 0, 100, 100);
    engine::GameObject& item = Box("Item", left, 10, 10, 20, 20);
    auto& rect = *item.GetComponent<engine::RectTransform>();
    EXPECT_EQ(rect.Rect(), (UiRect{10, 10, 20, 20}));
    // With false the widget keeps its local placement, so its offset of 10 now counts from Right's
    // corner at x = 300.
    item.GetTransform().SetParent(&right.GetTransform(), false);
    EXPECT_EQ(rect.Rect(), (UiRect{310, 10, 20, 20}));

    // The parent grows twice as big about its pivot, its corner (300, 0); the child goes along.
    right.GetTransform().SetLocalScale({2, 2, 1});
    // Offset and size both double: 300 + 2 * 10 = 320 across, 2 * 10 = 20 up, and 20 becomes 40.
    EXPECT_EQ(rect.Rect(), (UiRect{320, 20, 40, 40}));
    // Only the component is destroyed; the object Right stays as the item's parent.
    engine::Destroy(*right.GetComponent<engine::RectTransform>());
    Frame();
    EXPECT_EQ(rect.ParentRect(), nullptr) << "a removed parent rectangle is not used";
}

} // namespace
