#pragma once
// An owned Lua state with the kernel installed and every registered binding
// bound, plus the process-wide list of binding functions.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/lua/Class.h"

namespace tb::lua {

using BindingFn = void (*)(Binder&);

// Adds a binding run in every state made afterwards; a second binding under
// the same name is ignored, so registering twice is harmless.
void AddBinding(std::string_view name, BindingFn fn);
[[nodiscard]] std::vector<std::pair<std::string, BindingFn>> RegisteredBindings();

class State {
public:
    // Opens the standard libraries and the kernel; with `bindRegistered`,
    // also runs every binding added through AddBinding.
    explicit State(bool bindRegistered = true);
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Closes the state. Every LuaRef into it reads empty from here on and
    // calls through them report an error instead of reaching Lua.
    void Close() noexcept;

    [[nodiscard]] lua_State* Get() const noexcept { return m_L; }
    [[nodiscard]] bool IsOpen() const noexcept { return m_L != nullptr; }

    // Binds more classes (and links them) after the state was made.
    void Bind(BindingFn fn);
    template <class Fn>
    void BindWith(Fn&& fn) {
        Binder b(m_L);
        fn(b);
        LinkClasses(m_L);
    }

    // Runs a chunk; a Lua error throws LuaException.
    void DoString(std::string_view code, const char* chunkName = "chunk");

    // A global read through the global table's metamethods, protected.
    [[nodiscard]] LuaRef Global(std::string_view name) const;

    // A module loader tried right after package.preload: it receives the
    // module name, may replace it (the replacement becomes the chunk name), and
    // returns the chunk text, or nothing to let the other loaders try.
    using Loader = std::function<std::optional<std::string>(std::string& name)>;
    void AddLoader(Loader loader);

    // Registry references held by native code right now.
    [[nodiscard]] std::size_t LiveRefs() const noexcept;

private:
    lua_State* m_L = nullptr;
    std::unique_ptr<StateData> m_Data;
    std::vector<std::unique_ptr<Loader>> m_Loaders;
};

} // namespace tb::lua
