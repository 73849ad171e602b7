// The Lua host through the real frame loop: scripts in the Lua folder, the
// luaMain entry points, errors in every place they can happen, Dispose.
#include "HostFixture.h"

namespace tb::test {
namespace {

// A luaMain that records every entry point into the global `calls`.
const char* kRecordingMain = R"(
calls = {}
local function note(s) calls[#calls + 1] = s end
luaMain = {}
function luaMain:init() note('init') end
function luaMain:onUpdate() note('update') end
function luaMain:onCoUpdate() note('co') end
function luaMain:onFixedUpdate() note('fixed') end
function luaMain:onLateUpdate() note('late') end
function luaMain:onLuaException(m) note('exception:' .. m) end
function luaMain:onApplicationPause(p) note('pause:' .. tostring(p)) end
function luaMain:onApplicationFocus(f) note('focus:' .. tostring(f)) end
)";

// Joins the entries with commas so that a whole call sequence can be compared as one string:
// {"init", "fixed"} gives "init,fixed", and an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : ",") + s;
    return out;
}

// The first Frames call comes before Init, while no luaMain is bound. The list must then hold just
// "init", which shows that Init runs the script's init itself and leaves the frame entry points to
// the frame loop.
TEST_F(LuaHost, InitRunsBeforeTheFrameCallsOfLaterFrames) {
    WriteScript("luaMain", kRecordingMain);
    Frames(1);
    CXLuaMgr::Instance()->Init();
    EXPECT_EQ(Joined(Global<std::vector<std::string>>("calls")), "init");
    Frames(2);
    // each frame: the fixed step, update then co-update, late update after everything else
    EXPECT_EQ(Joined(Global<std::vector<std::string>>("calls")), "init,fixed,update,co,late,fixed,update,co,late");

    // No frame runs from here to the end of the list check, so the five calls triggered below sit
    // next to each other at the end of `calls`.
    m_engine->SetPaused(true);
    m_engine->SetPaused(false);
    m_engine->SetFocused(false);
    // Scripts may use the colon form, which passes the instance as an extra first argument, or the
    // dot form, which passes just the message. Both must deliver the message text and not the
    // instance.
    Run("CXLuaMgr.Instance:LuaException('bad thing') CXLuaMgr.LuaException('dot form')");
    auto calls = Global<std::vector<std::string>>("calls");
    // Nine entries were recorded above (init plus two frames of four) and five more follow, so the
    // tail starts at index 9.
    std::vector<std::string> tail(calls.end() - 5, calls.end());
    EXPECT_EQ(Joined(tail), "pause:true,pause:false,focus:false,exception:bad thing,exception:dot form");

    // the manager lives on its node under the manager root; milestone 18 was sent first
    Node* node = CXLuaMgr::Instance()->node();
    EXPECT_EQ(node->name(), "CXLuaManager");
    EXPECT_EQ(node->parent()->name(), "MgrRoot");
    auto events = CustomEvents();
    // ASSERT rather than EXPECT: front() on an empty list would be undefined behaviour, so the
    // test has to stop here.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "init;{\"init_id\":\"18\",\"init_desc\":\"开始初始化Lua\"}");
}

// Leaves one of the four frame entry points out of luaMain. The fixed step comes first in a frame,
// so updates reaching 3 shows that the gap does not cut the rest of the frame short.
TEST_F(LuaHost, MissingEntryPointIsReportedOnceThenCountedAndTheOthersGoOn) {
    WriteScript("luaMain", R"(
        updates = 0
        luaMain = {}
        function luaMain:init() end
        function luaMain:onUpdate() updates = updates + 1 end
        function luaMain:onCoUpdate() end
        function luaMain:onLateUpdate() end
    )");
    CXLuaMgr::Instance()->Init(); // no onFixedUpdate: binding alone does not fail
    EXPECT_EQ(CountLog(LogLevel::Exception, "no such function"), 0);
    Frames(3);
    EXPECT_EQ(Global<int>("updates"), 3);
    // The warning text is expected once over three frames; the repeats show up in the MissingCalls
    // counter instead, so the log is not flooded.
    EXPECT_EQ(CountLog(LogLevel::Warning, "luaMain has no function onFixedUpdate; it is not called (reported once)"), 1);
    EXPECT_EQ(CountLog(LogLevel::Exception, "no such function"), 0);
    // One fixed step per frame gives three missed calls over Frames(3). A function that exists
    // stays at zero.
    EXPECT_EQ(CXLuaMgr::Instance()->MissingCalls("onFixedUpdate"), 3);
    EXPECT_EQ(CXLuaMgr::Instance()->MissingCalls("onUpdate"), 0);
}

// The second onUpdate indexes nil and raises. The co-update of that same frame and the updates of
// later frames must still run.
TEST_F(LuaHost, ErrorInOneFrameCallDoesNotStopTheNext) {
    WriteScript("luaMain", R"(
        frames, cos = 0, 0
        luaMain = {}
        function luaMain:init() end
        function luaMain:onUpdate()
            frames = frames + 1
            if frames == 2 then local t = nil; t.crash = 1 end
        end
        function luaMain:onCoUpdate() cos = cos + 1 end
        function luaMain:onFixedUpdate() end
        function luaMain:onLateUpdate() end
    )");
    CXLuaMgr::Instance()->Init();
    Frames(4);
    // The counter is raised before the failing line, so the broken second frame is counted too: 4
    // frames, 4 updates, and 4 co-updates because onCoUpdate is called separately.
    EXPECT_EQ(Global<int>("frames"), 4);
    EXPECT_EQ(Global<int>("cos"), 4);
    ASSERT_EQ(CountLog(LogLevel::Exception, "attempt to index a nil value"), 1);
    for (const auto& l : m_log)
        if (l.level == LogLevel::Exception) {
            EXPECT_NE(l.text.find("/luaMain.lua:7:"), std::string::npos) << l.text;
            EXPECT_NE(l.stack.find("stack traceback"), std::string::npos);
        }
}

// Drives Init into a failure at different stages: finding the file, compiling it, running it,
// looking up luaMain and calling init. What remains bound afterwards depends on how far it got.
TEST_F(LuaHost, StartUpFailures) {
    struct Case {
        const char* name;
        const char* script; // null: no luaMain file at all
        const char* error;
        // True for the two cases where the script loaded and defined luaMain, so that the failure
        // came from calling init.
        bool bound; // luaMain was bound before the failure
    };
    const Case cases[] = {
        {"missing file", nullptr, "module 'luaMain' not found", false},
        {"syntax error", "luaMain = {", "error loading module 'luaMain'", false},
        {"error while loading", "error('at load')", "at load", false},
        {"error in init", "luaMain = {} function luaMain:init() error('init failed') end configMgr = {}",
         "init failed", true},
        {"no init", "luaMain = {}", "no such function init", true},
        {"nil luaMain", "x = 1", "luaMain is nil", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the host by hand so that scripts, log and Lua state from one case don't leak
        // into the next. The pair keeps the framework's own SetUp before the test and TearDown
        // after it balanced.
        TearDown();
        SetUp();
        if (c.script) WriteScript("luaMain", c.script);
        try {
            CXLuaMgr::Instance()->Init();
            // ADD_FAILURE does not return, so the checks after the try block still run for this
            // case.
            ADD_FAILURE() << "Init succeeded";
        } catch (const tb::LuaException& e) {
            EXPECT_NE(e.Message().find(c.error), std::string::npos) << e.Message();
        }
        // nothing after the failing step ran: the configuration table is not bound
        EXPECT_FALSE(CLuaBridge::GetLanguage(1).has_value());
        // frame calls are made only while luaMain is bound
        Frames(2);
        EXPECT_EQ(CXLuaMgr::Instance()->GetLuaMain() != nullptr, c.bound);
        // Neither of the bound scripts defines onUpdate, so two frames give one warning, as it is
        // reported once. With nothing bound the lookup isn't attempted and no warning appears.
        EXPECT_EQ(CountLog(LogLevel::Warning, "luaMain has no function onUpdate"), c.bound ? 1 : 0);
    }
    // Starts from a fresh host without a script. The first table case already asked for the same
    // missing file, so a count of exactly one needs a log without that earlier entry.
    TearDown();
    SetUp();
    try {
        // The exception itself was checked in the table above; here it is swallowed because just
        // the log line matters.
        CXLuaMgr::Instance()->Init();
    } catch (const tb::LuaException&) {
    }
    EXPECT_EQ(CountLog(LogLevel::Error, "lua file is non-exist : " + CAppConst::LuaFilePath() + "luaMain.lua"), 1);
}

// Puts two candidates on disk, ui.main.lua and ui/main.lua. Standard Lua would turn the dot into a
// folder separator, but this host must pick the dotted file name.
TEST_F(LuaHost, ModuleNamesKeepTheirDots) {
    WriteScript("ui.main", "return { kind = 'dotted' }");
    // The folder has to exist before the second script can be written into it. Both files must be
    // in place before Init, because luaMain requires the module while it loads.
    std::filesystem::create_directories(CAppConst::LuaFilePath() + "ui");
    WriteScript("ui/main", "return { kind = 'folder' }");
    WriteScript("luaMain", R"(
        local m = require 'ui.main'
        kind = m.kind
        luaMain = {}
        function luaMain:init() end
    )");
    CXLuaMgr::Instance()->Init();
    EXPECT_EQ(Global<std::string>("kind"), "dotted");
    // errors name the file by its full path
    Run("ok, err = pcall(require, 'no.such')");
    // The pcall keeps the failure inside Lua, so its message can be read back from the global
    // `err`.
    EXPECT_NE(Global<std::string>("err").find("no file '" + CAppConst::LuaFilePath() + "no.such.lua'"),
              std::string::npos);
    // The missing file is logged even though the script caught the error.
    EXPECT_EQ(CountLog(LogLevel::Error, "lua file is non-exist : " + CAppConst::LuaFilePath() + "no.such.lua"), 1);
}

// getLanguage reads self.texts, so it works only if the host calls it as a method with the table
// as self.
TEST_F(LuaHost, ConfigurationTable) {
    WriteScript("luaMain", R"(
        luaMain = {}
        function luaMain:init() end
        configMgr = { texts = { [1] = 'Play', [2] = 'Quit' } }
        function configMgr:getLanguage(id) return self.texts[id] end
        other = {}
        function other:getLanguage(id) return 'other ' .. id end
    )");
    EXPECT_FALSE(CLuaBridge::GetLanguage(1).has_value()); // before init: nothing bound
    CXLuaMgr::Instance()->Init();
    EXPECT_EQ(CLuaBridge::GetLanguage(1), std::optional<std::string>("Play"));
    // The table has texts for ids 1 and 2, so id 3 makes getLanguage return nil.
    EXPECT_EQ(CLuaBridge::GetLanguage(3), std::nullopt); // nil gives null
    // The argument is the name of a global table, which replaces the binding made during Init: id
    // 7 now gives "other 7".
    Run("CLuaBridge.SetConfigManager('other')");
    EXPECT_EQ(CLuaBridge::GetLanguage(7), std::optional<std::string>("other 7"));
    // Naming a global that doesn't exist drops the previous binding instead of keeping `other`.
    Run("CLuaBridge.SetConfigManager('absent')");
    EXPECT_EQ(CLuaBridge::GetLanguage(7), std::nullopt);
}

// Adding the same error twice must be harmless, and the lookup is case-sensitive: 'E1' is found,
// 'e1' is not.
TEST_F(LuaHost, ErrorListAndLanguageTag) {
    WriteScript("luaMain", "luaMain = {} function luaMain:init() end");
    CXLuaMgr::Instance()->Init();
    Run(R"(
        tagBefore = CLanguageState.lanTag
        before = CUpError.Instance:IsHaveValue('E1')
        CUpError.Instance:AddErrorStr('E1')
        CUpError.Instance:AddErrorStr('E1')
        after = CUpError.Instance:IsHaveValue('E1')
        other = CUpError.Instance:IsHaveValue('e1')
        CLanguageState.SetLanTag('ar')
    )");
    EXPECT_EQ(Global<std::string>("tagBefore"), "en");
    EXPECT_FALSE(Global<bool>("before"));
    EXPECT_TRUE(Global<bool>("after"));
    EXPECT_FALSE(Global<bool>("other"));
    // The script's SetLanTag call changes the same static that native code reads.
    EXPECT_EQ(CLanguageState::lanTag, "ar");
}

// Dispose is called by Lua code that is itself running inside the environment being disposed. It
// happens in onUpdate of the second frame, so that frame's co-update and late update come
// afterwards and must find nothing to call.
TEST_F(LuaHost, DisposeFromInsideAFrameCall) {
    WriteScript("luaMain", R"(
        luaMain = { n = 0 }
        function luaMain:init() end
        function luaMain:onUpdate()
            self.n = self.n + 1
            if self.n == 2 then CXLuaMgr.Instance:Dispose() end
        end
        function luaMain:onCoUpdate() end
        function luaMain:onFixedUpdate() end
        function luaMain:onLateUpdate() end
        configMgr = {}
        function configMgr:getLanguage(id) return 'x' end
    )");
    CXLuaMgr* mgr = CXLuaMgr::Instance();
    mgr->Init();
    // Takes a reference before the environment goes, to show that an outside holder sees it as
    // dead rather than dangling.
    lua::LuaFunction kept(mgr->GetLuaEnv()->Global("print"));
    Frames(2);
    // the environment is gone and no later frame call reaches it
    EXPECT_EQ(mgr->GetLuaEnv(), nullptr);
    EXPECT_EQ(mgr->GetLuaMain(), nullptr);
    EXPECT_FALSE(kept.IsAlive());
    EXPECT_FALSE(CLuaBridge::GetLanguage(1).has_value());
    Frames(3);
    EXPECT_EQ(CountLog(LogLevel::Exception, ""), 0);
    mgr->LuaException("after dispose"); // a no-op now
}

} // namespace
} // namespace tb::test

namespace tb::test {
namespace {

// Development reload: a changed module replaces package.loaded between frames, a
// changed luaMain is bound again, onReload hears of each; a broken version keeps
// the old one.
TEST_F(LuaHost, WatchReloadsChangedModulesAndKeepsTheOldOneWhenTheNewOneFails) {
    // Moves a file's write time forward, since two quick writes can carry the same timestamp. The
    // growing offsets keep the times rising: a file written at t gets t+1, and a rewrite at a
    // later t' gets t'+2.
    auto touch = [](const std::string& module, int seconds) {
        const std::string path = CAppConst::LuaFilePath() + module + ".lua";
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(seconds));
    };
    WriteScript("helper", "return { v = 1 }");
    // onUpdate calls require on every frame, so it picks up a replaced entry in package.loaded; a
    // local taken at load time would keep the old table.
    WriteScript("luaMain", R"(
        reloads = {}
        luaMain = {}
        function luaMain:init() end
        function luaMain:onUpdate() seen = require('helper').v; version = 'first' end
        function luaMain:onReload(name) reloads[#reloads + 1] = name end
    )");
    // Watching is switched on before Init and off again at the end, because the switch is static
    // and would otherwise carry over to later tests.
    CXLuaMgr::SetWatch(true);
    CXLuaMgr::Instance()->Init();
    Frames(2);
    EXPECT_EQ(Global<int>("seen"), 1);

    WriteScript("helper", "return { v = 2 }");
    touch("helper", 1);
    Frames(1);
    EXPECT_EQ(Global<int>("seen"), 2) << "the frame after the change sees the new module";
    EXPECT_EQ(CountLog(LogLevel::Info, "reloaded helper"), 1);

    // An unfinished table constructor doesn't compile. Two frames follow, so a failed reload that
    // was tried and reported again would raise the count above one.
    WriteScript("helper", "return { v = ");
    touch("helper", 2);
    Frames(2);
    EXPECT_EQ(Global<int>("seen"), 2) << "a broken version keeps the old one";
    EXPECT_EQ(CountLog(LogLevel::Error, "reload of helper failed, the old version stays"), 1) << "and says so once";

    // This version doesn't reset `reloads`, so the list built by the old luaMain survives. The
    // 'new:' prefix shows which version's onReload was called.
    WriteScript("luaMain", R"(
        luaMain = {}
        function luaMain:init() end
        function luaMain:onUpdate() version = 'second' end
        function luaMain:onReload(name) reloads[#reloads + 1] = 'new:' .. name end
    )");
    touch("luaMain", 3);
    Frames(2);
    EXPECT_EQ(Global<std::string>("version"), "second") << "the reloaded luaMain is the one called";
    // The old luaMain recorded 'helper', and the new one was told of its own arrival. The broken
    // helper adds no entry.
    Run("assert(table.concat(reloads, ',') == 'helper,new:luaMain', table.concat(reloads, ','))");
    CXLuaMgr::SetWatch(false);
}

} // namespace
} // namespace tb::test
