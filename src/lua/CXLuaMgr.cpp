/*
 * Runs the game's Lua scripts inside the engine: Init builds a Lua state, loads luaMain through
 * the file loader, and wraps the resulting table in a bridge that later calls go through. Frame,
 * pause and focus events pass through FrameCall, which logs script errors and keeps the game
 * going. Because a script may dispose the host or reload luaMain from inside its own call, old
 * states and bridges are moved to retired lists, and ReleaseRetired destroys them once m_CallDepth
 * is zero and no retired state is running Lua. The configuration table and the list of reported
 * errors are static state beside the manager, reached by scripts through the tables BindHost
 * declares.
 */
#include "src/lua/CXLuaMgr.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "src/core/CAppConst.h"
#include "src/core/CLanguageState.h"
#include "src/lua/Bind.h"
#include "src/lua/ScriptBridges.h"
#include "src/native/CAnalyticsSDK.h"

namespace tb {

namespace {

// Is any Lua function (a script, or a native function it called) running on L?
bool LuaIsRunning(lua_State* L) {
    // Level 0 is the function running now, so lua_getstack returns 0 only when the call stack of L
    // is empty.
    lua_Debug ar;
    return lua_getstack(L, 0, &ar) != 0;
}

void BindHost(lua::Binder& b) {
    // Each Static below has two overloads told apart by their arguments:
    // CXLuaMgr.LuaException("x") goes to the single host, while CXLuaMgr.LuaException(mgr, "x")
    // uses the manager passed in.
    b.Class<CXLuaMgr>("CXLuaMgr")
        .Doc("The script host: loads luaMain and calls its frame functions")
        .Base<Component>()
        .StaticProperty<&CXLuaMgr::Instance>("Instance")
        .Doc("The one script host (nil before it starts)")
        .Method<&CXLuaMgr::LuaException>("LuaException")
        .Doc("Hands an error message to luaMain.onLuaException", "message")
        .Method<&CXLuaMgr::Dispose>("Dispose")
        .Doc("Stops the frame calls now and closes the script state once no script runs")
        // also callable with a dot, on the one manager
        .Static<[](const std::string& message) { CXLuaMgr::Instance()->LuaException(message); },
                [](CXLuaMgr& mgr, const std::string& message) { mgr.LuaException(message); }>("LuaException")
        .Doc("Hands an error message to luaMain.onLuaException (on the one host)", "message")
        .Static<[] { CXLuaMgr::Instance()->Dispose(); }, [](CXLuaMgr& mgr) { mgr.Dispose(); }>("Dispose")
        .Doc("Stops the frame calls and closes the script state (on the one host)");
    // CLuaBridge has static members only, so an empty local type stands in as the key for its type
    // record; no constructor is declared for it.
    struct LuaBridgeTag {};
    b.Class<LuaBridgeTag>("CLuaBridge")
        .Doc("The configuration table scripts give the framework")
        .Static<&CLuaBridge::SetConfigManager>("SetConfigManager")
        .Doc("Binds the global of that name as the configuration table", "name")
        .Static<&CLuaBridge::GetLanguage>("GetLanguage")
        .Doc("The configuration's text for a language id (nil when none)", "id");
    b.Class<CUpError>("CUpError")
        .Doc("Error texts already reported, so each is reported once")
        .StaticProperty<&CUpError::Instance>("Instance")
        .Doc("The one error list")
        .Method<&CUpError::AddErrorStr>("AddErrorStr")
        .Doc("Adds an error text", "value")
        .Method<&CUpError::IsHaveValue>("IsHaveValue")
        .Doc("True when the list holds the text", "value")
        .ReadOnlyField<&CUpError::m_errorList>("m_errorList")
        .Doc("The error texts");
    b.Class<CLanguageState>("CLanguageState")
        .Doc("The current language tag")
        .StaticProperty<[] { return CLanguageState::lanTag; }, [](const std::string& tag) { CLanguageState::lanTag = tag; }>(
            "lanTag")
        .Doc("The language tag (\"en\" at start)")
        .Static<&CLanguageState::SetLanTag>("SetLanTag")
        .Doc("Sets the language tag", "tag");
}

// Looks the global up in the manager's current state, so it gives null before Init has made one
// and after Dispose. The bridge holds a reference into that state and has to be dropped before the
// state closes.
std::unique_ptr<IConfigManager> BindConfig(const std::string& global) {
    CXLuaMgr* mgr = CXLuaMgr::Instance();
    lua::State* env = mgr ? mgr->GetLuaEnv() : nullptr;
    if (!env) return nullptr;
    lua::LuaRef table = env->Global(global);
    if (table.IsEmpty()) return nullptr;
    return std::make_unique<IConfigManagerBridge>(lua::LuaTable(std::move(table)));
}

} // namespace

// Gives the table stored under "this", or an empty LuaTable when either the argument or that field
// is not a plain table; a userdata in "this" also gives the empty result.
lua::LuaTable ThisOf(const lua::LuaTable& table) {
    if (table.Type() != LUA_TTABLE) return {};
    lua::LuaRef self = table.Get<lua::LuaRef>("this");
    if (self.Type() != LUA_TTABLE) return {};
    return lua::LuaTable(std::move(self));
}

CXLuaMgr* CXLuaMgr::Instance() { return InstanceOf(s_Instance, NodeName); }

// Defined here because the header only forward-declares lua::State, which unique_ptr needs
// complete to delete. Members die in reverse order of declaration, so bridges go before the states
// they refer to; keep that order in the class.
CXLuaMgr::~CXLuaMgr() = default;

std::optional<std::string> CXLuaMgr::CustomLuaFilePath(std::string& filepath) {
    std::string path = CAppConst::LuaFilePath() + filepath + ".lua";
    // The caller's name is replaced even when the file turns out to be missing. Module "ui.Menu"
    // becomes the Lua folder followed directly by "ui.Menu.lua", with no separator added.
    filepath = path;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::Error("lua file is non-exist : " + path);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a file that exists but could not be opened. An empty file passes and returns an
    // empty string, which is a valid chunk, not a missing one.
    if (!in.good() && !in.eof()) {
        Log::Error("lua file cannot be read : " + path);
        return std::nullopt;
    }
    return std::move(text).str();
}

void CXLuaMgr::Init() {
    CVandrelAnalyticsSDK::CustomEvent(MilestoneEvent(18, "开始初始化Lua"));
    // Must come before the state is made, since binding functions run during its construction.
    lua::AddBinding("CXLuaMgr", &BindHost);
    m_LuaEnv = std::make_unique<lua::State>();
    // Scripts come from the Lua folder only: no search of the working folder
    // or of native libraries.
    m_LuaEnv->DoString("package.path = '' package.cpath = ''", "=init");
    // Records of an earlier state are dropped, so a second Init neither reloads its modules nor
    // inherits its missing-function counts.
    m_Loaded.clear();
    m_Missing.clear();
    // The loader overwrites name with the path, so the module name is copied first: it is the key
    // in m_Loaded and later in package.loaded. Only modules whose text was read are recorded for
    // reloading.
    m_LuaEnv->AddLoader([this](std::string& name) {
        std::string module = name;
        std::optional<std::string> text = CustomLuaFilePath(name);
        std::error_code ec;
        if (text) m_Loaded[module] = {name, std::filesystem::last_write_time(name, ec)};
        return text;
    });
    m_LuaEnv->DoString("require 'luaMain'", "=start");
    // The global is read, not the result of require, so the script has to assign luaMain globally;
    // returning a table is not enough.
    lua::LuaRef main = m_LuaEnv->Global("luaMain");
    if (main.IsEmpty()) throw tb::LuaException("luaMain is nil: nothing to initialise");
    m_LuaMain = std::make_unique<ILuaMainBridge>(lua::LuaTable(std::move(main)));
    // The raised depth keeps the bridge and state alive if init calls Dispose; they are then
    // released by a later Update.
    ++m_CallDepth;
    try {
        m_LuaMain->init();
    } catch (...) {
        --m_CallDepth;
        throw;
    }
    --m_CallDepth;
    // Frame calls begin on the next frame.
    m_InitFrame = Time::frameCount();
    // The hook is added once, even if Init runs again, and holds a handle instead of a bare
    // pointer so that it does nothing after the manager is gone.
    if (Engine* engine = Engine::TryCurrent(); engine && m_LateHook == 0)
        m_LateHook = engine->AddFrameHook(FramePhase::LateUpdate, [handle = Handle<CXLuaMgr>(this)] {
            if (CXLuaMgr* self = handle.get()) self->LateFrame();
        });
    // Comes last because the scripts loaded above, or luaMain's init, may be what defines
    // configMgr.
    CLuaBridge::Init();
}

// With Init in frame 10, calls are refused for the rest of frame 10 and start in frame 11. A
// disposed host has no m_LuaMain and is refused too.
bool CXLuaMgr::FrameCallsAllowed() const { return m_LuaMain && Time::frameCount() != m_InitFrame; }

// One entry point: an error ends this call only (logged with its traceback);
// the next call goes ahead.
template <class Fn>
void CXLuaMgr::FrameCall(const char* name, Fn&& call) {
    if (!m_LuaMain) return;
    ++m_CallDepth;
    try {
        // The call may retire m_LuaMain through Dispose, but the object behind this reference
        // survives because m_CallDepth is above zero.
        call(*m_LuaMain);
    } catch (const tb::LuaException& e) {
        // The whole message must match, so an error raised inside an existing function is still
        // logged every time. Three frames without onUpdate give one warning and a count of 3.
        if (e.Message() == std::string("no such function ") + name) {
            // An entry point the script leaves out is a choice, not an error each frame.
            if (m_Missing[name]++ == 0)
                Log::Warning(std::string("luaMain has no function ") + name + "; it is not called (reported once)");
        } else {
            Log::Exception(std::string("luaMain.") + name + ": " + e.Message(), e.Traceback());
        }
    }
    --m_CallDepth;
    if (m_CallDepth == 0) ReleaseRetired();
}

void CXLuaMgr::Update() {
    // Runs before the check below so that a disposed host, which gets no more frame calls, still
    // closes its old state.
    ReleaseRetired();
    if (!FrameCallsAllowed()) return;
    // Reloading first lets this frame's calls already use the new code.
    if (s_Watch) ReloadChanged();
    FrameCall("onUpdate", [](ILuaMain& m) { m.onUpdate(); });
    FrameCall("onCoUpdate", [](ILuaMain& m) { m.onCoUpdate(); });
}

int CXLuaMgr::MissingCalls(const std::string& name) const {
    auto it = m_Missing.find(name);
    return it == m_Missing.end() ? 0 : it->second;
}

int CXLuaMgr::ReloadChanged() {
    if (!m_LuaEnv || !m_LuaEnv->IsOpen()) return 0;
    int reloaded = 0;
    // A reloaded chunk may require new modules, which inserts into m_Loaded during this loop;
    // std::map keeps its iterators valid through that.
    for (auto& [module, loaded] : m_Loaded) {
        std::error_code ec;
        auto time = std::filesystem::last_write_time(loaded.path, ec);
        // A file that cannot be queried, such as one deleted meanwhile, is skipped and its loaded
        // version stays. Any different time counts as a change, including an older one.
        if (ec || time == loaded.time) continue;
        loaded.time = time; // a broken version is not tried again until it changes
        if (Reload(module, loaded.path)) ++reloaded;
    }
    return reloaded;
}

bool CXLuaMgr::Reload(const std::string& module, const std::filesystem::path& path) {
    std::string name = module;
    std::optional<std::string> text = CustomLuaFilePath(name);
    if (!text) return false;
    lua_State* L = m_LuaEnv->Get();
    lua::StackGuard guard(L);
    std::string chunkName = "@" + path.string();
    // Mode "t" accepts source text only. The chunk receives the module name and path as its
    // arguments, as under require, and they are pushed only if loading succeeded, so on failure
    // the error is on top of the stack.
    if (luaL_loadbufferx(L, text->data(), text->size(), chunkName.c_str(), "t") != LUA_OK ||
        (lua_pushstring(L, module.c_str()), lua_pushstring(L, path.c_str()), lua::PCall(L, 2, 1) != LUA_OK)) {
        tb::LuaException e = lua::TakeError(L);
        Log::Write(LogLevel::Error, "reload of " + module + " failed, the old version stays: " + e.Message(), e.Traceback());
        return false;
    }
    // As require does: the chunk's result, else what it stored, else true.
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    // The stack now holds the chunk's result at -2 and package.loaded at -1. A module returning
    // nil keeps the entry it stored itself or its previous one, and true is written only when
    // there is none.
    if (!lua_isnil(L, -2)) {
        lua_pushvalue(L, -2);
        lua_setfield(L, -2, module.c_str());
    } else if (lua_getfield(L, -1, module.c_str()) == LUA_TNIL) {
        lua_pop(L, 1);
        lua_pushboolean(L, 1);
        lua_setfield(L, -2, module.c_str());
    } else {
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    Log::Info("reloaded " + module);
    if (module == "luaMain") {
        lua::LuaRef main = m_LuaEnv->Global("luaMain");
        if (main.Type() == LUA_TTABLE) {
            // The old bridge is retired, not destroyed, because a reload requested from inside a
            // script call may still be running through it. If the global is no longer a table, the
            // old binding stays.
            if (m_LuaMain) m_RetiredMains.push_back(std::move(m_LuaMain));
            m_LuaMain = std::make_unique<ILuaMainBridge>(lua::LuaTable(std::move(main)));
        }
    }
    // The cast gives null when no luaMain is bound, which skips the hook. An error in onReload is
    // only logged, and the module still counts as reloaded.
    if (auto* bridge = dynamic_cast<ILuaMainBridge*>(m_LuaMain.get())) {
        lua::LuaRef hook = bridge->Table().Get<lua::LuaRef>("onReload");
        if (hook.Type() == LUA_TFUNCTION) {
            ++m_CallDepth;
            try {
                bridge->Table().CallMethod("onReload", module);
            } catch (const tb::LuaException& e) {
                Log::Exception("luaMain.onReload: " + e.Message(), e.Traceback());
            }
            --m_CallDepth;
        }
    }
    return true;
}

void CXLuaMgr::FixedUpdate() {
    if (!FrameCallsAllowed()) return;
    FrameCall("onFixedUpdate", [](ILuaMain& m) { m.onFixedUpdate(); });
}

void CXLuaMgr::LateFrame() {
    if (!FrameCallsAllowed()) return;
    FrameCall("onLateUpdate", [](ILuaMain& m) { m.onLateUpdate(); });
}

// Pause and focus changes skip FrameCallsAllowed, so they can reach luaMain even in the frame of
// Init.
void CXLuaMgr::OnApplicationPause(bool paused) {
    FrameCall("onApplicationPause", [paused](ILuaMain& m) { m.onApplicationPause(paused); });
}

void CXLuaMgr::OnApplicationFocus(bool focused) {
    FrameCall("onApplicationFocus", [focused](ILuaMain& m) { m.onApplicationFocus(focused); });
}

// Unlike FrameCall, an error raised by the handler goes on to the caller, after the depth is
// restored. Without a bound luaMain the message is dropped.
void CXLuaMgr::LuaException(const std::string& message) {
    if (!m_LuaMain) return;
    ++m_CallDepth;
    try {
        m_LuaMain->onLuaException(message);
    } catch (...) {
        --m_CallDepth;
        throw;
    }
    --m_CallDepth;
}

// Moving the pointers out stops further calls at once, while the objects live on until
// ReleaseRetired may destroy them. The configuration bridge is dropped first because it refers
// into the same state.
void CXLuaMgr::Dispose() {
    if (m_LuaMain) m_RetiredMains.push_back(std::move(m_LuaMain));
    if (m_LuaEnv) m_RetiredEnvs.push_back(std::move(m_LuaEnv));
    CLuaBridge::Dispose();
    ReleaseRetired();
}

void CXLuaMgr::ReleaseRetired() {
    if (m_CallDepth > 0) return;
    // The depth covers calls made through this class; this check covers Lua entered another way,
    // such as a callback. One running state holds back the whole list until a later attempt.
    for (const auto& env : m_RetiredEnvs)
        if (env->IsOpen() && LuaIsRunning(env->Get())) return;
    // Bridges hold references into the states, so they must be destroyed before them.
    m_RetiredMains.clear();
    m_RetiredEnvs.clear();
}

void CXLuaMgr::OnDestroy() {
    if (m_LateHook != 0)
        if (Engine* engine = Engine::TryCurrent()) engine->RemoveFrameHook(m_LateHook);
    m_LateHook = 0;
}

void CLuaBridge::Init() { m_ConfigMgr = BindConfig("configMgr"); }

// The new result replaces the old binding even when it is null, so naming a global that does not
// exist leaves no configuration table bound.
void CLuaBridge::SetConfigManager(const std::string& config) { m_ConfigMgr = BindConfig(config); }

std::optional<std::string> CLuaBridge::GetLanguage(int id) {
    if (!m_ConfigMgr) return std::nullopt;
    return m_ConfigMgr->getLanguage(id);
}

void CLuaBridge::Dispose() { m_ConfigMgr.reset(); }

CUpError* CUpError::Instance() {
    static CUpError* instance = new CUpError(); // lives for the process
    return instance;
}

// Compares whole texts one by one. AddErrorStr appends without looking, so a script must ask here
// first to keep the list free of duplicates.
bool CUpError::IsHaveValue(const std::string& value) const {
    return std::find(m_errorList.begin(), m_errorList.end(), value) != m_errorList.end();
}

} // namespace tb

namespace tb {
void RegisterAppConstBinding();

void RegisterLuaTypes() {
    TypeRegistry::Register<CXLuaMgr>();
    // Registered here as well as in Init so that a state made without starting the manager, as for
    // the API reference, also has these classes.
    lua::AddBinding("CXLuaMgr", &BindHost);
    RegisterAppConstBinding();
}
} // namespace tb
