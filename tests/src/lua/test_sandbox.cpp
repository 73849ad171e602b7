// What a script may reach, and the messages that help a scripter: strict
// member reads, property values, overload lists.
#include <gtest/gtest.h>

#include <string>

#include "src/lua/Bind.h"

namespace tb::lua {
namespace {

// Runs short Lua snippets in a State and checks either that they pass or what their error text
// says. ErrorOf turns a LuaException into its message and a run without one into "(no error)", so
// a snippet that unexpectedly succeeds fails the substring search with readable output. Pet and
// BindPet supply a small bound class for the member tests. Strict mode is a process-wide switch,
// so a test sets it before building the State that needs it and turns it off again.
std::string ErrorOf(State& lua, const std::string& code) {
    try {
        lua.DoString(code, "game.lua");
    } catch (const LuaException& e) {
        return e.Message();
    }
    return "(no error)";
}

TEST(LuaSandbox, RemovedFunctionsAreErrorsNamingThem) {
    State lua(false);
    struct Case {
        const char* code;
        const char* expected;
    };
    // One State serves all the cases, so an error in one snippet must leave it usable for the
    // next. The io.lines case only reads the field, which shows that the read raises the error,
    // not the call. The load cases need assert because load returns nil and a message instead of
    // raising. The last one asks for mode 'b' and is still told the mode is 't', so a script
    // cannot choose binary chunks.
    const Case cases[] = {
        {"os.execute('true')", "'os.execute' is not available to scripts"},
        {"os.exit(1)", "'os.exit' is not available to scripts"},
        {"os.getenv('HOME')", "'os.getenv' is not available to scripts"},
        {"os.remove('x')", "'os.remove' is not available to scripts"},
        {"os.rename('x', 'y')", "'os.rename' is not available to scripts"},
        {"os.tmpname()", "'os.tmpname' is not available to scripts"},
        {"io.open('/etc/passwd')", "'io.open' is not available to scripts (files go through CIOManager and CUtility)"},
        {"io.popen('ls')", "'io.popen' is not available to scripts"},
        {"local f = io.lines", "'io.lines' is not available to scripts"},
        {"require('io').write('x')", "'io.write' is not available to scripts"},
        {"dofile('/etc/passwd')", "'dofile' is not available to scripts"},
        {"loadfile('/etc/passwd')", "'loadfile' is not available to scripts"},
        {"package.loadlib('libc.so.6', 'system')", "'package.loadlib' is not available to scripts"},
        {"debug.getinfo(1)", "'debug.getinfo' is not available to scripts (only debug.traceback, except in --strict runs)"},
        {"debug.sethook(print, 'l')", "'debug.sethook' is not available"},
        {"require 'socket'", "module 'socket' not found"},
        {"assert(load(string.dump(function() return 1 end)))", "attempt to load a binary chunk (mode is 't')"},
        {"assert(load(string.dump(function() return 1 end), 'x', 'b'))", "attempt to load a binary chunk (mode is 't')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::string error = ErrorOf(lua, c.code);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(error.find("game.lua"), std::string::npos) << "the script position is given: " << error;
    }
}

TEST(LuaSandbox, WhatScriptsKeepStillWorks) {
    State lua(false);
    lua.DoString(R"lua(
        assert(type(os.time()) == "number" and type(os.clock()) == "number")
        assert(os.date("!%Y", 0) == "1970" and os.difftime(5, 2) == 3)
        assert(coroutine.wrap(function() coroutine.yield(7) end)() == 7)
        assert(string.format("%d", 3) == "3" and table.concat({1, 2}, ",") == "1,2")
        assert(math.floor(2.5) == 2 and utf8.char(0x628) == "\u{628}")
        assert(load("return 1 + 1")() == 2)
        assert(load("return x", "chunk", "t", { x = 5 })() == 5)
        assert(select(2, pcall(error, "e", 0)) == "e")
        assert(debug.traceback("here"):find("^here\nstack traceback:"))
        assert(package.path == "" and package.cpath == "")
    )lua",
                 "game.lua");
}

TEST(LuaSandbox, StrictRunsGetTheWholeDebugLibrary) {
    SetStrictMode(true);
    State lua(false);
    // Strict mode is off again before the script runs, so a working debug.getinfo shows that the
    // library set is fixed when the State is built.
    SetStrictMode(false);
    lua.DoString("assert(debug.getinfo(1, 'S').source == '@strict.lua')", "@strict.lua");
    // Strict runs widen debug only; the removed os function still raises its error.
    EXPECT_NE(ErrorOf(lua, "os.execute('true')").find("'os.execute' is not available"), std::string::npos);
}

// Age and age differ only in case, so one misspelling can suggest both a method and a field. Feed
// takes an int to give the argument errors something to reject.
struct Pet {
    int age = 1;
    std::string name = "rex";
    [[nodiscard]] int Age() const { return age; }
    void Feed(int) {}
};

void BindPet(Binder& b) {
    b.Class<Pet>("Pet")
        .Constructor<Args<>>()
        .Method<&Pet::Age>("Age")
        .Method<&Pet::Feed>("Feed")
        .Field<&Pet::age>("age")
        .Field<&Pet::name>("name");
}

// Strict mode is process-wide, as in a `--strict` run.
struct StrictRun {
    StrictRun() { SetStrictMode(true); }
    // Runs even if DoString throws out of the test, so strict mode does not leak into later tests.
    // It sets false instead of restoring an earlier value, so guards must not be nested.
    ~StrictRun() { SetStrictMode(false); }
};

TEST(LuaHelpfulErrors, StrictReadsOfUnknownMembersSuggestTheNearest) {
    State loose(false);
    loose.Bind(&BindPet);
    StrictRun strict;
    State lua(false);
    lua.Bind(&BindPet);
    struct Case {
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        {"local p = Pet() return p:Aeg()", "game.lua\"]:1: Pet has no member 'Aeg' (did you mean 'Age', 'age'?)"},
        {"local p = Pet() return p.nmae", "Pet has no member 'nmae' (did you mean 'name'?)"},
        {"return Pet.Fed", "Pet has no member 'Fed' (did you mean 'Feed'?)"},
        {"return Pet().zzzzzzzz", "Pet has no member 'zzzzzzzz'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The added newline lets the 'zzzzzzzz' case match whether the message ends there or more
        // lines follow. That case expects a line break straight after the name, which proves no
        // suggestion was added.
        std::string error = ErrorOf(lua, c.code) + "\n";
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // Known members and script-added class fields still read.
    lua.DoString("local p = Pet() assert(p:Age() == 1 and p.name == 'rex') Pet.extra = 1 assert(Pet.extra == 1)");

    // Outside strict runs an unknown member reads nil.
    SetStrictMode(false);
    loose.DoString("assert(Pet().nmae == nil and Pet.Fed == nil)");
}

TEST(LuaHelpfulErrors, BadValuesAndUnknownFieldsNameTheProperty) {
    State lua(false);
    lua.Bind(&BindPet);
    // The chunk name has no leading '@', so Lua shows it as [string "game.lua"], which explains
    // the quote and bracket before the line number.
    EXPECT_NE(ErrorOf(lua, "Pet().age = 'old'").find("game.lua\"]:1: bad value for 'Pet.age' (number expected, got string)"),
              std::string::npos)
        << ErrorOf(lua, "Pet().age = 'old'");
    // Writing an unknown field is an error even though this State is not strict, whereas reading
    // one outside strict mode gives nil.
    EXPECT_NE(ErrorOf(lua, "Pet().nam = 'x'").find("Pet has no field 'nam' (did you mean 'name'?)"), std::string::npos)
        << ErrorOf(lua, "Pet().nam = 'x'");
    EXPECT_NE(ErrorOf(lua, "Pet():Feed('x')").find("bad argument #1 to 'Pet:Feed' (number expected, got string)"),
              std::string::npos);
    EXPECT_NE(ErrorOf(lua, "Pet.Feed(Pet(), 'x')").find("bad argument #2 to 'Pet:Feed' (number expected, got string)"),
              std::string::npos)
        << "a dot call with its object counts the object";
}

TEST(LuaHelpfulErrors, NearestNames) {
    std::vector<std::string> names = {"RegisterEvent", "UnRegisterEvent", "DispatchEvent", "Instance", "__index"};
    // "RegisterEvnt" lacks one letter of "RegisterEvent" and three of "UnRegisterEvent". Both are
    // close enough, and the nearer comes first.
    EXPECT_EQ(NearestNames("RegisterEvnt", names), (std::vector<std::string>{"RegisterEvent", "UnRegisterEvent"}));
    EXPECT_EQ(NearestNames("instance", names), (std::vector<std::string>{"Instance"}));
    EXPECT_TRUE(NearestNames("Frobnicate", names).empty());
    EXPECT_TRUE(NearestNames("__indx", names).empty()) << "metamethods are never suggested";
}

} // namespace
} // namespace tb::lua
