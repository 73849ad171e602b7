/*
 * Checks how CUIList maps a scroll position to a window of live item views, and how it rolls,
 * moves items and snaps. A test builds the scene, steps a frame, calls Init with a recording
 * listener or null, then moves the content directly, by drag or by a roll. It compares the window,
 * the active views and the journal of shows and hides with values worked out by hand. Most of
 * these rest on the pitch, item size plus spacing, and on the offset a of the content from the
 * viewport's leading edge. ListWindow, ListRoll and ListSnap are aliases of one fixture that only
 * group the tests.
 */
#include "tests/src/ui/list/ListFixture.h"

#include "engine/tween/NodeTweens.h"

#include <gmock/gmock.h>

#include <cmath>

namespace tb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using ListWindow = ListTest;

// The window, content size and endless bounds for content positions reached by real scroll-view movement.
TEST_F(ListWindow, WindowsForContentPositions) {
    // start is inclusive and end exclusive. first and last are the bounds beyond which an endless
    // list jumps, and stay 0 for a plain list.
    struct Case {
        const char* name;
        ListShape shape;
        std::optional<Vector3> move;  // content local position after Init, if any
        int start, end;               // m_StartIndex, m_EndIndex
        Vector2 contentSize;
        Vector3 contentLocal;
        float first = 0, last = 0;
    };
    // Vertical at y 700: half the viewport is 250, so a = 450; the pitch is 110, so start =
    // floor(450 / 110) = 4 and end = ceil(950 / 110) = 9. An endless list lays out three copies, 3
    // * 10 * 220 = 6600, and starts at the middle one, key 10. Its bounds fit copy - view -
    // spacing and two copies - spacing, 500 - 300 = 200 and 1000 for the vertical case; the
    // horizontal ones also include the half viewport, 2200 - 800 - 20 + 400 = 1780.
    const Case cases[] = {
        {"vertical at y 700", {false, 50, {100, 100}, {0, 10}, {600, 500}}, Vector3{0, 700, 0}, 4, 9, {600, 5500},
         {0, 700, 0}},
        {"vertical at the top", {false, 50, {100, 100}, {0, 10}, {600, 500}}, {}, 0, 5, {600, 5500}, {0, 250, 0}},
        {"fewer entries than the viewport holds", {false, 3, {100, 100}, {0, 10}, {600, 500}}, {}, 0, 3, {600, 330},
         {0, 250, 0}},
        {"no entries", {false, 0, {100, 100}, {0, 10}, {600, 500}}, {}, 0, 0, {600, 0}, {0, 250, 0}},
        {"endless horizontal", {true, 10, {200, 100}, {20, 0}, {800, 300}, true}, {}, 10, 14, {6600, 300},
         {-2600, 0, 0}, 1780, 4780},
        {"endless vertical", {false, 5, {100, 100}, {0, 0}, {600, 300}, true}, {}, 5, 8, {600, 1500}, {0, 650, 0},
         200, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* list = Build<CUIList>(c.shape);
        Step();
        list->Init(float(c.shape.count), std::make_unique<ListRecorder>(journal));
        if (c.move) MoveContent(*c.move);
        EXPECT_EQ(list->m_StartIndex, c.start);
        EXPECT_EQ(list->m_EndIndex, c.end);
        EXPECT_EQ(content->rect().size(), c.contentSize);
        EXPECT_EQ(ContentLocal(), c.contentLocal);
        EXPECT_EQ(list->m_ScrollFirstPosition, c.first);
        EXPECT_EQ(list->m_ScrollLastPosition, c.last);
        std::vector<int> keys;
        for (int i = c.start; i < c.end; ++i) keys.push_back(i);
        EXPECT_EQ(Keys(*list), keys);
        // The content's children include pooled views that are not in use, so a short or empty
        // list still has m_PoolSize of them.
        EXPECT_EQ(ViewCount(), std::max<int>(list->m_PoolSize, int(keys.size())));
        // The canvas is shared by the cases, so the old list must go before the next Build adds
        // another under the same name.
        Node::DestroyImmediate(listNode);
        journal.clear();
    }
}

TEST_F(ListWindow, AMissingPartFailsTheFirstInitUntilTheSceneHasIt) {
    auto* list = Build<CUIList>({false, 50, {100, 100}, {0, 10}, {600, 500}});
    Node* prefab = view->Find("pfb_item");
    prefab->SetName("item_template");
    Step();
    // A try block instead of EXPECT_THROW, because the message naming the list and the missing
    // child is checked too.
    try {
        list->Init(50, nullptr);
        ADD_FAILURE() << "Init without pfb_item";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "CUIList list: no child \"pfb_item\"");
    }
    EXPECT_FALSE(list->m_IsInit);
    prefab->SetName("pfb_item");
    // The same component recovers once the child has its name back: a failed Init leaves m_IsInit
    // false, so the next call sets up from the start. Five shows are the entries of a 500 high
    // view at pitch 110.
    list->Init(50, std::make_unique<ListRecorder>(journal));
    EXPECT_TRUE(list->m_IsInit);
    EXPECT_EQ(journal.size(), 5u);
}

TEST_F(ListWindow, EndlessHorizontalListJumpsBackIntoTheMiddleCopy) {
    auto* list = Build<CUIList>({true, 10, {200, 100}, {20, 0}, {800, 300}, true});
    Step();
    list->Init(10, std::make_unique<ListRecorder>(journal));
    // A fast fling is set first, so the jump has a velocity to limit. The content may also drift
    // in the stepped frame, so the position is checked as a range and not as an exact value.
    scroll->SetVelocity({-5000, 0});
    MoveContent({-4800, 0, 0});  // a = 4800, past the last position 4780
    EXPECT_GT(ContentLocal().x, -4780 + 1780) << "moved back by about one copy";
    EXPECT_LT(ContentLocal().x, -1780);
    EXPECT_GE(scroll->velocity().x, -1000) << "the jump limits the velocity";
    EXPECT_GE(list->m_StartIndex, 8);
    EXPECT_LE(list->m_EndIndex, 20);
    // The other bound: 1700 is below 1780, so the content moves on by a copy, towards larger
    // offsets.
    MoveContent({-1700, 0, 0});  // a = 1700, before the first position 1780
    EXPECT_LT(ContentLocal().x, -1780);
}

TEST_F(ListWindow, ViewsArePlacedNamedAndShownByLayoutIndex) {
    auto* list = Build<CUIList>({false, 50, {100, 100}, {0, 10}, {600, 500}});
    Step();
    list->Init(50, std::make_unique<ListRecorder>(journal));
    MoveContent({0, 700, 0});
    const auto& active = list->activeList();
    ASSERT_EQ(active.front().first, 4);
    const auto& item4 = *active.front().second;
    // The centre of slot 4 below the content's top edge: 4 * 110 + 50 = 490.
    EXPECT_EQ(item4.y, -490);
    EXPECT_EQ(item4.go->transform().localPosition(), (Vector3{0, -490, 0}));
    EXPECT_EQ(item4.go->name(), "item4");
    EXPECT_TRUE(item4.go->activeSelf());
    // Scrolling from 0..4 to 4..8: four views left, four came, in that order.
    EXPECT_THAT(journal, ElementsAre("show item0:0", "show item1:1", "show item2:2", "show item3:3", "show item4:4",
                                     "hide item0:0", "hide item1:1", "hide item2:2", "hide item3:3", "show item5:5",
                                     "show item6:6", "show item7:7", "show item8:8"));
}

TEST_F(ListWindow, EndlessListRepeatsTheEntriesAndStraddlingWindowsShowAgain) {
    auto* list = Build<CUIList>({false, 5, {100, 100}, {0, 0}, {600, 300}, true});
    Step();
    list->Init(5, std::make_unique<ListRecorder>(journal));
    // Keys are layout indexes over the three copies, and the entry is the key modulo 5, so 5, 6, 7
    // are entries 0, 1, 2 of the middle copy. The view's name carries the key while the listener
    // gets the entry.
    EXPECT_THAT(Keys(*list), ElementsAre(5, 6, 7));
    journal.clear();
    MoveContent({0, 700, 0});  // a = 550: window 5..8, the views stay, layout 8 joins
    EXPECT_THAT(journal, ElementsAre("show item8:3"));
    journal.clear();
    MoveContent({0, 1100, 0});  // a = 950: window 9..12 crosses a copy boundary
    EXPECT_THAT(journal, ElementsAre("hide item5:0", "hide item6:1", "hide item7:2", "hide item8:3", "show item9:4",
                                     "show item10:0", "show item11:1", "show item12:2"));
    EXPECT_EQ(list->activeList().back().second->go->name(), "item12");
    EXPECT_EQ(list->activeList().back().second->index, 2);
    // Past the last position the content jumps back by one copy.
    MoveContent({0, 1200, 0});
    // a was 1200 - 150 = 1050, past the bound of 1000. The content lands on a = 500, the bound
    // less one copy of 500, so the 50 of overshoot is not carried over and the window equals the
    // one after Init.
    EXPECT_EQ(ContentLocal(), (Vector3{0, 650, 0}));
    EXPECT_THAT(Keys(*list), ElementsAre(5, 6, 7));
}

TEST_F(ListWindow, ReInitWithdrawsSilentlyKeepsTheOffsetAndGrowsThePoolOnlyWhenNeeded) {
    auto* list = Build<CUIList>({false, 50, {100, 100}, {0, 10}, {600, 500}});
    Step();
    list->Init(50, std::make_unique<ListRecorder>(journal));
    MoveContent({0, 700, 0});
    const int views = ViewCount();
    journal.clear();
    list->Init(20, nullptr);  // the first listener stays
    // Only shows are journalled: the old views were withdrawn without a hide. The window is still
    // 4 to 8, as 20 entries make 2200 units and the offset of 450 remains in range.
    EXPECT_THAT(journal, ElementsAre("show item4:4", "show item5:5", "show item6:6", "show item7:7", "show item8:8"));
    EXPECT_EQ(ContentLocal().y, 700) << "a plain list keeps its offset";
    EXPECT_EQ(content->rect().height, 2200);
    EXPECT_EQ(ViewCount(), views);
}

TEST_F(ListWindow, HiddenIndexIsPlacedInactiveButShown) {
    auto* list = Build<CUIList>({false, 50, {100, 100}, {0, 10}, {600, 500}});
    // Set before Init, so the first layout already applies it. The view keeps its place in the
    // active list and its listener call; just its node is inactive.
    list->m_hideItemIndex = 2;
    Step();
    list->Init(50, std::make_unique<ListRecorder>(journal));
    auto it = std::find_if(list->activeList().begin(), list->activeList().end(),
                           [](const auto& e) { return e.first == 2; });
    ASSERT_NE(it, list->activeList().end());
    EXPECT_FALSE(it->second->go->activeSelf());
    EXPECT_EQ(journal[2], "show item2:2");
}

TEST_F(ListWindow, ScaleGrowsViewsNearTheViewportCentre) {
    auto* list = Build<CUIList>({false, 50, {100, 100}, {0, 10}, {600, 500}, false, false, true});
    // A range of 55 is half the pitch, and adsorbSize is the extra scale at distance 0, so the
    // peak is 1.5 by 1.2.
    list->adsorbRange = 55;
    list->adsorbSize = {0.5f, 0.2f};
    Step();
    list->Init(50, std::make_unique<ListRecorder>(journal));
    EXPECT_EQ(scroll->movementType, MovementType::Clamped);
    struct Case {
        float cy;
        int key;
        Vector3 scale;
    };
    // The distance is |cy - key * 110|, taken to the start of the slot. For cy 577.5 and key 5 it
    // is 27.5, half the range, which leaves half the extra scale: 1 + 0.5 * 0.5 = 1.25. From 55 on
    // the scale is 1.
    const Case cases[] = {
        {550, 5, {1.5f, 1.2f, 1}},        // at the centre
        {550, 4, {1, 1, 1}},              // a pitch away
        {577.5f, 5, {1.25f, 1.1f, 1}},    // half the range away
        {605, 5, {1, 1, 1}},              // exactly the range away
    };
    for (const Case& c : cases) {
        MoveContent({0, c.cy, 0});
        auto it = std::find_if(list->activeList().begin(), list->activeList().end(),
                               [&](const auto& e) { return e.first == c.key; });
        ASSERT_NE(it, list->activeList().end());
        const Vector3 s = it->second->go->transform().localScale();
        EXPECT_NEAR(s.x, c.scale.x, 1e-4) << c.cy;
        EXPECT_NEAR(s.y, c.scale.y, 1e-4) << c.cy;
        EXPECT_EQ(s.z, 1);
    }
}

using ListRoll = ListTest;

TEST_F(ListRoll, RollToIndexAlignsTheEntryAndNeverTakesLessThanTheFloor) {
    auto* list = Build<CUIList>({false, 50, {100, 100}, {0, 10}, {600, 500}});
    Step();
    list->Init(50, nullptr);
    struct Case {
        int index, contentType;
        float anchoredY;
    };
    // Type 0 puts entry 10 at the start edge, 10 * 110 = 1100; type 1 centres it, 1100 - 250 + 50
    // = 900; type 2 puts it at the end edge, 1100 - 500 + 100 = 700. Other types act as 0. Entry
    // 49 would need 5390 but is clamped to 5500 - 500 = 5000, where the content ends.
    const Case cases[] = {{10, 0, 1100}, {10, 1, 900}, {10, 2, 700}, {10, 7, 1100}, {49, 0, 5000}, {3, 5, 330}};
    for (const Case& c : cases) {
        int done = 0;
        // At this speed the longest of these rolls would take about 0.05 s, and short ones fall to
        // the 0.02 s floor, so three frames finish each of them.
        list->RollToIndex(c.index, c.contentType, 100000, Ease::Linear, 0, [&] { ++done; });
        Step(3);
        EXPECT_EQ(done, 1);
        EXPECT_NEAR(content->anchoredPosition().y, c.anchoredY, 1e-3) << c.index << " type " << c.contentType;
    }
    // Rolling to where the content already is still takes 0.02 s: two frames of 1/60 s.
    int done = 0;
    list->RollToIndex(3, 0, 100000, Ease::Linear, 0, [&] { ++done; });
    Step();
    EXPECT_EQ(done, 0);
    Step();
    EXPECT_EQ(done, 1);
    // A new roll kills the running one without its callback.
    int first = 0, second = 0;
    // From 330 to 2200 at 1000 units per second takes 1.87 s, so this roll is still running when
    // the next one replaces it.
    list->RollToIndex(20, 0, 1000, Ease::Linear, 0, [&] { ++first; });
    Step();
    list->RollToIndex(0, 0, 100000, Ease::Linear, 0, [&] { ++second; });
    Step(3);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The third argument is the speed; zero is refused with an exception.
    EXPECT_THROW(list->RollToIndex(1, 0, 0, Ease::Linear, 0, {}), std::invalid_argument);
}

TEST_F(ListRoll, HorizontalRollTweensTheAnchoredXToMinusTheOffset) {
    auto* list = Build<CUIList>({true, 20, {200, 100}, {20, 0}, {800, 300}});
    Step();
    list->Init(20, nullptr);
    list->RollToIndex(5, 1, 100000, Ease::Linear, 0, {});
    Step(3);
    // Centring as in the vertical case, with pitch 220: 1100 - 400 + 100 = 800, negated because a
    // horizontal content moves left as the offset grows.
    EXPECT_NEAR(content->anchoredPosition().x, -(5 * 220 - 400 + 100), 1e-3);
    list->RollToIndex(19, 0, 100000, Ease::Linear, 0, {});
    Step(3);
    EXPECT_NEAR(content->anchoredPosition().x, -(4400 - 800), 1e-3) << "the content's end at the viewport's end";
}

TEST_F(ListRoll, ItemToIndexFliesAtOnceWhenTheTargetIsVisible) {
    auto* list = Build<CUIList>({false, 50, {100, 100}, {0, 10}, {600, 500}});
    Step();
    list->Init(50, std::make_unique<ListRecorder>(journal));
    Step();
    // The window starts at 0, so position 1 holds key 1. The node is kept by pointer because its
    // entry leaves the active list when the flight ends.
    Node* start = list->activeList()[1].second->go.get();  // index 1
    int done = 0;
    list->ItemToIndex(1, 3, 1000, 220, 0, [&] { ++done; });
    EXPECT_EQ(start->parent(), content->node()) << "back under the content for the flight";
    EXPECT_EQ(list->m_hideItemIndex, -1);
    // Flight: 220 units at 220/s = 1 s; the slides of indexes 2 and 3 start after 0.5 s.
    auto local = [&](int key) {
        for (const auto& [k, item] : list->activeList())
            if (k == key) return item->go->transform().localPosition();
        // A key without a view gives the zero vector, which matches none of the expected
        // positions, so a missing view fails the check.
        return Vector3{};
    };
    // 29 frames are 0.48 s, just before the slides start at 0.5 s; the 32 after them bring the
    // total to 61 frames, just past the 1 s flight.
    Step(29);
    EXPECT_NEAR(local(2).y, -270, 1e-3) << "not sliding yet";
    Step(32);
    EXPECT_EQ(done, 1);
    // The view that flew is retired: inactive, last in the hide list, its key 1 gone from the
    // window. Entry 2 now sits in slot 1, 110 + 50 = 160 below the top.
    EXPECT_FALSE(start->activeSelf());
    EXPECT_EQ(list->hideList().back()->go.get(), start);
    EXPECT_NEAR(local(2).y, -160, 1e-3) << "slid up one slot";
    EXPECT_NEAR(local(3).y, -270, 1e-3);
    EXPECT_EQ(Keys(*list), (std::vector<int>{0, 2, 3, 4})) << "slid views keep their keys";
    // A start index without a visible view does nothing.
    list->ItemToIndex(30, 3, 1000, 220, 0, [&] { ++done; });
    // Longer than the whole 1 s flight above, so a move started by mistake would have raised done.
    Step(100);
    EXPECT_EQ(done, 1);
}

TEST_F(ListRoll, ItemToIndexScrollsFirstWhenTheTargetIsOutside) {
    auto* list = Build<CUIList>({false, 50, {100, 100}, {0, 10}, {600, 500}});
    Step();
    list->Init(50, std::make_unique<ListRecorder>(journal));
    int done = 0;
    list->ItemToIndex(1, 20, 100000, 100000, 0, [&] { ++done; });
    // Entry 20 lies outside the window, so a scroll runs first, and the moving entry stays hidden
    // meanwhile even if the window is laid out again. The index returns to -1 by the end of the
    // flight.
    EXPECT_EQ(list->m_hideItemIndex, 1);
    Step(3);
    // The scroll put entry 20 at the end edge: anchored y = 20 * 110 - 500 + 100.
    EXPECT_NEAR(content->anchoredPosition().y, 1800, 1e-3);
    Step(3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(list->m_hideItemIndex, -1);
}

using ListSnap = ListTest;

// Snapping after real drags: the release side picks the neighbour of a horizontal list.
TEST_F(ListSnap, HorizontalSnapFollowsTheReleaseSide) {
    struct Case {
        float dx;  // per move, five moves
        bool ceil;
    };
    for (const Case c : {Case{-60, true}, Case{60, false}}) {
        auto* list = Build<CUIList>({true, 20, {200, 100}, {20, 0}, {800, 300}, false, true});
        Step();
        list->Init(20, nullptr);
        // Starts well inside the 3600 units of travel, so the drag and its inertia have room on
        // both sides.
        content->SetAnchoredPosition({-1100, 0});
        Step();
        Drag({540, 960}, {c.dx, 0}, 5);
        EXPECT_EQ(list->mAdsorbDirection, c.ceil ? CUIList::EAdsorbDirection::PositiveDirection
                                                 : CUIList::EAdsorbDirection::NegativeDirection);
        // Inertia runs down to the roll speed; the snap starts from where the content is then.
        float before = ContentLocal().x;
        // before keeps the position of the last frame without a snap, which is where the snap
        // computes its target from. The cap of 300 frames turns a snap that never starts into a
        // failed assertion and not an endless loop.
        for (int i = 0; i < 300 && !list->moveAnim().IsActive(); ++i) {
            before = ContentLocal().x;
            Step();
        }
        ASSERT_TRUE(list->moveAnim().IsActive());
        // Local x is the negated offset less half the viewport, so 400 comes off first. With
        // before = -1800, f = 1400 / 220 = 6.36: ceil gives 7 and a target of -1940, floor gives 6
        // and -1720.
        const float f = (std::fabs(before) - 400) / 220;
        const float k = c.ceil ? std::ceil(f) : std::floor(f);
        EXPECT_EQ(list->m_LoopVector3.x, -(k * 220 + 400));
        // The remaining inertia is cleared as the snap starts, so the tween alone moves the
        // content.
        EXPECT_EQ(scroll->velocity(), (Vector2{0, 0}));
        Step(600);
        EXPECT_NEAR(ContentLocal().x, -(k * 220 + 400), 1e-3);
        EXPECT_FALSE(list->m_IsRolling);
        Node::DestroyImmediate(listNode);
    }
}

TEST_F(ListSnap, VerticalSnapFollowsTheVelocityAndAPressKillsIt) {
    auto* list = Build<CUIList>({false, 50, {100, 100}, {0, 10}, {600, 500}, false, true});
    Step();
    list->Init(50, nullptr);
    MoveContent({0, 1000, 0});
    Drag({540, 960}, {0, 40}, 5);  // upwards: vy > 0, the next entry
    for (int i = 0; i < 300 && !list->moveAnim().IsActive(); ++i) Step();
    ASSERT_TRUE(list->moveAnim().IsActive());
    EXPECT_EQ(list->mAdsorbDirection, CUIList::EAdsorbDirection::PositiveDirection);
    const float target = list->m_LoopVector3.y;
    // The vertical target is a multiple of the pitch in local y itself, without the half viewport
    // that the horizontal target adds. Multiples of 110 are exact in float, so the remainder can
    // be compared with 0.
    EXPECT_EQ(std::fmod(target, 110.0f), 0);
    // A press while the content moves kills the snap.
    Input::InjectMove({540, 960});
    Input::InjectDown({540, 960});
    Step();
    Input::InjectMove({540, 900});
    Step();
    EXPECT_FALSE(list->moveAnim().IsActive());
    // Ends the press begun above, so the test does not finish with the pointer held down.
    Input::InjectUp({540, 900});
    Step();
}

} // namespace
} // namespace tb::test
