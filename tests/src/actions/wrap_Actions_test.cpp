// Action trees, events, pools and combination animations as scripts see them: real Lua,
// the real frame loop at 0.25 s per frame, the trees stepped before the tweens.

#include "src/actions/CCombinationAnimation.h"
#include "src/events/CEventMgr.h"
#include "src/lua/Bind.h"
#include "src/pools/CUnityObjectPool.h"

#include "engine/loop/Engine.h"
#include "tests/src/pools/BridgeScope.h"
#include "tests/src/pools/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tb {
void RegisterActionTypes();
void RegisterEventTypes();
void RegisterPoolTypes();
void RegisterLuaTypes();

namespace {

// Fixture that runs Lua chunks against a live engine. A test calls Run to build script objects,
// Tick to pass frames, then Run again to assert in Lua on what the callbacks recorded. The action
// manager and the other managers are process-wide singletons, so a test that depends on their
// state starts by resetting them.
class ScriptTest : public ::testing::Test {
protected:
    ScriptTest() {
        // Types are registered before the Lua state is created, so that the new state can expose
        // them to the scripts.
        RegisterLuaTypes();
        RegisterActionTypes();
        RegisterEventTypes();
        RegisterPoolTypes();
        lua = std::make_unique<lua::State>();
        CActionMgr::Instance()->Init();
        // Order -10 puts the trees ahead of the tweens within Update. A tween that completes on
        // frame 8 is therefore seen by its move action on frame 9, and the expected frame numbers
        // below depend on this.
        engine.AddFrameHook(FramePhase::Update, [] { CActionMgr::Instance()->Update(); }, -10);
    }
    ~ScriptTest() override {
        // Order matters here: the engine stops first, then the manager is re-initialised while the
        // Lua state still exists, because trees built by scripts hold Lua functions. The state
        // goes last.
        engine.Shutdown();
        CActionMgr::Instance()->Init();
        lua.reset();
    }
    // Runs n frames. The Lua global "frame" is set before the engine steps, so a callback fired
    // inside the first tick reads 1, not 0.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            lua->DoString("frame = " + std::to_string(frame));
            engine.Tick();
        }
    }
    // Each call is a separate Lua chunk: its locals are gone afterwards, and whatever a later
    // chunk needs has to be a global.
    void Run(const std::string& code) { lua->DoString(code); }

    test::BridgeScope bridge;
    // A quarter second is exact in binary, so durations divide into whole frames without rounding:
    // 0.5 s is two frames and 1.0 s is four.
    Engine engine{EngineOptions{.fixedFrameTime = 0.25}};
    std::unique_ptr<lua::State> lua;
    int frame = 0;
    test::LogCapture log;
};

// Checks the timing of a nested tree. Steps in a sequence do not share a frame, so even an instant
// callback uses up one frame before the next step starts.
TEST_F(ScriptTest, AScriptBuildsATreeAndItsCallbacksArriveOnTheFramesOfTheSteps) {
    // mover, tree and log are globals because the checking chunk reads them after the ticks. This
    // log is a Lua table, unrelated to the fixture's log capture.
    Run(R"lua(
        frame = 0
        log = {}
        local function mark(name) return CEventAction.Allocate(function() log[#log + 1] = name .. "@" .. frame end) end
        mover = Node("mover")
        local seq = CSequenceContainer.Allocate()
        seq:Append(mark("start")):Append(CDelayAction.Allocate(0.5)):Append(mark("after delay"))
           :Append(CMoveAction.Allocate(mover, Vector3(4, 0, 0), 1.0)):Append(mark("moved"))
        local group = CSpawnContainer.Allocate()
        group:Append(CRepeatContainer.Allocate(mark("rep"), 3)):Append(CDelayAction.Allocate(0.25))
        seq:Append(group)
        tree = seq
        CActionMgr.Instance:RunAction(seq)
        assert(not seq.isRecycle)
    )lua");
    // Two frames more than the 14 the tree needs, so a callback fired twice or too late would
    // still show up in the list.
    Tick(16);
    // start 1; delay 2-3; mark 4; move starts 5, its tween completes on 8, reported on 9;
    // mark 10; the group steps its repeat on 11-13; the sequence reports on 14.
    Run(R"lua(
        local expected = {"start@1", "after delay@4", "moved@10", "rep@11", "rep@12", "rep@13"}
        assert(#log == #expected, table.concat(log, ","))
        for i, v in ipairs(expected) do assert(log[i] == v, table.concat(log, ",")) end
        assert(tree.isRecycle, "the finished tree went back to its pool")
        assert(math.abs(mover.transform.localPosition.x - 4) < 1e-5)
    )lua");
}

TEST_F(ScriptTest, ScriptsSeeTheRefusalsAndCanStopTrees) {
    // A forever loop would never let its parent finish, so CRepeatContainer.Allocate returns nil
    // for it, while Append refuses it but still returns the sequence, which keeps chained calls
    // working. A bare action given to RunAction raises a Lua error, caught here by pcall.
    Run(R"lua(
        local forever = CRepeatForeverContainer.Allocate(CDelayAction.Allocate(1))
        assert(CRepeatContainer.Allocate(forever, 2) == nil)
        local seq = CSequenceContainer.Allocate()
        assert(seq:Append(forever) == seq)
        count = 0
        looping = CRepeatForeverContainer.Allocate(CEventAction.Allocate(function() count = count + 1 end))
        CActionMgr.Instance:RunAction(looping)
        assert(not pcall(function() CActionMgr.Instance:RunAction(CDelayAction.Allocate(1)) end),
               "only containers run")
    )lua");
    // Three frames give a count of exactly 3: the endless loop runs its instant child once per
    // frame instead of spinning inside one.
    Tick(3);
    // The first stop removes the tree; the second finds nothing to remove and is expected to log
    // an error rather than raise one.
    Run(R"lua(
        assert(count == 3, count)
        CActionMgr.Instance:StopAction(looping)
        CActionMgr.Instance:StopAction(looping)
    )lua");
    // The stopped loop must stay at 3 through further frames.
    Tick(2);
    Run("assert(count == 3)");
    EXPECT_EQ(log.Count("CRepeatContainer Error :dont allow allocate CRepeatForeverContainer", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("CSequenceContainer Error : dont allow append CRepeatForeverContainer", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("CActionMgr Error : the action is not included in list", LogLevel::Error), 1);
}

// The failing tree is started first, so an error that escaped its step would also keep the healthy
// tree from being stepped.
TEST_F(ScriptTest, AScriptErrorInAnEventActionEndsItsTreeOnly) {
    Run(R"lua(
        local bad = CSequenceContainer.Allocate()
        bad:Append(CEventAction.Allocate(function() error("broken callback") end))
        CActionMgr.Instance:RunAction(bad)
        ticks = 0
        CActionMgr.Instance:RunAction(CRepeatContainer.Allocate(CEventAction.Allocate(function() ticks = ticks + 1 end), 2))
    )lua");
    // One frame more than the repeat needs, which also proves that it ends at 2.
    Tick(3);
    Run("assert(ticks == 2, ticks)");
    ASSERT_EQ(log.lines.empty(), false);
    bool found = false;
    // Searches for a fragment because Lua's error() puts the chunk name and line in front of the
    // message.
    for (const auto& l : log.lines) found |= l.level == LogLevel::Exception && l.text.find("broken callback") != std::string::npos;
    EXPECT_TRUE(found);
}

// Everything here happens inside the broadcasts, without a tick. A nil argument falls back to the
// table given at registration, and a passed table takes precedence; Lua compares tables by
// identity, so a copy would fail the check. A handler's error reaches the caller of
// BroadcastEvent.
TEST_F(ScriptTest, EventsReachScriptHandlersWithTheSameTable) {
    Run(R"lua(
        local mgr = CEventMgr.Instance
        mgr:Init()
        local registered = {"mine"}
        local passed = {"broadcast"}
        got = {}
        local id = mgr:RegisterEvent(5, function(p) got[#got + 1] = p end, registered)
        assert(id == 1)
        mgr:BroadcastEvent(5, false, nil)
        mgr:BroadcastEvent(5, false, passed)
        assert(got[1] == registered and got[2] == passed, "the same tables")
        local plain = mgr:RegisterEvent(6, function(p) got.nilArg = (p == nil) end)
        mgr:BroadcastEvent(6, false)
        assert(got.nilArg)

        mgr:RegisterEvent(7, function() error("handler failed") end, nil)
        local ok, err = pcall(function() mgr:BroadcastEvent(7, false, nil) end)
        assert(not ok and tostring(err):find("handler failed"), tostring(err))
        -- the lock was released: this registration is active at once
        late = false
        mgr:RegisterEvent(8, function() late = true end, nil)
        mgr:BroadcastEvent(8, true, nil)
        assert(late)
        late = false
        mgr:BroadcastEvent(8, false, nil)
        assert(not late, "removed by the broadcast")
        mgr:RemoveByUniqueId(id)
        mgr:RemoveByEventKey(6)
        got = {}
        mgr:BroadcastEvent(5, false, nil)
        assert(#got == 0)
    )lua");
}

// The length check makes the outer handler register its partner once. The first two broadcasts add
// one "outer" each, giving 2 calls; after the frame, the third adds "outer" and "parked", giving
// 4.
TEST_F(ScriptTest, HandlersRegisteredDuringABroadcastRunAfterTheManagersNextFrame) {
    Run(R"lua(
        local mgr = CEventMgr.Instance
        mgr:Init()
        calls = {}
        mgr:RegisterEvent(1, function()
            calls[#calls + 1] = "outer"
            if #calls == 1 then mgr:RegisterEvent(1, function() calls[#calls + 1] = "parked" end, nil) end
        end, nil)
        mgr:BroadcastEvent(1, false, nil)
        mgr:BroadcastEvent(1, false, nil)
        assert(#calls == 2)
    )lua");
    // This frame is what activates the parked handler. The second broadcast, made before it, did
    // not reach that handler.
    Tick();
    Run(R"lua(
        CEventMgr.Instance:BroadcastEvent(1, false, nil)
        assert(#calls == 4 and calls[4] == "parked", table.concat(calls, ","))
    )lua");
}

TEST_F(ScriptTest, PoolsOfSceneObjectsFromScripts) {
    // Drops a pool manager left by an earlier test, so the name "coins" is free and the message
    // counts below start from a known state.
    CSingletonProperty<CUnityObjectPoolMgr>::Dispose();
    // Creating a pool under a name already in use returns the existing pool with a warning. The
    // script keeps its pool handle past the clear, so the pool's fields must stay readable after
    // the manager has forgotten it.
    Run(R"lua(
        local mgr = CUnityObjectPoolMgr.Instance
        local template = Node("coin")
        local pool = mgr:CreateUnityObjectPool(template, "coins", 10, 3)
        assert(pool.poolName == "coins" and pool.maxCount == 10)
        assert(mgr:CheckIsExistPool("coins"))
        assert(Node.FindByName("Pools") ~= nil)
        local a = mgr:Allocate("coins")
        assert(a ~= nil and a ~= template)
        assert(not a.activeSelf, "a cached copy comes back inactive")
        assert(mgr:Recycle("coins", a))
        assert(not mgr:Recycle("coins", a), "repeat recycle")
        assert(not mgr:Recycle("nothing", a))
        pool.maxCount = 1
        assert(pool.maxCount == 1)
        assert(mgr:CreateUnityObjectPool(template, "coins", 2, 2) == pool)
        mgr:ClearUnityObjectPool("coins")
        assert(not mgr:CheckIsExistPool("coins"))
        assert(mgr:Allocate("coins") == nil)
        assert(pool.poolName == "coins", "a cleared pool stays safe to touch")
    )lua");
    // Comes from the second Recycle of the same node.
    EXPECT_EQ(log.Count("recycle obj is null or repeat recycle", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("repeat create pool -> coins", LogLevel::Warning), 1);
    // Comes from the Allocate after the clear. The pool name in the text keeps the failed recycle
    // into "nothing" out of this count.
    EXPECT_EQ(log.Count("the pool is null -> coins", LogLevel::Error), 1);
}

TEST_F(ScriptTest, ACombinationAnimationTellsTheScriptTableWhenItEnds) {
    Node* page = Node::Create("page");
    auto* anim = page->AddComponent<CCombinationAnimation>();
    // Set before any frame runs, so that the animation starts by the script's ExecuteAnimation
    // call alone.
    anim->isAuto = false;
    anim->enterConfig = CAnimation::Parse(R"lua({"cAnimationItems": [ {"itemType": "Scale", "targetPoint": [2, 2, 2], "time": 0.5} ]})lua");
    anim->exitConfig = CAnimation::Parse(R"lua({"cAnimationItems": [ {"itemType": "Alpha", "targetAlpha": 0, "time": 0.25, "delayTime": 0.25} ]})lua");
    // The table is passed under the key "this", and its enterCall and exitCall functions are found
    // by name. The component is stored in the global page for the next chunk.
    Run(R"lua(
        calls = {}
        local anim = Node.FindByName("page"):GetComponent("CCombinationAnimation")
        assert(not anim.isAuto)
        assert(CCombinationAnimation.EAnimType.Alpha == 7)
        local view = {}
        function view:enterCall() calls[#calls + 1] = "enter@" .. frame end
        function view:exitCall() calls[#calls + 1] = "exit@" .. frame end
        anim:SetLuaTable({this = view})
        anim:ExecuteAnimation(true)
        page = anim
    )lua");
    // Scale starts on 1, completes on 2, reported on 3; the sequence on 4; noticed on 5.
    Tick(6);
    Run(R"lua(
        assert(#calls == 1 and calls[1] == "enter@5", table.concat(calls, ","))
        page:ExecuteAnimation(false)
    )lua");
    // The delay and the fade together last 0.5 s, two frames, so ten leave ample time for a wrong
    // exit notice to appear.
    Tick(10);
    // No image or text: the fade never finishes, so no exit notice.
    Run("assert(#calls == 1, table.concat(calls, ','))");
    // The exit animation does not touch the scale, so the entry target remains.
    EXPECT_FLOAT_EQ(page->transform().localScale().x, 2.0f);
}

} // namespace
} // namespace tb
