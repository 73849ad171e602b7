/*
 * Checks that CMiniResLoader keeps its own cache and its own tally of references in step with the
 * manager's counts. The tests load through a local loader, then compare HeldReferences and
 * IsCached with what the fixture reads from the manager through Count and Waiting. When the last
 * reference is given back, a bundle becomes a waiting record, and a later Tick closes it. The
 * background tests drive frames with TickUntil, because an uncached result arrives only while the
 * engine ticks.
 */
#include "ResourceFixture.h"

#include "src/resources/CMiniResLoader.h"

namespace tb {
namespace {

using test::ResourceTest;

TEST_F(ResourceTest, MiniLoaderClearReleasesEveryReferenceItTook) {
    CMiniResLoader loader;
    // Three different assets of one bundle are three cache misses, and each miss takes its own
    // reference, so one bundle ends at 3.
    for (const char* res : {"a", "b", "c"}) ASSERT_TRUE(loader.LoadResSync<TextAsset>("ui/main", res));
    EXPECT_EQ(Count("ui/main.bundle"), 3);
    EXPECT_EQ(loader.HeldReferences("ui/main"), 3);
    loader.Clear();
    EXPECT_TRUE(Waiting("ui/main.bundle"));
    EXPECT_EQ(loader.HeldReferences("ui/main"), 0);
    EXPECT_FALSE(loader.IsCached("ui/main", "a"));
}

TEST_F(ResourceTest, MiniLoaderUnloadResReleasesOneAtATime) {
    CMiniResLoader loader;
    for (const char* res : {"a", "b", "c"}) (void)loader.LoadResSync("ui/main", res);
    loader.UnloadRes("ui/main", "a");
    EXPECT_EQ(Count("ui/main.bundle"), 2);
    EXPECT_FALSE(loader.IsCached("ui/main", "a"));
    EXPECT_TRUE(loader.IsCached("ui/main", "b"));
    loader.UnloadRes("ui/main", "b");
    loader.UnloadRes("ui/main", "c");
    EXPECT_TRUE(Waiting("ui/main.bundle"));
    EXPECT_EQ(loader.HeldReferences("ui/main"), 0);
    EXPECT_FALSE(loader.IsCached("ui/main", "c"));
    loader.UnloadRes("ui/main", "c");  // holds nothing: nothing happens
    loader.UnloadRes("other", "x");
    // Releasing an unknown bundle must not create a record either, so the live list stays empty.
    EXPECT_TRUE(mgr->GameAssetNames().empty());
}

TEST_F(ResourceTest, MiniLoaderCachesByExactNamesAndKinds) {
    CMiniResLoader loader;
    auto first = loader.LoadResSync<Sprite>("ui/main", "btn");
    ASSERT_TRUE(first);
    EXPECT_EQ(loader.LoadResSync<Sprite>("ui/main", "btn"), first) << "the same object, without a new reference";
    EXPECT_EQ(Count("ui/main.bundle"), 1);
    EXPECT_FALSE(loader.LoadResSync<AudioClip>("ui/main", "btn")) << "a cached asset asked for as another kind";
    EXPECT_EQ(loader.LoadResSync("ui/main", "btn"), first) << "any kind matches";

    // "ui" and "UI" are two cache entries that reach one bundle.
    (void)loader.LoadResSync("ui", "x");
    (void)loader.LoadResSync("UI", "x");
    // Both spellings normalise to ui.bundle, so the manager counts 1 + 1 = 2, while the loader's
    // own tally stays separate for each spelling.
    EXPECT_EQ(Count("ui.bundle"), 2);
    EXPECT_EQ(loader.HeldReferences("ui"), 1);
    EXPECT_EQ(loader.HeldReferences("UI"), 1);

    // Missing assets are cached as null and counted like the rest.
    EXPECT_FALSE(loader.LoadResSync("ui/main", "missing"));
    EXPECT_TRUE(loader.IsCached("ui/main", "missing"));
    // One for btn and one for missing: the refused AudioClip request and the repeated btn loads
    // were answered from the cache and added nothing.
    EXPECT_EQ(loader.HeldReferences("ui/main"), 2);
    // The loader answers an empty bundle name with null, where the manager itself raises
    // ResourceError.
    EXPECT_FALSE(loader.LoadResSync("", "btn"));

    // The live list only empties if Clear gives back the references of both spellings and of the
    // asset that was not found.
    loader.Clear();
    EXPECT_TRUE(mgr->GameAssetNames().empty());
    EXPECT_TRUE(first->IsDestroyed() == false) << "closing waits for the next update";
    m_engine->Tick();
    EXPECT_TRUE(first->IsDestroyed());
}

TEST_F(ResourceTest, MiniLoaderKeepsItsCountWhenALoadRaises) {
    CMiniResLoader loader;
    // The manager counts the bundle before the load raises, so the loader has to record that
    // reference as well. Otherwise Clear would release too few and ghost.bundle would stay live.
    EXPECT_THROW((void)loader.LoadResSync("ghost", "a"), ResourceError);
    EXPECT_THROW((void)loader.LoadResSync("ghost", "b"), ResourceError);
    EXPECT_EQ(Count("ghost.bundle"), 2);
    EXPECT_EQ(loader.HeldReferences("ghost"), 2);
    loader.Clear();
    EXPECT_TRUE(Waiting("ghost.bundle"));
}

} // namespace
} // namespace tb

namespace tb {
namespace {

TEST_F(ResourceTest, MiniLoaderLoadsInTheBackgroundAndCountsLikeASyncLoad) {
    CMiniResLoader loader;
    std::vector<std::shared_ptr<Asset>> got;
    int calls = 0;
    // Results are stored in order of arrival, so the checks on got[0] and got[1] also require the
    // callbacks to come in the order of the requests.
    auto keep = [&](const std::shared_ptr<Asset>& a) { got.push_back(a), ++calls; };
    loader.LoadResAsync("ui/main", "btn", keep, AssetKind::Sprite);
    loader.LoadResAsync("ui/main", "missing", keep);
    EXPECT_EQ(calls, 0) << "nothing arrives in the frame that asked";
    ASSERT_TRUE(TickUntil([&] { return calls == 2; }));
    ASSERT_TRUE(got[0]);
    EXPECT_EQ(got[0]->Kind(), AssetKind::Sprite);
    EXPECT_FALSE(got[1]);
    EXPECT_EQ(loader.HeldReferences("ui/main"), 2);
    EXPECT_EQ(Count("ui/main.bundle"), 2);
    // A cached asset comes back at once, with no new reference.
    loader.LoadResAsync("ui/main", "btn", keep);
    // No Tick lies between the request and this check, so the callback for a cached asset runs
    // inside LoadResAsync itself.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(got[2], got[0]);
    EXPECT_EQ(Count("ui/main.bundle"), 2);
    loader.Clear();
    EXPECT_TRUE(Waiting("ui/main.bundle"));
}

TEST_F(ResourceTest, MiniLoaderGoneBeforeTheLoadGivesItsReferenceBack) {
    bool called = false;
    {
        // The loader is destroyed before any frame has run, while its request is still pending in
        // the manager.
        CMiniResLoader loader;
        loader.LoadResAsync("ui/main", "btn", [&](const std::shared_ptr<Asset>&) { called = true; });
    }
    // The wait stops as soon as the bundle is recorded, live or waiting. If the reference were
    // given back only some frames later, the wait would stop on a live record and the Waiting
    // check below would fail.
    ASSERT_TRUE(TickUntil([&] { return !mgr->GameAssetNames().empty() || Waiting("ui/main.bundle"); }));
    EXPECT_FALSE(called);
    EXPECT_TRUE(Waiting("ui/main.bundle"));
}

} // namespace
} // namespace tb
