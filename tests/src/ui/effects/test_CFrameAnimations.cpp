// The frame-driven components stepped 0.125 s per frame, and their script names.

#include "src/ui/effects/CFrameAnimations.h"

#include "engine/core/Node.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/bundle/Asset.h"
#include "engine/render/Renderer.h"
#include "src/ui/effects/CModelColorFlash.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/RectTransform.h"
#include "src/lua/Bind.h"
#include "tests/engine/bundle/Fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tb {
void RegisterEffectsTypes();
namespace {

class FrameAnimations : public ::testing::Test {
protected:
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick();
    }
    // Folds an angle above 180 to its negative equal, so a swing to -10 that reads back as 350
    // compares as -10.
    static float Z(Node* n) {
        const float z = n->transform().eulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
    Engine engine{EngineOptions{.fixedFrameTime = 0.125}};
};

TEST_F(FrameAnimations, DelayHideCountsDownOnEveryEnableAndZeroNeverHides) {
    Node* a = Node::Create("a");
    a->AddComponent<CDelayHideObject>();  // 2 s: exactly 16 frames
    Node* never = Node::Create("never");
    // Adding the component to an inactive node puts off its enable until delayTime is set. On an
    // active node the countdown would start from the default of 2 s.
    never->SetActive(false);
    never->AddComponent<CDelayHideObject>()->delayTime = 0;
    never->SetActive(true);
    // 15 frames are 1.875 s, one frame short of the delay.
    Step(15);
    EXPECT_TRUE(a->activeSelf());
    Step(1);
    EXPECT_FALSE(a->activeSelf()) << "a delay of a whole number of frames still hides";
    a->SetActive(true);
    Step(15);
    EXPECT_TRUE(a->activeSelf()) << "the countdown starts again";
    Step(100);
    EXPECT_TRUE(never->activeSelf());
    Node::DestroyImmediate(a);
    Node::DestroyImmediate(never);
}

TEST_F(FrameAnimations, LoopMoveSwingsFromTheMidpointAndLoopRotateTurns) {
    Node* n = Node::Create("mover");
    // Inactive until the target and the speed are set, so the component is enabled with its final
    // values.
    n->SetActive(false);
    auto* move = n->AddComponent<CLoopMoveTween>();
    move->to = {10, 0, 0};
    move->speed = std::numbers::pi_v<float> / 2;
    n->SetActive(true);
    Node* spin = Node::Create("spin");
    spin->AddComponent<CLoopRotateTween>()->rotateEuler = {0, 0, 40};
    Step(1);
    EXPECT_NEAR(n->transform().localPosition().x, 5 + 5 * std::sin(std::numbers::pi / 16), 1e-4)
        << "next to the midpoint";
    // x is 5 + 5 * sin(speed * t), and a speed of π/2 gives a period of 4 s. One frame has already
    // passed, so 7 more reach 1 s, where x is 10; then 8 each reach 2 s (5) and 3 s (0).
    for (float expected : {10.0f, 5.0f, 0.0f}) {
        Step(7 + (expected == 10.0f ? 0 : 1));
        EXPECT_NEAR(n->transform().localPosition().x, expected, 1e-3);
    }
    EXPECT_NEAR(Z(spin), 120, 1e-2);  // 3 s × 40°
    Node::DestroyImmediate(n);
    Node::DestroyImmediate(spin);
}

TEST_F(FrameAnimations, BubbleFloatsAboveRestAndShakesTwoSwingsAfterEachGap) {
    Node* host = Node::Create("host");
    Node* floater = Node::Create("float", host);
    Node* shaker = Node::Create("shake", host);
    auto* anim = host->AddComponent<CBubbleAnim>();
    anim->SetFloatAnim(&floater->transform(), 2, 3);
    anim->SetShakeAnim(&shaker->transform(), 2, 3, 0.5f, 10);
    std::vector<float> z;
    // A shake cycle is 24 still frames and 8 swinging ones. 72 frames cover two cycles and the
    // start of the third, so index 56 is the first frame of the second shake.
    for (int i = 0; i < 8 * 9; ++i) {
        Step();
        z.push_back(Z(shaker));
        // The offset is the absolute value of a sine, so the floater never goes below its rest
        // height.
        ASSERT_GE(floater->transform().localPosition().y, 0);
    }
    // Still for 3 s (24 frames); then sin over 0.5 s periods: 10, 0, -10, 0, 10, 0, -10, 0.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(z[i], 0) << i;
    // A frame is a quarter of the 0.5 s period, so the samples fall on the peaks and zero
    // crossings: 10, 0, -10, 0 for one swing, and the same again for the second.
    const float swings[] = {10, 0, -10, 0, 10, 0, -10, 0};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(z[24 + i], swings[i], 1e-3) << i;
    for (int i = 32; i < 32 + 24; ++i) EXPECT_NEAR(z[i], 0, 1e-3) << i;
    EXPECT_NEAR(z[56], 10, 1e-3) << "and so on";
    // The component's own timer goes into the formula, so this checks the curve itself and not how
    // the time was added up.
    const float t = anim->floatTimer;
    EXPECT_NEAR(floater->transform().localPosition().y, std::fabs(3 * std::sin(t * 2)), 1e-4);
    // Stopping puts the floater back at once, before another frame runs, and the later steps show
    // that nothing moves it again.
    anim->StopFloat();
    anim->StopShake();
    EXPECT_EQ(floater->transform().localPosition(), (Vector3{0, 0, 0}));
    Step(4);
    EXPECT_EQ(floater->transform().localPosition(), (Vector3{0, 0, 0}));
    Node::DestroyImmediate(host);
}

TEST_F(FrameAnimations, ResetSpineRewindsTrackZeroAndShowsTheFirstPose) {
    Node* n = Node::Create("hero");
    auto* spine = n->AddComponent<SkeletonAnimation>();
    spine->animationNames = {"idle", "run"};
    spine->animationLengths = {2, 1};
    spine->animationName = "idle";
    spine->loop = true;
    Step(12);  // 1.5 s
    auto entry = spine->state()->GetCurrent(0);
    ASSERT_TRUE(entry);
    EXPECT_FLOAT_EQ(entry->trackTime, 1.5f);
    entry->timeScale = 0.5f;
    // Eight frames at half speed add 0.5 s, which takes the track time to 2, the length of idle.
    // The track time keeps counting through loops while the pose time wraps to 0.
    Step(8);
    EXPECT_FLOAT_EQ(entry->trackTime, 2.0f);
    EXPECT_FLOAT_EQ(spine->pose()[0].time, 0.0f) << "looped round";

    Node* resetter = Node::Create("reset");
    resetter->SetActive(false);
    resetter->AddComponent<CResetSpine>()->targetSpine = Handle<SkeletonAnimation>(spine);
    // Moves the track to 2.125 and the pose to 0.125. Without this the pose would already be at 0
    // and the reset would not show.
    Step(2);
    // Read just before the resetter is enabled, with no frame between, so the one extra pose must
    // come from the reset itself.
    const int poses = spine->poseCount();
    resetter->SetActive(true);
    EXPECT_EQ(entry->trackTime, 0);
    EXPECT_EQ(entry->timeScale, 1);
    EXPECT_EQ(spine->poseCount(), poses + 1) << "updated by 0 at once";
    EXPECT_EQ(spine->pose()[0].time, 0);
    // Nothing on track 0, or no target: nothing happens.
    spine->state()->ClearTracks();
    resetter->SetActive(false);
    resetter->SetActive(true);
    // From here the resetter's target no longer exists, and enabling it again must still be
    // harmless.
    Node::DestroyImmediate(n);
    resetter->SetActive(false);
    resetter->SetActive(true);
    Node::DestroyImmediate(resetter);
}

TEST_F(FrameAnimations, ColourFlashRampsTheRatioOnOwnMaterialCopies) {
    auto shared = std::make_shared<Material>("body", "Unlit/Texture");
    Node* model = Node::Create("model");
    model->AddComponent<MeshRenderer>()->SetSharedMaterial(shared);
    Node* arm = Node::Create("arm", model);
    arm->AddComponent<MeshRenderer>()->SetSharedMaterial(shared);
    auto* flash = CModelColorFlash::AddComponent(model, 0, 1, 2);
    ASSERT_EQ(flash->m_ChildMatList.size(), 2u);
    EXPECT_NE(flash->m_ChildMatList[0], shared) << "each renderer's own copy";
    EXPECT_EQ(CModelColorFlash::AddComponent(model, 0, 0.5f, 1), flash) << "a second call only sets the limits";
    EXPECT_EQ(flash->m_ChildMatList.size(), 2u);
    EXPECT_EQ(flash->colorRatioMax, 0.5f);
    // Puts the upper limit back to 1 and the speed to 2, which the ramp below depends on.
    CModelColorFlash::AddComponent(model, 0, 1, 2);

    // A duration of 0 means the flash goes on until it is switched off.
    flash->SetFlash(true, 0);
    std::vector<float> seen;
    // Speed 2 changes the ratio by 0.25 a frame: four frames up to 1, four down to 0, then up
    // again. These steps are exact in binary, so the whole list can be compared for equality.
    for (int i = 0; i < 9; ++i) {
        Step();
        seen.push_back(*flash->m_ChildMatList[1]->GetFloat(CModelColorFlash::kProperty));
    }
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f}));
    EXPECT_FALSE(shared->HasProperty(CModelColorFlash::kProperty)) << "the shared material is untouched";
    flash->SetFlash(false, 0);
    for (const auto& m : flash->m_ChildMatList) EXPECT_EQ(*m->GetFloat(CModelColorFlash::kProperty), 0);

    // With a duration the flash ends by itself and resets the materials.
    flash->SetFlash(true, 0.5f);
    // Three frames are 0.375 s of the 0.5 s flash, with the ratio at 0.75. The fourth frame
    // reaches the duration, clears the flag and writes 0.
    Step(3);
    EXPECT_GT(*flash->m_ChildMatList[0]->GetFloat(CModelColorFlash::kProperty), 0);
    Step(1);
    EXPECT_FALSE(flash->m_IsFlash);
    EXPECT_EQ(*flash->m_ChildMatList[0]->GetFloat(CModelColorFlash::kProperty), 0);
    EXPECT_EQ(CModelColorFlash::AddComponent(nullptr, 0, 1, 1), nullptr);
    Node::DestroyImmediate(model);
}

TEST_F(FrameAnimations, VisibilityHidesChildrenOfOffScreenContent) {
    test::TempDir dir;
    Platform platform(PlatformConfig{.persistentDataPath = dir.path()});
    struct Case {
        bool staticCanvas;
        Vector2 at;
        bool visible;
    };
    // The content is 100 wide and high, so its edges lie 50 from its position. At x = 500 the left
    // edge is 450, inside 540; at 600 it is 550, outside. The last case has its right edge at -350
    // and its bottom edge at 850, so part of it is still inside.
    const Case cases[] = {
        {false, {0, 0}, true},     // covers the origin
        {false, {100, 0}, false},  // limits 0: anything off the origin is out
        {true, {500, 0}, true},    // limits 540 x 960
        {true, {600, 0}, false},   // left edge at 550
        {true, {0, -1100}, false}, // top edge at -1050
        {true, {-400, 900}, true},
    };
    for (const Case& c : cases) {
        // The limits depend on whether a node named staticCanvas exists; the content is not its
        // child. It is created before the controller and destroyed after each case, so the next
        // case starts without it.
        Node* canvas = c.staticCanvas ? Node::Create("staticCanvas") : nullptr;
        Node* content = Node::Create("content");
        auto& rt = content->ReplaceTransform<RectTransform>();
        rt.SetSizeDelta({100, 100});
        rt.SetAnchoredPosition(c.at);
        Node* child = Node::Create("child", content);
        auto* vis = content->AddComponent<CUIVisibilityController>();
        Step();
        EXPECT_EQ(vis->m_isVisible, c.visible) << c.at.x << "," << c.at.y;
        EXPECT_EQ(child->activeSelf(), c.visible);
        // The controller sits on the content, so it hides the child and leaves its own node
        // active; an inactive node would not get the frames needed to show the child again.
        EXPECT_TRUE(content->activeSelf());
        EXPECT_EQ(vis->m_maxX, c.staticCanvas ? 540 : 0);
        if (canvas) Node::DestroyImmediate(canvas);
        Node::DestroyImmediate(content);
    }
}

TEST_F(FrameAnimations, ScriptsReadReferencesCachesAndComponentFields) {
    RegisterEffectsTypes();
    lua::State lua;
    Node* holder = Node::Create("holder");
    Node* panel = Node::Create("panel");
    auto* spinner = panel->AddComponent<CLoopRotateTween>();
    auto* refs = holder->AddComponent<ReferGameObjects>();
    refs->names = {"panel", "spinner"};
    // names and monos are matched by position: "panel" stands for the node itself and "spinner"
    // for a component on it. This is why GetByType finds a GameObject under the first and a
    // component type under the second.
    refs->monos = {Handle<Object>(panel), Handle<Object>(spinner)};
    Node::Create("empty")->AddComponent<ReferGameObjects>();
    // The flash is added to a node without renderers, so its material list is empty and SetFlash
    // must cope with that.
    lua.DoString(R"lua(
        local refs = Node.FindByName("holder"):GetComponent("ReferGameObjects")
        assert(refs:Get("panel") == Node.FindByName("panel"))
        assert(refs:Get("nope") == nil)
        assert(refs:GetByType("spinner", "CLoopRotateTween") ~= nil)
        assert(refs:GetByType("spinner", "Component") ~= nil, "a base type counts")
        assert(refs:GetByType("spinner", "CBubbleAnim") == nil)
        assert(refs:GetByType("panel", "GameObject") ~= nil and refs:GetByType("panel", "Image") == nil)
        assert(refs:HasKey("spinner") and not refs:HasKey("x"))
        assert(refs:Length() == 2 and #refs.names == 2)
        refs:SaveCache("k", {1, 2})
        refs:SaveCache("k", "replaced")
        assert(refs:GetCache("k") == "replaced" and refs:GetCache("none") == nil)
        assert(Node.FindByName("empty"):GetComponent("ReferGameObjects"):Length() == 0)

        local spin = Node.FindByName("panel"):GetComponent("CLoopRotateTween")
        spin.rotateEuler = Vector3(0, 0, 80)
        local bubble = Node.FindByName("panel"):AddComponent("CBubbleAnim")
        bubble:SetShakeAnim(Node.FindByName("panel").transform, 1, 0.5, 0.5, 5)
        assert(bubble.isShake and bubble.shakeGap == 0.5)
        local hide = Node.FindByName("panel"):AddComponent("CDelayHideObject")
        assert(hide.delayTime == 2)
        local flash = CModelColorFlash.AddComponent(Node.FindByName("panel"), 0, 1, 2)
        assert(flash == Node.FindByName("panel"):GetComponent("CModelColorFlash") and flash.flashSpeed == 2)
        flash:SetFlash(true, 0)
        assert(flash.m_IsFlash and #flash.m_ChildMatList == 0)
    )lua");
    // Two frames are 0.25 s, and 80 degrees a second gives 20. The shake added by the script acts
    // on the same transform, but its gap of 0.5 s has not passed yet, so the angle comes from the
    // spinner alone.
    Step(2);
    EXPECT_NEAR(spinner->transform().localEulerAngles().z, 20, 1e-3);
    Node::DestroyImmediate(holder);
    Node::DestroyImmediate(panel);
}

} // namespace
} // namespace tb
