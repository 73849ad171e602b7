/*
 * Pins down how the resource manager counts bundles: a load takes references along the dependency
 * paths, a release gives them back, and a record at zero waits until a frame update closes its
 * bundle. Further tests cover bundles that do not open, manifests that are missing, unreadable or
 * cyclic, and the loose images and built-in texts that are not counted at all. The tests act
 * through mgr and read the outcome from Count, Waiting and the captured log. Count gives -1 for a
 * waiting record just as for an unknown one, so Waiting tells the two apart.
 */
#include "ResourceFixture.h"

#include "engine/bundle/BundleManifest.h"
#include "engine/platform/AtomicFile.h"
#include "src/core/CAppConst.h"

namespace tb {
namespace {

using test::ResourceTest;
using Names = std::vector<std::string>;

// Init has already run in SetUp, after the standard bundles were packed, so the manifest is there
// without a call.
TEST_F(ResourceTest, InitReadsTheManifestFromTheAssetRoot) {
    ASSERT_TRUE(mgr->abManifest());
    EXPECT_EQ(mgr->abManifest()->GetAllDependencies("x.bundle"), (Names{"y.bundle", "z.bundle"}));
    EXPECT_TRUE(mgr->GameAssetNames().empty()) << "the manifest bundle is not recorded";
    EXPECT_TRUE(Lines(LogLevel::Error).empty());
}

TEST_F(ResourceTest, LoadCountsAlongEveryDependencyPathAndReleaseUndoesIt) {
    // Loading x first loads y, which takes z (z = 1, y = 1), then takes z again for x itself (z =
    // 2), and x comes last with 1.
    auto bundle = mgr->LoadAssetBundle("X");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(Count("x.bundle"), 1);
    EXPECT_EQ(Count("y.bundle"), 1);
    EXPECT_EQ(Count("z.bundle"), 2) << "z is reached through x and through y";
    EXPECT_EQ(mgr->GameAssetNames(), (Names{"z.bundle", "y.bundle", "x.bundle"})) << "dependencies open first";

    auto tz = mgr->LoadResSync<TextAsset>("z", "tz");
    EXPECT_EQ(Count("z.bundle"), 3);
    // z goes from 3 to 2 here. Releasing x then walks the same paths as its load, once through y
    // and once directly, which brings z to 0.
    mgr->UnloadAssetBundle("z");
    mgr->UnloadAssetBundle("x");
    for (const char* n : {"x.bundle", "y.bundle", "z.bundle"}) {
        EXPECT_EQ(Count(n), -1) << n;
        EXPECT_TRUE(Waiting(n)) << n;
    }
    EXPECT_FALSE(bundle->IsClosed()) << "closing waits for the next per-frame update";
    m_engine->Tick();
    EXPECT_TRUE(bundle->IsClosed());
    EXPECT_TRUE(tz->IsDestroyed()) << "assets still held read as destroyed";
    // The update empties the waiting list when it starts the pass, while isDeleting stays true
    // until the following frame.
    EXPECT_TRUE(mgr->DelGameAssetNames().empty());
    EXPECT_TRUE(mgr->isDeleting());
    m_engine->Tick();
    EXPECT_FALSE(mgr->isDeleting()) << "a pass ends one frame after it started";
}

TEST_F(ResourceTest, ReleaseAndReloadInOneFrameDoesNotReopen) {
    auto first = mgr->LoadAssetBundle("solo");
    const auto opens = Bundle::FileOpenCount();
    mgr->UnloadAssetBundle("solo");
    EXPECT_TRUE(Waiting("solo.bundle"));
    // The other spelling normalises to the same record, which moves from waiting back to live with
    // a count of 1 and keeps its open handle.
    auto again = mgr->LoadAssetBundle("SOLO");
    EXPECT_EQ(again, first);
    EXPECT_EQ(Count("solo.bundle"), 1);
    EXPECT_FALSE(Waiting("solo.bundle"));
    // Several frames give an unload pass time to run, so a revived record that was still queued
    // for closing would show up here.
    for (int i = 0; i < 3; ++i) m_engine->Tick();
    EXPECT_FALSE(first->IsClosed());
    EXPECT_EQ(Bundle::FileOpenCount(), opens);

    // Two loads and one release keep it open.
    (void)mgr->LoadAssetBundle("solo");
    mgr->UnloadAssetBundle("solo");
    m_engine->Tick();
    EXPECT_EQ(Count("solo.bundle"), 1);
    EXPECT_FALSE(first->IsClosed());
}

TEST_F(ResourceTest, ReleasingNothingDoesNothing) {
    (void)mgr->LoadAssetBundle("y");
    ClearLog();
    mgr->UnloadAssetBundle("");
    mgr->UnloadAssetBundle("never");
    mgr->UnloadAssetBundle("x");  // not live: y and z are not touched either
    EXPECT_EQ(Count("y.bundle"), 1);
    EXPECT_EQ(Count("z.bundle"), 1);
    EXPECT_TRUE(mgr->DelGameAssetNames().empty());
    EXPECT_TRUE(Lines(LogLevel::Error).empty());
    EXPECT_TRUE(Lines(LogLevel::Warning).empty());
}

TEST_F(ResourceTest, LoadsEachKindByNameAndNormalisedBundleName) {
    auto sprite = mgr->LoadSprite("UI/Main", "btn");
    ASSERT_TRUE(sprite);
    // The standard btn.png is 6 by 4 pixels.
    EXPECT_EQ(sprite->GetTexture()->Width(), 6);
    auto tpl = mgr->LoadGameObject("ui/main.BUNDLE", "panel");
    ASSERT_TRUE(tpl);
    Node* panel = tpl->Instantiate();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->Find("Title"), nullptr);
    EXPECT_EQ(mgr->LoadResSync<TextAsset>("ui/main", "a")->Text(), "text");
    EXPECT_EQ(mgr->LoadObject("ui/main", "btn")->Kind(), AssetKind::Sprite);
    // The same packed entry answers as a Sprite or as a Texture, depending on the kind asked for.
    EXPECT_EQ(mgr->LoadResSync("ui/main", "btn", AssetKind::Texture)->Kind(), AssetKind::Texture);
    EXPECT_FALSE(mgr->LoadAudio("ui/main", "btn")) << "a wrong kind is null";
    EXPECT_FALSE(mgr->LoadMaterial("ui/main", "missing"));
    // Seven loads were made above, including the two that returned null, so a caller owes one
    // release even for an asset it did not get.
    EXPECT_EQ(Count("ui/main.bundle"), 7) << "every load takes a reference, found or not";
    EXPECT_EQ(mgr->GameAssetNames(), Names{"ui/main.bundle"});
}

TEST_F(ResourceTest, BundlesThatDoNotOpenRaiseOnLoadButStayCounted) {
    struct Case {
        const char* bundle;
        const char* logged;
    } cases[] = {
        {"ghost", "ghost.bundle\": no such file"},
        {"broken", "broken.bundle\": not a bundle or truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundle);
        ClearLog();
        // Asking for an asset raises when its bundle has no handle, whereas LoadAssetBundle on the
        // same name below just returns null. Both take a reference.
        EXPECT_THROW((void)mgr->LoadSprite(c.bundle, "any"), ResourceError);
        const std::string name = std::string(c.bundle) + ".bundle";
        EXPECT_EQ(Count(name), 1) << "the record is stored without a handle";
        EXPECT_EQ(mgr->LoadAssetBundle(c.bundle), nullptr);
        EXPECT_EQ(Count(name), 2);
        const auto errors = Lines(LogLevel::Error);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find(c.logged), std::string::npos) << errors.front();
        // Two loads need two releases, 2 to 1 to 0, even though no bundle was ever opened.
        mgr->UnloadAssetBundle(c.bundle);
        mgr->UnloadAssetBundle(c.bundle);
        EXPECT_TRUE(Waiting(name));
    }
    // The unload pass also has to get through records that hold no bundle.
    m_engine->Tick();
    EXPECT_TRUE(mgr->DelGameAssetNames().empty());

    // An empty name opens and counts nothing and raises.
    for (const char* empty : {"", ".bundle", ".BUNDLE"}) {
        // A name that is nothing but the suffix counts as empty, whatever its case. Here
        // LoadAssetBundle raises too, unlike for a file that does not open.
        EXPECT_THROW((void)mgr->LoadResSync(empty, "a"), ResourceError) << empty;
        EXPECT_THROW((void)mgr->LoadAssetBundle(empty), ResourceError) << empty;
    }
    EXPECT_TRUE(mgr->GameAssetNames().empty());
}

TEST_F(ResourceTest, LoadResObjectCallsBackAtOnceWithTheCallersData) {
    std::vector<std::string> calls;
    auto info = std::make_shared<CLoadInfo>();
    info->assetBundleName = "UI/Main";
    info->resName = "btn";
    // No bundle lies at this path and the load still succeeds, so this call finds the bundle by
    // assetBundleName alone.
    info->assetBundlePath = "/ignored/path";
    info->otherInfo = 42;
    info->loadCompleted = [&](const std::string& res, const std::shared_ptr<Bundle>& b, const std::any& other) {
        // any_cast throws unless the stored type is exactly int, so this also shows that otherInfo
        // arrives with its type unchanged.
        calls.push_back(res + " " + (b ? b->Name() : "null") + " " + std::to_string(std::any_cast<int>(other)));
    };
    mgr->LoadResObject(info, false);
    // The callback has run before LoadResObject returned, as no frame was ticked in between.
    EXPECT_EQ(calls, Names{"btn ui/main.bundle 42"});
    EXPECT_EQ(Count("ui/main.bundle"), 1);

    info->assetBundleName = "ghost";
    EXPECT_THROW(mgr->LoadResObject(info, false), ResourceError);
    EXPECT_EQ(calls.size(), 1u) << "no callback after a failed load";
}

TEST_F(ResourceTest, DebugInfoListsLiveRecordsOnly) {
    (void)mgr->LoadAssetBundle("solo");
    (void)mgr->LoadAssetBundle("y");
    mgr->UnloadAssetBundle("y");  // y and z wait to close: not listed
    (void)mgr->LoadAssetBundle("z");
    ClearLog();
    mgr->DebugInfo();
    // z was revived by its second load and is back at 1, while y still waits and is left out. The
    // whole text is compared, so any change to the log wording has to be made here too.
    EXPECT_EQ(Lines(LogLevel::Info), (Names{"资源名字:solo.bundle,引用次数:1", "资源名字:z.bundle,引用次数:1"}));
}

TEST_F(ResourceTest, LoadImageDecodesLooseFilesAndLogsEachFailure) {
    auto pic = mgr->LoadImage("loose/pic.png");
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->Rect(), (SpriteRect{0, 0, 4, 2}));
    EXPECT_EQ(pic->Pivot(), (std::array<float, 2>{0.5f, 0.5f}));
    EXPECT_EQ(pic->GetTexture()->GetPixel(3, 1)[0], 30);
    // Two loads of one path give two separate sprites.
    EXPECT_NE(mgr->LoadImage("loose/pic.png"), pic) << "loose images are not cached";
    EXPECT_TRUE(mgr->GameAssetNames().empty()) << "nor counted";

    ClearLog();
    EXPECT_FALSE(mgr->LoadImage("loose/none.png"));
    EXPECT_FALSE(mgr->LoadImage("loose/bad.png"));
    // none.png does not exist, while bad.png begins like a PNG but holds no image, so the two
    // failures log different messages.
    EXPECT_EQ(Lines(LogLevel::Error), (Names{"文件不存在：" + Root() + "loose/none.png", "图片格式无法解析：" + Root() + "loose/bad.png"}));
}

TEST_F(ResourceTest, ResLoadTextAssetReadsTheBuiltInResources) {
    // This is a static that TearDown does not reset, so the test clears it itself at the end.
    CAppConst::s_PackagePath = (m_dir->path() / "package").string();
    test::WriteBytes(m_dir->path() / "package/Resources/config/lang.txt", std::string_view("en"));
    test::WriteBytes(m_dir->path() / "package/Resources/raw", std::string_view("exact"));
    test::WriteBytes(m_dir->path() / "outside.txt", std::string_view("secret"));
    // lang is found as lang.txt and raw under its exact name, so both forms of file name are
    // accepted.
    EXPECT_EQ(mgr->ResLoadTextAsset("config/lang")->Text(), "en");
    EXPECT_EQ(mgr->ResLoadTextAsset("raw")->Text(), "exact");
    // Two of these would reach real files if they were simply joined to the Resources folder:
    // ../../outside leads to outside.txt, and config/../raw leads back to raw. Their null results
    // show that a path with .. is refused even when it ends inside the folder.
    for (const char* absent : {"config/none", "", "../../outside", "/etc/hostname", "config/../raw"})
        EXPECT_FALSE(mgr->ResLoadTextAsset(absent)) << absent;
    EXPECT_TRUE(mgr->GameAssetNames().empty());
    CAppConst::s_PackagePath.clear();
}

TEST_F(ResourceTest, ACycleInTheManifestIsBrokenWithAnErrorAndStaysBalanced) {
    // A hand-made manifest (the pack tool refuses cycles): a needs b, b needs a.
    BundleWriter manifest{std::string(kManifestBundleName)};
    const std::string doc = R"({"bundles":[{"name":"a.bundle","dependencies":["b.bundle"]},)"
                            R"({"name":"b.bundle","dependencies":["a.bundle"]}]})";
    // The document is stored under the asset name and kind that Init looks for, inside a bundle
    // that replaces the packed StreamingAssets file.
    manifest.Add(std::string(kManifestAssetName), AssetKind::Manifest, {doc.begin(), doc.end()});
    std::string error;
    test::WriteBytes(Root() + "StreamingAssets", manifest.Build(error));
    // The two bundles hold no assets, since only opening and counting them matters here.
    for (const char* n : {"a", "b"}) {
        BundleWriter w(std::string(n) + ".bundle");
        test::WriteBytes(Root() + n + ".bundle", w.Build(error));
    }
    // SetUp had already read the packed manifest, so Init must run again to pick up the new one.
    mgr->Init();
    ClearLog();
    (void)mgr->LoadAssetBundle("a");
    // a loads b, and b's way back to a is cut, so each is counted once and not again for the
    // closing edge.
    EXPECT_EQ(Count("a.bundle"), 1);
    EXPECT_EQ(Count("b.bundle"), 1);
    ASSERT_FALSE(Lines(LogLevel::Error).empty());
    EXPECT_NE(Lines(LogLevel::Error).front().find("dependency cycle a.bundle -> b.bundle -> a.bundle"), std::string::npos);
    // The release has to cut the cycle at the same place as the load, or the counts would not come
    // back to zero.
    mgr->UnloadAssetBundle("a");
    EXPECT_TRUE(Waiting("a.bundle"));
    EXPECT_TRUE(Waiting("b.bundle"));

    // The background path breaks it the same way and still loads both.
    int called = 0;
    auto info = std::make_shared<CLoadInfo>();
    info->assetBundleName = "b";
    info->assetBundlePath = Root() + "b";
    info->loadCompleted = [&](const std::string&, const std::shared_ptr<Bundle>&, const std::any&) { ++called; };
    (void)mgr->LoadResAsync(info);
    ASSERT_TRUE(TickUntil([&] { return called == 1; }));
    // Entered from b, the path is b, a, and then the cut edge back to b, so again each is counted
    // once.
    EXPECT_EQ(Count("a.bundle"), 1);
    EXPECT_EQ(Count("b.bundle"), 1);
}

TEST_F(ResourceTest, AMissingManifestIsOneInfoLineAndBundlesStillOpen) {
    std::filesystem::remove(Root() + "StreamingAssets");
    ClearLog();
    // This second Init also has to drop the manifest read in SetUp, which the next check confirms.
    mgr->Init();
    EXPECT_FALSE(mgr->abManifest());
    EXPECT_EQ(Lines(LogLevel::Error).size(), 0u) << "a game without bundles is not an error";
    EXPECT_EQ(Lines(LogLevel::Info).size(), 1u);
    (void)mgr->LoadAssetBundle("x");
    // Without a manifest no dependencies are known, so x opens alone and y gets no record.
    EXPECT_EQ(Count("x.bundle"), 1);
    EXPECT_EQ(Count("y.bundle"), -1);
}

TEST_F(ResourceTest, ABrokenManifestIsAnError) {
    // The file is there but cannot be read as a bundle, which is logged as an error, unlike the
    // absent file in the test above.
    WriteFileAtomic(Root() + "StreamingAssets", "not a bundle");
    ClearLog();
    mgr->Init();
    EXPECT_FALSE(mgr->abManifest());
    EXPECT_EQ(Lines(LogLevel::Error).size(), 2u);
}

} // namespace
} // namespace tb
