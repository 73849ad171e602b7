// CPathManager as scripts see it: real Lua, real jobs, Update stepped once per frame.

#include "engine/log/Log.h"
#include "src/lua/Bind.h"
#include "src/pathfinding/CPathManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tb {
// Declared in tb and not in the unnamed namespace below, where the same declaration would name a
// different function with internal linkage and fail to link.
void RegisterPathfindingBindings();
namespace {

// Gives each test its own Lua state with one manager and one registered map. Scripts and C++ talk
// through Lua globals: a callback stores its result and sets `done`, and RunFrames watches `done`.
class PathManagerLua : public ::testing::Test {
protected:
    // Runs once, before the first fixture object and so before any `lua` member is built.
    static void SetUpTestSuite() { RegisterPathfindingBindings(); }
    lua::State lua;

    void SetUp() override {
        // Points are cell centres, so key "2_0_0" lies at (2.5, 0.25, 0.5). The wall is 1_0_0 and
        // 1_0_1; 1_0_2 keeps type 0 and is the one way across. The { 0 } makes type 0 walkable, so
        // type 1 blocks until a script adds it.
        lua.DoString(R"(
            mgr = CPathManager()
            mgr:Init()
            -- 4 x 3 cells; a wall at x = 1 on the two lower rows
            cells = {}
            for z = 0, 2 do
              for x = 0, 3 do
                cells[#cells + 1] = { pointX = x + 0.5, pointY = 0.25, pointZ = z + 0.5,
                                      pointType = (x == 1 and z < 2) and 1 or 0, key = x .. "_0_" .. z }
              end
            end
            mgr:AddMapData(1, cells, { 0 })
        )");
    }
    // Runs `frame` (a chunk calling mgr:Update()) until the global `done` is true.
    void RunFrames(const char* frame = "mgr:Update()") {
        // The searches run as jobs, so the sleep gives them time between frames. 20000 rounds of
        // at least 200 microseconds allow no less than 4 seconds before the wait counts as failed.
        for (int i = 0; i < 20000; ++i) {
            lua.DoString(frame);
            // Only the type is looked at: nil means go on, and even `done = false` would end the
            // wait.
            if (lua.Global("done").Type() == LUA_TBOOLEAN) return;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // FAIL returns from RunFrames alone; the calling test goes on to its next statement.
        FAIL() << "no delivery";
    }
};

TEST_F(PathManagerLua, DeliversAPathAsASequenceOfPositions) {
    lua.DoString(R"(
        mgr:FindPath(1, "0_0_0", "2_0_0", function(path) got = path; done = true end)
    )");
    RunFrames();
    // The path runs from the end back to the start: 2_0_0, 2_0_1, 2_0_2, 1_0_2, 0_0_2, 0_0_1,
    // 0_0_0. That makes seven cells and no diagonal steps.
    lua.DoString(R"(
        assert(#got == 7, "length " .. #got)
        assert(got[1].x == 2.5 and got[1].y == 0.25 and got[1].z == 0.5, "end first")
        assert(got[#got].x == 0.5 and got[#got].z == 0.5, "start last")
        -- the wall at x = 1 is passed on the top row
        for _, p in ipairs(got) do assert(not (p.x == 1.5 and p.z < 2), "through the wall") end
        got[1].x = 99  -- the script owns it
    )");
}

TEST_F(PathManagerLua, IgnoreListTypesAndFormats) {
    // The first search must still give 7 although type 1 becomes walkable before any Update has
    // run; the second, asked for afterwards, goes straight through in 3. An end key that is not on
    // the map is no error: its callback still comes, with an empty table.
    lua.DoString(R"(
        results = {}
        mgr:FindPath(1, "0_0_0", "2_0_0", function(p) results.normal = #p end, nil)
        mgr:AddPathType(1)
        mgr:FindPath(1, "0_0_0", "2_0_0", function(p) results.open = #p end)
        mgr:FindPath(1, "0_0_0", "9_0_9", function(p) results.missing = #p end, { 1 })
        mgr:AddPathType({ 7, 8 })
    )");
    // Each callback records its length; finish when all three are in.
    RunFrames("mgr:Update() if results.normal and results.open and results.missing then done = true end");
    lua.DoString(R"(
        assert(results.normal == 7, "around the wall: " .. tostring(results.normal))
        assert(results.open == 3, "straight through once the wall's type walks: " .. tostring(results.open))
        assert(results.missing == 0, "unregistered end: empty")
    )");
}

TEST_F(PathManagerLua, AWaitingRequestReadsItsIgnoreListWhenItStarts) {
    // Ten searches run at once, so the first ten requests take the places and the one on map 2 has
    // to wait. Its end cell has type 7, which is reached only if the 7 put into `ignore` after the
    // call is seen. The second batch of ten holds back the broken request in the same way.
    lua.DoString(R"(
        mgr:AddMapData(2, { { pointX = 0.5, pointZ = 0.5, key = "0_0_0" },
                            { pointX = 1.5, pointZ = 0.5, pointType = 7, key = "1_0_0" } })
        for i = 1, 10 do mgr:FindPath(1, "0_0_0", "3_0_0", function() end) end
        ignore = {}
        mgr:FindPath(2, "0_0_0", "1_0_0", function(p) got = p; done = true end, ignore)
        ignore[1] = 7  -- still waiting: the change counts
        broken = { "seven" }
        for i = 1, 10 do mgr:FindPath(1, "0_0_0", "3_0_0", function() end) end
        mgr:FindPath(2, "0_0_0", "1_0_0", function() end, broken)
    )");
    // The broken request may start, and raise, while this loop still waits for `done`. The pcall
    // keeps that error in `failure`, so the loop further down finds it already set.
    RunFrames("local ok, err = pcall(mgr.Update, mgr) if not ok then failure = err end");
    lua.DoString(R"(
        assert(#got == 2, "the end of type 7 was reached")
        ignore[1] = nil
    )");
    // The request with a broken list fails when it starts, in the Update that starts it.
    for (int i = 0; i < 20000 && lua.Global("failure").Type() == LUA_TNIL; ++i) {
        lua.DoString("local ok, err = pcall(mgr.Update, mgr) if not ok then failure = err end");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    lua.DoString(R"(assert(failure and failure:find("ignore list"), tostring(failure)))");
}

TEST_F(PathManagerLua, ErrorsReachTheCallingScript) {
    // pcall takes a function and not a method call, so mgr is passed again as the first argument.
    // 0/0 is NaN, which Lua counts as a number, so a type check lets it through and a finite check
    // has to catch it.
    lua.DoString(R"(
        local ok, err = pcall(mgr.FindPath, mgr, 42, "0_0_0", "1_0_0", function() end)
        assert(not ok and err:find("map 42 is not registered"), tostring(err))
        ok, err = pcall(mgr.AddMapData, mgr, 2, { { pointX = 0, pointZ = 0, key = 5 } })
        assert(not ok and err:find("key"), tostring(err))
        ok, err = pcall(mgr.AddMapData, mgr, 2, { { pointX = "x", key = "0_0_0" } })
        assert(not ok and err:find("pointX"), tostring(err))
        ok, err = pcall(mgr.AddMapData, mgr, 2, { { pointX = 0/0, key = "0_0_0" } })
        assert(not ok and err:find("finite"), tostring(err))
        ok, err = pcall(mgr.SetSizeAndStep, mgr, 0, 3)
        assert(not ok and err:find("grid size"), tostring(err))
        ok, err = pcall(mgr.FindPath, mgr, 1, string.rep("k", 62), "1_0_0", function() end)
        assert(not ok, "long key")
    )");
    // A Lua error inside a callback is logged once, with its traceback and the
    // manager that called it; the other callbacks and the manager go on.
    std::vector<std::pair<std::string, std::string>> logged;
    // The listener writes to the local `logged`, so it has to be removed before this test returns.
    int listener = Log::AddListener([&](const std::string& text, const std::string& stack, LogLevel level) {
        if (level == LogLevel::Exception) logged.emplace_back(text, stack);
    });
    lua.DoString(R"(
        -- The two searches may finish in either order: done once both were delivered.
        local arrived = 0
        local function arrive() arrived = arrived + 1; if arrived == 2 then done = true end end
        mgr:FindPath(1, "0_0_0", "0_0_1", function() arrive(); error("callback broke") end)
        mgr:FindPath(1, "0_0_0", "0_0_1", arrive)
    )");
    RunFrames();
    Log::RemoveListener(listener);
    // Stops here on a wrong count, since the lines below read logged[0].
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].first.find("CPathManager: path callback: [string \"chunk\"]:5: callback broke"), std::string::npos)
        << logged[0].first;
    EXPECT_NE(logged[0].second.find("stack traceback:"), std::string::npos) << logged[0].second;
    // `done` is still true from the round before; without the reset RunFrames would return after
    // one frame, perhaps before the path arrived.
    lua.DoString("done = nil");
    lua.DoString(R"(mgr:FindPath(1, "0_0_0", "0_0_1", function(p) got = p; done = true end))");
    RunFrames();
    lua.DoString("assert(#got == 2)");
}

TEST_F(PathManagerLua, RecycleAndClear) {
    // Of the twelve requests ten are running and two wait, so RecycleJobItems(false) delivers ten.
    // Clear drops what is left without calling back, which is why the count stays at 10 through
    // Update and LastUpdate. The maps go too, so the last part sets a new cell size and registers
    // map 1 again, with points 2 apart to match.
    lua.DoString(R"(
        delivered = 0
        for i = 1, 12 do mgr:FindPath(1, "0_0_0", "3_0_0", function() delivered = delivered + 1 end) end
        mgr:RecycleJobItems(false)
        assert(delivered == 10, delivered)
        for i = 1, 3 do mgr:FindPath(1, "0_0_0", "3_0_0", function() delivered = delivered + 1 end) end
        mgr:Clear()
        mgr:Update()
        mgr:LastUpdate()
        assert(delivered == 10, delivered)
        assert(not pcall(mgr.FindPath, mgr, 1, "0_0_0", "3_0_0", function() end), "maps are gone")
        mgr:SetSizeAndStep(2, 2)
        mgr:AddMapData(1, { { pointX = 1, pointZ = 1, key = "0_0" }, { pointX = 3, pointZ = 1, key = "1_0" } }, { 0 })
        mgr:FindPath(1, "0_0", "1_0", function(p) got = p; done = true end)
    )");
    RunFrames();
    lua.DoString("assert(#got == 2 and got[2].x == 1)");
}

TEST_F(PathManagerLua, ClosingTheStateWithRunningSearchesIsSafe) {
    // Fifteen requests leave ten running and five waiting when the state closes. There is nothing
    // to assert: the test passes when Close returns without a crash or a hang.
    lua.DoString(R"(
        for i = 1, 15 do mgr:FindPath(1, "0_0_0", "3_0_0", function() end) end
    )");
    lua.Close();  // the manager goes with its userdata and waits for its jobs
}

}  // namespace
}  // namespace tb
