/*
 * Checks the manager that keeps inactive copies of a template node under a shared "Pools" node,
 * with one child for each pool name. Allocate hands out a cached copy or clones the template, and
 * Recycle puts a node back, inactive, under its pool's root. Dropped nodes are destroyed only at
 * the end of a frame, so the tests Tick before they check that one has gone. They keep such nodes
 * in a Handle, which then reads as null.
 */
#include "src/pools/CUnityObjectPool.h"

#include "engine/loop/Engine.h"
#include "tests/src/pools/LogCapture.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

class UnityObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The singleton outlives the engine of the test that filled it, so the old one goes before
        // this test makes its nodes.
        CSingletonProperty<CUnityObjectPoolMgr>::Dispose();
        templ = Node::Create("effect");
        Node::Create("spark", templ);
        mgr = CUnityObjectPoolMgr::Instance();
    }
    Engine engine{EngineOptions{.fixedFrameTime = 0.02}};
    Node* templ = nullptr;
    CUnityObjectPoolMgr* mgr = nullptr;
    test::LogCapture log;
};

TEST_F(UnityObjectPoolTest, PreMadeCopiesWaitInactiveUnderThePoolsRoot) {
    auto pool = mgr->CreateUnityObjectPool(templ, "fx", 10, 3);
    ASSERT_NE(pool, nullptr);
    Node* pools = Node::FindByName("Pools");
    ASSERT_NE(pools, nullptr);
    EXPECT_TRUE(pools->survivesSceneLoad());
    Node* root = pools->Find("fx");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(root->GetChild(i)->activeSelf());
        EXPECT_NE(root->GetChild(i)->Find("spark"), nullptr);  // a full copy
    }
    EXPECT_EQ(pool->count(), 3);
    EXPECT_EQ(pool->poolName(), "fx");

    // A maximum of 0 caps the three requested copies at none, but the pool and its root are still
    // made.
    auto none = mgr->CreateUnityObjectPool(templ, "none", 0, 3);
    EXPECT_EQ(none->count(), 0);
    EXPECT_EQ(pools->Find("none")->childCount(), 0);
}

TEST_F(UnityObjectPoolTest, AllocateDetachesCachedObjectsOrMakesFreshCopies) {
    mgr->CreateUnityObjectPool(templ, "fx", 5, 1);
    Handle<Node> cached = mgr->Allocate("fx");
    ASSERT_NE(cached.get(), nullptr);
    EXPECT_EQ(cached->parent(), nullptr);
    EXPECT_FALSE(cached->activeSelf());  // the caller shows it
    // The single cached copy is already out, so this one is cloned and arrives active. It can be
    // recycled like a cached one.
    Handle<Node> fresh = mgr->Allocate("fx");
    ASSERT_NE(fresh.get(), nullptr);
    EXPECT_EQ(fresh->parent(), nullptr);
    EXPECT_TRUE(fresh->activeSelf());
    EXPECT_NE(fresh.get(), templ);
    EXPECT_TRUE(mgr->Recycle("fx", fresh));
    EXPECT_FALSE(fresh->activeSelf());
    EXPECT_EQ(fresh->parent(), mgr->GetPool("fx")->poolRoot());
}

TEST_F(UnityObjectPoolTest, RepeatRecycleFullCacheAndUnknownPools) {
    // The maximum limits the cache and not the number handed out, so three objects can be out of a
    // pool of 2.
    auto pool = mgr->CreateUnityObjectPool(templ, "fx", 2, 0);
    Handle<Node> a = mgr->Allocate("fx");
    Handle<Node> b = mgr->Allocate("fx");
    Handle<Node> c = mgr->Allocate("fx");
    EXPECT_TRUE(pool->Recycle(a));
    EXPECT_FALSE(pool->Recycle(a));
    EXPECT_EQ(log.Count("recycle obj is null or repeat recycle", LogLevel::Error), 1);
    EXPECT_EQ(pool->count(), 1);
    EXPECT_FALSE(pool->Recycle(nullptr));
    EXPECT_TRUE(pool->Recycle(b));
    EXPECT_FALSE(pool->Recycle(c));  // full: destroyed at the end of the frame
    engine.Tick();
    EXPECT_EQ(c.get(), nullptr);

    // A name already in use returns the existing pool and ignores the new template and sizes, so
    // the maximum below is still 2.
    EXPECT_EQ(mgr->CreateUnityObjectPool(Node::Create("other"), "fx", 9, 9), pool);
    EXPECT_EQ(log.Count("repeat create pool -> fx", LogLevel::Warning), 1);
    EXPECT_EQ(pool->maxCount(), 2);

    Handle<Node> stray = Node::Create("stray");
    // An unknown pool refuses the node but leaves it alive. Recycle and Allocate together log one
    // error.
    EXPECT_FALSE(mgr->Recycle("nope", stray));
    EXPECT_NE(stray.get(), nullptr);
    EXPECT_EQ(mgr->Allocate("nope").get(), nullptr);
    EXPECT_EQ(log.Count("the pool is null -> nope", LogLevel::Error), 1);
}

TEST_F(UnityObjectPoolTest, LoweringTheMaximumDestroysTheSurplus) {
    auto pool = mgr->CreateUnityObjectPool(templ, "fx", 10, 10);
    EXPECT_EQ(pool->count(), 10);
    pool->SetMaxCount(4);
    // The count drops at once, while the six surplus nodes stay under the root until the Tick.
    EXPECT_EQ(pool->count(), 4);
    engine.Tick();
    EXPECT_EQ(pool->poolRoot()->childCount(), 4);
    // The dropped ids are forgotten: the survivors still cycle normally.
    for (int i = 0; i < 4; ++i) EXPECT_NE(pool->Allocate().get(), nullptr);
    EXPECT_EQ(pool->count(), 0);
}

TEST_F(UnityObjectPoolTest, ClearDestroysTheCacheAndRootButNotObjectsHandedOut) {
    mgr->CreateUnityObjectPool(templ, "fx", 5, 3);
    Handle<Node> out = mgr->Allocate("fx");
    Handle<Node> root = mgr->GetPool("fx")->poolRoot();
    mgr->ClearUnityObjectPool("fx");
    EXPECT_FALSE(mgr->CheckIsExistPool("fx"));
    engine.Tick();
    EXPECT_EQ(root.get(), nullptr);
    EXPECT_NE(out.get(), nullptr);
    EXPECT_NE(Node::FindByName("effect"), nullptr);  // the template is not destroyed
    EXPECT_EQ(mgr->Allocate("fx").get(), nullptr);
    EXPECT_EQ(log.Count("the pool is null -> fx", LogLevel::Error), 1);
    // Clearing a name that no longer exists does nothing.
    mgr->ClearUnityObjectPool("fx");  // nothing
}

TEST_F(UnityObjectPoolTest, ACachedObjectDestroyedElsewhereIsNeverHandedOut) {
    auto pool = mgr->CreateUnityObjectPool(templ, "fx", 5, 1);
    // Destroys the cached copy without telling the pool, whose cache still lists it. Allocate has
    // to pass over the dead entry; the active flag shows the result is a new clone, as a cached
    // copy would be inactive.
    Node::Destroy(pool->poolRoot()->GetChild(0));
    engine.Tick();
    Handle<Node> got = pool->Allocate();
    ASSERT_NE(got.get(), nullptr);
    EXPECT_TRUE(got->activeSelf());  // a fresh copy
}

} // namespace
} // namespace tb
