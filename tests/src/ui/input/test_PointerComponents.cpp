/*
 * Sends clicks, drags and raycasts through the event system to components that forward, filter or
 * reshape pointer input. Overlays hand events to what lies beneath them, the alpha filter and the
 * collider decide whether a point is hit, and the snapping scroll turns a finished drag into a
 * page move. The canvas centre is at (540, 960) in screen pixels, and the fixed positions in the
 * raycast tests are measured from it. Events are read back from the journal, from counters or from
 * the resulting position.
 */
#include "tests/src/ui/input/InputFixture.h"

#include "engine/bundle/Asset.h"
#include "src/ui/input/PointerComponents.h"
#include "src/ui/input/SnapScroll.h"

#include <gmock/gmock.h>

namespace tb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using RayCastTest = InputTest;

TEST_F(RayCastTest, TapsPassThroughToTheButtonBelowWithinMaxLayers) {
    Node* below = MakeImage("below", canvas, {200, 200});
    below->AddComponent<EventLog>();
    int clicks = 0;
    below->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    // The overlay is made after the button and covers it, so it takes the pointer first and the
    // button hears of a tap only if the overlay passes it on.
    Node* overlay = MakeImage("overlay", canvas, {400, 400});
    auto* ray = overlay->AddComponent<UIRayCast>();
    Step();
    Click(Center(below));
    EXPECT_EQ(clicks, 1);
    EXPECT_THAT(UiJournal(), testing::IsSupersetOf({"below.down", "below.up", "below.click"}));

    ray->maxLayers = 0;  // only the overlay's own hit is examined
    UiJournal().clear();
    Click(Center(below));
    EXPECT_EQ(clicks, 1);
    // Just the press events are ruled out, since the journal may hold others.
    for (const auto& j : UiJournal()) EXPECT_THAT(j, testing::Not(testing::AnyOf("below.down", "below.up", "below.click")));
}

TEST_F(RayCastTest, DragsPassThroughOnlyWhenEnabled) {
    // Both rounds use the same canvas, so each destroys its nodes at the end; otherwise the second
    // round could hit those of the first.
    for (bool enable : {false, true}) {
        Node* below = MakeImage("below", canvas, {300, 300});
        below->AddComponent<EventLog>();
        Node* overlay = MakeImage("overlay", canvas, {400, 400});
        auto* ray = overlay->AddComponent<UIRayCast>();
        ray->enableDrag = enable;
        Step();
        UiJournal().clear();
        Vector2 p = Center(below);
        Input::InjectMove(p);
        Input::InjectDown(p);
        Step();
        for (int i = 0; i < 3; ++i) {
            // Each move of 20 pixels is beyond the drag threshold of 10, so the first one already
            // begins the drag and all three report a drag.
            p = p + Vector2{0, 20};
            Input::InjectMove(p);
            Step();
        }
        // While the drag lasts, currentObj holds the node it is passed to; without enableDrag it
        // stays empty.
        EXPECT_EQ(ray->currentObj.get(), enable ? below : nullptr);
        Input::InjectUp(p);
        Step();
        std::vector<std::string> drags;
        for (const auto& j : UiJournal())
            if (j.find("drag") != std::string::npos) drags.push_back(j);
        if (enable)
            EXPECT_THAT(drags, ElementsAre("below.initdrag", "below.begindrag", "below.drag", "below.drag",
                                           "below.drag", "below.enddrag"));
        else EXPECT_THAT(drags, IsEmpty());
        EXPECT_EQ(ray->currentObj.get(), nullptr) << "cleared after the end";
        Node::DestroyImmediate(overlay);
        Node::DestroyImmediate(below);
    }
}

TEST_F(RayCastTest, StackedOverlaysDoNotHandAnEventBackAndForth) {
    Node* below = MakeImage("below", canvas, {200, 200});
    int clicks = 0;
    below->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    // The limit counts the hits beneath the overlay's own. From o2, a limit of 2 reaches o1 and
    // then the button, which is just enough. The button must be clicked once, although both
    // overlays forward.
    for (const char* name : {"o1", "o2"}) MakeImage(name, canvas, {400, 400})->AddComponent<UIRayCast>()->maxLayers = 2;
    Step();
    Click(Center(below));
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, PointerUpAndDownRunTheLastActionOncePerEntry) {
    Node* n = MakeImage("pad", canvas, {200, 200});
    auto* trigger = n->AddComponent<EventTrigger>();
    int fromTemplate = 0;
    // This entry exists before the component registers anything, as one set in a template would.
    trigger->Add(EventTriggerType::PointerDown, [&](BaseEventData&) { ++fromTemplate; });
    auto* pud = n->AddComponent<CUIPointerUpAndDown>();
    std::vector<std::string> ran;
    pud->OnAddPointerDownListener([&] { ran.push_back("down1"); });
    // Each registration adds an entry, but the entries run whichever action was registered last.
    // Two entries therefore run down2 twice and down1 not at all, while the single up entry runs
    // once.
    pud->OnAddPointerDownListener([&] { ran.push_back("down2"); });
    pud->OnAddPointerUpListener([&] { ran.push_back("up"); });
    Step();
    Click(Center(n));
    EXPECT_THAT(ran, ElementsAre("down2", "down2", "up"));
    EXPECT_EQ(fromTemplate, 0) << "the first registration replaced the template's entries";
}

// An 8 x 1 texture stretched over 800 x 100 pixels: one texel per 100 pixels.
class AlphaTest : public InputTest {
protected:
    // Builds a one-row white texture with one texel per alpha value, so alpha is all that differs
    // between positions.
    Image* MakeAlphaImage(std::vector<std::uint8_t> alphas, bool destroyTexture) {
        std::vector<std::uint8_t> rgba;
        for (auto a : alphas) rgba.insert(rgba.end(), {255, 255, 255, a});
        texture = std::make_shared<Texture>("mask", int(alphas.size()), 1, std::move(rgba));
        sprite = std::make_shared<Sprite>("mask", texture, SpriteRect{0, 0, float(alphas.size()), 1},
                                          std::array<float, 2>{0.5f, 0.5f});
        Node* n = MakeImage("masked", canvas, {800, 100});
        auto* image = n->GetComponent<Image>();
        image->SetSprite(sprite);
        // The texture is destroyed before the filter is added, so the filter finds it unreadable
        // from the start.
        if (destroyTexture) texture->Destroy();
        n->AddComponent<CUIAlphaIsAcceptRaycast>();
        Step();
        return image;
    }
    // 960 is the middle of the image's height, so the result depends on x alone.
    [[nodiscard]] bool Hits(float x) const {
        return EventSystem::current()->RaycastFirst({x, 960}).node.get() != nullptr;
    }
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Sprite> sprite;
};

TEST_F(AlphaTest, HitsNeedMoreAlphaThanATenth) {
    // The image spans x from 140 to 940. At 240 the filter blends texels 0 and 1: (0 + 51/255) / 2
    // = 0.1, and exactly a tenth is not enough. 25/255 is 0.098 and 26/255 is 0.102, one on each
    // side of the limit.
    MakeAlphaImage({0, 51, 0, 0, 25, 26, 28, 255}, false);
    struct Case {
        float x;
        bool hit;
        const char* what;
    };
    // Texel i's centre is at x = 190 + 100 i.
    const Case cases[] = {
        {240, false, "halfway from alpha 0 to 0.2: exactly 0.1"},
        {190, false, "alpha 0"},
        {590, false, "alpha 25/255, under 0.1"},
        {690, true, "alpha 26/255, over 0.1"},
        {790, true, "alpha 28/255, 0.11"},
        {890, true, "opaque"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hits(c.x), c.hit) << c.what;
    EXPECT_THAT(logged, IsEmpty());
}

TEST_F(AlphaTest, AnUnreadableTextureIsReportedOnceAndLetsHitsThrough) {
    MakeAlphaImage({0, 0, 0, 0, 0, 0, 0, 0}, true);
    EXPECT_TRUE(Logged("Texture 'mask' is not readable: its pixels are not kept", LogLevel::Error));
    EXPECT_TRUE(Logged("This script need an Image with a readbale Texture2D to work.", LogLevel::Error));
    // The reports are counted before the raycasts, so the final comparison shows that a hit test
    // adds none.
    const auto reports = logged.size();
    // Each alpha value was 0, so a hit here means that the filter no longer decides.
    EXPECT_TRUE(Hits(190));
    EXPECT_TRUE(Hits(540));
    EXPECT_EQ(logged.size(), reports);
}

TEST_F(InputTest, ColliderIsHitOverItsRectangleOrPolygonAndDrawsNothing) {
    Node* n = MakeRect("area", canvas, {200, 200});
    auto* collider = n->AddComponent<CUICollider>();
    Step();
    EXPECT_TRUE(collider->mesh().vertices.empty());
    // At least one rebuild has run, so the empty mesh is a result and not just a graphic that was
    // never built.
    EXPECT_GE(collider->rebuildCount(), 1);
    // The rectangle reaches 100 pixels from its centre: 90 is inside and 110 is outside.
    EXPECT_EQ(EventSystem::current()->RaycastFirst({540 + 90, 960 + 90}).node.get(), n);
    EXPECT_EQ(EventSystem::current()->RaycastFirst({540 + 110, 960}).node.get(), nullptr);
    // A triangle in the rectangle: its lower-left half.
    collider->points = {{-100, -100}, {100, -100}, {-100, 100}};
    EXPECT_EQ(EventSystem::current()->RaycastFirst({540 - 50, 960 - 50}).node.get(), n);
    EXPECT_EQ(EventSystem::current()->RaycastFirst({540 + 50, 960 + 50}).node.get(), nullptr);
    EXPECT_EQ(collider->cachedTransform(), &RT(n));
}

// Pages of 677 pixels: a viewport one page wide, a content three pages wide, both
// measured from their left edges.
class SnapTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        Node* view = MakeImage("pages", canvas, {677, 400});
        // With the pivots on the left edge, pages 0, 1 and 2 lie at x = 0, -677 and -1354.
        RT(view).SetPivot({0, 0.5f});
        snap = view->AddComponent<SnapScroll>();
        content = &RT(MakeRect("content", view, {2031, 0}));
        content->SetAnchorMin({0, 0});
        content->SetAnchorMax({0, 1});
        content->SetPivot({0, 0.5f});
        // The content starts on the middle page, so there is a neighbour to either side.
        content->SetAnchoredPosition({-677, 0});
        snap->content = content;
        snap->vertical = false;
        snap->movementType = MovementType::Unrestricted;  // the content stays where a drag leaves it
        Step();
    }
    // A drag whose content displacement is `dx` (the first 10 pixels pass the drag threshold).
    void DragBy(float dx) {
        const float sign = dx < 0 ? -1.0f : 1.0f;
        Vector2 p{700, 960};
        Input::InjectMove(p);
        Input::InjectDown(p);
        Step();
        // This move uses up the drag threshold and begins the drag, so the content follows just
        // the next move, by the full dx.
        p.x += 10 * sign;
        Input::InjectMove(p);
        Step();
        p.x += dx;
        Input::InjectMove(p);
        Step();
        Input::InjectUp(p);
        // The release is handled in this frame, so a page move has already started when DragBy
        // returns.
        Step();
    }
    [[nodiscard]] float X() const { return content->localPosition().x; }
    SnapScroll* snap = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(SnapTest, ShortDragsReturnAndLongerOnesPage) {
    DragBy(30);
    // The content is back after the release frame with no animation, so it can be compared
    // exactly.
    EXPECT_EQ(X(), -677) << "30 pixels is not enough";
    DragBy(-30);
    EXPECT_EQ(X(), -677);
    // One pixel more than 30 is enough to turn the page.
    DragBy(-31);
    EXPECT_TRUE(snap->isMoving());
    // 0.2 s are 12 frames. Ten leave the move unfinished, and three more take it past its end.
    Step(10);
    EXPECT_TRUE(snap->isMoving()) << "0.2 s at 1/60 s a frame";
    Step(3);
    EXPECT_FALSE(snap->isMoving());
    EXPECT_NEAR(X(), -1354, 1e-2);
    // No page beyond the last, none before the first.
    DragBy(-100);
    EXPECT_FALSE(snap->isMoving());
    EXPECT_NEAR(X(), -1454, 1e-2) << "left where the drag left it";
}

TEST_F(SnapTest, ADragDuringAPageMoveIsIgnored) {
    DragBy(31);
    ASSERT_TRUE(snap->isMoving());
    Vector2 p{700, 960};
    Input::InjectMove(p);
    Input::InjectDown(p);
    Step();
    // An accepted drag would carry the content up to 160 pixels to the left, away from page 0.
    for (int i = 0; i < 4; ++i) {
        p.x -= 40;
        Input::InjectMove(p);
        Step();
    }
    // Together with the frames above, this runs past the 12 frames of the page move.
    Step(12);
    EXPECT_NEAR(X(), 0, 1e-2) << "the move to page 0 went on";
    Input::InjectUp(p);
    // The pointer ends 160 pixels to the left, far enough to turn a page if the drag had counted.
    Step(20);
    EXPECT_NEAR(X(), 0, 1e-2) << "and the refused drag's end changes nothing";
}

} // namespace
} // namespace tb::test
