// Doors on real trigger volumes: characters are kinematic bodies moved between frames,
// the leaf moves by the engine's tweens (0.2 s, here ten 0.02 s frames).
#include "src/scenehelpers/CDoorController.h"

#include "engine/core/Node.h"
#include "engine/core/Template.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Layers.h"
#include "engine/tween/NodeTweens.h"

#include <gtest/gtest.h>

namespace tb {
// Kept outside the unnamed namespace so that it links to the real definition.
void RegisterSceneHelperTypes();
namespace {

// One door at the origin whose trigger box reaches from -1 to 1 on each axis, with a leaf resting
// at 30 degrees about Y. The non-zero rest angle shows whether a swing is added to the closed pose
// or replaces it.
class DoorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneHelperTypes(); // names the character layers
        Node* door = Node::Create("door");
        auto* volume = door->AddComponent<BoxCollider>();
        volume->size = {2, 2, 2};
        volume->SetIsTrigger(true);
        leaf = Node::Create("leaf", door);
        leaf->transform().SetLocalEulerAngles({0, 30, 0});
        ctl = door->AddComponent<CDoorController>();
        ctl->m_transform = &leaf->transform();
        ctl->isRotate = true;
        // The controller takes the leaf's closed pose when it starts, so the leaf's angle,
        // m_transform and isRotate must all be set before this frame.
        Frames(1);
    }

    // Builds a character outside the volume: at z = -6 with radius 0.3 it ends well short of the
    // box face at -1. The layer is set before the components are added, as it decides whether the
    // door reacts.
    Node* Character(const char* name, const char* layer, Vector3 at = {0, 0, -6}) {
        Node* n = Node::Create(name);
        n->SetLayer(LayerMask::NameToLayer(layer));
        n->transform().SetPosition(at);
        n->AddComponent<SphereCollider>()->radius = 0.3f;
        n->AddComponent<Rigidbody>()->isKinematic = true;
        n->AddComponent<CEnterTheDoorController>();
        return n;
    }
    // The new position only reaches the trigger pairs when a frame runs, so enter and leave have
    // been delivered by the time this returns.
    void MoveTo(Node* n, Vector3 at) {
        n->transform().SetPosition(at);
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick();
    }
    float LeafY() const { return leaf->transform().localEulerAngles().y; }

    // As a member it is built before SetUp runs, so a running engine exists when the nodes are
    // created.
    Engine engine{EngineOptions{.fixedFrameTime = 0.02}};
    Node* leaf = nullptr;
    CDoorController* ctl = nullptr;
};

TEST_F(DoorTest, StaysOpenWhileAnyCharacterIsInside) {
    Node* a = Character("a", "NPC");
    Node* b = Character("b", "Staff");
    MoveTo(a, {0, 0, -0.5f});
    MoveTo(b, {0.5f, 0, -0.5f});
    EXPECT_EQ(ctl->m_EnterNum, 2);
    EXPECT_TRUE(ctl->m_IsOpen);
    EXPECT_EQ(a->GetComponent<CEnterTheDoorController>()->m_DoorCtl.get(), ctl);

    MoveTo(a, {0, 0, 6});
    // 12 frames of 0.02 s are 0.24 s, enough to outlast the 0.2 s swing.
    Frames(12);
    EXPECT_EQ(ctl->m_EnterNum, 1);
    EXPECT_TRUE(ctl->m_IsOpen);
    EXPECT_EQ(a->GetComponent<CEnterTheDoorController>()->m_DoorCtl.get(), nullptr) << "cleared on leaving";
    EXPECT_NEAR(LeafY(), 120, 0.01) << "still open";

    MoveTo(b, {0, 0, 6});
    EXPECT_FALSE(ctl->m_IsOpen);
    // Only the frame inside MoveTo has passed, so the closing swing is still on its way.
    EXPECT_TRUE(ctl->m_animInst.IsActive());
    Frames(12);
    EXPECT_NEAR(LeafY(), 30, 0.01) << "back to the closed pose";
    EXPECT_FALSE(ctl->m_animInst.IsActive()) << "cleared on completion";
}

TEST_F(DoorTest, SwingsAwayFromTheCharacter) {
    struct Case {
        const char* from;
        // The sign gives the side the character comes from; the size, 0.5, puts it inside the box.
        float z;
        // Angles are read back from 0 to 360, so 30 - 90 = -60 is expected as 300.
        float openY; // the closed 30 degrees plus the swing
    } cases[] = {{"behind (local z < 0)", -0.5f, 30 + 90}, {"in front", 0.5f, 360 + 30 - 90}};
    for (const Case& c : cases) {
        // Twelve times z is 6 or -6, outside the box on the same side that the character then
        // enters from.
        Node* n = Character("walker", "Renter", {0, 0, c.z * 12});
        MoveTo(n, {0, 0, c.z});
        Frames(12);
        EXPECT_NEAR(LeafY(), c.openY, 0.01) << c.from;
        Node::Destroy(n);
        // Gives the closing swing time to end, so the next case starts from a closed door.
        Frames(12);
        EXPECT_NEAR(LeafY(), 30, 0.01) << c.from << ": a destroyed character has left";
    }
}

// The cat has the same collider, body and controller as the others, so its layer alone keeps the
// door shut.
TEST_F(DoorTest, OtherLayersPassWithoutOpening) {
    Node* cat = Character("cat", "Default");
    MoveTo(cat, {0, 0, 0});
    EXPECT_EQ(ctl->m_EnterNum, 0);
    EXPECT_FALSE(ctl->m_IsOpen);
    EXPECT_EQ(cat->GetComponent<CEnterTheDoorController>()->m_DoorCtl.get(), nullptr);
}

TEST_F(DoorTest, ACharacterDisabledInsideLeavesOnce) {
    Node* a = Character("a", "NPC");
    MoveTo(a, {0, 0, -0.5f});
    ASSERT_TRUE(ctl->m_IsOpen);
    // The controller's leave and the collider's ended pair are one leave, not two.
    a->SetActive(false);
    // Checked without a frame in between: disabling reports the leave at once. The two frames
    // below let physics report its ended pair, which must not bring the count to -1.
    EXPECT_EQ(ctl->m_EnterNum, 0);
    EXPECT_FALSE(ctl->m_IsOpen);
    Frames(2);
    EXPECT_EQ(ctl->m_EnterNum, 0);

    // A script's ReduceColList without a matching entry does count (the count is not clamped).
    ctl->ReduceColList(a->GetComponent<Collider>());
    // Each reduce therefore has to be paired with an enter, or the count stays off by one for
    // later characters.
    EXPECT_EQ(ctl->m_EnterNum, -1);
}

TEST_F(DoorTest, SlidingDoorsAndDisablingMidSwing) {
    ctl->isRotate = false;
    ctl->m_targetV3 = {2, 0, 0};
    // The start in SetUp ran with isRotate set and recorded an angle. Sliding needs the local
    // position, so the pose must be taken again after the switch.
    ctl->Start(); // takes the closed pose again: the leaf's local position
    Node* a = Character("a", "NPC");
    MoveTo(a, {0, 0, 0});
    Frames(12);
    EXPECT_NEAR(leaf->transform().localPosition().x, 2, 1e-4);

    MoveTo(a, {0, 0, 9});
    ASSERT_TRUE(ctl->m_animInst.IsActive());
    // One frame of the 0.2 s slide has run, so the leaf is still close to x = 2. Without the jump
    // it would be left standing partly open.
    ctl->SetEnabled(false); // the closing slide jumps to its end
    EXPECT_NEAR(leaf->transform().localPosition().x, 0, 1e-4);
    EXPECT_FALSE(ctl->m_animInst.IsActive());
}

// A missing leaf stops the movement but not the bookkeeping: the door still counts as open, and no
// tween is created.
TEST_F(DoorTest, WithoutALeafNothingMoves) {
    ctl->m_transform = nullptr;
    Node* a = Character("a", "NPC");
    MoveTo(a, {0, 0, 0});
    EXPECT_TRUE(ctl->m_IsOpen);
    EXPECT_FALSE(ctl->m_animInst.IsActive());
    EXPECT_NEAR(LeafY(), 30, 1e-4);
}

// Doors and characters as a scene sets them up: templates with the declared fields.
TEST(DoorTemplate, BuildsAndSlidesFromTemplates) {
    RegisterSceneHelperTypes();
    Engine engine{EngineOptions{.fixedFrameTime = 0.02}};
    Node* door = NodeTemplate::Parse(R"({"name": "door", "components": [
          {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}},
          {"type": "CDoorController", "fields": {"m_transform": {"ref": "leaf", "component": "Transform"},
                                                 "isRotate": false, "m_targetV3": [0, 3, 0], "time": 0.1}}],
        "children": [{"name": "leaf"}]})")
                     .Instantiate();
    // The layer is given by number here, and it has to be one of the character layers for the door
    // to count this node. The character starts at the origin, so being created inside the volume
    // must count as entering.
    const auto character = NodeTemplate::Parse(R"({"name": "npc", "layer": 8, "components": [
          {"type": "Transform", "fields": {"localPosition": [0, 0, 0]}},
          {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8}},
          {"type": "Rigidbody", "fields": {"isKinematic": true}},
          {"type": "CEnterTheDoorController"}]})");
    Node* npc = character.Instantiate();
    // The slide takes 0.1 s, which is five frames. The other three leave room for starting up and
    // for the trigger to be noticed.
    for (int i = 0; i < 8; ++i) engine.Tick();
    auto* ctl = door->GetComponent<CDoorController>();
    EXPECT_EQ(ctl->m_EnterNum, 1);
    EXPECT_EQ(npc->GetComponent<CEnterTheDoorController>()->m_DoorCtl.get(), ctl);
    EXPECT_NEAR(door->Find("leaf")->transform().localPosition().y, 3, 1e-4);
}

} // namespace
} // namespace tb
