#pragma once
// The binding kernel's base: per-state data, runtime type records, the
// userdata proxy layout, protected calls and the stack-balance guard.

#include <lua.hpp>

#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "src/lua/LuaException.h"

namespace tb::lua {

// Shared by a state and every reference into it; `L` becomes null before
// the state closes, so late releases and calls turn into no-ops.
struct StateLife {
    lua_State* L = nullptr;
    std::size_t liveRefs = 0;
};

struct TypeInfo;

// Kernel data of one Lua state, reached from any of its threads.
struct StateData {
    std::shared_ptr<StateLife> life;
    std::vector<const TypeInfo*> types; // bound in this state, in binding order
};

[[nodiscard]] StateData* Data(lua_State* L) noexcept;

// Development mode (`tamblern run --strict`): reading a member a class does not
// have is an error naming the nearest existing ones, and scripts get the full
// debug library. Read when a state is made and on every unknown member read.
void SetStrictMode(bool on) noexcept;
[[nodiscard]] bool StrictMode() noexcept;

// The names of `candidates` nearest to `name` (edit distance, closest first),
// at most `max`; none when nothing is close.
[[nodiscard]] std::vector<std::string> NearestNames(std::string_view name, const std::vector<std::string>& candidates,
                                                    std::size_t max = 3);
// " (did you mean 'A', 'B'?)" or "".
[[nodiscard]] std::string DidYouMean(std::string_view name, const std::vector<std::string>& candidates);

// The script-side signature of a bound function: parameter and result types
// as scripts see them ("integer", "string?", "CBigInteger").
struct SignatureDoc {
    std::vector<std::string> params;
    std::vector<std::string> results;
};

// Runtime record of one bound class: its script name and its parent chain.
// `dynamicIndex`/`dynamicNewIndex` resolve members not declared statically
// (component fields from the engine's type declarations); they take
// (object, key[, value]) and return the number of results, or -1 when the
// key is unknown to them.
struct TypeInfo {
    std::string name;
    const TypeInfo* parent = nullptr;
    void* (*toParent)(void*) = nullptr;
    bool isValue = false;
    int (*dynamicIndex)(lua_State*) = nullptr;
    int (*dynamicNewIndex)(lua_State*) = nullptr;
    // Data-driven properties: a getter or setter table entry that is a light
    // userdata is a field record handed to these, with the object at 1, the
    // key at 2 and, for a setter, the value at 3 (a getter pushes its result
    // on top of whatever lies above).
    int (*fieldGet)(lua_State*, const void* field) = nullptr;
    int (*fieldSet)(lua_State*, const void* field) = nullptr;
    const std::type_info* cppType = nullptr;
    bool hasClassTable = true;
};

// A bound record by script name, or null.
[[nodiscard]] const TypeInfo* FindTypeByName(std::string_view name) noexcept;

// Creates the metatable of a record made at run time (no class table), with
// `fields` (name, record) as properties; `writable` says which can be set.
struct FieldEntry {
    std::string name;
    const void* record;
    bool writable;
};
void PrepareRuntimeType(lua_State* L, TypeInfo& type, const std::vector<FieldEntry>& fields);

template <class T>
[[nodiscard]] TypeInfo& TypeOf() noexcept {
    static TypeInfo info;
    return info;
}

// The most specific bound record for a dynamic C++ type, or null.
[[nodiscard]] const TypeInfo* FindType(const std::type_info& type) noexcept;
void RememberType(TypeInfo& info, const std::type_info& type);

[[nodiscard]] bool IsA(const TypeInfo* type, const TypeInfo* base) noexcept;
// Converts `object` (of `from`) to a pointer of `to`; null when unrelated.
[[nodiscard]] void* CastTo(const TypeInfo* from, void* object, const TypeInfo* to) noexcept;
[[nodiscard]] bool IsBound(lua_State* L, const TypeInfo* type) noexcept;

// Every bound userdata starts with this header; the holder (a weak handle, a
// shared pointer, or the value itself) follows it in the same block.
inline constexpr std::uint64_t kProxyCookie = 0x7462'4c75'6150'7278ull;

struct Proxy {
    std::uint64_t cookie = kProxyCookie;
    const TypeInfo* type = nullptr;
    void* object = nullptr;                   // direct pointer for owning and value holders
    void* (*resolve)(Proxy&) = nullptr;       // weak holders: null once the object is gone
    void (*destroy)(Proxy&) = nullptr;        // releases the holder
    void* key = nullptr;                      // identity in the push cache
};

template <class H>
inline constexpr std::size_t kHolderOffset = (sizeof(Proxy) + alignof(H) - 1) / alignof(H) * alignof(H);

template <class H>
[[nodiscard]] H& HolderOf(Proxy& p) noexcept {
    return *std::launder(reinterpret_cast<H*>(reinterpret_cast<char*>(&p) + kHolderOffset<H>));
}

[[nodiscard]] inline Proxy* ToProxy(lua_State* L, int idx) noexcept {
    // Light userdata pass lua_touserdata too, but their raw length is 0.
    void* u = lua_touserdata(L, idx);
    if (!u || lua_rawlen(L, idx) < sizeof(Proxy)) return nullptr;
    auto* p = static_cast<Proxy*>(u);
    return p->cookie == kProxyCookie ? p : nullptr;
}

// The object a proxy stands for, or null when it has been destroyed/closed.
[[nodiscard]] inline void* Resolve(Proxy& p) noexcept { return p.resolve ? p.resolve(p) : p.object; }

// Brings a proxy to its closed state (holder released) before anything else happens.
void CloseProxy(Proxy& p) noexcept;

// An argument of the wrong kind; `arg` is its Lua stack index.
class ArgError : public std::runtime_error {
public:
    ArgError(int arg, const std::string& message) : std::runtime_error(message), m_Arg(arg) {}
    [[nodiscard]] int Arg() const noexcept { return m_Arg; }

private:
    int m_Arg;
};

// "<expected> expected, got <kind>" in the style of the Lua libraries.
[[noreturn]] void ThrowTypeError(lua_State* L, int arg, std::string_view expected);
[[nodiscard]] std::string TypeNameAt(lua_State* L, int idx);

// Protected call with the traceback handler: like lua_pcall, the function and
// its arguments on top. On failure the message stays on top and the traceback
// is kept for TakeError.
int PCall(lua_State* L, int nargs, int nresults) noexcept;
// The traceback handler PCall uses, for callers that place it themselves.
int MessageHandler(lua_State* L);
// Pops the error message left by PCall and returns it with its traceback.
[[nodiscard]] LuaException TakeError(lua_State* L);
// Cold paths of the calls into Lua, out of line so the hot path stays small:
// throw TakeError(L), and throw LuaException(a + b + c).
[[noreturn, gnu::cold]] void ThrowTakenError(lua_State* L);
[[noreturn, gnu::cold]] void ThrowLuaError(std::string_view a, std::string_view b = {}, std::string_view c = {});

// tostring(value at idx), run protected (a __tostring may raise); throws LuaException.
[[nodiscard]] std::string ToDisplayString(lua_State* L, int idx);

// Loads and runs a chunk; throws LuaException on a syntax or run-time error.
void DoString(lua_State* L, std::string_view code, const char* chunkName = "chunk");

// Checks in debug builds that a scope leaves the stack as it found it (plus
// `delta`); skipped while an exception unwinds.
class StackGuard {
public:
#ifndef NDEBUG
    explicit StackGuard(lua_State* L, int delta = 0) noexcept
        : m_L(L), m_Expected(lua_gettop(L) + delta), m_Exceptions(std::uncaught_exceptions()) {}
    ~StackGuard();
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

private:
    lua_State* m_L;
    int m_Expected;
    int m_Exceptions;
#else
    explicit StackGuard(lua_State*, int = 0) noexcept {}
#endif
};

// Restores the stack top when a scope ends, also on an exception.
class TopRestorer {
public:
    explicit TopRestorer(lua_State* L) noexcept : m_L(L), m_Top(lua_gettop(L)) {}
    TopRestorer(lua_State* L, int top) noexcept : m_L(L), m_Top(top) {}
    ~TopRestorer() { lua_settop(m_L, m_Top); }
    TopRestorer(const TopRestorer&) = delete;
    TopRestorer& operator=(const TopRestorer&) = delete;

private:
    lua_State* m_L;
    int m_Top;
};

} // namespace tb::lua
