/*
 * Drives the UI bindings from Lua on a real canvas with a button, a text and a slider. SetUp
 * builds that scene and steps once; each test then alternates between scripts, which wire
 * listeners and assert on values, and injected pointer input followed by Step, which delivers it.
 * Script globals live as long as the Lua state, so what one Run stores, such as a click count or a
 * kept event, can be checked by the next. Lua errors surface in three ways here: as a C++
 * exception from DoString, through pcall in the script, or as a log entry when a callback fails
 * during a step.
 */
#include "tests/engine/ui/UiFixture.h"

#include "engine/log/Log.h"
#include "src/core/CLanguageState.h"
#include "src/lua/Bind.h"
#include "src/ui/text/CUIText.h"
#include "src/ui/text/TextLanguage.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"

#include <gtest/gtest.h>

namespace tb {
void RegisterUiTextTypes();
void RegisterUiTypes();
} // namespace tb

namespace tb::test {
namespace {

class UiLua : public UiTest {
protected:
    // The types are registered before the state is created, and the closing step lets the
    // components start and lay out before a script touches them.
    void SetUp() override {
        UiTest::SetUp();
        RegisterUiTypes();
        RegisterUiTextTypes();
        CLanguageState::SetLanTag("en");
        SetLanguageLookup([](int key) { return "lang" + std::to_string(key); });
        lua = std::make_unique<lua::State>();
        Node* canvas = MakeCanvas();
        MakeEventSystem();
        Node* b = MakeImage("btn", canvas, {200, 80});
        b->AddComponent<Button>();
        Node* t = MakeRect("txt", canvas, {300, 50}, {0, 200});
        t->AddComponent<CUIText>();
        Node* s = MakeRect("sld", canvas, {200, 20}, {0, -200});
        s->AddComponent<Slider>();
        Step();
    }
    // The state is dropped first, so listeners and node references held by scripts go while the
    // scene still exists. The lookup is global and would otherwise reach other tests.
    void TearDown() override {
        lua.reset();
        SetLanguageLookup({});
        UiTest::TearDown();
    }
    // Turns a Lua error into a test failure with its traceback and lets the test continue. A test
    // that expects an error has to call DoString itself.
    void Run(const std::string& code) {
        try {
            lua->DoString(code, "test");
        } catch (const LuaException& e) {
            ADD_FAILURE() << e.Message() << "\n" << e.Traceback();
        }
    }
    std::unique_ptr<lua::State> lua;
};

// Where a text may be null, nil carries it; elsewhere nil is a type error.
TEST_F(UiLua, NilEmptiesTextsAndIsRefusedElsewhere) {
    // SetUp keeps no pointer to the canvas, so it is reached through the text's parent.
    Node* canvas = Node::FindByName("txt")->parent();
    MakeRect("tmp", canvas, {100, 20})->AddComponent<UITextTMP>();
    Node::Create("scene")->AddComponent<SceneTextMeshPro>();
    Step();
    struct Case {
        const char* node;
        const char* type;
    };
    for (const Case& c : {Case{"txt", "CUIText"}, Case{"tmp", "UITextTMP"}, Case{"scene", "SceneTextMeshPro"}}) {
        SCOPED_TRACE(c.type);
        // Leaves t as a global, which the shared script below uses for each of the three types.
        lua->DoString(std::string("t = Node.FindByName('") + c.node + "'):GetComponent('" + c.type + "')", "test");
        Run(R"lua(
            t.text = "hello"
            t.text = nil
            assert(t.text == "", "nil empties the text")
            t.text = nil
            assert(t.text == "", "twice does nothing more")
        )lua");
    }
    Run(R"lua(
        local t = Node.FindByName("txt"):GetComponent("CUIText")
        local ok, err = pcall(function() t.fontSize = nil end)
        assert(not ok and err:find("bad value for field 'fontSize'", 1, true), err)
    )lua");
}

TEST_F(UiLua, ScriptsWireButtonsAndReadWidgets) {
    // Setting the key replaces "hello" and then reads back as 0. maxValue is set before value so
    // that 4 is in range, and the later 6 is stored without reaching the listener, which leaves
    // one entry in seen. The canvas centre is x 540, so a rect 120 wide has its left corners at
    // 480.
    Run(R"lua(
        clicks = 0
        local btn = Node.FindByName("btn"):GetComponent("Button")
        btn.onClick:AddListener(function() clicks = clicks + 1 end)
        assert(btn.onClick:GetPersistentEventCount() == 0)
        assert(btn.interactable == true)
        assert(btn:IsInteractable())

        local t = Node.FindByName("txt"):GetComponent("CUIText")
        t.text = "hello"
        assert(t.text == "hello", t.text)
        t.textKey = 1001
        assert(t.text == "lang1001", t.text)
        assert(t.textKey == 0)
        t.color = Color(1, 0, 0, 0.5)
        assert(t.alpha == 0.5)
        width = CEngineUtility.CalculateTextWidth(t)
        cut = CEngineUtility.StripTextContent(t, "a very long line of text indeed", 60, "...")

        local rt = t.transform
        rt.sizeDelta = Vector2(120, 40)
        assert(rt.rect.width == 120, rt.rect.width)
        local corners = rt:GetWorldCorners()
        assert(#corners == 4)
        assert(math.abs(corners[1].x - (540 - 60)) < 1e-3, corners[1].x)

        local sld = Node.FindByName("sld"):GetComponent("Slider")
        seen = {}
        sld.onValueChanged:AddListener(function(v) seen[#seen + 1] = v end)
        sld.maxValue = 10
        sld.value = 4
        sld:SetValueWithoutNotify(6)
        assert(sld.value == 6)
        assert(#seen == 1 and seen[1] == 4)
        assert(EventSystem.current ~= nil)
    )lua");
    // Press and release on the button's centre are queued together, and a single step turns them
    // into one click.
    Input::InjectDown({540, 960});
    Input::InjectUp({540, 960});
    Step();
    // width and cut were stored by the first script. The uncut sentence has 31 characters, so a
    // shorter result proves that something was removed.
    Run(R"lua(
        assert(clicks == 1, clicks)
        assert(EventSystem.current.currentSelectedGameObject.name == "btn")
        assert(width > 0)
        assert(#cut < 31 and cut:sub(-3) == "...", cut)
    )lua");
}

TEST_F(UiLua, ListenersComeAndGoByIdOrAllAtOnceAndLocalCornersReachScripts) {
    // The value 3 reaches both listeners, giving 3 and -3. After the first is removed by its id, 5
    // gives just -5, and 7 reaches nobody. The button is 200 by 80 around its centre, so its first
    // local corner is (-100, -40) and the third is the opposite one.
    Run(R"lua(
        local sld = Node.FindByName("sld"):GetComponent("Slider")
        seen = {}
        local first = sld.onValueChanged:AddListener(function(v) seen[#seen + 1] = v end)
        sld.onValueChanged:AddListener(function(v) seen[#seen + 1] = -v end)
        sld.maxValue = 10
        sld.value = 3
        sld.onValueChanged:RemoveListener(first)
        sld.value = 5
        sld.onValueChanged:RemoveAllListeners()
        sld.value = 7
        assert(#seen == 3 and seen[1] == 3 and seen[2] == -3 and seen[3] == -5, table.concat(seen, ","))

        local corners = Node.FindByName("btn").transform:GetLocalCorners()
        assert(#corners == 4 and corners[1].x == -100 and corners[1].y == -40 and corners[3].x == 100,
               corners[1].x)
    )lua");
}

TEST_F(UiLua, PointerStateTriggersAndScreenPointsReachScripts) {
    // The button's centre is at (540, 960) on screen, so the point (550, 965) is (10, 5) in its
    // local space.
    Run(R"lua(
        local node = Node.FindByName("btn")
        local trigger = node:AddComponent("EventTrigger")
        downs = {}
        trigger:AddListener(EventTrigger.EventTriggerType.PointerDown, function(e) downs[#downs + 1] = e end)
        local ok, p = RectTransformUtility.ScreenPointToLocalPointInRectangle(node.transform, Vector2(550, 965))
        assert(ok and math.abs(p.x - 10) < 1e-4 and math.abs(p.y - 5) < 1e-4)
        assert(RectTransformUtility.RectangleContainsScreenPoint(node.transform, Vector2(540, 960)))
        assert(not Input.GetMouseButton(0))
    )lua");
    Input::InjectDown({545, 962});
    Step();
    Run(R"lua(
        assert(Input.GetMouseButtonDown(0) and Input.GetMouseButton(0))
        assert(Input.mousePosition.x == 545)
        assert(#downs == 1)
        local e = downs[1]
        assert(e.position.x == 545 and e.position.y == 962, tostring(e.position.x))
        assert(e.pressPosition.x == 545)
        assert(e.pointerCurrentRaycast.name == "btn")
        assert(e.button == 0)
    )lua");
    Input::InjectUp({545, 962});
    Step();
    // The release state lasts for one frame. This second step moves past it, so GetMouseButtonUp
    // is false again.
    Step();
    Run(R"lua(
        assert(not Input.GetMouseButton(0) and not Input.GetMouseButtonUp(0))
        -- the copy kept from the callback still reads after the event is over
        assert(downs[1].position.y == 962)
    )lua");
}

TEST_F(UiLua, AnEventKeptAfterItsButtonIsDestroyedIsAnErrorNotACrash) {
    Run(R"lua(
        local node = Node.FindByName("btn")
        ev = node:GetComponent("Button").onClick
        node:Destroy()
    )lua");
    // The button is gone after this step, while the script global ev still refers to its click
    // event.
    Step();
    EXPECT_THROW(lua->DoString("ev:AddListener(function() end)"), LuaException);
}

TEST_F(UiLua, ALuaErrorInAClickIsLoggedAndTheRunGoesOn) {
    Run(R"lua(
        Node.FindByName("btn"):GetComponent("Button").onClick:AddListener(function() error("boom") end)
    )lua");
    std::vector<std::string> logged;
    // The lambda holds a reference to the local vector, so it must be removed before the test
    // returns. Filtering by level keeps ordinary messages out of the count.
    const int id = Log::AddListener([&](const std::string& t, const std::string&, LogLevel l) {
        if (l == LogLevel::Exception) logged.push_back(t);
    });
    Input::InjectDown({540, 960});
    Input::InjectUp({540, 960});
    Step();
    Log::RemoveListener(id);
    // Ends the test if nothing was logged, since the next line reads the first entry.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("boom"), std::string::npos);
}

} // namespace
} // namespace tb::test
