/*
 * Tests application start-up, manager creation, screen matching, singletons, paths and settings.
 * The start-up cases write a luaMain script, boot the root component and then judge the result
 * from outside: milestones sent over the bridge, log lines, the node tree and the engine's quit
 * state. The script has to be written before the boot, since starting the framework loads it.
 * Cases that need no engine are plain tests without the fixture.
 */
#include "tests/src/app/AppFixture.h"

#include "src/actions/CActionMgr.h"
#include "src/app/CMain.h"
#include "src/core/AppConfig.h"
#include "src/core/CMgrBase.h"
#include "src/core/ISingleton.h"
#include "src/events/CEventMgr.h"
#include "src/lua/CXLuaMgr.h"

#include <gmock/gmock.h>
#include <thread>

using namespace tb;
using namespace tb::test;
using ::testing::ElementsAre;

namespace {

// A main script with its callbacks defined. Had an update run before init, self.inited would be
// nil and the assert would raise a Lua error.
const char* kCountingMain = R"(
luaMain = { updates = 0, fixed = 0 }
function luaMain:init() self.inited = CUtility.GetPlatform() end
function luaMain:onUpdate()
  assert(self.inited == 2, "init must run before the first update")
  self.updates = self.updates + 1
end
function luaMain:onCoUpdate() end
function luaMain:onLateUpdate() end
function luaMain:onFixedUpdate() self.fixed = self.fixed + 1 end
)";

} // namespace

// Adds the boot step to the application fixture. It is not part of the constructor, so a test can
// choose its script first or skip booting altogether.
class Startup : public AppFixture {
protected:
    // The application root alone, started after its first frame as the start-up flow does.
    void Boot() {
        Node::Create("Main")->AddComponent<CMain>();
        Ticks(1);
        // An exception from Init becomes an Exception-level log line, which lets tests tell it
        // from a failure that Init handles and logs itself at Error level.
        try {
            CMain::Instance()->Init();
        } catch (const std::exception& e) {
            Log::Exception(std::string("framework start failed: ") + e.what());
        }
    }
};

TEST_F(Startup, MilestonesInOrderAndScriptRunsAfterInit) {
    WriteLua("luaMain", kCountingMain);
    Boot();
    Ticks(5);
    // The ids are compared in the order sent, which is not numeric order. The last one, 24, is
    // absent when the script's init fails.
    EXPECT_THAT(Milestones(), ElementsAre("19", "20", "22", "18", "24"));
    ASSERT_NE(CMain::Instance(), nullptr);
    EXPECT_TRUE(CMain::Instance()->m_IsInitFramework);
    EXPECT_EQ(platform().sleepTimeout(), kSleepTimeoutNeverSleep);
    EXPECT_FALSE(Logged("no such function", LogLevel::Exception));
    // The managers hang under the one root, which survives scene loads.
    Node* root = Node::FindByName("MgrRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->survivesSceneLoad());
    EXPECT_NE(root->Find("CEventMgr"), nullptr);
    EXPECT_NE(root->Find("CXLuaManager"), nullptr);
    EXPECT_NE(Node::FindByName("~JavaNativeAccessBridge"), nullptr);
}

TEST_F(Startup, ALuaErrorInInitStopsTheStart) {
    WriteLua("luaMain", R"(
luaMain = {}
function luaMain:init() error("broken init") end
function luaMain:onUpdate() end
)");
    Boot();
    Ticks(2);
    EXPECT_FALSE(CMain::Instance()->m_IsInitFramework);
    EXPECT_THAT(Milestones(), ElementsAre("19", "20", "22", "18"));
    EXPECT_TRUE(Logged("the framework failed to start: " + CAppConst::LuaFilePath() + "luaMain.lua:3: broken init",
                       LogLevel::Error));
    // An Exception line would mean that the error had also escaped from Init into Boot's catch
    // block.
    EXPECT_FALSE(Logged("broken init", LogLevel::Exception)) << "logged once, as the start-up failure";
    EXPECT_TRUE(engine().quitRequested());
    EXPECT_EQ(engine().exitCode(), CMain::kStartFailureExitCode);
}

TEST_F(Startup, MissingMainScriptIsLoggedWithItsPath) {
    // No script is written, and the temporary folder is new, so the file cannot exist.
    Boot();
    EXPECT_TRUE(Logged("lua file is non-exist : " + CAppConst::LuaFilePath() + "luaMain.lua", LogLevel::Error));
    EXPECT_FALSE(CMain::Instance()->m_IsInitFramework);
}

TEST_F(Startup, SecondInitOnlyLogs) {
    WriteLua("luaMain", kCountingMain);
    Boot();
    // Comparing the journal size proves that the second Init makes no bridge call at all,
    // milestones included.
    const auto sent = bridge.journal().size();
    CMain::Instance()->Init();
    EXPECT_TRUE(Logged("重复初始化", LogLevel::Error));
    EXPECT_EQ(bridge.journal().size(), sent);
}

// Without a boot, the first Instance call builds the MgrRoot node and the manager's own node
// beneath it. Initialisation is a separate step, shown by the empty milestone list.
TEST_F(Startup, ManagerInstanceBeforeInitCreatesItsNodeOnly) {
    EXPECT_EQ(Node::FindByName("MgrRoot"), nullptr);
    CEventMgr* events = CEventMgr::Instance();
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->node()->name(), "CEventMgr");
    EXPECT_EQ(events->node()->parent()->name(), "MgrRoot");
    EXPECT_EQ(CEventMgr::Instance(), events) << "never created twice while its node lives";
    EXPECT_TRUE(Milestones().empty()) << "not initialised";
}

TEST(MatchFactor, ScreenRatioAndDeviceModel) {
    struct Case {
        const char* model;
        int width, height;
        bool checkModel;
        float expected;
    };
    // 1080/1920 is 0.5625 and gives 0; 1080/1900 is about 0.568 and gives 1, as does landscape. An
    // iPad model gives 1 in any letter case, even at 750/1624, about 0.46, unless the model check
    // is off.
    const Case cases[] = {
        {"Pixel", 1080, 1920, true, 0}, {"Pixel", 1080, 1900, true, 1}, {"Pixel", 1920, 1080, true, 1},
        {"iPad8,1", 1080, 1920, true, 1}, {"my IPAD pro", 750, 1624, true, 1},
        {"iPad8,1", 1080, 1920, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMain::ChooseMatchFactor(c.model, c.width, c.height, c.checkModel), c.expected)
            << c.model << " " << c.width << "x" << c.height;
}

namespace {
struct Counted : ISingleton {
    // Static, so it outlives the instances and counts initialisations across them.
    static inline int inits = 0;
    void OnSingletonInit() override { ++inits; }
};
} // namespace

TEST(Singletons, CreatedOnceAcrossThreadsAndFreshAfterDispose) {
    Counted::inits = 0;
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread writes its own slot without a lock and the
    // storage does not move.
    std::vector<Counted*> seen(8);
    // The index is captured by value because the loop changes it while the threads run.
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = CSingletonProperty<Counted>::Instance(); });
    // Joining first makes the slots and the counter visible to this thread before they are read.
    for (auto& t : threads) t.join();
    for (auto* p : seen) EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(Counted::inits, 1);
    CSingletonProperty<Counted>::Dispose();
    Counted* fresh = CSingletonProperty<Counted>::Instance();
    EXPECT_NE(fresh, seen[0]);
    EXPECT_EQ(Counted::inits, 2);
}

TEST_F(Startup, ConstantsAndPaths) {
    const std::string persistent = platform().persistentDataPath().string();
    EXPECT_EQ(CAppConst::AssetBundleRootPath(), persistent + "/tamblern/");
    EXPECT_EQ(CAppConst::LuaFilePath(), persistent + "/tamblern/lua/");
    EXPECT_EQ(CAppConst::HotUpdateAssetBundleRootPath(), persistent + "/hotupdatestreamingassets/");
    EXPECT_EQ(CAppConst::DataFileFolderPath(), persistent + "/data");
    // No built-in addresses: offline until the settings name the services.
    EXPECT_EQ(CAppConst::DYNAMIC_PARAM_URL(), "");
    EXPECT_EQ(CAppConst::RealHotUpdateUrl(), "");
    AppConfig::Current().Apply(nlohmann::json::parse(
        R"({"dynamicParamHost": "http://127.0.0.1:1", "updateUrl": "http://127.0.0.1:1/update_control.txt"})"));
    // Settings reach the constants through this call, so it follows both the Apply above and the
    // Reset at the end.
    CAppConst::LoadFromConfig();
    EXPECT_THAT(CAppConst::DYNAMIC_PARAM_URL(),
                ::testing::EndsWith("/ServerLink/server/getUrl4codeAndType?code=3f6c2a9e-1b7d-4c8a-9e21-5d0b7a4c3e18&type=all"));
    // The flag takes effect at the next call, with no reload. It is static, so it is put back
    // straight after the check.
    CAppConst::isRussian = true;
    EXPECT_THAT(CAppConst::DYNAMIC_PARAM_URL(), ::testing::HasSubstr("code=8a1d4e7f-2c3b-4f6a-b905-e6c1d2a3b4f5"));
    CAppConst::isRussian = false;
    std::string first = CAppConst::RealHotUpdateUrl();
    // Two calls must give different query suffixes; the pause lets a clock-based suffix move on.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_NE(first, CAppConst::RealHotUpdateUrl());
    EXPECT_THAT(first, ::testing::StartsWith(CAppConst::UPDATE_URL + "?"));
    // Restores the defaults for later tests in the same process.
    AppConfig::Current().Reset();
    CAppConst::LoadFromConfig();
}

TEST(Config, OverridesKnownKeysAndReportsUnknownOnes) {
    // A local object, so nothing here touches the process-wide settings.
    AppConfig config;
    // An unknown key is reported in the return value instead of thrown, and the known key beside
    // it still takes effect.
    auto unknown = config.Apply(nlohmann::json::parse(R"({"updateUrl": "http://127.0.0.1:1/u.txt", "colour": 1})"));
    EXPECT_THAT(unknown, ElementsAre("colour"));
    EXPECT_EQ(config.GetString("updateUrl"), "http://127.0.0.1:1/u.txt");
    EXPECT_THROW(config.Apply(nlohmann::json::parse(R"({"requestTimeoutSeconds": "eight"})")), ConfigError);
    EXPECT_THROW(config.Apply(nlohmann::json::parse(R"([1])")), ConfigError);
    // A count outside its range, or not whole, is refused like a wrong type.
    for (const char* bad : {R"({"parallelDownloads": 0})", R"({"parallelDownloads": 65})",
                            R"({"parallelDownloads": 2.5})", R"({"parallelDownloads": -1})"}) {
        // Names the failing JSON text in the test output, since the loop shares one assertion.
        SCOPED_TRACE(bad);
        EXPECT_THROW(config.Apply(nlohmann::json::parse(bad)), ConfigError);
    }
    config.Apply(nlohmann::json::parse(R"({"parallelDownloads": 8})"));
    EXPECT_EQ(config.GetNumber("parallelDownloads"), 8);
    EXPECT_EQ(config.GetNumber("requestTimeoutSeconds"), 8) << "a refused file changes nothing";
}
