// The path controller as scripts see it, on real nodes and real Lua.

#include "src/lua/Bind.h"
#include "src/paths/CBezierPathController.h"

#include "engine/core/Node.h"
#include "engine/loop/Engine.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(BezierPathLua, ScriptsMeasureMoveAndFollow) {
    RegisterPathsTypes();
    Engine engine{EngineOptions{.fixedFrameTime = 0.01}};
    // With the fixed step equal to the frame time, both Ticks below move the follower; a longer
    // step would leave the first one without a physics step.
    engine.SetFixedDeltaTime(0.01);
    lua::State lua;
    Node* root = Node::Create("path");
    auto* path = root->AddComponent<CBezierPathController>();
    Node::Create("a", root)->transform().SetPosition({0, 0, 0});
    Node::Create("b", root)->transform().SetPosition({10, 0, 0});
    Node* runner = Node::Create("runner");
    auto* follower = runner->AddComponent<CTestController>();

    // PushAny leaves the component on the Lua stack and lua_setglobal pops it, so the stack is
    // level again after each pair.
    lua::PushAny(lua.Get(), path);
    lua_setglobal(lua.Get(), "path");
    lua::PushAny(lua.Get(), follower);
    lua_setglobal(lua.Get(), "follower");
    // MaxCount and m_AllPathDistance are read as fields, without a call. follower.maxLength is
    // still 1 at the end because no Tick has run yet to measure the path.
    lua.DoString(R"(
        -- Compared through Vector3.Distance, so only the values matter, not how fields read.
        local function near(v, x, y, z) return Vector3.Distance(v, Vector3(x, y, z)) < 1e-5 end
        assert(path:GetPathAllLength() == 10)
        assert(path.MaxCount == 1)
        assert(near(path:GetPoint(0.25), 2.5, 0, 0), "point")
        assert(near(path:GetDirection(0.25), 1, 0, 0), "direction")
        assert(near(path:GetPoint(3), 10, 0, 0), "past the end")
        assert(near(path:GetPathPoint(1, -1), 10, 0, 0))
        assert(near(path:GetPathPoint(5, 0), 0, 0, 0), "out of range")
        path:SetPathPoint(1, -1, Vector3(20, 0, 0))
        assert(path:GetPathAllLength() == 10, "not re-measured")
        path:RefreshPathAllLength()
        assert(path:GetPathAllLength() == 20)
        assert(path.m_AllPathDistance == 20)

        -- Reached the way a game reaches it, as the node's component.
        local found = Node.FindByName("path"):GetComponent("CBezierPathController")
        assert(found == path and found.MaxCount == 1, "component lookup")

        follower.spline = path
        follower.moveSpeed = 40
        assert(follower.moveSpeed == 40 and follower.maxLength == 1)
    )");
    // At speed 40 a frame covers 0.4 of the 20 units, or 0.02 of the path, so two frames give
    // 0.04. The runner was never moved from its default position, which is the start of the path,
    // so no walk comes first.
    engine.Tick();
    engine.Tick();
    lua.DoString(R"(
        assert(follower.isInPath and follower.isUpdate)
        assert(math.abs(follower.progress - 0.04) < 1e-5, follower.progress)
        assert(follower.spline == path)
    )");
    // The Lua global still holds its userdata after the node is gone, and IsNull has to report the
    // dead component as null.
    Node::DestroyImmediate(root);
    lua.DoString("assert(IsNull(path))");
}

}  // namespace
}  // namespace tb
