/*
 * Checks the Lua side of the lists: scripts find a list node by name, call Init with a table whose
 * "this" is the listener, and record what comes back. The nodes come from a JSON template rather
 * than from C++ builders, so the field names and the content reference are exercised too. Script
 * globals carry state from one Run to the next within a test, while the C++ code between them
 * steps the engine. Errors raised during a script call are caught there with pcall; one raised by
 * a callback outside such a call is looked for in the log.
 */
#include "tests/src/ui/list/ListFixture.h"

#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/ui/InputScript.h"
#include "src/lua/Bind.h"
#include "tests/src/ui/RunScript.h"

#include <gmock/gmock.h>

namespace tb {
void RegisterUiTypes();
void RegisterUiListTypes();
} // namespace tb

namespace tb::test {
namespace {

// A vertical list configured by a template, as a bundle's template would set it up.
constexpr const char* kListTemplate = R"({
  "name": "list",
  "components": [
    {"type": "RectTransform", "fields": {"sizeDelta": [600, 500]}},
    {"type": "%LIST%", "fields": {"spacing": [0, 10], "direction": 0}}],
  "children": [{
    "name": "scv_view",
    "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [600, 500]}},
      {"type": "Image"},
      {"type": "ScrollRect", "fields": {"content": {"ref": "scv_view/scv_content", "component": "RectTransform"}}}],
    "children": [
      {"name": "scv_content", "components": [{"type": "RectTransform", "fields": {
         "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0],
         "anchoredPosition": [0, 0]}}]},
      {"name": "pfb_item", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [100, 100]}},
                                          {"type": "Image"}]}]}]})";

class ListLua : public ListTest {
protected:
    // The types are registered before the Lua state is created. The log listener captures this, so
    // it has to be removed before the fixture goes away.
    void SetUp() override {
        ListTest::SetUp();
        RegisterUiTypes();
        RegisterUiListTypes();
        lua = std::make_unique<lua::State>();
        listener = Log::AddListener([this](const std::string& text, const std::string&, LogLevel) {
            logged.push_back(text);
        });
    }
    // The state goes before the base fixture is torn down, so script references to nodes are
    // released while the engine still exists.
    void TearDown() override {
        Log::RemoveListener(listener);
        lua.reset();
        ListTest::TearDown();
    }
    // Swaps the 6 characters of the %LIST% placeholder for the component type, then parses and
    // instantiates under the canvas. Child names are the same in each copy, so scripts must look
    // them up from their own list's transform and not by a global name.
    Node* Instantiate(const std::string& type, const std::string& name) {
        std::string json = kListTemplate;
        json.replace(json.find("%LIST%"), 6, type);
        Node* n = NodeTemplate::Parse(json).Instantiate(canvas);
        n->SetName(name);
        return n;
    }
    void Run(const std::string& code) { RunScript(*lua, code); }
    std::unique_ptr<lua::State> lua;
    std::vector<std::string> logged;
    int listener = 0;
};

// Entries are 100 high with 10 between them, a pitch of 110. Inertia is switched off so that the
// content rests where the drag leaves it, which makes the final offset exact.
TEST_F(ListLua, TemplateListDrivenByInputDragsCallsTheScriptInOrder) {
    Instantiate("CUIList", "list");
    Step();
    Run(R"lua(
        journal = {}
        local listener = {}
        function listener:onItemShow(item)
            assert(self == listener)
            journal[#journal + 1] = "show " .. item.go.name .. ":" .. item.index
        end
        function listener:onItemHide(item) journal[#journal + 1] = "hide " .. item.go.name .. ":" .. item.index end
        list = Node.FindByName("list"):GetComponent("CUIList")
        assert(list.direction == CUIList.EDirection.Vertical)
        assert(list.spacing.y == 10)
        list:Init(50, {this = listener})
        assert(list.m_IsInit and list.m_PoolSize == 6 and list.m_EndIndex == 5, list.m_EndIndex)
        assert(#journal == 5 and journal[5] == "show item4:4", journal[5])
        local n = 0
        for k, item in pairs(list.activeList) do n = n + 1; assert(item.index == k) end
        assert(n == 5)
        list.transform:Find("scv_view"):GetComponent("ScrollRect").inertia = false
        changes = {count = 0}
        list:BindValueChangedCallback(function(t) t.count = t.count + 1 end, changes)
        journal = {}
    )lua");
    // An upward drag of 200 pixels over stepped frames, as an --input file gives it.
    auto script = InputScript::Parse("3 down 540 960\n4 move 540 1010\n5 move 540 1060\n6 move 540 1110\n"
                                     "7 move 540 1160\n8 move 540 1210\n9 up 540 1210\n");
    // A script that fails to parse must end the test here, because the next line dereferences the
    // result.
    ASSERT_TRUE(script);
    script->Attach(engine);
    // Enough steps to play the script through its last move; the script below reads the resting
    // position.
    Step(8);
    // The pointer travels 250 pixels, but the first 50 only start the drag, leaving four moves of
    // 50. At offset 100 the lower edge is at 600, past the top of entry 5 at 550; at 150 entry 0,
    // with its spacing, has ended at 110; at 200 the edge is at 700, past entry 6 at 660. The
    // callback is bound after Init yet still counts its resize, since that is reported on a later
    // step.
    Run(R"lua(
        -- The content moved up by 200 pixels (the drag starts at the first move past the threshold).
        local y = list.transform:Find("scv_view/scv_content").anchoredPosition.y
        assert(math.abs(y - 200) < 1e-3, "y " .. y .. " frame " .. Time.frameCount)
        assert(list.m_StartIndex == 1 and list.m_EndIndex == 7, list.m_StartIndex .. " " .. list.m_EndIndex)
        -- the resize by Init, then four drag steps
        assert(changes.count == 5, changes.count)
        -- frame by frame: 5 comes into view, 0 leaves, 6 comes
        assert(table.concat(journal, ",") == "show item5:5,hide item0:0,show item6:6", table.concat(journal, ","))
    )lua");
}

TEST_F(ListLua, MissingListenerFunctionsAreScriptErrors) {
    Instantiate("CUIList", "a");
    Instantiate("CUINextList", "b");
    Instantiate("CUIList", "c");
    Step();
    // List a fails inside Init because showing the first views already needs onItemShow. List b
    // gets past Init, where nothing is hidden yet; moving to 2000 makes its first views leave and
    // so asks for onNextItemHide. The last two calls to c differ in one bad argument each: a speed
    // of 0, then a valid speed with an unknown ease.
    Run(R"lua(
        local a = Node.FindByName("a"):GetComponent("CUIList")
        local ok, err = pcall(a.Init, a, 50, {this = {}})
        assert(not ok and err:find("no such function onItemShow", 1, true), tostring(err))
        local b = Node.FindByName("b"):GetComponent("CUINextList")
        assert(b.bufferSize == 3)
        ok, err = pcall(b.Init, b, 50, {this = {onNextItemShow = function() end}})
        assert(ok, tostring(err))
        b.transform:Find("scv_view/scv_content").anchoredPosition = Vector2(0, 2000)
        -- no listener: views come and go silently, but RefreshAllItem needs one
        local c = Node.FindByName("c"):GetComponent("CUIList")
        c:Init(50, {})
        c:RefreshItemByItem(2)
        ok, err = pcall(c.RefreshAllItem, c)
        assert(not ok and err:find("has no listener", 1, true), tostring(err))
        ok, err = pcall(c.RollToIndex, c, 3, 0, 0, 1, 0)
        assert(not ok and err:find("speed must be positive", 1, true), tostring(err))
        ok, err = pcall(c.RollToIndex, c, 3, 0, 10, 99, 0)
        assert(not ok and err:find("bad ease 99", 1, true), tostring(err))
    )lua");
    // The missing hide function is met outside a pcall, so the error ends up in the log and not in
    // the script.
    Step();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& t) {
        return t.find("no such function onNextItemHide") != std::string::npos;
    }));
}

TEST_F(ListLua, RollAndMoveCallbacksReachTheScript) {
    Instantiate("CUIList", "list");
    Step();
    Run(R"lua(
        list = Node.FindByName("list"):GetComponent("CUIList")
        list:Init(50, {})
        rolled, moved = 0, 0
        list:RollToIndex(10, 1, 100000, 1, 0, function() rolled = rolled + 1 end)
    )lua");
    Step(3);
    // Entry 10 starts at 10 * 110 = 1100. Centring it leaves (500 - 100) / 2 = 200 above it, hence
    // 900. From there entries 9 and 11 are both in view for the move that follows.
    Run(R"lua(
        assert(rolled == 1)
        assert(math.abs(list.transform:Find("scv_view/scv_content").anchoredPosition.y - 900) < 1e-3)
        list:ItemToIndex(9, 11, 1000, 100000, 0, function() moved = moved + 1 end)
    )lua");
    Step(2);
    Run(R"lua(assert(moved == 1 and list.m_hideItemIndex == -1))lua");
}

} // namespace
} // namespace tb::test
