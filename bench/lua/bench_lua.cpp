// The binding kernel beside hand-written raw Lua C API code doing the same work,
// in the same process and the same Lua state.
//
// Each benchmark runs the two sides in turns, a batch at a time (the order
// alternating), and reports the counter `ratio`: the median over all turns of
// kernel time / raw time. A machine busy with other work slows both sides of a
// turn alike, so the ratio holds where absolute times wander. `raw_ns` and
// `ours_ns` are the mean times of one operation on each side.
//
//   (a) FrameCalls: one frame's luaMain calls onUpdate + onCoUpdate + onLateUpdate.
//       ours: ILuaMainBridge, which holds the table by a registry reference and,
//             per call, looks the function up by name, fails on a non-function,
//             and calls it protected with the traceback handler and the table first.
//       raw (FrameCalls):       the same steps by hand: push the handler,
//             lua_rawgeti the table from its registry reference, lua_getfield,
//             check for a function, push the table, lua_pcall with the handler,
//             restore the top.
//       raw (FrameCallsOnStack): as above with the table kept on the stack for
//             the whole run (no registry read), which a host holding a script
//             table across frames cannot do; shown for comparison.
//       raw (FrameCallsBare):   lua_getfield + lua_pcall with no message handler
//             and no function check, the lower bound; shown for comparison.
//   (b) Static: a Lua loop calling a bound static function with two numbers,
//       against a raw lua_CFunction using luaL_checknumber.
//   (c) Method: a Lua loop of obj:set(obj:get() + 1) on a bound userdata, against
//       a raw metatable with two lua_CFunctions using luaL_checkudata.
//   (d) Field: a Lua loop reading a declared component field (the component class
//       is not bound: it reaches Lua through its type declarations), against a
//       userdata whose raw __index knows the one field.
// The Lua loops are compiled once; each turn calls the compiled function.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "src/lua/Bind.h"
#include "src/lua/ScriptBridges.h"

namespace {

using tb::lua::State;
using Clock = std::chrono::steady_clock;

// Runs ours() and raw() in alternating turns of `batch` calls each; `ops` is
// the number of operations one call makes (for the per-operation times).
template <class Raw, class Ours>
void Paired(benchmark::State& st, int batch, int ops, Raw raw, Ours ours) {
    for (int i = 0; i < batch; ++i) raw(), ours(); // warm both paths
    std::vector<double> ratios;
    Clock::duration rawTotal{}, oursTotal{};
    bool rawFirst = true;
    auto timed = [batch](auto& fn) {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i) fn();
        return Clock::now() - t0;
    };
    for (auto _ : st) {
        Clock::duration r{}, o{};
        if (rawFirst) {
            r = timed(raw);
            o = timed(ours);
        } else {
            o = timed(ours);
            r = timed(raw);
        }
        rawFirst = !rawFirst;
        rawTotal += r;
        oursTotal += o;
        if (r.count() > 0) ratios.push_back(static_cast<double>(o.count()) / static_cast<double>(r.count()));
    }
    if (ratios.empty()) return;
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    const double n = static_cast<double>(st.iterations()) * batch * ops;
    st.counters["ratio"] = ratios[ratios.size() / 2];
    st.counters["raw_ns"] = std::chrono::duration<double, std::nano>(rawTotal).count() / n;
    st.counters["ours_ns"] = std::chrono::duration<double, std::nano>(oursTotal).count() / n;
}

// Calls the global function `name` (a compiled loop), as both sides do.
void CallGlobal(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) lua_pop(L, 1);
}

// ---- (a) frame calls -------------------------------------------------------

const char* kMain = R"(
    luaMain = { n = 0 }
    function luaMain:onUpdate() self.n = self.n + 1 end
    function luaMain:onCoUpdate() self.n = self.n + 1 end
    function luaMain:onLateUpdate() self.n = self.n + 1 end
)";

constexpr const char* kFrameNames[] = {"onUpdate", "onCoUpdate", "onLateUpdate"};
constexpr int kFrameBatch = 200;

void FrameCallsWith(benchmark::State& st, void (*raw)(lua_State*, int ref, int onStack)) {
    State lua(false);
    lua.DoString(kMain);
    lua_State* L = lua.Get();
    tb::ILuaMainBridge main(tb::lua::LuaTable(lua.Global("luaMain")));
    lua_getglobal(L, "luaMain");
    const int onStack = lua_gettop(L);
    lua_pushvalue(L, onStack);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    Paired(
        st, kFrameBatch, 1, [&] { raw(L, ref, onStack); },
        [&] {
            main.onUpdate();
            main.onCoUpdate();
            main.onLateUpdate();
        });
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    lua_settop(L, 0);
}

void FrameRawRef(lua_State* L, int ref, int) {
    for (const char* name : kFrameNames) {
        const int base = lua_gettop(L);
        lua_pushcfunction(L, &tb::lua::MessageHandler);
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        if (lua_getfield(L, base + 2, name) == LUA_TFUNCTION) {
            lua_pushvalue(L, base + 2);
            lua_pcall(L, 1, 0, base + 1);
        }
        lua_settop(L, base);
    }
}

void FrameRawOnStack(lua_State* L, int, int t) {
    for (const char* name : kFrameNames) {
        const int base = lua_gettop(L);
        lua_pushcfunction(L, &tb::lua::MessageHandler);
        if (lua_getfield(L, t, name) == LUA_TFUNCTION) {
            lua_pushvalue(L, t);
            lua_pcall(L, 1, 0, base + 1);
        }
        lua_settop(L, base);
    }
}

void FrameRawBare(lua_State* L, int, int t) {
    for (const char* name : kFrameNames) {
        lua_getfield(L, t, name);
        lua_pushvalue(L, t);
        if (lua_pcall(L, 1, 0, 0) != LUA_OK) lua_pop(L, 1);
    }
}

void FrameCalls(benchmark::State& st) { FrameCallsWith(st, &FrameRawRef); }
void FrameCallsOnStack(benchmark::State& st) { FrameCallsWith(st, &FrameRawOnStack); }
void FrameCallsBare(benchmark::State& st) { FrameCallsWith(st, &FrameRawBare); }

// ---- (b) static function ---------------------------------------------------

constexpr int kInner = 1000; // operations per loop call
constexpr int kLoopBatch = 4;

double Add(double a, double b) { return a + b; }

int RawAdd(lua_State* L) {
    lua_pushnumber(L, luaL_checknumber(L, 1) + luaL_checknumber(L, 2));
    return 1;
}

void Static(benchmark::State& st) {
    struct CalcTag {};
    State lua(false);
    lua.BindWith([](tb::lua::Binder& b) { b.Class<CalcTag>("Calc").Static<&Add>("Add"); });
    lua_State* L = lua.Get();
    lua_newtable(L);
    lua_pushcfunction(L, &RawAdd);
    lua_setfield(L, -2, "Add");
    lua_setglobal(L, "RawCalc");
    lua.DoString(R"(
        function ours() local f = Calc.Add local s = 0 for i = 1, 1000 do s = f(s, i) end end
        function raw() local f = RawCalc.Add local s = 0 for i = 1, 1000 do s = f(s, i) end end
    )");
    Paired(st, kLoopBatch, kInner, [L] { CallGlobal(L, "raw"); }, [L] { CallGlobal(L, "ours"); });
}

// ---- (c) method on a userdata ----------------------------------------------

struct Box {
    int value = 0;
    [[nodiscard]] int get() const { return value; }
    void set(int v) { value = v; }
};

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

void Method(benchmark::State& st) {
    State lua(false);
    lua.BindWith([](tb::lua::Binder& b) {
        b.Class<Box>("Box").Constructor<tb::lua::Args<>>().Method<&Box::get>("get").Method<&Box::set>("set");
    });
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
    lua_setglobal(L, "rawbox");
    lua.DoString(R"(
        box = Box()
        function ours() local o = box for i = 1, 1000 do o:set(o:get() + 1) end end
        function raw() local o = rawbox for i = 1, 1000 do o:set(o:get() + 1) end end
    )");
    Paired(st, kLoopBatch, kInner * 2, [L] { CallGlobal(L, "raw"); }, [L] { CallGlobal(L, "ours"); });
}

// ---- (d) component field ---------------------------------------------------

class Mover : public tb::Declared<Mover> {
public:
    static constexpr const char* TypeName = "BenchMover";
    static void Declare(tb::TypeBuilder<Mover>& t) { t.Field("speed", &Mover::speed); }
    float speed = 2.5f;
};

// The hand-written getter: a userdata holding the component pointer and an
// __index that knows the one field.
int RawFieldIndex(lua_State* L) {
    auto* m = *static_cast<Mover**>(luaL_checkudata(L, 1, "RawMover"));
    size_t n = 0;
    const char* key = luaL_checklstring(L, 2, &n);
    if (std::string_view(key, n) == "speed") {
        lua_pushnumber(L, m->speed);
        return 1;
    }
    lua_pushnil(L);
    return 1;
}

void Field(benchmark::State& st) {
    tb::Engine engine(tb::EngineOptions{.fixedFrameTime = 0.02});
    tb::TypeRegistry::Register<Mover>();
    State lua(false);
    lua_State* L = lua.Get();
    auto* mover = tb::Node::Create("raw")->AddComponent<Mover>();
    *static_cast<Mover**>(lua_newuserdatauv(L, sizeof(Mover*), 0)) = mover;
    luaL_newmetatable(L, "RawMover");
    lua_pushcfunction(L, &RawFieldIndex);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "rawmover");
    lua.DoString(R"(
        mover = Node('m'):AddComponent('BenchMover')
        function ours() local m = mover local s = 0 for i = 1, 1000 do s = s + m.speed end end
        function raw() local m = rawmover local s = 0 for i = 1, 1000 do s = s + m.speed end end
    )");
    Paired(st, kLoopBatch, kInner, [L] { CallGlobal(L, "raw"); }, [L] { CallGlobal(L, "ours"); });
}

BENCHMARK(FrameCalls);
BENCHMARK(FrameCallsOnStack);
BENCHMARK(FrameCallsBare);
BENCHMARK(Static);
BENCHMARK(Method);
BENCHMARK(Field);

} // namespace

int main(int argc, char** argv) {
    tb::Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
