// Engine objects as scripts see them: nodes, transforms, value types, component
// fields from the type declarations, destroyed objects, Time, Application, Debug.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "src/lua/Bind.h"

namespace tb {
namespace {

// A component with one declared field of each kind the tests need: number, text, vector, node
// reference, list and a read-only value. Scripts find it by its TypeName, "LuaTestSpinner", and
// not by the C++ class name.
class Spinner : public Declared<Spinner> {
public:
    static constexpr const char* TypeName = "LuaTestSpinner";
    static void Declare(TypeBuilder<Spinner>& t) {
        t.Field("speed", &Spinner::speed);
        t.Field("label", &Spinner::label);
        t.Field("offset", &Spinner::offset);
        t.Field("target", &Spinner::target);
        t.Field("steps", &Spinner::steps);
        // Declared with a getter alone, so a script assignment has nowhere to go and raises the
        // read-only error.
        t.ReadOnly("turns", [](const Spinner& s) { return s.turns; });
    }
    // Adds one per frame, which lets a test see that a component added from Lua is really updated.
    void Update() override { turns += 1; }
    float speed = 90;
    std::string label = "spin";
    Vector3 offset{1, 2, 3};
    Handle<Node> target;
    std::vector<int> steps{1, 2};
    int turns = 0;
};

// A value scripts cannot make in a sandboxed state.
int PushLightUserdata(lua_State* L) {
    // Static, so the address stays valid after the function returns. The value itself is never
    // read.
    static int anchor = 0;
    lua_pushlightuserdata(L, &anchor);
    return 1;
}

// Holds one engine and one Lua state per test. The engine is declared before the state, so the
// state is destroyed first, while the engine its objects belong to still exists. Both exist before
// SetUp runs, so Spinner is registered after the state was created and must still be found by
// name.
class LuaEngineObjects : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs again for each test in the process, so registration has to accept the same type
        // more than once.
        TypeRegistry::Register<Spinner>();
        m_listener = Log::AddListener([this](const std::string& text, const std::string&, LogLevel level) {
            // Stored as level and text in one string, such as "warning:careful", so a whole log
            // can be compared as a list.
            m_log.emplace_back(std::string(LogLevelName(level)) + ":" + text);
        });
        Log::SetConsoleEnabled(false);
    }
    void TearDown() override {
        Log::RemoveListener(m_listener);
        Log::SetConsoleEnabled(true);
    }
    // Runs code as the body of a Lua function and returns its first result as text. The code needs
    // its own return, since tostring without an argument is an error. A nil result comes back as
    // "nil", so lua_tostring has a string to return.
    std::string Eval(const std::string& code) {
        lua.DoString("__r = tostring((function() " + code + " end)())");
        lua_State* L = lua.Get();
        lua_getglobal(L, "__r");
        // The text is copied before the pop, because the Lua pointer is only sure to hold while
        // its value is in use.
        std::string r = lua_tostring(L, -1);
        lua_pop(L, 1);
        return r;
    }
    // Runs the code on every call and gives back the Lua error message. The fixed text for success
    // makes a failed search readable in the test output.
    std::string ErrorOf(const std::string& code) {
        try {
            lua.DoString(code);
        } catch (const LuaException& e) {
            return e.Message();
        }
        return "no error";
    }

    Engine engine{EngineOptions{.fixedFrameTime = 0.02}};
    lua::State lua;
    int m_listener = 0;
    std::vector<std::string> m_log;
};

TEST_F(LuaEngineObjects, NodesAndTransforms) {
    struct Case {
        const char* code;
        const char* expected;
    };
    // Whole numbers and floats print differently: the integer layer gives "0", a float coordinate
    // "0.0". Some values worked out: the parent at 10 and the child at 1 give 11.0; Vector3.one *
    // 2 is added to (1, 2, 3) before the comparison; scaling a Color halves its default alpha of 1
    // too; 90 degrees about y turns forward into +x, rounded to two places to hide float error.
    const Case cases[] = {
        {"local n = Node('hero'); return n.name .. tostring(n.activeSelf) .. n.layer", "herotrue0"},
        {"local n = Node('a'); n.name = 'b'; n.layer = 5; return n.name .. n.layer", "b5"},
        {"local n = Node('a'); n:SetActive(false); return tostring(n.activeInHierarchy)", "false"},
        {"local p = Node('p'); local c = Node('c'); c.transform:SetParent(p.transform, false); "
         "return p.transform.childCount .. p.transform:GetChild(0).node.name .. c.transform.parent.node.name",
         "1cp"},
        {"local p = Node('root'); local c = Node('kid'); c:SetParent(p); Node('leaf'):SetParent(c); "
         "return p:Find('kid/leaf').name .. tostring(Node.FindByName('root/kid') == c)",
         "leaftrue"},
        // vector fields read as copies; assigning the field writes
        {"local t = Node('v').transform; local p = t.localPosition; p.x = 9; "
         "return t.localPosition.x", "0.0"},
        {"local t = Node('v').transform; t.localPosition = Vector3(1, 2, 3); return tostring(t.localPosition)",
         "Vector3(1.00, 2.00, 3.00)"},
        {"local p = Node('p'); p.transform.localPosition = Vector3(10, 0, 0); local c = Node('c'); "
         "c.transform:SetParent(p.transform, false); c.transform.localPosition = Vector3(1, 0, 0); "
         "return c.transform.position.x", "11.0"},
        {"return tostring(Vector3(1, 2, 3) + Vector3.one * 2 == Vector3(3, 4, 5))", "true"},
        {"return Vector3(3, 4, 0).magnitude", "5.0"},
        {"return tostring(-Vector2(1, 2))", "Vector2(-1.00, -2.00)"},
        {"return tostring(Color(1, 0, 0) * 0.5)", "Color(0.50, 0.00, 0.00, 0.50)"},
        {"local q = Quaternion.Euler(0, 90, 0); local v = q * Vector3.forward; "
         "return string.format('%.2f %.2f', v.x, v.z)", "1.00 0.00"},
        {"local n = Node('x'); return tostring(n == n.transform.node)", "true"},
        {"local p, c = Node('p2'), Node('c2'); c.transform.parent = p.transform; return c.transform.parent.node.name",
         "p2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Eval(c.code), c.expected);
    }
}

TEST_F(LuaEngineObjects, ComponentFieldsThroughTheirDeclarations) {
    // node, s and target are globals so that the later chunks and Eval calls can reach them.
    lua.DoString(R"(
        node = Node('spinner')
        s = node:AddComponent('LuaTestSpinner')
        target = Node('target')
    )");
    // The joined text is 90.0, spin, 2.0, then 2 for the list length and 0 for turns, as no frame
    // has run yet.
    EXPECT_EQ(Eval("return s.speed .. s.label .. s.offset.y .. #s.steps .. s.turns"), "90.0spin2.020");
    lua.DoString("s.speed = 12.5; s.label = 'fast'; s.offset = Vector3(0, 7, 0); s.target = target; s.steps = {4, 5, 6}");
    // The component is looked up again from C++, which shows that the Lua assignments changed the
    // object itself and not a copy held by the script.
    Node* node = Node::FindByName("spinner");
    ASSERT_NE(node, nullptr);
    auto* spinner = node->GetComponent<Spinner>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_FLOAT_EQ(spinner->speed, 12.5f);
    EXPECT_EQ(spinner->label, "fast");
    EXPECT_FLOAT_EQ(spinner->offset.y, 7);
    EXPECT_EQ(spinner->target.get(), Node::FindByName("target"));
    EXPECT_EQ(spinner->steps, (std::vector<int>{4, 5, 6}));
    // Looking the component up again must give a value equal to the one AddComponent returned.
    EXPECT_EQ(Eval("return s.target.name .. tostring(node:GetComponent('LuaTestSpinner') == s)"), "targettrue");
    EXPECT_EQ(Eval("return s.typeName .. tostring(s.enabled) .. s.node.name"), "LuaTestSpinnertruespinner");
    engine.Tick();
    EXPECT_EQ(Eval("return s.turns"), "1");

    struct Case {
        const char* code;
        const char* expected;
    };
    // Adds the helper to the running state before the cases below call it. A light userdata is a
    // bare address, so passing it as the component tests the type check of the field lookup.
    lua.BindWith([](lua::Binder& b) { b.RawFunction<&PushLightUserdata>("LightUserdata"); });
    const Case errors[] = {
        {"s.turns = 3", "field 'turns' of LuaTestSpinner is read-only"},
        {"s.speed = 'fast'", "bad value for field 'speed'"},
        {"s.steps = 5", "bad value for field 'steps'"},
        {"s.nothing = 1", "LuaTestSpinner has no field 'nothing'"},
        {"getmetatable(s).__index(LightUserdata(), 'speed')",
         "Component expected, got light userdata"},
    };
    for (const auto& c : errors) {
        SCOPED_TRACE(c.code);
        // The message after << is evaluated only on failure, so the code normally runs once.
        EXPECT_NE(ErrorOf(c.code).find(c.expected), std::string::npos) << ErrorOf(c.code);
    }
    // Reading an unknown field gives nil, while assigning to one is an error, as in the cases
    // above.
    EXPECT_EQ(Eval("return tostring(s.nothing)"), "nil");
    // the field lookup called by hand, with too few or too many arguments
    EXPECT_EQ(Eval("return tostring(getmetatable(s).__index(s))"), "nil");
    // The surplus argument is ignored and the field is still found.
    EXPECT_EQ(Eval("return getmetatable(s).__index(s, 'speed', 'extra')"), "12.5");
    EXPECT_EQ(Eval("return tostring(node:GetComponent('NoSuchType'))"), "nil");
    EXPECT_EQ(Eval("return tostring(node:AddComponent('NoSuchType'))"), "nil");
    // Clears what the unknown names above may have logged, so the count below belongs to the
    // misspelled name alone.
    m_log.clear();
    // The leading '@' marks the chunk name as a file name, which is why the message starts with
    // "game.lua:1:". The misspelling lacks one letter, close enough for a suggestion, and the call
    // logs instead of raising.
    lua.DoString("local c = node:AddComponent('LuaTestSpinnr')", "@game.lua");
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_EQ(m_log[0], "error:game.lua:1: AddComponent: no component type 'LuaTestSpinnr' (did you mean 'LuaTestSpinner'?)");
}

// Binding a class by hand must add its methods without hiding the fields from Declare. The binding
// uses the name "Spinner", yet AddComponent and the error messages keep "LuaTestSpinner".
TEST_F(LuaEngineObjects, BoundComponentClassKeepsItsDeclaredFields) {
    // a subsystem binds its component class with methods of its own
    lua.BindWith([](lua::Binder& b) {
        b.Class<Spinner>("Spinner").Base<Component>().Method<[](Spinner& s) { s.turns += 10; }>("Boost");
    });
    lua.DoString("s = Node('bound'):AddComponent('LuaTestSpinner'); s:Boost(); s.speed = 3");
    // No frame is run here, so turns holds just the 10 from Boost.
    EXPECT_EQ(Eval("return s.turns .. ',' .. s.speed .. ',' .. tostring(s.node.name)"), "10,3.0,bound");
    EXPECT_NE(ErrorOf("s.turns = 1").find("read-only"), std::string::npos);
    EXPECT_NE(ErrorOf("s.nope = 1").find("LuaTestSpinner has no field 'nope'"), std::string::npos);
}

TEST_F(LuaEngineObjects, DestroyedObjectsReadNull) {
    // The script keeps the node, its component and its transform in globals, so these references
    // outlive the objects.
    lua.DoString(R"(
        node = Node('doomed')
        s = node:AddComponent('LuaTestSpinner')
        t = node.transform
        node:Destroy()
        stillThere = IsNull(node)
    )");
    EXPECT_EQ(Eval("return stillThere"), "false"); // destroy takes effect at the end of the frame
    engine.Tick();
    // Destroying the node takes its component and transform with it, and plain nil counts as null
    // too.
    EXPECT_EQ(Eval("return tostring(IsNull(node)) .. tostring(IsNull(s)) .. tostring(IsNull(t)) .. tostring(IsNull(nil))"),
              "truetruetruetrue");
    // A value type such as Vector3 has no engine object behind it and so is never null.
    EXPECT_EQ(Eval("return tostring(IsNull(Node('alive'))) .. tostring(IsNull(Vector3()))"), "falsefalse");
    // Using a destroyed object raises an error that names the cause; it does not quietly give nil.
    EXPECT_NE(ErrorOf("return node.name").find("attempt to use a destroyed Node"), std::string::npos);
    EXPECT_NE(ErrorOf("return s.speed").find("attempt to use a destroyed"), std::string::npos);
    // a new node, even at a reused address, is a new userdata
    EXPECT_EQ(Eval("local n = Node('fresh'); return tostring(rawequal(n, node)) .. tostring(IsNull(n))"), "falsefalse");
    // Collects the values whose engine objects are gone. There is nothing to compare: the
    // collection has to finish without an error.
    lua.DoString("collectgarbage('collect')");
}

TEST_F(LuaEngineObjects, TimeApplicationAndDebug) {
    engine.Tick();
    engine.Tick();
    EXPECT_EQ(Eval("return Time.frameCount"), "2");
    EXPECT_EQ(Eval("return string.format('%.2f %.2f', Time.deltaTime, Time.unscaledDeltaTime)"), "0.02 0.02");
    lua.DoString("Time.timeScale = 0.5");
    engine.Tick();
    // The scale applies to deltaTime: 0.02 * 0.5 is 0.01.
    EXPECT_EQ(Eval("return string.format('%.2f', Time.deltaTime)"), "0.01");
    lua.DoString("Debug.Log('hello', 1, nil) Debug.LogWarning('careful') Debug.LogError('broken')");
    // Arguments are joined with single spaces, and the trailing nil is printed, not dropped.
    // Comparing the whole list also shows that nothing else was logged before.
    EXPECT_EQ(m_log, (std::vector<std::string>{"info:hello 1 nil", "warning:careful", "error:broken"}));
    // a failing __tostring is a Lua error, not a jump over the native frames
    EXPECT_NE(ErrorOf("Debug.Log(setmetatable({}, { __tostring = function() error('no text') end }))").find("no text"),
              std::string::npos);
    // The failed call wrote no partial line, so the three earlier entries are still the whole log.
    EXPECT_EQ(m_log.size(), 3u);
    EXPECT_FALSE(engine.quitRequested());
    // Quit records the request and the exit code; the process goes on, which is how the test can
    // read both.
    lua.DoString("Application.Quit(3)");
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(engine.exitCode(), 3);
}

} // namespace
} // namespace tb
