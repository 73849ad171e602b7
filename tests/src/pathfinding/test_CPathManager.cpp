/*
 * Drives CPathManager frame by frame: requests enter through FindPath, searches run on JobSystem
 * workers, and results come back through callbacks made inside Update. The fixture gathers results
 * in order of arrival, so tests can compare order, cells and the running and waiting counts. A
 * test that expects certain results from one Update first waits for the running searches;
 * otherwise the outcome would depend on timing. The last test builds its own manager to check
 * destruction with work still pending.
 */
#include "src/pathfinding/CPathManager.h"

#include "GridFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace tb {
namespace {

using test::CellsOf;
using test::DrawCells;
using test::Key;
using Cells = std::vector<std::pair<int, int>>;

class PathManagerTest : public ::testing::Test {
protected:
    // Two workers, as on the smallest machine the tests run on.
    JobSystem jobs{2};
    // Declared after jobs so that it is destroyed first: the manager still needs its workers while
    // it waits for running searches.
    CPathManager mgr{jobs};

    struct Delivery {
        int id;
        Cells cells;
    };
    std::vector<Delivery> delivered;

    // The id tells requests with equal paths apart. The callback keeps a pointer to the fixture,
    // which outlives every request made through mgr.
    CPathManager::Callback Record(int id) {
        return [this, id](std::vector<PathResultItem> path) { delivered.push_back({id, CellsOf(path)}); };
    }
    // Only polls and never calls Update, so finished results stay undelivered. There is no time
    // limit: a search that never ends hangs the test here.
    void WaitForRunningJobs() {
        while (!mgr.RunningJobsCompleted()) std::this_thread::yield();
    }
    // Steps frames until `count` results have come. Between frames it waits for the
    // running searches, so the number of frames does not depend on the machine's speed.
    void UpdateUntil(std::size_t count) {
        // The cap turns a lost result into a failed count below instead of an endless loop.
        for (int frame = 0; frame < 100 && delivered.size() < count; ++frame) {
            mgr.Update();
            if (delivered.size() < count) WaitForRunningJobs();
        }
        // A failed ASSERT leaves only this helper, and the test body runs on. Too many results
        // fail as well as too few.
        ASSERT_EQ(delivered.size(), count);
    }
    void SetUp() override {
        mgr.Init();
        // A ring of walkable cells around walls at (1,1) and (2,1). Type 0 becomes walkable for
        // the whole manager, so later maps can be added without a type list.
        mgr.AddMapData(1, DrawCells({"....", ".##.", "...."}), std::vector<std::int32_t>{0});
    }
};

TEST_F(PathManagerTest, DeliversOnTheMainThreadInUpdate) {
    const auto main = std::this_thread::get_id();
    std::thread::id calledOn;
    mgr.FindPath(1, Key(0, 1), Key(3, 1), [&](std::vector<PathResultItem> path) {
        calledOn = std::this_thread::get_id();
        delivered.push_back({0, CellsOf(path)});
    });
    // Holds even if a worker has already finished, because a job counts as running until its
    // result is delivered.
    EXPECT_EQ(mgr.RunningCount(), 1u);
    WaitForRunningJobs();
    EXPECT_TRUE(delivered.empty());  // nothing arrives outside Update
    mgr.Update();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(calledOn, main);
    EXPECT_EQ(delivered[0].cells.front(), (std::pair{3, 1}));
    EXPECT_EQ(delivered[0].cells.back(), (std::pair{0, 1}));
    // The walls force a detour, and diagonals past them are barred, so (3,1) goes straight to
    // (3,0). The route through z = 2 is equally long; this pins which of the two is chosen.
    EXPECT_EQ(delivered[0].cells, (Cells{{3, 1}, {3, 0}, {2, 0}, {1, 0}, {0, 0}, {0, 1}}));
    EXPECT_EQ(mgr.RunningCount(), 0u);
}

TEST_F(PathManagerTest, EleventhRequestWaitsAndStartsAfterADelivery) {
    // Ten searches may run at once, so the request with id 10 has to queue.
    for (int i = 0; i < 11; ++i) mgr.FindPath(1, Key(0, 0), Key(3, 2), Record(i));
    EXPECT_EQ(mgr.RunningCount(), 10u);
    EXPECT_EQ(mgr.WaitingCount(), 1u);
    WaitForRunningJobs();
    mgr.Update();
    // Jobs finished in the same frame come newest first; the waiting one starts in that Update.
    ASSERT_EQ(delivered.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(delivered[static_cast<std::size_t>(i)].id, 9 - i);
    EXPECT_EQ(mgr.RunningCount(), 1u);
    EXPECT_EQ(mgr.WaitingCount(), 0u);
    UpdateUntil(11);
    EXPECT_EQ(delivered.back().id, 10);
    EXPECT_EQ(delivered.back().cells, delivered.front().cells);
}

TEST_F(PathManagerTest, RecycleDeliversRunningAndDropsWaiting) {
    for (int i = 0; i < 12; ++i) mgr.FindPath(1, Key(0, 0), Key(3, 2), Record(i));
    // Nothing waits for the workers beforehand, yet all ten results are expected on return: the
    // call itself must see the running searches through.
    mgr.RecycleJobItems(false);
    ASSERT_EQ(delivered.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(delivered[static_cast<std::size_t>(i)].id, 9 - i);
    EXPECT_EQ(mgr.RunningCount(), 0u);
    EXPECT_EQ(mgr.WaitingCount(), 0u);
    mgr.Update();
    EXPECT_EQ(delivered.size(), 10u);  // the dropped two never come

    for (int i = 0; i < 12; ++i) mgr.FindPath(1, Key(0, 0), Key(3, 2), Record(100 + i));
    // With true the running results are dropped too, so the count stays at the ten from the first
    // half.
    mgr.RecycleJobItems(true);
    mgr.Update();
    EXPECT_EQ(delivered.size(), 10u);
    EXPECT_EQ(mgr.RunningCount() + mgr.WaitingCount(), 0u);
}

TEST_F(PathManagerTest, FirstMapOfANumberStays) {
    // This one-row map has no cell (3,2). A path that ends there shows that the second call did
    // not replace the ring.
    mgr.AddMapData(1, DrawCells({"...................."}));
    mgr.FindPath(1, Key(0, 0), Key(3, 2), Record(0));
    UpdateUntil(1);
    EXPECT_EQ(delivered[0].cells.back(), (std::pair{0, 0}));
    EXPECT_EQ(delivered[0].cells.front(), (std::pair{3, 2}));
}

TEST_F(PathManagerTest, IgnoreListReachesAnUnwalkableEndForThatRequestOnly) {
    mgr.AddMapData(2, DrawCells({"...7"}));
    mgr.FindPath(2, Key(0, 0), Key(3, 0), Record(0), std::vector<std::int32_t>{7});
    mgr.FindPath(2, Key(0, 0), Key(3, 0), Record(1));
    UpdateUntil(2);
    for (const Delivery& d : delivered) {
        // Results are matched by id, not by position, as arrival order is not the point here.
        // Without the ignore list the end is unreachable and the result is the end cell alone.
        EXPECT_EQ(d.cells, d.id == 0 ? (Cells{{3, 0}, {2, 0}, {1, 0}, {0, 0}}) : (Cells{{3, 0}})) << d.id;
    }
    EXPECT_FALSE(mgr.PathTypes().contains(7));
}

TEST_F(PathManagerTest, WaitingRequestsTakeTheGridFormatInForceWhenTheyStart) {
    mgr.AddMapData(3, DrawCells({"...."}, 1, 2));  // two-part keys
    // These fill all ten running slots, so the next request is still waiting when the key format
    // changes.
    for (int i = 0; i < 10; ++i) mgr.FindPath(1, Key(0, 0), Key(3, 0), Record(i));
    mgr.FindPath(3, Key(0, 0, 2), Key(3, 0, 2), Record(10));
    mgr.SetSizeAndStep(1, 2);
    UpdateUntil(11);
    for (const Delivery& d : delivered) {
        // The running ten kept three-part keys; the waiting one searched with two-part keys.
        EXPECT_EQ(d.cells, (Cells{{3, 0}, {2, 0}, {1, 0}, {0, 0}})) << d.id;
    }
    EXPECT_EQ(mgr.KeyStep(), 2);
}

TEST_F(PathManagerTest, BadRequestsAreErrorsAndScheduleNothing) {
    EXPECT_THROW(mgr.FindPath(42, Key(0, 0), Key(1, 0), Record(0)), std::invalid_argument);
    // 62 bytes is one more than a PathKey can hold.
    EXPECT_THROW(mgr.FindPath(1, std::string(62, 'k'), Key(1, 0), Record(0)), std::invalid_argument);
    for (int i = 0; i < 10; ++i) mgr.FindPath(1, Key(0, 0), Key(1, 0), Record(i));
    // All slots are taken now, so an unknown map must be refused at once instead of being queued
    // and failing later.
    EXPECT_THROW(mgr.FindPath(42, Key(0, 0), Key(1, 0), Record(0)), std::invalid_argument);
    EXPECT_EQ(mgr.WaitingCount(), 0u);
    EXPECT_THROW(mgr.SetSizeAndStep(0, 3), std::invalid_argument);
    EXPECT_THROW(mgr.SetSizeAndStep(std::numeric_limits<float>::quiet_NaN(), 3), std::invalid_argument);
    EXPECT_EQ(mgr.GridSize(), 1.0f);
    auto bad = DrawCells({"..."});
    // The bad cell comes last, after two good ones. Neither the map nor type 9 may remain, so the
    // check has to precede any change.
    bad[2].pointX = std::numeric_limits<float>::infinity();
    EXPECT_THROW(mgr.AddMapData(5, bad, std::vector<std::int32_t>{9}), std::invalid_argument);
    EXPECT_FALSE(mgr.HasMap(5));
    EXPECT_FALSE(mgr.PathTypes().contains(9));
    UpdateUntil(10);
}

TEST_F(PathManagerTest, CallbacksMayAskAgainOrClearDuringUpdate) {
    int chained = 0;
    // A named std::function lets the callback pass itself on. It asks again after deliveries 1 and
    // 2 and stops at 3.
    std::function<void(std::vector<PathResultItem>)> again = [&](std::vector<PathResultItem>) {
        if (++chained < 3) mgr.FindPath(1, Key(0, 0), Key(3, 2), again);
    };
    mgr.FindPath(1, Key(0, 0), Key(3, 2), again);
    for (int frame = 0; frame < 10 && chained < 3; ++frame) {
        WaitForRunningJobs();
        mgr.Update();
    }
    EXPECT_EQ(chained, 3);

    // A callback that steps the manager again: every result still comes exactly once.
    std::vector<int> counts(6, 0);
    // Newest come first, so request 5 is delivered first and calls Update while the other five
    // results are still pending. Both the inner and the outer call must cope with the list
    // changing under them.
    for (int i = 0; i < 6; ++i) mgr.FindPath(1, Key(0, 0), Key(3, 2), [&, i](std::vector<PathResultItem>) {
        if (++counts[static_cast<std::size_t>(i)] == 1 && i == 5) mgr.Update();
    });
    WaitForRunningJobs();
    mgr.Update();
    EXPECT_EQ(counts, std::vector<int>(6, 1));

    // The count goes from 3 to 4: the first callback clears the manager, and the four results
    // still due must not follow.
    for (int i = 0; i < 5; ++i) mgr.FindPath(1, Key(0, 0), Key(3, 2), [&](std::vector<PathResultItem>) {
        ++chained;
        mgr.Clear();
    });
    WaitForRunningJobs();
    mgr.Update();
    EXPECT_EQ(chained, 4);  // the first delivery cleared the rest
    EXPECT_FALSE(mgr.HasMap(1));
    EXPECT_TRUE(mgr.PathTypes().empty());

    // A cleared manager takes new maps.
    mgr.AddMapData(1, DrawCells({".."}), std::vector<std::int32_t>{0});
    mgr.FindPath(1, Key(0, 0), Key(1, 0), Record(0));
    UpdateUntil(1);
    EXPECT_EQ(delivered[0].cells, (Cells{{1, 0}, {0, 0}}));
}

TEST(PathManager, DestroyedWithRunningJobsWaitsForThem) {
    JobSystem jobs(2);
    int calls = 0;
    {
        CPathManager mgr(jobs);
        std::vector<LuaPathItem> cells = DrawCells(std::vector<std::string>(64, std::string(64, '.')));
        mgr.AddMapData(0, cells, std::vector<std::int32_t>{0});
        // Ten searches start and five wait. The large open grid makes it likely that some still
        // run when the block ends and the manager is destroyed; no callback may run then.
        for (int i = 0; i < 15; ++i) mgr.FindPath(0, Key(0, 0), Key(63, 63), [&](auto) { ++calls; });
    }
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace tb
