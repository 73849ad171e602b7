/*
 * Checks the default pool, a singleton for each record type that caches recycled records up to a
 * maximum and makes new ones when the cache is empty. Recycle runs OnRecycle and then keeps or
 * refuses the record, and Allocate hands out the record cached last. The tests start from a
 * disposed and rebuilt instance, because cached records and limits would otherwise pass from one
 * test to the next.
 */
#include "src/pools/CPool.h"

#include "tests/src/pools/LogCapture.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

// Counts its OnRecycle calls, which tells a repeat, refused before the call, from a full cache,
// refused after it.
struct Record : IPoolable {
    int recycled = 0;
    void OnRecycle() override { ++recycled; }
};

using Pool = CDefaultPool<Record>;

class DefaultPoolTest : public ::testing::Test {
protected:
    static Pool& FreshPool() {
        CSingletonProperty<Pool>::Dispose();
        return *Pool::Instance();
    }
    // InitCases disposes the instance again and so works through its own references, not this one.
    Pool& pool = FreshPool();
    test::LogCapture log;
};

TEST_F(DefaultPoolTest, OneInstancePerTypeWithTheDefaultMaximum) {
    EXPECT_EQ(Pool::Instance(), &pool);
    EXPECT_EQ(pool.maxCount(), 5);
    EXPECT_EQ(pool.count(), 0);
}

TEST_F(DefaultPoolTest, AFullCacheRefusesTheSixthRecordAfterOnRecycle) {
    std::vector<std::shared_ptr<Record>> records;
    for (int i = 0; i < 6; ++i) records.push_back(pool.Allocate());
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(pool.Recycle(records[i]));
    EXPECT_FALSE(pool.Recycle(records[5]));
    EXPECT_EQ(pool.count(), 5);
    // A full cache is a normal outcome: OnRecycle has run, the flag stays clear and nothing is
    // logged.
    EXPECT_EQ(records[5]->recycled, 1);
    EXPECT_FALSE(records[5]->isRecycle());
    EXPECT_TRUE(records[0]->isRecycle());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(DefaultPoolTest, RepeatAndNullRecyclesAreRefusedWithOneErrorEach) {
    auto r = pool.Allocate();
    EXPECT_TRUE(pool.Recycle(r));
    EXPECT_FALSE(pool.Recycle(r));
    EXPECT_FALSE(pool.Recycle(nullptr));
    EXPECT_EQ(r->recycled, 1);
    EXPECT_EQ(pool.count(), 1);
    EXPECT_EQ(log.Count("recycle obj is null or repeat recycle", LogLevel::Error), 2);
}

TEST_F(DefaultPoolTest, AllocateReusesTheLastCachedRecordAndClearsItsFlag) {
    auto a = pool.Allocate();
    auto b = pool.Allocate();
    EXPECT_FALSE(a->isRecycle());  // freshly made
    pool.Recycle(a);
    pool.Recycle(b);
    auto again = pool.Allocate();
    EXPECT_EQ(again, b);
    EXPECT_FALSE(again->isRecycle());
    EXPECT_EQ(pool.count(), 1);
}

TEST_F(DefaultPoolTest, InitCases) {
    // The number made in advance is the smaller of the two arguments: {3, 10} caches 3 and {10, 4}
    // caches 4. A maximum of 0 caches none in advance.
    struct Case {
        int maxCount, initCount, cached, maximum;
    } cases[] = {{5, 0, 0, 5}, {3, 10, 3, 3}, {0, 10, 0, 0}, {10, 4, 4, 10}};
    for (const auto& c : cases) {
        CSingletonProperty<Pool>::Dispose();
        Pool& p = *Pool::Instance();
        p.Init(c.maxCount, c.initCount);
        EXPECT_EQ(p.count(), c.cached) << c.maxCount << "," << c.initCount;
        EXPECT_EQ(p.maxCount(), c.maximum);
    }
    // Init(0, ...) removes the limit.
    CSingletonProperty<Pool>::Dispose();
    Pool& unlimited = *Pool::Instance();
    unlimited.Init(0, 10);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(unlimited.Recycle(std::make_shared<Record>()));
    EXPECT_EQ(unlimited.count(), 20);
}

TEST_F(DefaultPoolTest, LoweringTheMaximumTrimsTheCacheAndClearEmptiesIt) {
    pool.Init(10, 10);
    EXPECT_EQ(pool.count(), 10);
    pool.SetMaxCount(4);
    EXPECT_EQ(pool.count(), 4);
    EXPECT_EQ(pool.maxCount(), 4);
    pool.SetMaxCount(8);  // raising keeps what is cached
    EXPECT_EQ(pool.count(), 4);
    // Here 0 trims the cache to nothing.
    pool.SetMaxCount(0);
    EXPECT_EQ(pool.count(), 0);
    pool.Init(5, 5);
    pool.Clear();
    EXPECT_EQ(pool.count(), 0);
    EXPECT_NE(pool.Allocate(), nullptr);  // the factory still makes records
}

} // namespace
} // namespace tb
