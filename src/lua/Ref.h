#pragma once
// Lua values held by native code: counted registry references that release
// their slot when the last native holder lets go, and that turn into safe
// no-ops once the state is disposed.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "src/lua/Core.h"

namespace tb::lua {

class LuaRef {
public:
    LuaRef() = default;
    // References the value at `idx` (nil gives an empty reference).
    [[nodiscard]] static LuaRef FromStack(lua_State* L, int idx);

    [[nodiscard]] bool IsEmpty() const noexcept { return !m_Block; }
    // The main thread of the state, or null when empty or disposed.
    [[nodiscard]] lua_State* State() const noexcept { return m_Block ? m_Block->life->L : nullptr; }
    [[nodiscard]] bool IsAlive() const noexcept { return State() != nullptr; }
    // The Lua type of the value (LUA_TNIL when empty or disposed).
    [[nodiscard]] int Type() const noexcept;

    // Pushes the value onto L (which must belong to the same state); pushes nil
    // when empty. Returns false (pushing nothing) when the state is disposed.
    bool Push(lua_State* L) const noexcept {
        if (!m_Block) {
            lua_pushnil(L);
            return true;
        }
        if (!m_Block->life->L) return false;
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_Block->ref);
        return true;
    }

    // Push for a live, non-empty reference to L's state: returns the type
    // lua_rawgeti reports, which saves asking for it again.
    int PushLive(lua_State* L) const noexcept { return lua_rawgeti(L, LUA_REGISTRYINDEX, m_Block->ref); }

    void Reset() noexcept { m_Block.reset(); }

    friend bool operator==(const LuaRef& a, const LuaRef& b) noexcept;

private:
    struct Block {
        std::shared_ptr<StateLife> life;
        int ref = LUA_NOREF;
        Block() = default;
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        ~Block();
    };
    std::shared_ptr<Block> m_Block;
};

// Outcome of a call made without exceptions.
struct CallStatus {
    bool ok = true;
    std::string message;
    std::string traceback;
    explicit operator bool() const noexcept { return ok; }
};

// A Lua function (or callable value) held by native code.
class LuaFunction : public LuaRef {
public:
    LuaFunction() = default;
    explicit LuaFunction(LuaRef ref) : LuaRef(std::move(ref)) {}

    // Calls with the arguments converted to Lua values; R is void, one value or
    // a std::tuple of values. A Lua error throws LuaException; so does a call
    // into a disposed state.
    template <class R = void, class... A>
    R Call(A&&... args) const;

    // Same call, reporting failure instead of throwing; the results are dropped.
    template <class... A>
    [[nodiscard]] CallStatus TryCall(A&&... args) const noexcept;
};

// A Lua table held by native code (script tables behind native interfaces).
class LuaTable : public LuaRef {
public:
    LuaTable() = default;
    explicit LuaTable(LuaRef ref) : LuaRef(std::move(ref)) {}

    // t[key] converted to T; lookups that run metamethods are protected.
    template <class T>
    [[nodiscard]] T Get(std::string_view key) const;

    // Calls t[name](t, args...): the method convention of script tables. A
    // field that is not a function throws "no such function " + name.
    template <class R = void, class... A>
    R CallMethod(const char* name, A&&... args) const;
    template <class R = void, class... A>
    R CallMethod(std::string_view name, A&&... args) const {
        return CallMethod<R>(std::string(name).c_str(), std::forward<A>(args)...);
    }
};

} // namespace tb::lua
