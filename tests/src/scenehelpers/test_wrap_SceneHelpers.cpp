// The scene helpers as scripts use them, on real nodes, real physics and real Lua.
#include "src/lua/Bind.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/timeline/Timeline.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tb {
// These three stay outside the unnamed namespace so that they link to the real definitions.
void RegisterSceneHelperTypes();
void RegisterIoTypes();
void RegisterUiTypes();
namespace {

// Scripts create the nodes and assert on them, while the C++ side steps frames of 0.02 s between
// chunks. State that must survive from one chunk to the next is held in Lua globals.
class SceneHelpersLua : public ::testing::Test {
protected:
    // Types are registered before the state is created. Input is process-wide, so it is reset here
    // and again in TearDown to keep touches from leaking between tests.
    void SetUp() override {
        RegisterSceneHelperTypes();
        RegisterIoTypes();
        RegisterUiTypes();
        Input::Reset();
        // Keeps message and stack together, so a test can search for the error text and for the
        // traceback in one string. The callback captures this, so it has to be removed before the
        // fixture is gone.
        listener = Log::AddListener([this](const std::string& text, const std::string& stack, LogLevel level) {
            if (level == LogLevel::Exception) exceptions.push_back(text + "\n" + stack);
        });
        lua = std::make_unique<lua::State>();
    }
    void TearDown() override {
        // The state is closed while the listener is still registered, so an exception logged
        // during closing would still be recorded.
        lua.reset();
        Log::RemoveListener(listener);
        Input::Reset();
    }
    void Run(const char* code) { lua->DoString(code); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick();
    }

    Engine engine{EngineOptions{.fixedFrameTime = 0.02}};
    std::unique_ptr<lua::State> lua;
    int listener = 0;
    std::vector<std::string> exceptions;
};

// A node holds one pending call, so a second request replaces the first. The callback gets the
// name and the node, preceded by the owner table if one was given.
TEST_F(SceneHelpersLua, DelayedCallsFireOnceAfterTheirDelay) {
    Run(R"(
        calls = {}
        go = Node("timer")
        CDelayCallBack.AddDelayCallBack(go, 0.05, "first", function(...) calls[#calls + 1] = "first" end)
        -- replaces the pending call; a table comes back first
        owner = {}
        CDelayCallBack.AddDelayCallBack(go, 0.05, "second", function(t, name, node)
            calls[#calls + 1] = (t == owner and "table " or "?") .. name .. " " .. node.name
        end, owner)
        other = Node("never")
        CDelayCallBack.AddDelayCallBack(other, 0, "zero", function() calls[#calls + 1] = "zero" end)
        plain = Node("plain")
        CDelayCallBack.AddDelayCallBack(plain, 0.01, "p", function(name, node) calls[#calls + 1] = name .. " " .. node.name end)
    )");
    // 0.04 s have passed: enough for the delay of 0.01 s, too short for the one of 0.05 s. The
    // zero delay has not fired either, and the counts further down show that it does not fire
    // later.
    Frames(2);
    Run(R"(assert(#calls == 1 and calls[1] == "p plain", table.concat(calls, ",")))");
    // Brings the total to 0.24 s, well past 0.05 s. Extra frames are run so that a call firing
    // twice would show up in the count.
    Frames(10);
    Run(R"(
        assert(#calls == 2 and calls[2] == "table second timer", table.concat(calls, ","))
        local c = go:GetComponent("CDelayCallBack")
        assert(c and c.m_DelayTimer <= 0 and c.m_AssetName == "second")
        -- the component stays and takes the next call; a failing call is logged
        CDelayCallBack.AddDelayCallBack(go, 0.02, "boom", function() error("delayed boom") end)
    )");
    // 0.06 s for a delay of 0.02 s. The exactly one exception below shows that a failing call is
    // not tried again.
    Frames(3);
    Run(R"(assert(#calls == 2))");
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("delayed boom"), std::string::npos);
    EXPECT_NE(exceptions[0].find("traceback"), std::string::npos) << exceptions[0];
}

// Positions, scales and angles cross into Lua as separate numbers instead of vector objects.
// SetRotation reads three numbers as Euler degrees and four as a quaternion, so (0, 0, 0, 1) is
// the identity and undoes the 90 degree turn. The nodes have no parent, which is why a world
// rotation on one can be compared with local angles on the other.
TEST_F(SceneHelpersLua, TransformHelperReadsAndWritesPlainNumbers) {
    Run(R"(
        local go = Node("mover")
        local u = CGameObjectCommonUtility.GetComponent(go)
        assert(CGameObjectCommonUtility.GetComponent(go) == u, "the same instance")
        u:AddLocalPosition(0, 1, 0)
        u:AddLocalPosition(0, 1, 0)
        local x, y, z = u:GetLocalPosition()
        assert(x == 0 and y == 2 and z == 0, "raised by 2")
        u:SetPosition(1, 2, 3)
        u:AddPosition(1, 0, 0)
        x, y, z = u:GetPosition()
        assert(x == 2 and y == 2 and z == 3)
        u:SetLocalScale(2, 3, 4)
        x, y, z = u:GetLocalScale()
        assert(x == 2 and y == 3 and z == 4)

        local function near(a, b) return math.abs(a - b) < 1e-4 end
        local other = CGameObjectCommonUtility.GetComponent(Node("other"))
        u:SetRotation(0, 90, 0)
        other:SetLocalEulerAngles(0, 90, 0)
        local q1, q2 = go.transform.rotation, other.node.transform.rotation
        assert(near(q1.x, q2.x) and near(q1.y, q2.y) and near(q1.z, q2.z) and near(q1.w, q2.w), "the two agree")
        x, y, z = other:GetLocalEulerAngles()
        assert(near(x, 0) and near(y, 90) and near(z, 0))

        u:SetRotation(0, 0, 0, 1)
        x, y, z = u:GetLocalEulerAngles()
        assert(near(x, 0) and near(y, 0) and near(z, 0), "quaternion overload")
        u:SetLookRotation(1, 0, 0)
        local f = go.transform.forward
        assert(near(f.x, 1) and near(f.z, 0), "looks along +x")
        local t = u.m_TempVec3
        assert(t.x == 1 and t.y == 0 and t.z == 0, "the scratch vector")
    )");
}

// The wall is centred at z = 10.5 and its near face lies at z = 10, so a reach of 10 just hits and
// 9.9 misses. CUtility.Raycast reports a miss as a zeroed hit, not as nil, so scripts must test
// the collider. Physics.Raycast returns a flag and a hit instead. Its second ray starts at x = 5,
// beside the wall, and misses even with the mask -1, which has every layer bit set.
TEST_F(SceneHelpersLua, RaycastsFromScriptsHonourDistanceAndMask) {
    Run(R"(
        local wall = Node("wall")
        wall.layer = LayerMask.NameToLayer("Staff")
        wall.transform.position = Vector3(0, 0, 10.5)
        wall:AddComponent("BoxCollider")
        local ray = Ray(Vector3(0, 0, 0), Vector3(0, 0, 1))
        local staff = LayerMask.GetMask("Staff")
        assert(staff == 1 << 9, staff)

        local hit = CUtility.Raycast(ray, 20, staff)
        assert(hit.collider ~= nil and hit.gameObject == wall and hit.transform == wall.transform)
        assert(math.abs(hit.distance - 10) < 1e-3 and math.abs(hit.point.z - 10) < 1e-3, hit.distance)
        assert(math.abs(CUtility.Raycast(ray, 10, staff).distance - 10) < 1e-3, "at the distance")
        local miss = CUtility.Raycast(ray, 9.9, staff)
        assert(miss.collider == nil and miss.distance == 0 and miss.point == Vector3.zero, "past it: all zero")
        assert(CUtility.Raycast(ray, 20, LayerMask.GetMask("NPC", "Renter")).collider == nil, "not in the mask")

        local ok, h = Physics.Raycast(ray, 20)
        assert(ok and h.gameObject == wall)
        ok, h = Physics.Raycast(Vector3(5, 0, 0), Vector3(0, 0, 1), 20, -1)
        assert(not ok and h.collider == nil)
    )");
}

// Without an object, a touch over any graphic is enough. With one, that object must also be the
// event system's selected object. The two utilities differ when there is no touch: CUtility
// answers false, while CEngineUtility raises an error.
TEST_F(SceneHelpersLua, TouchOnInterfaceNeedsATouchOverAGraphic) {
    Node* canvas = Node::Create("Canvas");
    // The plain transform is replaced before the canvas components are added, so that they find a
    // RectTransform on the node.
    canvas->ReplaceTransform<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    Node* button = Node::Create("button", canvas);
    auto& rt = button->ReplaceTransform<RectTransform>();
    rt.SetSizeDelta({200, 200});
    button->AddComponent<Image>();
    Node::Create("events")->AddComponent<EventSystem>();
    // Hands the C++ node to scripts as the global named button, so they can pass it as the object
    // to test.
    lua::PushAny(lua->Get(), button);
    lua_setglobal(lua->Get(), "button");
    Frames(1);
    // No touch: false, and the first-touch form insists on one.
    Run(R"(
        assert(CUtility.IsTouchOnUI(nil) == false)
        assert(not pcall(CEngineUtility.IsTouchOnUI, nil), "no finger")
    )");
    // The button is 200 high around y = 960, so it ends at 1060 and a touch at 1500 is well above
    // it.
    Input::InjectTouchDown(0, {540, 1500}); // off the button
    Frames(1);
    Run(R"(
        assert(CUtility.IsTouchOnUI(nil) == false)
        assert(CEngineUtility.IsTouchOnUI(nil) == false)
    )");
    // The same finger moves without being lifted, so the changed answer comes from its position
    // alone.
    Input::InjectTouchMove(0, {540, 960}); // the button sits in the screen's centre
    Frames(1);
    Run(R"(
        assert(CUtility.IsTouchOnUI(nil) == true)
        assert(CEngineUtility.IsTouchOnUI(nil) == true)
        assert(CUtility.IsTouchOnUI(button) == false, "not selected")
    )");
    // No frame is needed after this: the scripts below read the selection directly, with the
    // finger still on the button.
    EventSystem::current()->SetSelectedGameObject(button);
    Run(R"(
        assert(CUtility.IsTouchOnUI(button) == true)
        assert(CEngineUtility.IsTouchOnUI(button) == true)
        assert(CUtility.IsTouchOnUI(Node("elsewhere")) == false)
    )");
    // On the desktop the held mouse button is the finger.
    Input::InjectTouchUp(0, {540, 960});
    // Finger 0 was lifted just before, so the held mouse button is what makes both answers true.
    Input::InjectDown({540, 960});
    Frames(2);
    Run(R"(assert(CUtility.IsTouchOnUI(nil) == true and CEngineUtility.IsTouchOnUI(nil) == true))");
}

// The second argument of each setter is handed back to its callback unchanged, be it a table, a
// string or a number. Setting a callback again replaces the earlier one. The ground spans x from
// -5 to 5, so the box at x = 0 lands on it while the ball at x = 8 falls past its edge and through
// the sensor at y = -3.
TEST_F(SceneHelpersLua, ForwardsContactsAndTriggersWithTheUserObject) {
    Run(R"(
        seen = {}
        local ground = Node("ground")
        ground:AddComponent("BoxCollider2D").size = Vector2(10, 1)
        local fwd = ground:AddComponent("ColliderTrriger")
        local tag = {name = "mine"}
        fwd:SetCollisionEnter2DCall(function(c, obj)
            seen[#seen + 1] = "enter " .. c.gameObject.name .. " " .. obj.name .. " " .. c.contactCount
            assert(c.otherCollider.gameObject == ground and c.contacts[1].normal.y < -0.99)
        end, tag)
        fwd:SetCollisionExit2DCall(function(c, obj) seen[#seen + 1] = "exit " .. c.gameObject.name .. " " .. obj end, "x")

        local gate = Node("gate")
        gate.transform.position = Vector3(8, -3, 0)
        local sensor = gate:AddComponent("CircleCollider2D")
        sensor.isTrigger = true
        local g = gate:AddComponent("ColliderTrriger")
        g:SetTriggerEnter2DCall(function() error("replaced") end, 1)
        g:SetTriggerEnter2DCall(function(other, n) seen[#seen + 1] = "in " .. other.gameObject.name .. " " .. n end, 2)
        g:SetTriggerExit2DCall(function(other, n) seen[#seen + 1] = "out " .. other.gameObject.name .. " " .. n end, 3)

        box = Node("box")
        box.transform.position = Vector3(0, 2, 0)
        box:AddComponent("Rigidbody2D")
        box:AddComponent("BoxCollider2D")
        ball = Node("ball")
        ball.transform.position = Vector3(8, 0, 0)
        ball:AddComponent("Rigidbody2D")
        ball:AddComponent("CircleCollider2D").radius = 0.2
    )");
    // 1.6 s of falling, for the box to land and the ball to pass right through the sensor.
    Frames(80);
    // The box has the shorter drop, so its contact comes first, with two contact points for a flat
    // landing. Disabling the box reports the exit at once, without a frame, which is why it is the
    // last entry.
    Run(R"(
        assert(seen[1] == "enter box mine 2", table.concat(seen, ", "))
        box:SetActive(false)
        assert(seen[#seen] == "exit box x", table.concat(seen, ", "))
        local found = {}
        for _, s in ipairs(seen) do found[s] = true end
        assert(found["in ball 2"] and found["out ball 3"], table.concat(seen, ", "))
    )");
    // Also proves that the replaced trigger callback did not run, as its error would have been
    // logged here. The index is only evaluated when the check fails, and then the list has an
    // entry.
    EXPECT_TRUE(exceptions.empty()) << exceptions[0];
}

// One output per track, in the order of the asset, with the track type deciding the kind of
// target. The output's sourceObject is the key under which a script binds its own node to the
// track.
TEST_F(SceneHelpersLua, TimelineTracksForScripts) {
    Node* stage = Node::Create("stage");
    auto* director = stage->AddComponent<PlayableDirector>();
    // The lamp has to be bound before playback, so the script starts the director itself.
    director->playOnAwake = false;
    // The lamp's clip covers 0.1 s to 0.2 s. The second track has no clips, so the director's
    // duration is the end of the first: 0.1 + 0.1 = 0.2.
    director->SetPlayableAssetJson(R"({"name": "intro", "tracks": [
        {"name": "Lamp", "type": "Activation", "clips": [{"start": 0.1, "duration": 0.1}]},
        {"name": "Walk", "type": "Animation"}]})");
    // Play applies time zero at once: the lamp is already inactive before a frame has run, because
    // its clip has not begun.
    Run(R"(
        local stage = Node.FindByName("stage")
        local outputs = CTimeLineTool.GetPlayableAssetsByPlayableDirector(stage)
        assert(#outputs == 2 and outputs[1].streamName == "Lamp" and outputs[2].streamName == "Walk")
        assert(outputs[1].outputTargetType == "GameObject" and outputs[2].outputTargetType == "Animator")
        lamp = Node("lamp")
        director = stage:GetComponent("PlayableDirector")
        director:SetGenericBinding(outputs[1].sourceObject, lamp)
        assert(director:GetGenericBinding(outputs[1].sourceObject) == lamp)
        assert(math.abs(director.duration - 0.2) < 1e-9)
        director:Play()
        assert(director.state == PlayableDirector.PlayState.Playing and not lamp.activeSelf)
        assert(#CTimeLineTool.GetPlayableAssetsByPlayableDirector(Node("bare")) == 0)
    )");
    // Six frames are 0.12 s, inside the clip, so the lamp is on.
    Frames(6);
    Run("assert(lamp.activeSelf, director.time)");
    // Now 0.24 s, past the end at 0.2 s: the lamp is off again and the director has stopped by
    // itself, which it reports as Paused.
    Frames(6);
    Run("assert(not lamp.activeSelf and director.state == PlayableDirector.PlayState.Paused)");
    // An unknown track type is refused with an exception, and the asset set earlier must remain in
    // place with both of its tracks.
    EXPECT_THROW(director->SetPlayableAssetJson(R"({"tracks": [{"type": "Dance"}]})"), std::invalid_argument);
    EXPECT_EQ(director->playableAsset()->tracks.size(), 2u) << "a bad asset keeps the old one";
}

} // namespace
} // namespace tb
