/*
 * Checks the text format of input scripts and then uses such scripts to click through a screen
 * built from a template. Parsing gives events ordered by frame; a script attached to the engine
 * delivers them as frames are stepped, and the result shows up in the journal. The fixture
 * registers the component types and makes a temporary directory for script files, and both must be
 * in place before a test builds its screen or loads a file.
 */
#include "tests/engine/ui/UiFixture.h"

#include "engine/core/Template.h"
#include "engine/ui/InputScript.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/ui/Selectable.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tb::test {
namespace {

using ::testing::HasSubstr;

// A component that the template can name as a button's click target; it writes its node name and
// the argument to the journal, such as "btn_ok:ok".
class Clicks : public Declared<Clicks> {
public:
    static constexpr const char* TypeName = "TestClicks";
    // Registers the method under the string that the template lists in onClickMethods; the two
    // must match for the button to find it.
    static void Declare(TypeBuilder<Clicks>& t) { t.Method("Count", &Clicks::Count); }
    void Count(const std::string& arg) { UiJournal().push_back(node()->name() + ":" + arg); }
};

class InputScriptTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterUiTypes();
        // Registration comes before the test body, since the template refers to its components by
        // type name.
        TypeRegistry::Register<Clicks>();
        // The process id and the test name keep tests that run in parallel from sharing a
        // directory.
        dir = std::filesystem::temp_directory_path() /
              ("tb_input_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        UiTest::TearDown();
    }
    std::string Write(const std::string& name, const std::string& text) {
        const auto p = dir / name;
        // Binary mode writes line endings unchanged. The temporary stream closes at the end of
        // this statement, so the file is complete before its path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::filesystem::path dir;
};

TEST_F(InputScriptTest, MalformedLinesAreRejectedWithTheirLineNumber) {
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {"x click a", "line 1: frame number expected"},
        {"1 jump 3 4", "line 1: unknown event 'jump'"},
        {"\n# note\n1 down 5", "line 3: down needs X and Y"},
        {"1 move a b", "line 1: X and Y must be numbers"},
        {"1 click", "line 1: click needs a node path"},
        {"1 up 1 2 3", "line 1: up needs X and Y"},
        {"7", "line 1: event expected"},
        {"1 scroll 1 2 3", "line 1: scroll needs X Y DX DY"},
        {"1 down nan 2", "line 1: X and Y must be numbers"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, &error)) << c.text;
        EXPECT_THAT(error, HasSubstr(c.error)) << c.text;
    }
    std::string error;
    EXPECT_EQ(LoadInputScript((dir / "missing.txt").string(), &error), nullptr);
    EXPECT_THAT(error, HasSubstr("cannot read input script"));
}

TEST_F(InputScriptTest, EventsAreOrderedByFrameAndPathsKeepSpaces) {
    std::string error;
    // The text mixes both line endings and puts frame 3 first. After parsing, the two events of
    // frame 1 come first in the order they were written, and the path has lost its trailing space
    // but kept the inner one.
    auto s = InputScript::Parse("# header\r\n3 up 1 2\r\n\r\n1 click Canvas/My Button \n1 down 1.5 -2\n", &error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->events().size(), 3u);
    EXPECT_EQ(s->events()[0].kind, InputScriptEvent::Kind::Click);
    EXPECT_EQ(s->events()[0].path, "Canvas/My Button");
    EXPECT_EQ(s->events()[1].kind, InputScriptEvent::Kind::Down);
    EXPECT_EQ(s->events()[1].position, (Vector2{1.5f, -2}));
    EXPECT_EQ(s->events()[2].frame, 3);
}

// A screen built from a template, driven only by an input script through the frame loop.
TEST_F(InputScriptTest, AScriptClicksATemplateButtonInAHeadlessRun) {
    // The scaler matches the width: 1080 / 540 gives a scale of 2. The button names itself as its
    // click target, so its own TestClicks receives Count("ok").
    const char* screen = R"({
      "name": "Canvas",
      "components": [ { "type": "RectTransform" }, { "type": "Canvas" }, { "type": "CanvasScaler",
          "fields": { "uiScaleMode": 1, "referenceResolution": [540, 960], "matchWidthOrHeight": 0 } } ],
      "children": [
        { "name": "EventSystem", "components": [ { "type": "EventSystem" } ] },
        { "name": "Panel",
          "components": [ { "type": "RectTransform", "fields": { "sizeDelta": [400, 400] } } ],
          "children": [
            { "name": "btn_ok",
              "components": [
                { "type": "RectTransform", "fields": { "sizeDelta": [200, 80], "anchoredPosition": [100, -50] } },
                { "type": "Image" },
                { "type": "Button", "fields": {
                    "onClickTargets": [ { "ref": "Panel/btn_ok", "component": "TestClicks" } ],
                    "onClickMethods": [ "Count" ], "onClickArguments": [ "ok" ] } },
                { "type": "TestClicks" } ] },
            { "name": "btn_hidden", "active": false,
              "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button" } ] } ] } ]
    })";
    NodeTemplate tpl = NodeTemplate::Parse(screen);
    Node* root = tpl.Instantiate();
    ASSERT_NE(root, nullptr);
    Node* btn = root->Find("Panel/btn_ok");
    ASSERT_NE(btn, nullptr);
    // A listener added in code runs after the call declared in the template, which fixes the order
    // of the journal entries checked below.
    btn->GetComponent<Button>()->onClick.AddListener([] { UiJournal().push_back("runtime"); });

    const std::string path = Write("input.txt",
                                   "2 click Canvas/Panel/btn_ok\n"
                                   "3 click Panel/btn_hidden\n"  // inactive: nothing
                                   "4 click no/such/node\n"
                                   "5 down 100 100\n"            // outside the button
                                   "5 up 100 100\n");
    std::string error;
    auto script = LoadInputScript(path, &error);
    ASSERT_TRUE(script) << error;
    script->Attach(engine);
    // Stops before the press of frame 5, so the journal holds the one successful click; the
    // inactive button and the unknown path add nothing and do not stop the run.
    Step(4);
    EXPECT_EQ(UiJournal(), (std::vector<std::string>{"btn_ok:ok", "runtime"}));
    // Scaled x2 (1080 / 540): the button's centre is 2 * (100, -50) from the screen centre.
    EXPECT_NEAR(ScreenCenterOf(*btn).x, 540 + 200, 1e-3);
    EXPECT_NEAR(ScreenCenterOf(*btn).y, 960 - 100, 1e-3);

    // Press and release by coordinates on the button.
    UiJournal().clear();
    // (740, 860) is the button's centre as computed above. This second script runs beside the
    // first on the same engine.
    auto manual = InputScript::Parse("6 down 740 860\n6 up 740 860\n");
    ASSERT_TRUE(manual);
    manual->Attach(engine);
    // These ticks cover both the first script's press at (100, 100) and this one at frame 6.
    // Exactly one click in the journal shows that the former hit nothing.
    Step(2);
    EXPECT_EQ(UiJournal(), (std::vector<std::string>{"btn_ok:ok", "runtime"}));
    EXPECT_TRUE(script->finished());
}

} // namespace
} // namespace tb::test
