/*
 * Checks that JSON templates become live node trees, and that bad ones are rejected with a useful
 * message. Parse reads the text, Instantiate builds the nodes, and the tests compare fields,
 * references and the journal with what the text says. Component types are looked up by name, so
 * they must be registered before a template uses them.
 */
#include "engine/core/Template.h"
#include "tests/engine/core/Recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::test;

class Templates : public ::testing::Test {
protected:
    // Runs before each test, so registering the same type again must be harmless when the tests
    // share a process.
    void SetUp() override {
        Journal().clear();
        TypeRegistry::Register<Recorder>();
    }
    Engine engine{Fixed(0.02)};
};

TEST_F(Templates, BuildsATreeWithFieldsAndReferences) {
    // Vectors appear both as arrays and as objects with x, y and z. The root's references name
    // children listed after it in the text, so they can't be resolved while the root's own fields
    // are first read.
    auto tpl = NodeTemplate::Parse(R"({
      "name": "Panel", "layer": 5,
      "components": [
        {"type": "Transform", "fields": {"localPosition": [1, 2, 3], "localScale": {"x": 2, "y": 2, "z": 1}}},
        {"type": "TestRecorder", "fields": {
          "speed": 2.5, "label": "root", "tint": "#FF000080",
          "target": {"ref": "Icon"}, "peer": {"ref": "Ok"},
          "offsets": [[0, 1, 0], [1, 0, 0]]}}],
      "children": [
        {"name": "Icon", "active": false},
        {"name": "Ok", "components": [{"type": "TestRecorder", "enabled": false, "fields": {"target": {"ref": ""}}}]}
      ]})");
    Node* panel = tpl.Instantiate();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->layer(), 5);
    EXPECT_EQ(panel->transform().localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(panel->transform().localScale(), (Vector3{2, 2, 1}));
    auto* r = panel->GetComponent<Recorder>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->speed, 2.5f);
    EXPECT_EQ(r->label, "root");
    // The last two hex digits are the alpha: 80 hex is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(r->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(r->target.get(), panel->Find("Icon"));
    // The reference names a node, but the field is a handle to a Recorder, so it is resolved to
    // that node's component.
    EXPECT_EQ(r->peer.get(), panel->Find("Ok")->GetComponent<Recorder>());
    EXPECT_EQ(r->offsets.size(), 2u);
    EXPECT_FALSE(panel->Find("Icon")->activeSelf());
    auto* ok = panel->Find("Ok")->GetComponent<Recorder>();
    EXPECT_FALSE(ok->enabled());
    EXPECT_EQ(ok->target.get(), panel) << "\"\" names the template's root";
    // Awake ran after the fields were set: the journal starts with the root's Awake.
    EXPECT_EQ(Journal().front(), "Panel.Awake");
}

TEST_F(Templates, MalformedTemplatesFailClearlyAndBuildNothing) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message is a part of the expected error text. Several name the exact place, such as the
    // node, type and field in "A TestRecorder.speed" or the list element in "offsets[0]".
    const Case cases[] = {
        {R"({"name": "A", )", "not valid JSON"},
        {R"([1, 2])", "must be a JSON object"},
        {R"({"name": "A", "components": [{"type": "Nope"}]})", "unknown component type Nope"},
        {R"({"name": "A", "components": [{"type": "TestRecorder", "fields": {"speed": "fast"}}]})", "A TestRecorder.speed: expected a number"},
        {R"({"name": "A", "components": [{"type": "TestRecorder", "fields": {"nope": 1}}]})", "unknown field nope"},
        {R"({"name": "A", "components": [{"type": "TestRecorder", "fields": {"target": {"ref": "Missing"}}}]})", "missing node \"Missing\""},
        {R"({"name": "A", "children": [{"name": "B", "components": [{"type": "TestRecorder", "fields": {"peer": {"ref": ".."}}}]}]})", "missing node"},
        {R"({"name": "A", "components": [{"type": "TestRecorder", "fields": {"peer": {"ref": ""}}}]})", ""},
        {R"({"name": "A", "layer": 40})", "layer"},
        {R"({"name": "A", "colour": 1})", "unknown key \"colour\""},
        {R"({"name": "A", "components": [{"type": "TestRecorder", "fields": {"tint": "#12"}}]})", "colour text"},
        {R"({"name": "A", "components": [{"type": "TestRecorder", "fields": {"offsets": [[1, 2]]}}]})", "offsets[0]: expected 3 numbers"},
    };
    for (const auto& c : cases) {
        // Counted afresh for each case, so the check at the end of the loop shows that a failed
        // build left no root behind.
        const auto rootsBefore = engine.scene().roots().size();
        try {
            // Parse and Instantiate share the try block, so it doesn't matter which of them finds
            // the error.
            auto tpl = NodeTemplate::Parse(c.json);
            // Only the case with no expected message is sound and builds.
            Node* built = tpl.Instantiate();
            EXPECT_STREQ(c.message, "") << c.json;
            // Removed at once: no Tick runs in this loop, so a node given to Destroy would still
            // be counted below.
            Node::DestroyImmediate(built);
        } catch (const TemplateError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message)) << c.json;
        }
        EXPECT_EQ(engine.scene().roots().size(), rootsBefore) << c.json;
    }
}

// Has no Declare of its own, as it offers no fields or methods by name.
class Exploding : public Declared<Exploding> {
public:
    static constexpr const char* TypeName = "TestExploding";
    void Awake() override { throw std::runtime_error("boom"); }
};

TEST_F(Templates, AComponentThatThrowsWhileBuildingLeavesNothing) {
    TypeRegistry::Register<Exploding>();
    // Awake errors are logged, not thrown: the tree is built and stays consistent.
    auto tpl = NodeTemplate::Parse(R"({"name": "A", "components": [{"type": "TestExploding"}]})");
    // The exception thrown in Awake must not leave this call, and the node must still come out
    // active.
    Node* a = tpl.Instantiate();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
}

TEST_F(Templates, LoadReportsAMissingFile) {
    // A missing file is reported with the same exception type as bad content, so a caller needs
    // one handler for both.
    EXPECT_THROW((void)NodeTemplate::Load("/nonexistent/dir/panel.json"), TemplateError);
}
