/*
 * Checks how the resource manager loads bundles over several frames. LoadResAsync puts a task in
 * the waiting list, or adds the request to a task already there for that bundle, and makes tasks
 * for the dependencies. A Tick walks that list from its last task to its first and starts those
 * with no children left. When a read is done, a later Tick opens the bundle, raises its count for
 * each request, runs the callbacks and releases the parent tasks. Callbacks therefore come from a
 * Tick and never from within LoadResAsync.
 */
#include "ResourceFixture.h"

#include "src/core/CAppConst.h"

namespace tb {
namespace {

using test::ResourceTest;
using Names = std::vector<std::string>;

// Records callbacks in the order they come. liveAtCallback gets an entry beside each entry in
// calls, except in tests that put in their own loadCompleted.
class AsyncLoadTest : public ResourceTest {
protected:
    // A request for `bundle` whose callback appends "<resName>:<otherInfo>" to calls.
    std::shared_ptr<CLoadInfo> Request(const std::string& bundle, const std::string& res = "", int other = 0) {
        auto info = std::make_shared<CLoadInfo>();
        info->assetBundleName = bundle;
        info->resName = res;
        // The path is given without ".bundle" and in the caller's letter case, since the manager
        // has to normalise both.
        info->assetBundlePath = Root() + bundle;
        info->otherInfo = other;
        info->loadCompleted = [this](const std::string& r, const std::shared_ptr<Bundle>& b, const std::any& o) {
            // otherInfo has to hold an int or any_cast throws. The ":null" ending marks a callback
            // that got no bundle, so expected texts without it also prove that a bundle was
            // passed.
            calls.push_back(r + ":" + std::to_string(std::any_cast<int>(o)) + (b ? "" : ":null"));
            liveAtCallback.push_back(mgr->GameAssetNames());
        };
        return info;
    }
    // Needed where a load fails: such a request gets no callback, so waiting for calls would never
    // end.
    [[nodiscard]] bool Idle() const { return mgr->waitAsyncLoadTasks().empty() && mgr->doingAsyncLoadTasks().empty(); }

    std::vector<std::string> calls;
    std::vector<Names> liveAtCallback;
};

TEST_F(AsyncLoadTest, RequestsForOneBundleShareATaskAndOneFileOpen) {
    const auto opens = Bundle::FileOpenCount();
    auto t1 = mgr->LoadResAsync(Request("UI/Main", "btn", 1));
    auto t2 = mgr->LoadResAsync(Request("ui/main", "panel", 2));
    EXPECT_EQ(t1, t2);
    EXPECT_EQ(t1->loadInfoList().size(), 2u);
    EXPECT_EQ(t1->loadInfoList()[0]->assetBundlePath, Root() + "ui/main.bundle") << "the path is normalised too";
    ASSERT_TRUE(TickUntil([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (Names{"btn:1", "panel:2"}));
    // The file is opened once but counted for both requests, so each caller has a release of its
    // own to make.
    EXPECT_EQ(Count("ui/main.bundle"), 2);
    EXPECT_EQ(Bundle::FileOpenCount(), opens + 1);
    EXPECT_TRUE(Idle());
    EXPECT_FALSE(mgr->isAsyncLoading());
}

TEST_F(AsyncLoadTest, DependenciesLoadFirstAndCountLikeSynchronousLoads) {
    auto task = mgr->LoadResAsync(Request("x", "tx", 7));
    // x needs y and z, and y needs z. That makes three tasks, as z is shared by its two askers.
    ASSERT_EQ(mgr->waitAsyncLoadTasks().size(), 3u);
    EXPECT_EQ(task->childTaskCount(), 2);
    const auto y = mgr->waitAsyncLoadTasks()[1];
    const auto z = mgr->waitAsyncLoadTasks()[2];
    EXPECT_EQ(y->assetBundleName(), "y.bundle");
    EXPECT_EQ(z->assetBundleName(), "z.bundle");
    EXPECT_EQ(z->loadInfoList().size(), 2u) << "z is asked for through y and through x";
    EXPECT_EQ(z->parentTaskCount(), 2);

    // Deterministic frames: a read started in one frame is done in the next.
    m_engine->Tick();  // frame 1: the walk starts z, the only task without children
    ASSERT_EQ(mgr->doingAsyncLoadTasks().size(), 1u);
    EXPECT_EQ(mgr->doingAsyncLoadTasks()[0], z);
    EXPECT_TRUE(mgr->GameAssetNames().empty());
    m_engine->Tick();  // frame 2: z opens, counted once per request; y and x lose that child
    EXPECT_EQ(mgr->GameAssetNames(), Names{"z.bundle"});
    EXPECT_EQ(Count("z.bundle"), 2);
    EXPECT_EQ(y->childTaskCount(), 0);
    EXPECT_EQ(task->childTaskCount(), 1);
    m_engine->Tick();  // frame 3: y starts
    ASSERT_EQ(mgr->doingAsyncLoadTasks().size(), 1u);
    EXPECT_EQ(mgr->doingAsyncLoadTasks()[0], y);
    m_engine->Tick();  // frame 4: y opens
    EXPECT_EQ(mgr->GameAssetNames(), (Names{"z.bundle", "y.bundle"}));
    m_engine->Tick();  // frame 5: x starts
    EXPECT_TRUE(calls.empty());
    m_engine->Tick();  // frame 6: x opens and calls back
    EXPECT_EQ(calls, Names{"tx:7"});
    EXPECT_EQ(liveAtCallback[0], (Names{"z.bundle", "y.bundle", "x.bundle"}));
    EXPECT_EQ(Count("x.bundle"), 1);
    EXPECT_EQ(Count("y.bundle"), 1);
    EXPECT_EQ(Count("z.bundle"), 2);
    EXPECT_TRUE(Idle());

    // One release balances it.
    mgr->UnloadAssetBundle("x");
    // The release takes x to 0 and passes on to what it needs: one count from y, and two from z,
    // through y and through x. All three then wait to close.
    EXPECT_EQ(mgr->DelGameAssetNames().size(), 3u);
}

TEST_F(AsyncLoadTest, OpenOrClosingBundlesCompleteAtTheNextUpdateWithoutReading) {
    (void)mgr->LoadAssetBundle("solo");
    (void)mgr->LoadAssetBundle("z");
    // Leaves z with a count of 0 but still open, waiting for a later update to close it.
    mgr->UnloadAssetBundle("z");
    ASSERT_TRUE(Waiting("z.bundle"));
    const auto opens = Bundle::FileOpenCount();
    (void)mgr->LoadResAsync(Request("solo", "s", 1));
    (void)mgr->LoadResAsync(Request("z", "tz", 2));
    EXPECT_TRUE(calls.empty()) << "never inside the call";
    m_engine->Tick();
    EXPECT_EQ(calls, (Names{"tz:2", "s:1"})) << "the walk runs from the last task to the first";
    // solo goes from 1 to 2. z goes from 0 to 1 and leaves the list of bundles to close.
    EXPECT_EQ(Count("solo.bundle"), 2);
    EXPECT_EQ(Count("z.bundle"), 1);
    EXPECT_FALSE(Waiting("z.bundle"));
    EXPECT_EQ(Bundle::FileOpenCount(), opens);
    // If z were still listed for closing, this further update would be the one to close it.
    m_engine->Tick();
    EXPECT_FALSE(mgr->FindGameAsset("z.bundle")->assetBundle->IsClosed());
}

TEST_F(AsyncLoadTest, TaskIdsRunToAMillionAndStartAgainAtOne) {
    // One below the highest id: the next task gets 1000000, and the one after it starts again at
    // 1.
    CResourceMgr::s_TaskIdGenerator = 999999;
    auto last = mgr->LoadResAsync(Request("solo"));
    auto next = mgr->LoadResAsync(Request("z"));
    EXPECT_EQ(last->asyncTaskId(), 1000000);
    EXPECT_EQ(next->asyncTaskId(), 1);
    EXPECT_EQ(CResourceMgr::s_TaskIdGenerator, 1);
    // Lets both loads finish, so that none is in flight when the fixture is torn down.
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
}

TEST_F(AsyncLoadTest, PlatformCodeThreeOpensOneFileAtATime) {
    // The code is a plain function pointer, which a lambda can become only as long as it captures
    // nothing.
    struct Case {
        int (*code)();
        std::size_t startedInFirstWalk;
    } cases[] = {{[] { return 2; }, 2}, {[] { return 3; }, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startedInFirstWalk);
        CResourceMgr::s_PlatformCode = c.code;
        calls.clear();
        (void)mgr->LoadResAsync(Request("solo", "s"));
        (void)mgr->LoadResAsync(Request("z", "tz"));
        m_engine->Tick();
        EXPECT_EQ(mgr->doingAsyncLoadTasks().size(), c.startedInFirstWalk);
        if (c.startedInFirstWalk == 1) {
            EXPECT_EQ(mgr->doingAsyncLoadTasks()[0]->assetBundleName(), "z.bundle") << "the last task first";
            // Nothing else starts while that one is in flight.
            std::size_t most = 0;
            // The condition also samples the number of running tasks, so `most` covers the whole
            // wait and not just its end.
            ASSERT_TRUE(TickUntil([&] {
                most = std::max(most, mgr->doingAsyncLoadTasks().size());
                return calls.size() == 2;
            }));
            EXPECT_EQ(most, 1u);
            EXPECT_EQ(calls, (Names{"tz:0", "s:0"}));
        }
        ASSERT_TRUE(TickUntil([&] { return calls.size() == 2 && Idle(); }));
        // Both bundles are released and closed before the next case; still open, they would
        // complete without a read and nothing would be seen to start.
        mgr->UnloadAssetBundle("solo");
        mgr->UnloadAssetBundle("z");
        m_engine->Tick();
    }
}

TEST_F(AsyncLoadTest, FailedBundlesAreLoggedAndNeverStrandTheirParents) {
    (void)mgr->LoadResAsync(Request("ghost", "g", 1));
    (void)mgr->LoadResAsync(Request("needsbroken", "n", 2));
    auto empty = Request("solo", "e", 3);
    // Clears the path after Request has filled it in, leaving a request with a name but nowhere to
    // read from.
    empty->assetBundlePath.clear();
    (void)mgr->LoadResAsync(empty);
    // Waits for the lists to empty and not for callbacks, as ghost and solo never get one. A count
    // of -1 below means that no record exists.
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    EXPECT_EQ(calls, Names{"n:2"}) << "the parent loads without its failed dependency";
    EXPECT_EQ(Count("needsbroken.bundle"), 1);
    EXPECT_EQ(Count("broken.bundle"), -1);
    EXPECT_EQ(Count("ghost.bundle"), -1);
    EXPECT_EQ(Count("solo.bundle"), -1) << "an empty path opens nothing";
    const auto errors = Lines(LogLevel::Error);
    for (const char* want : {"CResourceMgr Error : ghost.bundle non-existent", "CResourceMgr Error : broken.bundle non-existent",
                             "CResourceMgr Error : solo.bundle non-existent",
                             "CResourceMgr Error : needsbroken.bundle loads without its dependency broken.bundle"})
        EXPECT_NE(std::find(errors.begin(), errors.end(), want), errors.end()) << want;
    EXPECT_FALSE(mgr->isAsyncLoading());
    // Releasing the parent skips the dependency that never opened.
    mgr->UnloadAssetBundle("needsbroken");
    // broken has no record, so only the parent is listed for closing.
    EXPECT_EQ(mgr->DelGameAssetNames(), Names{"needsbroken.bundle"});
}

TEST_F(AsyncLoadTest, ASynchronousOpenTakesOverALoadInFlight) {
    const auto opens = Bundle::FileOpenCount();
    // With the readers paused the read cannot finish early, so the synchronous load below is sure
    // to meet it in flight.
    PauseBundleReaders(true);  // keeps the read queued, so this thread takes it over
    (void)mgr->LoadResAsync(Request("solo", "s", 1));
    m_engine->Tick();
    ASSERT_EQ(mgr->doingAsyncLoadTasks().size(), 1u);
    auto bundle = mgr->LoadAssetBundle("solo");
    // Comes before the ASSERT, which would otherwise return from the test with the readers still
    // paused.
    PauseBundleReaders(false);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(Count("solo.bundle"), 1);
    ASSERT_TRUE(TickUntil([&] { return calls.size() == 1; }));
    // The synchronous load counted once, and the request adds its own count when its task
    // completes.
    EXPECT_EQ(Count("solo.bundle"), 2);
    EXPECT_EQ(mgr->FindGameAsset("solo.bundle")->assetBundle, bundle) << "one record, one bundle";
    EXPECT_EQ(Bundle::FileOpenCount(), opens + 1) << "the file was read once";
}

TEST_F(AsyncLoadTest, AFailingCallbackDoesNotCostTheOthersTheirs) {
    // With one file at a time the order is fixed: z, the last task, goes first, and then solo
    // calls back its two requests in the order they were made.
    CResourceMgr::s_PlatformCode = [] { return 3; };
    auto bad = Request("solo", "bad", 1);
    bad->loadCompleted = [](const std::string&, const std::shared_ptr<Bundle>&, const std::any&) {
        throw std::runtime_error("script error");
    };
    (void)mgr->LoadResAsync(bad);
    (void)mgr->LoadResAsync(Request("solo", "good", 2));
    (void)mgr->LoadResAsync(Request("z", "next", 3));
    ASSERT_TRUE(TickUntil([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (Names{"next:3", "good:2"}));
    // The request whose callback threw is counted as well, so its caller still has one release to
    // make.
    EXPECT_EQ(Count("solo.bundle"), 2);
    EXPECT_FALSE(Lines(LogLevel::Exception).empty());
}

TEST_F(AsyncLoadTest, ACallbackThatReleasesTheBundleDoesNotStrandTheNextRequest) {
    auto first = Request("solo", "first", 1);
    first->loadCompleted = [this](const std::string&, const std::shared_ptr<Bundle>&, const std::any&) {
        mgr->UnloadAssetBundle("solo");  // count 1 -> 0: the record waits to close
        calls.push_back("first");
    };
    (void)mgr->LoadResAsync(first);
    (void)mgr->LoadResAsync(Request("solo", "second", 2));
    // The count goes 1, 0, 1: a request is counted just before its own callback and not together
    // with the others, so the second one finds the bundle waiting to close.
    ASSERT_TRUE(TickUntil([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (Names{"first", "second:2"}));
    EXPECT_EQ(Count("solo.bundle"), 1) << "the second request brought the record back";
    EXPECT_FALSE(Waiting("solo.bundle"));
    // Two more updates give the closing step its chance, in case the record was still listed.
    m_engine->Tick();
    m_engine->Tick();
    EXPECT_FALSE(mgr->FindGameAsset("solo.bundle")->assetBundle->IsClosed()) << "a counted bundle is never closed";
}

TEST_F(AsyncLoadTest, CallbacksMayQueueMoreLoads) {
    auto first = Request("solo", "s", 1);
    // The new request arrives while the manager is still completing a task, so its lists have to
    // stand a change from within a callback. A later Tick loads z.
    first->loadCompleted = [this](const std::string&, const std::shared_ptr<Bundle>&, const std::any&) {
        calls.push_back("first");
        (void)mgr->LoadResAsync(Request("z", "tz", 2));
    };
    (void)mgr->LoadResAsync(first);
    ASSERT_TRUE(TickUntil([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (Names{"first", "tz:2"}));
}

// Works on bare tasks with no manager or engine. The three share one CLoadInfo, as the links do
// not depend on it.
TEST(CAsyncLoadTask, LinksAreKeptOnceAndUndoneFromTheLastParent) {
    auto info = std::make_shared<CLoadInfo>();
    auto child = std::make_shared<CAsyncLoadTask>(1, info);
    auto p1 = std::make_shared<CAsyncLoadTask>(2, info);
    auto p2 = std::make_shared<CAsyncLoadTask>(3, info);
    // The Add and Remove calls return the number of links after the call, so adding the same
    // parent again still gives 1.
    EXPECT_EQ(child->AddParentTask(p1), 1);
    EXPECT_EQ(child->AddParentTask(p1), 1);
    EXPECT_EQ(child->AddParentTask(p2), 2);
    EXPECT_EQ(p1->AddChildTask(child), 1);
    EXPECT_EQ(p1->AddChildTask(child), 1);
    EXPECT_EQ(p2->AddChildTask(child), 1);
    EXPECT_EQ(p2->RemoveChildTask(p1.get()), 1) << "removing a task that is not a child changes nothing";
    // Undoes both sides of a link: the child forgets its parents, and each parent loses the child.
    // The manager relies on the second part, as a parent starts only when it has no children left.
    child->RemoveAllParentTask();
    EXPECT_EQ(child->parentTaskCount(), 0);
    EXPECT_EQ(p1->childTaskCount(), 0);
    EXPECT_EQ(p2->childTaskCount(), 0);
}

} // namespace
} // namespace tb
