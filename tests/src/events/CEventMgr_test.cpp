/*
 * Runs the event manager against a live engine and checks which handlers a broadcast calls, in
 * what order, and what stays registered afterwards. Tests register callbacks under integer keys,
 * broadcast a key and usually compare the names that the callbacks append to one shared list. A
 * registration made while a broadcast is running is parked, and an engine tick later moves it into
 * its key's list, so a test that expects a parked handler to run has to tick first. Removal, by
 * contrast, takes effect at once, even from inside a running handler.
 */
#include "src/events/CEventMgr.h"

#include "engine/loop/Engine.h"
#include "tests/src/pools/BridgeScope.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tb {
namespace {

class EventMgrTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the bridge scope and the engine must exist before
    // Init() runs, and the bridge has to be there early enough to catch the message that Init
    // sends.
    test::BridgeScope bridge;
    Engine engine{EngineOptions{.fixedFrameTime = 0.02}};
    CEventMgr& mgr = Init();
    std::vector<std::string> calls;

    // The manager is a singleton shared by the tests, and Init restarts its id counter at 1, so a
    // test can expect fixed ids whatever ran before it.
    static CEventMgr& Init() {
        CEventMgr* m = CEventMgr::Instance();
        m->Init();
        return *m;
    }
    // The name is captured by value because the callback outlives the argument. The fixture is
    // captured by pointer, so the callback must not run once the test object is gone.
    EventCallback Record(const std::string& name) {
        return [this, name](const ObjectArray&) { calls.push_back(name); };
    }
};

TEST_F(EventMgrTest, LivesOnItsManagerNodeAndHandsOutRisingIds) {
    EXPECT_TRUE(bridge.Sent("CustomEvent", "init;{\"init_id\":\"20\",\"init_desc\":\"CEventMgr 初始化完成\"}"));
    EXPECT_EQ(CEventMgr::Instance(), &mgr);
    ASSERT_NE(mgr.node(), nullptr);
    EXPECT_EQ(mgr.node()->name(), "CEventMgr");
    EXPECT_EQ(mgr.node()->parent()->name(), "MgrRoot");
    EXPECT_EQ(mgr.RegisterEvent(1, Record("a"), {}), 1);
    EXPECT_EQ(mgr.RegisterEvent(2, Record("b"), {}), 2);
    int inner = 0;
    // This handler itself takes id 3, so the registration it makes while running gets 4.
    mgr.RegisterEvent(1, [&](const ObjectArray&) { inner = mgr.RegisterEvent(1, Record("late"), {}); }, {});
    mgr.BroadcastEvent(1, false, {});
    EXPECT_EQ(inner, 4);  // a parked registration gets its id at once
    mgr.Init();
    EXPECT_EQ(mgr.RegisterEvent(1, Record("x"), {}), 1);
}

TEST_F(EventMgrTest, RegistrationsDuringABroadcastWaitForTheNextFrame) {
    mgr.RegisterEvent(7, [&](const ObjectArray&) {
        calls.push_back("outer");
        // Only the first run registers; without this guard the second and third broadcasts would
        // park more copies.
        if (calls.size() == 1) mgr.RegisterEvent(7, Record("parked"), {});
    }, {});
    mgr.BroadcastEvent(7, false, {});
    EXPECT_EQ(mgr.parkedCount(), 1);
    mgr.BroadcastEvent(7, false, {});  // before the manager's update: still parked
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "outer"}));
    engine.Tick();  // the manager's node updates
    EXPECT_EQ(mgr.parkedCount(), 0);
    // The parked handler was appended behind the existing one, so this broadcast logs "outer" and
    // then "parked".
    mgr.BroadcastEvent(7, false, {});
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "outer", "outer", "parked"}));
}

TEST_F(EventMgrTest, AHandlerRemovingItselfIsNotCalledAgainAndLaterOnesStillAre) {
    // Declared before the registration because the id is known only when RegisterEvent returns,
    // while the handler reads it later through the reference.
    int self = 0;
    self = mgr.RegisterEvent(3, [&](const ObjectArray&) {
        calls.push_back("self");
        mgr.RemoveByUniqueId(self);
    }, {});
    mgr.RegisterEvent(3, Record("after"), {});
    mgr.BroadcastEvent(3, false, {});
    mgr.BroadcastEvent(3, false, {});
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "after", "after"}));
}

TEST_F(EventMgrTest, BroadcastWithRemoveAlsoDropsHandlersParkedUnderTheKey) {
    mgr.RegisterEvent(5, [&](const ObjectArray&) {
        calls.push_back("first");
        mgr.RegisterEvent(5, Record("parked"), {});
        mgr.RegisterEvent(6, Record("other key"), {});
    }, {});
    mgr.RegisterEvent(5, Record("second"), {});
    // The remove flag clears key 5 after the walk: both listed handlers go, and so does the one
    // parked under 5. The one parked under 6 survives, which leaves a handler count of 1 after the
    // tick.
    mgr.BroadcastEvent(5, true, {});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    engine.Tick();
    calls.clear();
    mgr.BroadcastEvent(5, false, {});
    mgr.BroadcastEvent(6, false, {});
    EXPECT_EQ(calls, (std::vector<std::string>{"other key"}));
    EXPECT_EQ(mgr.handlerCount(), 1);
}

TEST_F(EventMgrTest, ABroadcastOfAKeyWithoutHandlersLeavesItsParkedRegistrations) {
    mgr.RegisterEvent(1, [&](const ObjectArray&) {
        mgr.RegisterEvent(2, Record("parked"), {});
        mgr.BroadcastEvent(2, true, {});  // no set for key 2 yet: nothing happens
    }, {});
    mgr.BroadcastEvent(1, false, {});
    EXPECT_EQ(mgr.parkedCount(), 1);
    engine.Tick();
    // The handler runs although the nested broadcast asked for removal: with no list for key 2,
    // that call returned before touching the parked entries.
    mgr.BroadcastEvent(2, false, {});
    EXPECT_EQ(calls, std::vector<std::string>{"parked"});
}

TEST_F(EventMgrTest, HandlersReceiveTheBroadcastArrayOrTheirOwn) {
    std::vector<int> seen;
    // -1 stands for an empty array. any_cast throws if the array holds anything but an int, so
    // these handlers must be given ints only.
    auto reader = [&](const ObjectArray& p) { seen.push_back(p.has_value() ? std::any_cast<int>(p) : -1); };
    mgr.RegisterEvent(1, reader, ObjectArray{10});
    mgr.RegisterEvent(1, reader, ObjectArray{20});
    mgr.RegisterEvent(1, reader, {});
    mgr.BroadcastEvent(1, false, {});
    // A non-empty broadcast array replaces the handlers' own: the first broadcast yields 10, 20,
    // -1, and this one yields 99 three times.
    mgr.BroadcastEvent(1, false, ObjectArray{99});
    EXPECT_EQ(seen, (std::vector<int>{10, 20, -1, 99, 99, 99}));
}

TEST_F(EventMgrTest, RemovalOfParkedIdsAndClear) {
    int parked = 0;
    mgr.RegisterEvent(1, [&](const ObjectArray&) {
        if (parked == 0) {
            parked = mgr.RegisterEvent(2, Record("parked-removed"), {});
            mgr.RegisterEvent(2, Record("parked-kept"), {});
        }
    }, {});
    mgr.BroadcastEvent(1, false, {});
    // The id is still parked here, so removal has to search the waiting registrations as well as
    // the listed ones.
    mgr.RemoveByUniqueId(parked);
    mgr.RemoveByUniqueId(12345);  // unknown: nothing
    mgr.RemoveByEventKey(999);
    mgr.RegisterEvent(3, Record("cleared"), {});
    // Clear drops the listed handlers for keys 1 and 3 but leaves the parked queue alone, so
    // "parked-kept" appears after the tick.
    mgr.Clear();
    mgr.BroadcastEvent(3, false, {});
    mgr.BroadcastEvent(1, false, {});
    EXPECT_TRUE(calls.empty());
    engine.Tick();  // parked before Clear: still applied
    mgr.BroadcastEvent(2, false, {});
    EXPECT_EQ(calls, (std::vector<std::string>{"parked-kept"}));
    // Ids 1 to 4 were used above: the first handler, two parked ones and "cleared". Clear does not
    // reset the counter, unlike Init.
    EXPECT_GT(mgr.RegisterEvent(9, Record("z"), {}), 4);  // ids keep rising after Clear
}

TEST_F(EventMgrTest, ANestedBroadcastKeepsTheOuterOneLocked) {
    mgr.RegisterEvent(1, [&](const ObjectArray&) {
        mgr.BroadcastEvent(2, false, {});
        // The inner broadcast has ended, the outer one still walks: park, do not add.
        mgr.RegisterEvent(1, Record("late"), {});
        EXPECT_TRUE(mgr.isLocked());
    }, {});
    mgr.RegisterEvent(1, Record("second"), {});
    mgr.RegisterEvent(2, Record("inner"), {});
    mgr.BroadcastEvent(1, false, {});
    EXPECT_FALSE(mgr.isLocked());
    // The outer handler logs nothing itself. "inner" comes first because the nested broadcast runs
    // to its end before the outer walk reaches "second".
    EXPECT_EQ(calls, (std::vector<std::string>{"inner", "second"}));
    EXPECT_EQ(mgr.parkedCount(), 1);
}

TEST_F(EventMgrTest, AHandlerErrorEndsTheBroadcastReachesTheCallerAndReleasesTheLock) {
    mgr.RegisterEvent(1, [](const ObjectArray&) { throw std::runtime_error("handler failed"); }, {});
    mgr.RegisterEvent(1, Record("after"), {});
    // The exception passes through BroadcastEvent to the caller, and the lock must be released on
    // that path too, or later registrations would stay parked.
    EXPECT_THROW(mgr.BroadcastEvent(1, true, {}), std::runtime_error);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(mgr.isLocked());
    mgr.RegisterEvent(2, Record("now"), {});  // added at once, not parked
    EXPECT_EQ(mgr.parkedCount(), 0);
    mgr.BroadcastEvent(2, false, {});
    EXPECT_EQ(calls, std::vector<std::string>{"now"});
}

TEST_F(EventMgrTest, RemovingAKeyFromInsideItsOwnBroadcastFinishesTheWalkSafely) {
    mgr.RegisterEvent(4, [&](const ObjectArray&) {
        calls.push_back("remover");
        mgr.RemoveByEventKey(4);
    }, {});
    mgr.RegisterEvent(4, Record("skipped"), {});
    mgr.BroadcastEvent(4, false, {});
    // The walk continues after the removal but passes over "skipped", which was removed before its
    // turn came.
    EXPECT_EQ(calls, std::vector<std::string>{"remover"});
    EXPECT_EQ(mgr.handlerCount(), 0);
}

TEST_F(EventMgrTest, RemovedRegistrationsLeaveTheirKeysList) {
    // A screen that registers and removes its handler each time it opens must not grow the
    // list every broadcast walks.
    const int kept = mgr.RegisterEvent(8, Record("kept"), {});
    // The inner call runs first and its id goes straight to the removal, so the list grows to two
    // and shrinks to one a hundred times.
    for (int i = 0; i < 100; ++i) mgr.RemoveByUniqueId(mgr.RegisterEvent(8, Record("gone"), {}));
    EXPECT_EQ(mgr.listedCount(8), 1);
    // Removed during a broadcast: the walk finishes its own list, the key's list shrinks at once.
    int self = 0;
    self = mgr.RegisterEvent(8, [&](const ObjectArray&) {
        calls.push_back("self");
        mgr.RemoveByUniqueId(self);
        // "kept" is already gone and this handler has just left the list, so only "after" is
        // counted although the walk is still running.
        EXPECT_EQ(mgr.listedCount(8), 1);
    }, {});
    mgr.RegisterEvent(8, Record("after"), {});
    mgr.RemoveByUniqueId(kept);  // gone before the broadcast: not called
    mgr.BroadcastEvent(8, false, {});
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "after"}));
    EXPECT_EQ(mgr.listedCount(8), 1);
    EXPECT_EQ(mgr.handlerCount(), 1);
}

TEST_F(EventMgrTest, HandlerRecordsArePooled) {
    // Drops records left by earlier tests, so the counts below start from an empty pool. The
    // reference is taken afterwards because it must refer to the new instance.
    CSingletonProperty<CDefaultPool<CEventHandler>>::Dispose();
    auto& pool = *CDefaultPool<CEventHandler>::Instance();
    for (int i = 0; i < 7; ++i) mgr.RegisterEvent(1, Record("r"), {});
    mgr.Clear();
    EXPECT_EQ(pool.count(), 5);  // at most five idle records
    for (int i = 0; i < 3; ++i) mgr.RegisterEvent(1, Record("r"), {});
    EXPECT_EQ(pool.count(), 2);  // taken from the pool, not made
    // A record removed during a broadcast goes back only once the broadcast is over.
    int id = 0;
    // Registering takes one of the two idle records, leaving 1. The count stays at 1 inside the
    // handler, since the walk may still use the removed record, and returns to 2 afterwards.
    id = mgr.RegisterEvent(2, [&](const ObjectArray&) {
        mgr.RemoveByUniqueId(id);
        EXPECT_EQ(pool.count(), 1);
    }, {});
    EXPECT_EQ(pool.count(), 1);
    mgr.BroadcastEvent(2, false, {});
    EXPECT_EQ(pool.count(), 2);
}

} // namespace
} // namespace tb
