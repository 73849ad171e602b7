/*
 * Drives UI input components from Lua, checking that pointer events reach script callbacks and
 * that scripts can read and change component state. A test builds a node tree from JSON, steps a
 * frame so it settles, and runs Lua that finds components by name and registers callbacks. Frames
 * are then stepped while an InputScript plays pointer events or Lua moves the scroll content.
 * Later Lua chunks run in the same state and assert on what the callbacks recorded, so values that
 * must outlive a chunk are globals.
 */
#include "tests/src/ui/input/InputFixture.h"

#include "engine/core/Template.h"
#include "engine/ui/InputScript.h"
#include "engine/ui/ScrollRect.h"
#include "src/lua/Bind.h"
#include "tests/src/ui/RunScript.h"
#include "src/ui/input/CUIButton.h"

#include <gmock/gmock.h>

namespace tb {
void RegisterUiTypes();
void RegisterUiInputTypes();
void RegisterEventTypes();
} // namespace tb

namespace tb::test {
namespace {

class InputLua : public InputTest {
protected:
    // Registration comes after the base fixture is up and before the Lua state is made, so the
    // state starts with the UI, event and input types already registered.
    void SetUp() override {
        InputTest::SetUp();
        RegisterUiTypes();
        RegisterEventTypes();
        RegisterUiInputTypes();
        lua = std::make_unique<lua::State>();
    }
    // Reverse order of SetUp: the Lua state goes first, so it never outlives the base fixture.
    void TearDown() override {
        lua.reset();
        InputTest::TearDown();
    }
    Node* Build(const char* json) { return NodeTemplate::Parse(json).Instantiate(canvas); }
    void Run(const std::string& code) { RunScript(*lua, code); }
    std::unique_ptr<lua::State> lua;
};

TEST_F(InputLua, TemplateButtonDrivenByAnInputScript) {
    // stateIndex 1 picks the second entry of buttonStateGroup, so "on" starts active and "off"
    // inactive. The icon is a child lying over the button, and its raycastTarget is off so that
    // the pointer hits the button. It is also the targetImage, which is why the disabled colour is
    // read from it.
    Build(R"({"name": "shop", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [300, 120]}},
        {"type": "Image"},
        {"type": "CUIButton", "fields": {"transition": 3, "targetImage": {"ref": "icon", "component": "Image"},
                                          "buttonStateGroup": [{"ref": "off"}, {"ref": "on"}], "stateIndex": 1}}],
      "children": [
        {"name": "icon", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"raycastTarget": false}}]},
        {"name": "off"}, {"name": "on"}]})");
    Step();
    Run(R"lua(
        btn = Node.FindByName("shop"):GetComponent("CUIButton")
        assert(btn.stateIndex == 1, tostring(btn.stateIndex))
        assert(btn.transform:Find("on").node.activeSelf and not btn.transform:Find("off").node.activeSelf)
        clicks, holds = 0, 0
        btn:AddClick(function() clicks = clicks + 1 end)
        btn:SetShowState(0)
        assert(btn.stateIndex == 0 and btn.transform:Find("off").node.activeSelf)
        btn:SetInteractable(false)
        local c = btn.transform:Find("icon"):GetComponent("Image").color
        assert(c.r == 0 and c.a == 1)
        btn:SetInteractable(true)
    )lua");
    // Frames count from Attach: a click on frame 2, a press on frame 4 and its release on frame
    // 44, which holds the button for 40 frames.
    auto script = InputScript::Parse("2 click shop\n4 down 540 960\n44 up 540 960\n");
    ASSERT_TRUE(script);
    script->Attach(engine);
    // Stops right on the press, so the next chunk sees one finished click and a button still held
    // at scale 1.1. The long-press callback is added during that hold and still fires.
    Step(4);
    Run(R"lua(
        assert(clicks == 1, clicks)
        assert(btn.m_pointerType == CUIButton.PointerType.Down)
        local s = btn.transform.localScale
        assert(math.abs(s.x - 1.1) < 1e-4, s.x)
        btn:AddLongPress(function() holds = holds + 1 end)
    )lua");
    // 4 + 42 = 46 frames, past the release on frame 44. The callback repeats during the hold,
    // hence more than five calls, and the release must not add a click.
    Step(42);
    Run(R"lua(
        assert(holds > 5, holds)
        assert(clicks == 1, "the long press took the click: " .. clicks)
        btn:RemoveLongPress()
        btn:OnPointerClick()
        assert(clicks == 2, "a script may click it too")
        assert(btn.transform.localScale.x == 1)
    )lua");
}

TEST_F(InputLua, DragListenerGetsPositionsAndDeltasAndMissingFunctionsAreErrors) {
    Build(R"({"name": "pad", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [400, 400]}}, {"type": "CUICollider"}, {"type": "CUIDrag"}]})");
    Step();
    // Init takes the listener wrapped in a table under "this"; its functions are declared with a
    // colon, so they receive the listener itself before pos and delta.
    Run(R"lua(
        seen = {}
        local l = {}
        function l:onBeginDrag(pos, delta) seen[#seen + 1] = string.format("begin %g,%g %g,%g", pos.x, pos.y, delta.x, delta.y) end
        function l:onDrag(pos, delta) seen[#seen + 1] = string.format("drag %g,%g %g,%g", pos.x, pos.y, delta.x, delta.y) end
        function l:onEndDrag(pos, delta) seen[#seen + 1] = string.format("end %g,%g %g,%g", pos.x, pos.y, delta.x, delta.y) end
        Node.FindByName("pad"):GetComponent("CUIDrag"):Init({this = l})
    )lua");
    auto script = InputScript::Parse("1 down 540 960\n2 move 560 960\n3 move 560 990\n4 up 560 990\n");
    ASSERT_TRUE(script);
    script->Attach(engine);
    Step(4);
    // The first move of 20 units gives both a begin and a drag with the same delta. Each delta is
    // relative to the previous position, so 960 to 990 gives 0,30 and the release in place gives
    // 0,0. The last Init swaps in a listener that has only onBeginDrag.
    Run(R"lua(
        local all = table.concat(seen, "|")
        assert(all == "begin 560,960 20,0|drag 560,960 20,0|drag 560,990 0,30|end 560,990 0,0", all)
        Node.FindByName("pad"):GetComponent("CUIDrag"):OnDrag(Vector2(1, 2), Vector2(3, 4))
        assert(seen[5] == "drag 1,2 3,4", seen[5])
        Node.FindByName("pad"):GetComponent("CUIDrag"):Init({this = {onBeginDrag = function() end}})
    )lua");
    auto again = InputScript::Parse("1 down 540 960\n2 move 560 960\n3 up 560 960\n");
    again->Attach(engine);
    Step(3);
    // A missing listener function shows up as a logged error and not as an exception, so the log
    // is searched for the function's name.
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const auto& l) {
        return l.first.find("no such function onDrag") != std::string::npos;
    }));
}

TEST_F(InputLua, SlideNoticesReachScriptsThroughTheEventManager) {
    // The content reference is a path from the template root, and the same root-relative path is
    // what the notices carry. The content is 1600 units taller than its view, which leaves it room
    // to move.
    Build(R"({"name": "uiBag", "children": [{"name": "panel", "children": [{
        "name": "bagList", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [400, 400]}},
                                          {"type": "CListenScrollSlide"}],
        "children": [{"name": "scv_view", "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": [400, 400]}}, {"type": "Image"},
            {"type": "ScrollRect", "fields": {"content": {"ref": "panel/bagList/scv_view/scv_content", "component": "RectTransform"}}}],
          "children": [{"name": "scv_content", "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": [400, 2000]}}]}]}]}]}]})");
    Step();
    Run(R"lua(
        notices = {}
        CEventMgr.Instance:RegisterEvent(CListenScrollSlide.SlideEventKey, function(p)
            notices[#notices + 1] = p.uiName .. " " .. p.path .. " " .. p.tag .. " " .. table.concat(p.localPos, ",")
        end)
        local slide = Node.FindByName("bagList"):GetComponent("CListenScrollSlide")
        assert(slide.uiName == "uiBag" and slide.path == "panel/bagList/scv_view/scv_content", slide.path)
        content = slide.transform:Find("scv_view/scv_content")
    )lua");
    Step();
    Run(R"lua(
        assert(#notices == 0)
        content.localPosition = Vector3(0, 123.456, 0)
    )lua");
    // The content moves once but two frames are stepped, so the count of one also shows that a
    // resting position is not reported again.
    Step(2);
    Run(R"lua(
        assert(#notices == 1, #notices)
        assert(notices[1] == "uiBag panel/bagList/scv_view/scv_content uiSlide 0.00,123.46,0.00", notices[1])
        content.localPosition = Vector3(0, 123.46, 0)
    )lua");
    // 123.456 to 123.46 is a change of 0.004, below the 0.01 threshold, although both positions
    // print as 123.46.
    Step();
    Run(R"lua(assert(#notices == 1, "under 0.01: no notice"))lua");
}

} // namespace
} // namespace tb::test
