/*
 * Checks how a component turns an animation config into a tree of actions, runs it and tells a
 * script when it has ended. Tests set a config directly or through a node template, start it, and
 * look at the tree that was built or at the state and notices after some ticks. The trees run in
 * the process-wide action manager, which a hook steps once per frame, so the fixture prepares it
 * before a test and empties it afterwards. Notices carry a frame number that only the fixture's
 * Tick advances.
 */
#include "src/actions/CCombinationAnimation.h"

#include "engine/core/Template.h"
#include "engine/loop/Engine.h"
#include "tests/src/pools/BridgeScope.h"
#include "tests/src/pools/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tb {
// Declared outside the unnamed namespace on purpose: inside it, the name would mean a different
// function with internal linkage.
void RegisterActionTypes();

namespace {

// Stands in for a script table whose "this" receives the end notices.
struct Page : ILuaCombinationAnimation {
    // Both pointers lead into the fixture, so a page must not be called after it is gone; `frame`
    // is read at the moment of the call.
    std::vector<std::string>* calls;
    const int* frame;
    explicit Page(std::vector<std::string>* c, const int* f) : calls(c), frame(f) {}
    void enterCall() override { calls->push_back("enter@" + std::to_string(*frame)); }
    void exitCall() override { calls->push_back("exit@" + std::to_string(*frame)); }
};
struct Table : ICombinationScriptTable {
    std::shared_ptr<ILuaCombinationAnimation> self;
    std::shared_ptr<ILuaCombinationAnimation> This() override { return self; }
};

// False for a null action as well, since dynamic_cast of null gives null, so a check fails instead
// of crashing.
template <class T> bool IsA(const ActionPtr& a) { return dynamic_cast<const T*>(a.get()) != nullptr; }

class CombinationTest : public ::testing::Test {
protected:
    CombinationTest() {
        RegisterActionTypes();
        CActionMgr::Instance()->Init();
        // Steps the trees after the components' Update, as the application root's does
        // when it was created before them.
        engine.AddFrameHook(FramePhase::Update, [] { CActionMgr::Instance()->Update(); }, -10);
        go->AddComponent<CCombinationAnimation>();
    }
    ~CombinationTest() override {
        engine.Shutdown();
        // The manager outlives the test's engine: leave it empty.
        CActionMgr::Instance()->Init();
    }
    test::BridgeScope bridge;
    Engine engine{EngineOptions{.fixedFrameTime = 0.25}};
    Node* go = Node::Create("page");
    int frame = 0;
    std::vector<std::string> calls;
    test::LogCapture log;

    CCombinationAnimation& Anim() { return *go->GetComponent<CCombinationAnimation>(); }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Counted before the tick, so the first frame is 1 and a notice made during a tick
            // carries that tick's number.
            ++frame;
            engine.Tick();
        }
    }
    std::shared_ptr<Table> ScriptTable() {
        auto t = std::make_shared<Table>();
        t->self = std::make_shared<Page>(&calls, &frame);
        return t;
    }
    static CAnimationItem Item(EAnimType type, Vector3 point = {}, float time = 0.5f, float delay = 0, int repeat = 0) {
        CAnimationItem item;
        item.itemType = type;
        item.targetPoint = point;
        item.time = time;
        item.delayTime = delay;
        item.repeatNum = repeat;
        return item;
    }
};

TEST_F(CombinationTest, ASequenceConfigBuildsDelayMoveScaleAndTellsTheScriptOnce) {
    CAnimation enter;
    // Two items give three actions: the move's delay becomes an action of its own in front of it,
    // and the scale has no delay.
    enter.cAnimationItems = {Item(EAnimType::Move, {2, 0, 0}, 0.5f, 0.5f), Item(EAnimType::Scale, {3, 3, 3})};
    Anim().isAuto = false;
    Anim().enterConfig = enter;
    Anim().SetLuaTable(ScriptTable());
    Anim().ExecuteAnimation(true);
    const auto& seq = Anim().m_Sequence();
    ASSERT_EQ(seq->m_Actions.size(), 3u);
    EXPECT_TRUE(IsA<CDelayAction>(seq->m_Actions[0]));
    EXPECT_TRUE(IsA<CMoveAction>(seq->m_Actions[1]));
    EXPECT_TRUE(IsA<CScaleAction>(seq->m_Actions[2]));
    EXPECT_TRUE(Anim().m_IsRunAction());
    // Delay 1-2, move 3-5, scale 6-8, the sequence reports on 9; the component's check
    // runs before the trees are stepped, so it sees the end on frame 10.
    Tick(20);
    EXPECT_EQ(calls, std::vector<std::string>{"enter@10"});
    EXPECT_FLOAT_EQ(go->transform().localPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(go->transform().localScale().z, 3.0f);
    EXPECT_FALSE(Anim().m_IsRunAction());
}

TEST_F(CombinationTest, BuildingRulesForRepeatsGroupsAndMissingTargets) {
    Node* child = Node::Create("icon", go);
    CAnimationItem repeat = Item(EAnimType::Repeat);
    repeat.delayTime = 5;  // a repeat item's own delay is not used when it sits in a sequence
    // The count and the delay are taken from the child, not from the repeat item: 3 rounds after a
    // single wait of 1 s.
    repeat.cAnimationItems = {Item(EAnimType::Move, {1, 0, 0}, 0.25f, 1.0f, 3)};
    CAnimationItem spawn = Item(EAnimType::Spawn);
    CAnimationItem delayedLeaf = Item(EAnimType::Scale, {2, 2, 2}, 0.25f, 2.0f);
    // Names a child of the component's node; an item without a target, such as the move above,
    // acts on the component's own node.
    delayedLeaf.target = "icon";
    spawn.cAnimationItems = {delayedLeaf, Item(EAnimType::None, {}, 0, 3.0f)};
    CAnimation enter;
    enter.cAnimationItems = {repeat, spawn, Item(EAnimType::None, {}, 0, 0.75f)};
    Anim().isAuto = false;
    Anim().enterConfig = enter;
    Anim().ExecuteAnimation(true);
    const auto& a = Anim().m_Sequence()->m_Actions;
    // Repeat item in a sequence: the child's delay (not repeated), then the repeated move;
    // the group ignores delays; a None item still brings its delay.
    ASSERT_EQ(a.size(), 4u);
    ASSERT_TRUE(IsA<CDelayAction>(a[0]));
    EXPECT_FLOAT_EQ(std::static_pointer_cast<CDelayAction>(a[0])->m_DelayTime, 1.0f);
    ASSERT_TRUE(IsA<CRepeatContainer>(a[1]));
    auto rep = std::static_pointer_cast<CRepeatContainer>(a[1]);
    EXPECT_EQ(rep->m_RepeatMaxCount, 3);
    EXPECT_TRUE(IsA<CMoveAction>(rep->m_Action));
    EXPECT_EQ(std::static_pointer_cast<CMoveAction>(rep->m_Action)->m_Target.get(), go);
    ASSERT_TRUE(IsA<CSpawnContainer>(a[2]));
    auto group = std::static_pointer_cast<CSpawnContainer>(a[2]);
    // The None item leaves nothing here: it has no action, and its 3 s delay has no place in a
    // group, whose children run side by side.
    ASSERT_EQ(group->m_Actions.size(), 1u);
    EXPECT_EQ(std::static_pointer_cast<CScaleAction>(group->m_Actions[0])->m_Target.get(), child);
    EXPECT_FLOAT_EQ(std::static_pointer_cast<CDelayAction>(a[3])->m_DelayTime, 0.75f);
}

TEST_F(CombinationTest, ARepeatWrapsEachContainerChildAndDropsNestedRepeats) {
    CAnimationItem seq = Item(EAnimType::Sequence, {}, 0, 7.0f, 2);  // a container's delay is not used
    seq.cAnimationItems = {Item(EAnimType::Move, {1, 0, 0})};
    CAnimationItem nested = Item(EAnimType::Repeat, {}, 0, 4.0f);  // dropped, but its delay stays
    nested.cAnimationItems = {Item(EAnimType::Move, {5, 0, 0}, 0.5f, 0, 9)};
    CAnimationItem spawn = Item(EAnimType::Spawn, {}, 0, 0, 3);
    spawn.cAnimationItems = {Item(EAnimType::Scale, {2, 2, 2})};
    CAnimationItem repeat = Item(EAnimType::Repeat);
    // Expected in this order: the sequence repeated 2 times, a delay of 4 s, the group repeated 3
    // times. The nested repeat's move with its 9 rounds must not turn up.
    repeat.cAnimationItems = {seq, nested, spawn};
    CAnimationItem inGroup = Item(EAnimType::Repeat);
    inGroup.cAnimationItems = {Item(EAnimType::Rotate, {0, 0, 90}, 0.5f, 9.0f, 2)};
    CAnimationItem group = Item(EAnimType::Spawn);
    group.cAnimationItems = {inGroup};
    CAnimation enter;
    enter.cAnimationItems = {repeat, group};
    Anim().isAuto = false;
    Anim().enterConfig = enter;
    Anim().ExecuteAnimation(true);
    const auto& a = Anim().m_Sequence()->m_Actions;
    // Gives the repeated action, or null when the type or the count is wrong. The casts below pass
    // that null on, so a mismatch ends in a failed check.
    const auto repeated = [](const ActionPtr& action, int count) -> ActionPtr {
        auto rep = std::dynamic_pointer_cast<CRepeatContainer>(action);
        if (!rep || rep->m_RepeatMaxCount != count) return nullptr;
        return rep->m_Action;
    };
    ASSERT_EQ(a.size(), 4u);
    auto inner = std::dynamic_pointer_cast<CSequenceContainer>(repeated(a[0], 2));
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->m_Actions.size(), 1u);
    EXPECT_TRUE(IsA<CMoveAction>(inner->m_Actions[0]));
    ASSERT_TRUE(IsA<CDelayAction>(a[1]));
    EXPECT_FLOAT_EQ(std::static_pointer_cast<CDelayAction>(a[1])->m_DelayTime, 4.0f);
    auto innerGroup = std::dynamic_pointer_cast<CSpawnContainer>(repeated(a[2], 3));
    ASSERT_NE(innerGroup, nullptr);
    ASSERT_EQ(innerGroup->m_Actions.size(), 1u);
    EXPECT_TRUE(IsA<CScaleAction>(innerGroup->m_Actions[0]));
    // Inside a group the repeat's children repeat too, and delays are ignored.
    auto outerGroup = std::dynamic_pointer_cast<CSpawnContainer>(a[3]);
    ASSERT_NE(outerGroup, nullptr);
    ASSERT_EQ(outerGroup->m_Actions.size(), 1u);
    EXPECT_TRUE(IsA<CRotateAction>(repeated(outerGroup->m_Actions[0], 2)));
}

TEST_F(CombinationTest, AnEndlessConfigRepeatsItsFirstUsableItemOnlyAndNeverNotifies) {
    CAnimation forever;
    forever.listType = EListType::RepeatForever;
    // The repeat item is passed over, the rotation is taken, and the move after it is ignored. The
    // rotation's 9 s delay goes too, since the endless repeat holds the rotation itself and not a
    // sequence with a delay in front.
    forever.cAnimationItems = {Item(EAnimType::Repeat), Item(EAnimType::Rotate, {0, 0, 90}, 0.25f, 9.0f),
                               Item(EAnimType::Move, {5, 0, 0})};
    Anim().isAuto = false;
    Anim().enterConfig = forever;
    Anim().SetLuaTable(ScriptTable());
    Anim().ExecuteAnimation(true);
    ASSERT_NE(Anim().m_RepeatForever(), nullptr);
    EXPECT_TRUE(IsA<CRotateAction>(Anim().m_RepeatForever()->m_Action));
    EXPECT_EQ(Anim().m_Sequence(), nullptr);
    // Twelve frames are 3 s, enough for several rounds of the 0.25 s rotation; x stays 0 because
    // the move was not built.
    Tick(12);
    EXPECT_TRUE(CActionMgr::Instance()->IsRunning(Anim().m_RepeatForever().get()));
    EXPECT_FLOAT_EQ(go->transform().localPosition().x, 0.0f);
    EXPECT_TRUE(calls.empty());
    // Destroying the component stops and disposes it.
    auto root = Anim().m_RepeatForever();
    Node::Destroy(go);
    Tick();
    EXPECT_FALSE(CActionMgr::Instance()->IsRunning(root.get()));
    EXPECT_TRUE(root->isRecycle());
}

TEST_F(CombinationTest, DestroyingTheComponentMidAnimationStopsItsTreeWithoutANotice) {
    CAnimation enter;
    // Two seconds are eight frames, so the tween is still under way after two ticks. The ten that
    // follow would be enough for a notice, due on frame 11, if the tree went on.
    enter.cAnimationItems = {Item(EAnimType::Move, {8, 0, 0}, 2.0f)};
    Anim().isAuto = false;
    Anim().enterConfig = enter;
    Anim().SetLuaTable(ScriptTable());
    Anim().ExecuteAnimation(true);
    auto seq = Anim().m_Sequence();
    Tick(2);
    Node::Destroy(go);
    Tick(10);
    EXPECT_FALSE(CActionMgr::Instance()->IsRunning(seq.get()));
    EXPECT_TRUE(seq->isRecycle());
    EXPECT_TRUE(calls.empty());
    // The tree has to be stopped once only: stopping one that is no longer on the list would log
    // this error.
    EXPECT_EQ(log.Count("CActionMgr Error : the action is not included in list", LogLevel::Error), 0);
}

TEST_F(CombinationTest, TheNoticeArrivesEvenWhenTheSequencePoolIsFull) {
    CAnimation exit;
    exit.cAnimationItems = {Item(EAnimType::Move, {1, 1, 1}, 0.25f)};
    Anim().isAuto = false;
    Anim().exitConfig = exit;
    Anim().SetLuaTable(ScriptTable());
    Anim().ExecuteAnimation(false);
    // Filled after the animation was built, because Allocate takes a sequence from this pool. With
    // no room left the finished sequence is not marked as recycled, so the component cannot rely
    // on that mark to see the end.
    auto& pool = *CDefaultPool<CSequenceContainer>::Instance();
    while (pool.count() < pool.maxCount()) pool.Recycle(std::make_shared<CSequenceContainer>());
    // Move: started on 1, reported on 2; the sequence reports on 3; noticed on 4.
    Tick(6);
    EXPECT_FALSE(Anim().m_Sequence()->isRecycle());  // refused by the full pool
    EXPECT_EQ(calls, std::vector<std::string>{"exit@4"});
}

TEST_F(CombinationTest, AutoStartMissingConfigsAndALateScriptTable) {
    // isAuto with no enter config: one info line.
    Tick();
    EXPECT_EQ(log.Count("CCombinationAnimation on (page) enterConfig is null", LogLevel::Info), 1);
    Anim().ExecuteAnimation(false);
    EXPECT_EQ(log.Count("CCombinationAnimation on (page) exitConfig is null", LogLevel::Info), 1);

    Node* other = Node::Create("other");
    auto* anim = other->AddComponent<CCombinationAnimation>();
    CAnimation enter;
    enter.cAnimationItems = {Item(EAnimType::Scale, {2, 2, 2}, 0.25f)};
    anim->enterConfig = enter;
    anim->isAuto = false;
    Tick(5);
    EXPECT_FALSE(anim->m_IsRunAction());  // nothing until a script asks
    // The scale is reported on the second of the next ticks, the sequence on the third, and the
    // component sees the end on the fourth, so the animation is over before a table arrives.
    anim->ExecuteAnimation(true);
    Tick(5);
    EXPECT_TRUE(calls.empty());  // no table: no notice, still waiting
    auto table = std::make_shared<Table>();
    anim->SetLuaTable(table);  // "this" not there yet
    // The notice waits for `self` as well as for the table; the next tick delivers it, and later
    // ticks must not repeat it.
    table->self = std::make_shared<Page>(&calls, &frame);
    Tick();
    EXPECT_EQ(calls.size(), 1u);
    Tick(3);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(CombinationTest, ConfigsComeFromTemplatesAndCopiesAnimateThemselves) {
    // The config is JSON text inside a string field, hence the escaped quotes. An item type may be
    // given by name or by number; the 4 here produces the move of Icon that is checked below.
    const char* json = R"({ "name": "Panel", "children": [ { "name": "Icon" } ],
      "components": [ { "type": "CCombinationAnimation", "fields": {
        "isAuto": true,
        "enterConfig": "{\"listType\": 0, \"cAnimationItems\": [ {\"itemType\": \"Spawn\", \"cAnimationItems\": [ {\"itemType\": 4, \"target\": \"Icon\", \"targetPoint\": [0, 8, 0], \"time\": 0.5}, {\"itemType\": \"Scale\", \"targetPoint\": [2, 2, 2], \"time\": 0.25} ]} ]}"
      } } ] })";
    NodeTemplate t = NodeTemplate::Parse(json);
    Node* panel = t.Instantiate();
    // Copied before the first tick, so nothing has moved yet. Each of the two must find its own
    // Icon: if the copy moved the original's child, its own would not reach y = 8.
    Node* copy = Node::Instantiate(*panel);
    Tick(6);
    for (Node* n : {panel, copy}) {
        EXPECT_FLOAT_EQ(n->Find("Icon")->transform().localPosition().y, 8.0f);
        EXPECT_FLOAT_EQ(n->transform().localScale().x, 2.0f);
    }
    auto* anim = panel->GetComponent<CCombinationAnimation>();
    ASSERT_TRUE(anim->enterConfig.has_value());
    EXPECT_EQ(CAnimation::Parse(anim->enterConfig->ToJson()).cAnimationItems[0].cAnimationItems[0].target, "Icon");

    // In turn: a list type out of range, an unknown item name, a point with two numbers, and text
    // that is not JSON. All four must give the same exception type.
    for (const char* bad : {R"({"listType": 3})", R"({"cAnimationItems": [ {"itemType": "Fly"} ]})",
                            R"({"cAnimationItems": [ {"targetPoint": [1, 2]} ]})", "not json"})
        EXPECT_THROW((void)CAnimation::Parse(bad), std::invalid_argument) << bad;
    const std::string badTemplate = std::string(R"({ "name": "P", "components": [ { "type": "CCombinationAnimation",
        "fields": { "enterConfig": "{\"listType\": 7}" } } ] })");
    // Parse and Instantiate stand in one statement, so the check holds whichever of them rejects
    // the config.
    EXPECT_ANY_THROW(NodeTemplate::Parse(badTemplate).Instantiate());
}

} // namespace
} // namespace tb
