/*
 * Pins down when nodes and components wake, start, update, stop and disappear, and how they are
 * found, copied and referenced. The tests build a small tree, drive it with Tick and compare the
 * shared journal with the expected calls. Structural changes come in two kinds here: activation
 * and enabling act at once, while Destroy waits for the end of the frame. Expectations placed
 * between a change and the next Tick check that difference.
 */
#include "tests/engine/core/Recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::test;
using ::testing::ElementsAre;

// The journal outlives each engine, so SetUp empties it; entries of an earlier test would
// otherwise break the exact comparisons.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    Engine engine{Fixed(0.02)};
};

TEST_F(Lifecycle, OrderAcrossAHierarchyOverFrames) {
    Node* a = Node::Create("a");
    Node* b = Node::Create("b", a);
    a->AddComponent<Recorder>();
    b->AddComponent<Recorder>();
    // Awake and OnEnable at once; Start before the first update; fixed step before updates.
    EXPECT_THAT(Journal(), ElementsAre("a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"));
    Journal().clear();
    engine.Tick();
    // Each phase runs over the whole tree before the next phase begins, with the parent ahead of
    // its child.
    EXPECT_THAT(Journal(), ElementsAre("a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update",
                                       "b.Update", "a.LateUpdate", "b.LateUpdate"));
    Journal().clear();
    Node::Destroy(a);
    EXPECT_TRUE(Journal().empty()) << "destroy waits for the end of the frame";
    engine.Tick();
    // The filter drops this frame's update entries. Both nodes are disabled before either gets
    // OnDestroy.
    EXPECT_THAT(JournalWith("On"), ElementsAre("a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"));
}

TEST_F(Lifecycle, InactiveNodeDefersAwakeUntilActivated) {
    Node* parent = Node::Create("p");
    parent->SetActive(false);
    Node* child = Node::Create("c", parent);
    child->AddComponent<Recorder>();
    EXPECT_TRUE(Journal().empty());
    // The child's own flag stays true; it is inactive only through its parent, so activating the
    // parent is enough to wake it.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    engine.Tick();
    EXPECT_TRUE(Journal().empty());
    parent->SetActive(true);
    // Start is missing here because it waits for the next Tick, unlike Awake and OnEnable.
    EXPECT_THAT(Journal(), ElementsAre("c.Awake", "c.OnEnable"));
}

TEST_F(Lifecycle, DeactivationMidFrameStopsUpdatesAtOnce) {
    Node* a = Node::Create("a");
    Node* b = Node::Create("b");
    auto* ra = a->AddComponent<Recorder>();
    b->AddComponent<Recorder>();
    engine.Tick();
    Journal().clear();
    // a's update deactivates b, which comes later in the same pass.
    ra->onUpdate = [b](Recorder&) { b->SetActive(false); };
    engine.Tick();
    // b.FixedUpdate is there because the fixed step runs before a's update switches b off. Update
    // and LateUpdate of the same frame are then skipped.
    EXPECT_THAT(JournalWith("b."), ElementsAre("b.FixedUpdate", "b.OnDisable"));
    Journal().clear();
    // Without this reset, a's next update would deactivate b again.
    ra->onUpdate = nullptr;
    b->SetActive(true);
    engine.Tick();
    // Start is not run again on re-activation.
    EXPECT_THAT(JournalWith("b."), ElementsAre("b.OnEnable", "b.FixedUpdate", "b.Update", "b.LateUpdate"));
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdatesButNodeStaysActive) {
    Node* a = Node::Create("a");
    auto* r = a->AddComponent<Recorder>();
    r->SetEnabled(false);
    engine.Tick();
    // Disabled before its first frame, the component has been awake but not started. Start stays
    // pending and runs in the first frame after it is enabled, as the second half shows.
    EXPECT_THAT(Journal(), ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable"));
    Journal().clear();
    r->SetEnabled(true);
    engine.Tick();
    EXPECT_THAT(Journal(), ElementsAre("a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"));
}

TEST_F(Lifecycle, DestroyDuringUpdateFinishesTheFrame) {
    Node* a = Node::Create("a");
    Node* b = Node::Create("b");
    auto* ra = a->AddComponent<Recorder>();
    b->AddComponent<Recorder>();
    engine.Tick();
    Journal().clear();
    // Destroy only marks b, so the pass that is under way can still call it. Compare
    // SetActive(false), which cuts b off in the same pass.
    ra->onUpdate = [b](Recorder&) { Node::Destroy(b); };
    engine.Tick();
    // b still runs this frame and goes at its end.
    EXPECT_THAT(JournalWith("b."), ElementsAre("b.FixedUpdate", "b.Update", "b.LateUpdate", "b.OnDisable", "b.OnDestroy"));
    EXPECT_EQ(Node::FindByName("b"), nullptr);
}

TEST_F(Lifecycle, HandlesReadNullAfterDestroy) {
    Node* a = Node::Create("a");
    auto* r = a->AddComponent<Recorder>();
    Handle<Node> node(a);
    Handle<Recorder> comp(r);
    // A handle to the base type made from a handle to the derived type must follow the same object
    // and go null with it.
    Handle<Component> base(comp);
    Node::Destroy(a);
    EXPECT_NE(node, nullptr) << "usable until the end of the frame";
    engine.Tick();
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(comp, nullptr);
    EXPECT_EQ(base, nullptr);
    // Access through a dead handle throws instead of touching freed memory. The raw pointers a and
    // r have no such check, so they are not used after the Tick.
    EXPECT_THROW((void)comp->speed, NullReferenceError);
    // A new object in the reused slot does not revive old handles.
    Node* fresh = Node::Create("fresh");
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(Handle<Node>(fresh).get(), fresh);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesTheNode) {
    Node* a = Node::Create("a");
    auto* r = a->AddComponent<Recorder>();
    Node::Destroy(r);
    Node::Destroy(&a->transform()); // refused: a node keeps its transform
    engine.Tick();
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
    // The one component left is the transform.
    EXPECT_EQ(a->components().size(), 1u);
    EXPECT_THAT(JournalWith("On"), ElementsAre("a.OnEnable", "a.OnDisable", "a.OnDestroy"));
}

TEST_F(Lifecycle, SceneLoadKeepsOnlySurvivors) {
    Node* keep = Node::Create("keep");
    keep->DontDestroyOnLoad();
    Node::Create("child", keep);
    Node::Create("gone");
    // The survivor mark is set on the root alone, yet its child stays too, because a kept node
    // keeps its subtree. The roots are counted after a Tick, once the load has taken effect.
    engine.scene().LoadEmpty();
    engine.Tick();
    ASSERT_EQ(engine.scene().roots().size(), 1u);
    EXPECT_EQ(engine.scene().roots()[0]->name(), "keep");
    EXPECT_NE(keep->Find("child"), nullptr);
}

TEST_F(Lifecycle, FindByPathAndName) {
    Node* a = Node::Create("a");
    Node* b = Node::Create("b", a);
    Node* c = Node::Create("c", b);
    EXPECT_EQ(a->Find("b/c"), c);
    EXPECT_EQ(a->Find("b/x"), nullptr);
    EXPECT_EQ(Node::FindByName("c"), c);
    // Here "b/c" matches although b is not a root, since the search tries the path from nodes at
    // any depth.
    EXPECT_EQ(Node::FindByName("b/c"), c) << "a path may start at any node";
    b->SetActive(false);
    EXPECT_EQ(Node::FindByName("c"), nullptr) << "the scene search sees active nodes only";
    EXPECT_EQ(a->Find("b/c"), c) << "the child path finds inactive nodes";
}

TEST_F(Lifecycle, SendMessageReachesDeclaredMethods) {
    Node* a = Node::Create("a");
    a->AddComponent<Recorder>();
    Journal().clear();
    // The result tells whether a method of that name was found; the miss leaves no journal entry.
    EXPECT_TRUE(a->SendMessage("Answer", "hello"));
    EXPECT_FALSE(a->SendMessage("Missing", "x"));
    EXPECT_THAT(Journal(), ElementsAre("a.Answer:hello"));
}

TEST_F(Lifecycle, InstantiateCopiesTreeComponentsAndRemapsInnerReferences) {
    Node* outside = Node::Create("outside");
    Node* src = Node::Create("src");
    Node* child = Node::Create("child", src);
    child->transform().SetLocalPosition({1, 2, 3});
    auto* r = src->AddComponent<Recorder>();
    auto* rc = child->AddComponent<Recorder>();
    r->speed = 7;
    r->label = "hero";
    // Two kinds of reference are set up: target and peer point inside the tree being copied, while
    // rc->target points outside it. The copy must redirect the first kind and leave the second
    // alone.
    r->target = Handle<Node>(child);
    r->peer = Handle<Recorder>(rc);
    r->offsets = {{1, 0, 0}, {0, 1, 0}};
    rc->target = Handle<Node>(outside);
    child->SetActive(false);
    // The originals have already logged their wake-up, so after this clear the entries can come
    // only from the copy. It keeps the name "src", which is why the journal shows that name.
    Journal().clear();

    Node* copy = Node::Instantiate(*src);
    Node* copyChild = copy->Find("child");
    ASSERT_NE(copyChild, nullptr);
    auto* cr = copy->GetComponent<Recorder>();
    auto* crc = copyChild->GetComponent<Recorder>();
    ASSERT_NE(cr, nullptr);
    ASSERT_NE(crc, nullptr);
    EXPECT_EQ(cr->speed, 7);
    EXPECT_EQ(cr->label, "hero");
    EXPECT_EQ(cr->target.get(), copyChild) << "a reference inside the copy points at the copy";
    EXPECT_EQ(cr->peer.get(), crc);
    EXPECT_EQ(crc->target.get(), outside) << "a reference outside is kept";
    EXPECT_EQ(cr->offsets.size(), 2u);
    EXPECT_EQ(copyChild->transform().localPosition(), (Vector3{1, 2, 3}));
    EXPECT_FALSE(copyChild->activeSelf());
    // The copy wakes only once its fields are set, and its inactive child not at all.
    EXPECT_THAT(Journal(), ElementsAre("src.Awake", "src.OnEnable"));
}

TEST_F(Lifecycle, ApplicationPauseReachesLiveComponents) {
    Node* a = Node::Create("a");
    a->AddComponent<Recorder>();
    Node* b = Node::Create("b");
    b->AddComponent<Recorder>();
    b->SetActive(false);
    Journal().clear();
    engine.SetPaused(true);
    engine.SetPaused(false);
    // b is awake but inactive, so it hears neither the pause nor the resume.
    EXPECT_THAT(Journal(), ElementsAre("a.Pause", "a.Resume"));
}

TEST_F(Lifecycle, ComponentsByTypeNameThroughTheRegistry) {
    // Creation by name looks the type up in the registry, so it must be registered first; an
    // unknown name gives null, not an exception.
    TypeRegistry::Register<Recorder>();
    Node* a = Node::Create("a");
    EXPECT_NE(a->AddComponent("TestRecorder"), nullptr);
    EXPECT_EQ(a->AddComponent("NoSuchType"), nullptr);
    EXPECT_NE(a->GetComponent("TestRecorder"), nullptr);
    const FieldInfo* f = TypeOf<Recorder>().FindField("speed");
    ASSERT_NE(f, nullptr);
    f->set(*a->GetComponent("TestRecorder"), Value(2.5));
    // 2.5 is exact in both double and float, so a plain equality check is enough.
    EXPECT_EQ(a->GetComponent<Recorder>()->speed, 2.5f);
    EXPECT_THROW(f->set(*a->GetComponent("TestRecorder"), Value("fast")), FieldTypeError);
    EXPECT_NE(TypeOf<Recorder>().FindField("enabled"), nullptr) << "inherited field";
}

TEST_F(Lifecycle, AComponentEnabledDuringThePassUpdatesInItAndLeavesCleanly) {
    Node* a = Node::Create("a");
    auto* ra = a->AddComponent<Recorder>();
    std::vector<Recorder*> others;
    for (int i = 0; i < 40; ++i) others.push_back(Node::Create("o" + std::to_string(i))->AddComponent<Recorder>());
    engine.Tick();
    for (auto* o : others) o->SetEnabled(false);
    Journal().clear();
    // Re-enabled during a's update: they run later in the same pass; one is disabled again
    // by the one before it, which must not run it.
    ra->onUpdate = [&](Recorder&) {
        for (auto* o : others) o->SetEnabled(true);
        // o0 runs before o1 in the pass, so o1 is enabled and disabled again without its turn ever
        // coming. That leaves a plus 39 others, 40 updates in all.
        others[0]->onUpdate = [&](Recorder&) { others[1]->SetEnabled(false); };
        ra->onUpdate = nullptr;
    };
    engine.Tick();
    EXPECT_EQ(JournalWith(".Update").size(), 40u) << "a and 39 of the 40 re-enabled";
    // The dot after o1 keeps names such as o10 from matching.
    EXPECT_TRUE(JournalWith("o1.Update").empty());
    Journal().clear();
    others[0]->onUpdate = nullptr;
    engine.Tick();
    EXPECT_EQ(JournalWith(".Update").size(), 40u);
    // There are 41 components in all, and o1 is still disabled, so the scene's own count must be
    // 40 as well.
    EXPECT_EQ(engine.scene().updateCount(), 40u);
}
