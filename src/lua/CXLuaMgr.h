#pragma once
// The Lua host: owns the one Lua environment, finds scripts in the Lua folder
// of the asset root, binds the script table `luaMain` and forwards the frame
// calls, pause and focus changes and error reports into it.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/core/CMgrBase.h"
#include "src/lua/ScriptInterfaces.h"

namespace tb {

namespace lua {
class State;
}

class CXLuaMgr : public Declared<CXLuaMgr, CMgrBase> {
public:
    static constexpr const char* TypeName = "CXLuaMgr";
    static constexpr const char* NodeName = "CXLuaManager";

    // Created on first use as the child "CXLuaManager" of the manager root.
    [[nodiscard]] static CXLuaMgr* Instance();

    // Milestone 18, a new environment with the script loader, require 'luaMain',
    // bind and init it, then the configuration table. A Lua error throws
    // tb::LuaException and stops the rest.
    void Init();
    // Reports a script error to luaMain.onLuaException.
    void LuaException(const std::string& message);
    [[nodiscard]] lua::State* GetLuaEnv() const noexcept { return m_LuaEnv.get(); }
    [[nodiscard]] ILuaMain* GetLuaMain() const noexcept { return m_LuaMain.get(); }
    // Frame calls stop at once; the environment closes as soon as no Lua code
    // is running on it (a script may call this from inside a frame call).
    void Dispose();

    // The loader: Lua folder + module name + ".lua", dots kept. Replaces the
    // name with that path and returns the file's text, or logs and returns none.
    [[nodiscard]] static std::optional<std::string> CustomLuaFilePath(std::string& filepath);

    // Development reload (`tamblern run --watch`): between frames, a loaded
    // module whose file changed is loaded again and replaces package.loaded
    // (a reloaded luaMain is bound again), then luaMain:onReload(name) runs
    // when defined. A module that fails to load keeps its old version.
    static void SetWatch(bool on) noexcept { s_Watch = on; }
    // Reloads the changed modules now; the number reloaded.
    int ReloadChanged();

    // Frame calls luaMain does not define: reported once, then only counted.
    [[nodiscard]] int MissingCalls(const std::string& name) const;

    void Update() override;
    void FixedUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;
    ~CXLuaMgr() override;

private:
    template <class Fn>
    void FrameCall(const char* name, Fn&& call);
    bool Reload(const std::string& module, const std::filesystem::path& path);
    void LateFrame();
    void ReleaseRetired();
    [[nodiscard]] bool FrameCallsAllowed() const;

    static inline Handle<CXLuaMgr> s_Instance;
    std::unique_ptr<lua::State> m_LuaEnv;
    std::unique_ptr<ILuaMain> m_LuaMain;
    // Disposed while Lua was running: closed at the next safe point.
    std::vector<std::unique_ptr<lua::State>> m_RetiredEnvs;
    std::vector<std::unique_ptr<ILuaMain>> m_RetiredMains;
    std::int64_t m_InitFrame = -1;
    int m_LateHook = 0;
    int m_CallDepth = 0;
    std::map<std::string, int> m_Missing;
    // Modules loaded from files: name -> file and its time when loaded.
    struct Loaded {
        std::filesystem::path path;
        std::filesystem::file_time_type time;
    };
    std::map<std::string, Loaded> m_Loaded;
    static inline bool s_Watch = false;
};

// The configuration table through which text components fetch localised strings.
struct CLuaBridge {
    static inline std::unique_ptr<IConfigManager> m_ConfigMgr;
    // Binds the global "configMgr" (null when it is nil).
    static void Init();
    // Binds the global named `config`.
    static void SetConfigManager(const std::string& config);
    // Null when no table is bound or the script returns nil.
    [[nodiscard]] static std::optional<std::string> GetLanguage(int id);
    static void Dispose();
};

// Error texts already seen (scripts use it to report each error once).
class CUpError {
public:
    [[nodiscard]] static CUpError* Instance();
    void AddErrorStr(const std::string& value) { m_errorList.push_back(value); }
    [[nodiscard]] bool IsHaveValue(const std::string& value) const;
    std::vector<std::string> m_errorList;
};

} // namespace tb
