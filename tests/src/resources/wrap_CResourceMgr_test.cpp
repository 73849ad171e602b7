/*
 * Drives the resource manager from Lua scripts on a running engine, so that argument conversion,
 * returned objects, callbacks and errors are all checked through the script binding. Scripts do
 * the loading and assert on what they can see, while the C++ side steps frames and reads live
 * counts and log lines from the fixture. A script chunk runs to its end without a frame passing,
 * so effects that need an update are checked after a tick. Values that a later chunk needs are
 * kept as Lua globals, because locals end with their chunk.
 */
#include "ResourceFixture.h"

#include "src/core/CAppConst.h"
#include "src/lua/State.h"

namespace tb {
// Declared by hand, and outside the unnamed namespace: inside it the name would get internal
// linkage and no longer match the real definition at link time.
void RegisterResourceTypes();
namespace {

class ResourceScriptTest : public test::ResourceTest {
protected:
    // The base goes first because Root() and the manager instance need its data folder and engine.
    // The types are registered before the state is created and before the first chunk names
    // CResourceMgr.
    void SetUp() override {
        ResourceTest::SetUp();
        RegisterResourceTypes();
        lua = std::make_unique<lua::State>();
        // The long brackets keep backslashes in a path from being read as escapes. Scripts append
        // a bundle name straight to ROOT, so Root() has to end with a separator.
        lua->DoString("ROOT = [[" + Root() + "]]; mgr = CResourceMgr.Instance");
    }
    // The state goes before the engine, since its userdata refer to objects that the engine's
    // bundles own.
    void TearDown() override {
        lua.reset();
        ResourceTest::TearDown();
    }
    void Run(const std::string& code) { lua->DoString(code, "test"); }
    std::unique_ptr<lua::State> lua;
};

TEST_F(ResourceScriptTest, ScriptsLoadByKindNameAndSeeAssetsDestroyedAfterUnload) {
    Run(R"(
        local s = mgr:LoadResSync("UI/Main", "btn", "Sprite")
        assert(s.name == "btn" and s.kind == "Sprite" and s.texture.width == 6 and s.rect.height == 4)
        assert(s.pivot.x == 0.5 and s.pixelsPerUnit == 100)
        assert(mgr:LoadResSync("ui/main", "btn", "AudioClip") == nil)
        assert(mgr:LoadResSync("ui/main", "a").text == "text", "without a kind, any asset")
        assert(mgr:LoadSprite("ui/main", "btn") == s, "one object is one userdata")
        local ok, err = pcall(mgr.LoadResSync, mgr, "ui/main", "btn", "Shader")
        assert(not ok and err:find('unknown asset kind "Shader"') and err:find('"Sprite"'), err)
        local ok2, err2 = pcall(mgr.LoadSprite, mgr, "ghost", "btn")
        assert(not ok2 and err2:find("ghost.bundle"), err2)
        local node = mgr:LoadGameObject("ui/main", "panel"):Instantiate()
        assert(node.name == "Panel" and node:Find("Title") ~= nil)
        bundle = mgr:LoadAssetBundle("ui/main")
        assert(bundle.name == "ui/main.bundle" and bundle:Contains("panel") and bundle:LoadAsset("a", "TextAsset").text == "text")
        sprite = s
    )");
    // The six are btn as Sprite, btn as AudioClip, a, LoadSprite, LoadGameObject and
    // LoadAssetBundle. The AudioClip request returned nil and still counts, so a caller has to
    // balance it with an unload too.
    EXPECT_EQ(Count("ui/main.bundle"), 6) << "the bad kind name fails before anything is loaded";
    Run(R"(for i = 1, 6 do mgr:UnloadAssetBundle("ui/main") end
           assert(not IsNull(sprite), "still open until the next update"))");
    // The count reached zero in the script, but the bundle is closed in this update. Only then do
    // the script's sprite and bundle turn into destroyed objects.
    m_engine->Tick();
    Run(R"(
        assert(IsNull(sprite) and IsNull(bundle))
        local ok, err = pcall(function() return sprite.name end)
        assert(not ok and err:find("destroyed"), err)
    )");
}

// Two requests whose names differ only in case join one task, and each keeps its own callback and
// data. The hand-made tasks show that AddParentTask returns the number of parents, that a repeated
// parent is not added twice, and that removing parents also unlinks the child on the other side.
TEST_F(ResourceScriptTest, BackgroundLoadsCallScriptsBackWithTheirData) {
    Run(R"(
        got = {}
        local function request(name, res, tag)
            local info = CLoadInfo()
            info.assetBundleName = name
            info.resName = res
            info.assetBundlePath = ROOT .. name
            info.otherInfo = { tag = tag }
            info.loadCompleted = function(r, b, other) got[#got + 1] = r .. ":" .. b.name .. ":" .. other.tag end
            return info, mgr:LoadResAsync(info)
        end
        local info, task = request("X", "tx", "one")
        local _, same = request("x", "tx2", "two")
        assert(task.asyncTaskId == same.asyncTaskId and #task.loadInfoList == 2)
        assert(info.assetBundleName == "x.bundle", "normalised in place")
        assert(type(info.loadCompleted) == "function" and info.otherInfo.tag == "one")
        assert(task.childTaskCount == 2)
        assert(#got == 0)

        local pre = CPreloadInfo()
        pre.loadInfo = info
        pre.isAsync = true
        assert(pre.loadInfo.resName == "tx" and pre.isAsync)
        local a, b = CAsyncLoadTask(1, CLoadInfo()), CAsyncLoadTask(2, CLoadInfo())
        assert(a:AddChildTask(b) == 1 and b:AddParentTask(a) == 1 and b:AddParentTask(a) == 1)
        b:RemoveAllParentTask()
        assert(a.childTaskCount == 0 and b.parentTaskCount == 0)
    )");
    ASSERT_TRUE(TickUntil([&] { return Count("x.bundle") == 2; }));
    Run(R"(assert(#got == 2 and got[1] == "tx:x.bundle:one" and got[2] == "tx2:x.bundle:two", table.concat(got, ",")))");
    // x needs z directly and again through y, so each of the two requests adds two: 2 x 2 = 4.
    EXPECT_EQ(Count("z.bundle"), 4);
}

TEST_F(ResourceScriptTest, AScriptErrorInACallbackReachesTheRightPlace) {
    // In a background completion it is logged and the load still counts.
    Run(R"(
        local info = CLoadInfo()
        info.assetBundleName = "solo"
        info.assetBundlePath = ROOT .. "solo"
        info.loadCompleted = function() error("boom in callback") end
        mgr:LoadResAsync(info)
    )");
    ASSERT_TRUE(TickUntil([&] { return Count("solo.bundle") == 1; }));
    // The completion runs inside a frame with no calling script to return to, so the log is the
    // only place its error can be seen.
    const auto exceptions = Lines(LogLevel::Exception);
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("boom in callback"), std::string::npos);
    // In a synchronous LoadResObject it comes back to the calling script as an error.
    Run(R"(
        local info = CLoadInfo()
        info.assetBundleName = "solo"
        info.resName = "s"
        info.loadCompleted = function(r, b) error("sync " .. r .. " " .. b.name) end
        local ok, err = pcall(mgr.LoadResObject, mgr, info, false)
        assert(not ok and err:find("sync s solo.bundle"), err)
    )");
    // One from the background load and one from the synchronous load. The error raised by the
    // callback does not take back the count.
    EXPECT_EQ(Count("solo.bundle"), 2);
}

TEST_F(ResourceScriptTest, SideLoadersMiniLoaderAndDebugInfo) {
    // A static that outlives the test, so it is emptied again below before other tests run.
    CAppConst::s_PackagePath = (m_dir->path() / "package").string();
    test::WriteBytes(m_dir->path() / "package/Resources/cfg.json", std::string_view(R"({"a":1})"));
    Run(R"(
        local pic = mgr:LoadImage("loose/pic.png")
        assert(pic.rect.width == 4 and pic.texture:GetPixel(1, 0).r > 0)
        assert(mgr:LoadImage("loose/none.png") == nil)
        assert(mgr:ResLoadTextAsset("cfg").text == '{"a":1}' and mgr:ResLoadTextAsset("nope") == nil)
        assert(CResourceMgr.FormatAssetBundlePostfix("UI/Main") == "ui/main.bundle")

        local l = CMiniResLoader()
        local a = l:LoadResSync("ui/main", "a", "TextAsset")
        assert(a.text == "text" and l:LoadResSync("ui/main", "a") == a)
        assert(l:LoadResSync("ui/main", "a", "Sprite") == nil)
        assert(l:LoadResSync(nil, "a") == nil and l:LoadResSync("", "a") == nil)
        l:LoadResSync("ui/main", "b")
        l:LoadResAsync("ui/main", "c", function() error("never called") end)
        mgr:DebugInfo()
        l:UnloadRes("ui/main", "b")
        l:Clear()
    )");
    CAppConst::s_PackagePath.clear();
    const auto info = Lines(LogLevel::Info);
    // The mini loader holds one count for a and one for b. Asking again for a, with or without a
    // kind, adds none, and the request for c has not counted by the time DebugInfo runs.
    EXPECT_NE(std::find(info.begin(), info.end(), "资源名字:ui/main.bundle,引用次数:2"), info.end());
    // No frame has run since the script's Clear, so the bundle is still in the waiting state here.
    EXPECT_TRUE(Waiting("ui/main.bundle"));
    EXPECT_NE(Lines(LogLevel::Error).front().find("文件不存在："), std::string::npos);
}

} // namespace
} // namespace tb
