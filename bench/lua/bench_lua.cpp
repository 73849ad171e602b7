// The binding kernel beside the raw Lua C API doing the same work, in the same
// process. Each pair prints the kernel's time as a ratio of the raw version.
//   (a) one frame's luaMain calls through the bridge vs lua_getfield + lua_pcall
//   (b) a bound static function with two numbers vs a raw lua_CFunction
//   (c) obj:get() / obj:set(i) on a bound userdata vs a raw metatable method
//   (d) a component field read through the type declarations vs a raw getter
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "src/lua/Bind.h"
#include "src/lua/ScriptBridges.h"

namespace {

using tb::lua::State;

constexpr int kInner = 1000; // calls per Lua chunk run

const char* kMain = R"(
    luaMain = { n = 0 }
    function luaMain:onUpdate() self.n = self.n + 1 end
    function luaMain:onCoUpdate() self.n = self.n + 1 end
    function luaMain:onLateUpdate() self.n = self.n + 1 end
)";

// ---- (a) frame calls -------------------------------------------------------

void FrameCallsBridge(benchmark::State& st) {
    State lua(false);
    lua.DoString(kMain);
    tb::ILuaMainBridge main(tb::lua::LuaTable(lua.Global("luaMain")));
    for (auto _ : st) {
        main.onUpdate();
        main.onCoUpdate();
        main.onLateUpdate();
    }
}

void FrameCallsRaw(benchmark::State& st) {
    State lua(false);
    lua.DoString(kMain);
    lua_State* L = lua.Get();
    lua_getglobal(L, "luaMain");
    const int t = lua_gettop(L);
    for (auto _ : st) {
        for (const char* name : {"onUpdate", "onCoUpdate", "onLateUpdate"}) {
            lua_getfield(L, t, name);
            lua_pushvalue(L, t);
            if (lua_pcall(L, 1, 0, 0) != LUA_OK) lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

// The same with a traceback handler, which the bridge's calls carry too.
void FrameCallsRawTraceback(benchmark::State& st) {
    State lua(false);
    lua.DoString(kMain);
    lua_State* L = lua.Get();
    lua_getglobal(L, "luaMain");
    const int t = lua_gettop(L);
    for (auto _ : st) {
        for (const char* name : {"onUpdate", "onCoUpdate", "onLateUpdate"}) {
            lua_pushcfunction(L, &tb::lua::MessageHandler);
            lua_getfield(L, t, name);
            lua_pushvalue(L, t);
            lua_pcall(L, 1, 0, t + 1);
            lua_settop(L, t);
        }
    }
    lua_pop(L, 1);
}

// ---- (b) static function ---------------------------------------------------

double Add(double a, double b) { return a + b; }

int RawAdd(lua_State* L) {
    lua_pushnumber(L, luaL_checknumber(L, 1) + luaL_checknumber(L, 2));
    return 1;
}

const char* kStaticLoop = "local f = Calc.Add local s = 0 for i = 1, 1000 do s = f(s, i) end";

void StaticBound(benchmark::State& st) {
    struct CalcTag {};
    State lua(false);
    lua.BindWith([](tb::lua::Binder& b) { b.Class<CalcTag>("Calc").Static<&Add>("Add"); });
    for (auto _ : st) lua.DoString(kStaticLoop);
    st.SetItemsProcessed(st.iterations() * kInner);
}

void StaticRaw(benchmark::State& st) {
    State lua(false);
    lua_State* L = lua.Get();
    lua_newtable(L);
    lua_pushcfunction(L, &RawAdd);
    lua_setfield(L, -2, "Add");
    lua_setglobal(L, "Calc");
    for (auto _ : st) lua.DoString(kStaticLoop);
    st.SetItemsProcessed(st.iterations() * kInner);
}

// ---- (c) method on a userdata ----------------------------------------------

struct Box {
    int value = 0;
    [[nodiscard]] int get() const { return value; }
    void set(int v) { value = v; }
};

const char* kMethodLoop = "local o = box for i = 1, 1000 do o:set(o:get() + 1) end";

void MethodBound(benchmark::State& st) {
    State lua(false);
    lua.BindWith([](tb::lua::Binder& b) {
        b.Class<Box>("Box").Constructor<tb::lua::Args<>>().Method<&Box::get>("get").Method<&Box::set>("set");
    });
    lua.DoString("box = Box()");
    for (auto _ : st) lua.DoString(kMethodLoop);
    st.SetItemsProcessed(st.iterations() * kInner * 2);
}

int RawGet(lua_State* L) {
    auto* box = static_cast<Box*>(luaL_checkudata(L, 1, "RawBox"));
    lua_pushinteger(L, box->get());
    return 1;
}
int RawSet(lua_State* L) {
    auto* box = static_cast<Box*>(luaL_checkudata(L, 1, "RawBox"));
    box->set(static_cast<int>(luaL_checkinteger(L, 2)));
    return 0;
}

void MethodRaw(benchmark::State& st) {
    State lua(false);
    lua_State* L = lua.Get();
    new (lua_newuserdatauv(L, sizeof(Box), 0)) Box();
    luaL_newmetatable(L, "RawBox");
    lua_newtable(L);
    lua_pushcfunction(L, &RawGet);
    lua_setfield(L, -2, "get");
    lua_pushcfunction(L, &RawSet);
    lua_setfield(L, -2, "set");
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "box");
    for (auto _ : st) lua.DoString(kMethodLoop);
    st.SetItemsProcessed(st.iterations() * kInner * 2);
}

// ---- (d) component field ---------------------------------------------------

class Mover : public tb::Declared<Mover> {
public:
    static constexpr const char* TypeName = "BenchMover";
    static void Declare(tb::TypeBuilder<Mover>& t) { t.Field("speed", &Mover::speed); }
    float speed = 2.5f;
};

const char* kFieldLoop = "local m = mover local s = 0 for i = 1, 1000 do s = s + m.speed end";

void FieldDeclared(benchmark::State& st) {
    tb::Engine engine(tb::EngineOptions{.fixedFrameTime = 0.02});
    tb::TypeRegistry::Register<Mover>();
    State lua(false);
    lua.DoString("mover = Node('m'):AddComponent('BenchMover')");
    for (auto _ : st) lua.DoString(kFieldLoop);
    st.SetItemsProcessed(st.iterations() * kInner);
}

// The hand-written getter: a userdata holding the component pointer and an
// __index that knows the one field.
int RawFieldIndex(lua_State* L) {
    auto* m = *static_cast<Mover**>(luaL_checkudata(L, 1, "RawMover"));
    size_t n = 0;
    const char* key = luaL_checklstring(L, 2, &n);
    if (n == 5 && std::string_view(key, n) == "speed") {
        lua_pushnumber(L, m->speed);
        return 1;
    }
    lua_pushnil(L);
    return 1;
}

void FieldRaw(benchmark::State& st) {
    tb::Engine engine(tb::EngineOptions{.fixedFrameTime = 0.02});
    auto* node = tb::Node::Create("m");
    auto* mover = node->AddComponent<Mover>();
    State lua(false);
    lua_State* L = lua.Get();
    *static_cast<Mover**>(lua_newuserdatauv(L, sizeof(Mover*), 0)) = mover;
    luaL_newmetatable(L, "RawMover");
    lua_pushcfunction(L, &RawFieldIndex);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "mover");
    for (auto _ : st) lua.DoString(kFieldLoop);
    st.SetItemsProcessed(st.iterations() * kInner);
}

BENCHMARK(FrameCallsRaw);
BENCHMARK(FrameCallsRawTraceback);
BENCHMARK(FrameCallsBridge);
BENCHMARK(StaticRaw);
BENCHMARK(StaticBound);
BENCHMARK(MethodRaw);
BENCHMARK(MethodBound);
BENCHMARK(FieldRaw);
BENCHMARK(FieldDeclared);

// Prints each kernel benchmark as a ratio of its raw baseline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration) times_[r.run_name.function_name] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const std::pair<const char*, const char*> pairs[] = {
            {"FrameCallsBridge", "FrameCallsRaw"}, {"FrameCallsBridge", "FrameCallsRawTraceback"},
            {"StaticBound", "StaticRaw"},
            {"MethodBound", "MethodRaw"}, {"FieldDeclared", "FieldRaw"}};
        std::printf("\nratio to the raw Lua C API (lower is better):\n");
        for (auto [ours, raw] : pairs)
            if (times_.count(ours) && times_.count(raw))
                std::printf("  %-18s %.2fx of %s\n", ours, times_[ours] / times_[raw], raw);
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    tb::Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
