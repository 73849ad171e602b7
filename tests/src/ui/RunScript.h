#pragma once
// Runs a test's Lua chunk; a Lua error fails the test with its message and traceback.
#include "src/lua/Bind.h"

#include <gtest/gtest.h>

#include <string>

namespace tb::test {

inline void RunScript(lua::State& lua, const std::string& code) {
    try {
        lua.DoString(code, "test");
    } catch (const LuaException& e) {
        ADD_FAILURE() << e.Message() << "\n" << e.Traceback();
    }
}

} // namespace tb::test
