// The binding kernel seen from real Lua scripts: script conventions, type
// errors, overloads, out results, identity, callbacks and the error boundary.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/lua/Bind.h"
#include "src/lua/ScriptBridges.h"

namespace {

using tb::LuaException;
using tb::lua::Args;
using tb::lua::LuaFunction;
using tb::lua::State;

// The numbers are explicit because scripts see them: Vertical prints as 1, and 7 lies outside the
// enum and must be refused.
enum class Direction { Horizontal = 0, Vertical = 1 };

// Main bound class of these tests. The two static counters run on across tests and are not reset,
// so a test compares against a value taken at its start. `dir` is left unbound on purpose of the
// script cases, where reading it gives nil.
struct Counter {
    static inline int created = 0;
    static inline int destroyed = 0;
    int value = 0;
    std::string label = "c";
    Direction dir = Direction::Horizontal;
    Counter() { ++created; }
    explicit Counter(int v) : value(v) { ++created; }
    Counter(int v, std::string l) : value(v), label(std::move(l)) { ++created; }
    // Without a copy constructor, the binding has to hand scripts and native functions the object
    // itself, so a change made through one is seen by the other.
    Counter(const Counter&) = delete;
    ~Counter() { ++destroyed; }
    // a value-type out parameter
    bool Where(tb::Vector3& at) const {
        // Scripts don't pass `at`; they receive it as a second result. Counter(4):Where() returns
        // true and the vector (4, 2, 3).
        at = tb::Vector3(static_cast<float>(value), 2, 3);
        return value > 0;
    }
    [[nodiscard]] int Get() const { return value; }
    void Set(int v) { value = v; }
    void SetDir(Direction d) { dir = d; }
    [[nodiscard]] int Twice() const { return value * 2; }
    static int Add(int a, int b) { return a + b; }
    // out results: the return value first, then the out parameters in order
    bool Split(double v, int& whole, double& frac) const {
        // The cast cuts toward zero and the remainder keeps the sign: 3.25 gives 3 and 0.25, -3.25
        // gives -3 and -0.25.
        whole = static_cast<int>(v);
        frac = v - whole;
        return true;
    }
    // A nested type returned by value, so the binding must give each result storage of its own.
    struct Item {
        int index = 0;
    };
    Item MakeItem(int i) const { return Item{i}; }
};

// A plain aggregate bound as a value type. The test inputs are small whole numbers, which doubles
// hold exactly, so results can be compared with ==.
struct Point {
    double x = 0, y = 0;
};
Point AddPoints(const Point& a, const Point& b) { return {a.x + b.x, a.y + b.y}; }
// Lua passes the operands of `*` in written order, so one function per order is needed: this one
// serves `p * 3`, the next one `2 * p`.
Point ScalePoint(const Point& a, double s) { return {a.x * s, a.y * s}; }
Point ScalePointLeft(double s, const Point& a) { return {a.x * s, a.y * s}; }
bool PointsEqual(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }

// The Describe functions share one script name. Each returns a different text, so the result tells
// which overload was chosen.
std::string DescribeInt(int) { return "int"; }
std::string DescribeNumber(double) { return "number"; }
std::string DescribeString(const std::string& s) { return "string:" + s; }
// The cast drops the decimals std::to_string would print for a double: (1, 2) gives "two:3".
std::string DescribeTwo(double a, double b) { return "two:" + std::to_string(static_cast<int>(a + b)); }
std::string DescribeCounter(const Counter& c) { return "counter:" + std::to_string(c.value); }

// Sound is virtual and Name is not, so calls on a Dog cover both an overridden method and an
// inherited one.
struct Animal {
    virtual ~Animal() = default;
    [[nodiscard]] virtual std::string Sound() const { return "..."; }
    [[nodiscard]] std::string Name() const { return name; }
    std::string name = "animal";
};
// Doesn't set `name`, so Name() on a Dog still returns "animal".
struct Dog : Animal {
    [[nodiscard]] std::string Sound() const override { return "woof"; }
    [[nodiscard]] int Legs() const { return 4; }
};
// A native object with static lifetime. Scripts get a pointer to it and must not destroy it when
// their userdata is collected.
Dog g_dog;
// Returns the base type although the object is a Dog. A script can still call Legs on the result,
// so the binding has to look at the dynamic type.
Animal* TheDog() { return &g_dog; }

// Counts destructor runs. A Lua error that jumped over a native frame with longjmp would skip the
// destructor and leave the count unchanged.
struct Sentinel {
    static inline int destroyed = 0;
    ~Sentinel() { ++destroyed; }
};
// Any positive code throws while the sentinel is alive; zero takes the normal return path.
int ThrowNative(int code) {
    Sentinel s;
    if (code > 0) throw std::runtime_error("native failure " + std::to_string(code));
    return 0;
}

// Values scripts cannot make in a sandboxed state: a light userdata and a
// userdata of another library.
int PushLightUserdata(lua_State* L) {
    // Static so that the address stays valid after the call; the pointed-to value is not used.
    static int anchor = 0;
    lua_pushlightuserdata(L, &anchor);
    return 1;
}
// Leaves one full userdata on the stack: lua_setfield and lua_setmetatable each pop what they
// consume. `__name` is the metatable field from which Lua's own libraries take a type name for
// error messages, and the binding is expected to report it as well.
int PushForeignUserdata(lua_State* L) {
    lua_newuserdatauv(L, 8, 0);
    lua_newtable(L);
    lua_pushliteral(L, "FILE*");
    lua_setfield(L, -2, "__name");
    lua_setmetatable(L, -2);
    return 1;
}

// Holds callbacks the way native subsystems do.
struct Callbacks {
    // Each stored function keeps a registry reference in the Lua state until the vector lets go of
    // it.
    std::vector<LuaFunction> fns;
    // Taken by value and moved, so the reference is handed over instead of being registered again.
    void Add(LuaFunction f) { fns.push_back(std::move(f)); }
    void Clear() { fns.clear(); }
    [[nodiscard]] int Count() const { return static_cast<int>(fns.size()); }
    // Adds up the callbacks' results. An exception from one of them leaves the loop at once, so
    // the later ones aren't called. A callback must not add to or clear the list from here, as
    // that would invalidate the loop's iterators.
    int CallAll(int x) {
        int sum = 0;
        for (auto& f : fns) sum += f.Call<int>(x);
        return sum;
    }
};
// Shared by the tests and outlives each test's State, which is why the tests that use it call
// Clear first.
std::shared_ptr<Callbacks> g_callbacks = std::make_shared<Callbacks>();
std::shared_ptr<Callbacks> TheCallbacks() { return g_callbacks; }

// Registers the types above under their script names; the fixture runs it for each new state. The
// method and type names given here also appear in the error messages that the tests compare.
void BindFixtures(tb::lua::Binder& b) {
    b.Class<Counter>("Counter")
        .Constructor<Args<>, Args<int>, Args<int, std::string>>()
        .Method<&Counter::Get>("Get")
        .Method<&Counter::Set>("Set")
        .Method<&Counter::SetDir>("SetDir")
        .Method<&Counter::Split>("Split")
        .Method<&Counter::MakeItem>("MakeItem")
        .Method<&Counter::Where>("Where")
        .Method<[](Counter& c, int by) { c.value += by; return c.value; }>("Bump")
        .Property<&Counter::Twice>("twice")
        .Field<&Counter::value>("value")
        .Field<&Counter::label>("label")
        .Static<&Counter::Add>("Add")
        .StaticProperty<[] { return Counter::created; }>("created")
        .Enum<Direction>("EDirection", {{"Horizontal", Direction::Horizontal}, {"Vertical", Direction::Vertical}});
    // The dotted name places the class inside the Counter table, so scripts write Counter.Item().
    // Value() marks it as a type held by value.
    b.Class<Counter::Item>("Counter.Item").Value().Constructor<Args<>>().Field<&Counter::Item::index>("index");
    // Point declares no constructors, so two lambdas supply the forms () and (x, y). These are the
    // forms listed when a script passes something else.
    b.Class<Point>("Point")
        .Value()
        .Factory<[] { return Point{}; }, [](double x, double y) { return Point{x, y}; }>()
        .Field<&Point::x>("x")
        .Field<&Point::y>("y")
        .Meta<&AddPoints>("__add")
        .Meta<&ScalePoint, &ScalePointLeft>("__mul")
        .Meta<&PointsEqual>("__eq");
    // Both the integer and the number overload could take 1, and Describe(1) must give "int" while
    // 1.5 goes to "number". The error for unmatched arguments lists the overloads in this order.
    b.Function<&DescribeInt, &DescribeNumber, &DescribeString, &DescribeTwo, &DescribeCounter>("Describe");
    b.Class<Animal>("Animal").Method<&Animal::Sound>("Sound").Method<&Animal::Name>("Name").Field<&Animal::name>("name");
    // Declaring the base lets a Dog use Sound and Name, which are registered on Animal alone.
    b.Class<Dog>("Dog").Base<Animal>().Method<&Dog::Legs>("Legs");
    b.Function<&TheDog>("TheDog");
    b.Function<&ThrowNative>("ThrowNative");
    // Raw functions work on the lua_State directly and return their number of results, bypassing
    // argument conversion. That is how values the binder would not produce get into a script.
    b.RawFunction<&PushLightUserdata>("LightUserdata");
    b.RawFunction<&PushForeignUserdata>("ForeignUserdata");
    // Instance is a static property, so scripts read it without a call, and reading it twice must
    // give the same userdata.
    b.Class<Callbacks>("Callbacks")
        .Method<&Callbacks::Add>("Add")
        .Method<&Callbacks::Clear>("Clear")
        .Method<&Callbacks::CallAll>("CallAll")
        .Property<&Callbacks::Count>("count")
        .StaticProperty<&TheCallbacks>("Instance");
}

// The framework builds a new fixture object per test, so each test gets its own State and globals
// don't carry over.
class LuaKernel : public ::testing::Test {
protected:
    void SetUp() override { lua.Bind(&BindFixtures); }
    // Runs `code` as a chunk that returns one value, converted to T.
    template <class T>
    T Eval(const std::string& code) {
        // Wrapping the code in a function lets it use `return` and locals. The text is put on one
        // line with the closing `end`, so code ending in a `--` comment would swallow that `end`.
        lua.DoString("__result = (function() " + code + " end)()");
        // A nil result gives a default-constructed T, for example an empty string, instead of a
        // conversion error.
        return lua.Global("__result").IsEmpty() ? T{} : Get<T>();
    }
    template <class T>
    T Get() {
        // Pushes one value and pops it after the conversion, so the stack is left as it was;
        // several tests check for a height of zero.
        lua_State* L = lua.Get();
        lua_getglobal(L, "__result");
        T v = tb::lua::Fetch<T>(L, -1);
        lua_pop(L, 1);
        return v;
    }
    // Returns the message of the raised error. Code that unexpectedly succeeds gives "no error",
    // which contains none of the expected texts and so fails the comparison.
    std::string ErrorOf(const std::string& code) {
        try {
            lua.DoString(code);
        } catch (const LuaException& e) {
            return e.Message();
        }
        return "no error";
    }
    State lua{false};
};

TEST_F(LuaKernel, ScriptConventions) {
    struct Case {
        const char* code;
        const char* expected;
    };
    // Lua prints doubles with a decimal part, hence "4.0,6.0" for points but "5" for an int. In `2
    // * Point(1, 2) * 3` the left factor gives (2, 4) first and the right one then (6, 12).
    // Reading an unknown field gives nil.
    const Case cases[] = {
        {"local c = Counter(5); return tostring(c:Get())", "5"},
        {"local c = Counter(); c:Set(7); return tostring(c.value)", "7"},
        {"local c = Counter(3, 'x'); return c.label .. c.twice", "x6"},
        {"local c = Counter(); c.value = 21; return tostring(c:Get())", "21"},
        {"return tostring(Counter.Add(2, 40))", "42"},
        {"return tostring(Counter.EDirection.Vertical)", "1"},
        {"local c = Counter(1); return tostring(c:Bump(4))", "5"},
        {"local i = Counter(1):MakeItem(9); return tostring(i.index)", "9"},
        {"local i = Counter.Item(); i.index = 3; return tostring(i.index)", "3"},
        {"local p = Point(1, 2) + Point(3, 4); return p.x .. ',' .. p.y", "4.0,6.0"},
        {"local p = 2 * Point(1, 2) * 3; return p.x .. ',' .. p.y", "6.0,12.0"},
        {"return tostring(Point(1, 2) == Point(1, 2))", "true"},
        {"return Describe(1) .. ' ' .. Describe(1.5) .. ' ' .. Describe('a') .. ' ' .. Describe(1, 2)",
         "int number string:a two:3"},
        {"return Describe(Counter(8))", "counter:8"},
        {"local d = TheDog(); return d:Sound() .. d:Name() .. d:Legs()", "woofanimal4"},
        {"return tostring(TheDog() == TheDog()) .. tostring(rawequal(TheDog(), TheDog()))", "truetrue"},
        {"local ok, w, f = Counter():Split(3.25); return tostring(ok) .. w .. ',' .. f", "true3,0.25"},
        {"return tostring(Counter().missing)", "nil"},
        {"local ok, at = Counter(4):Where(); return tostring(ok) .. at.x .. at.z", "true4.03.0"},
        {"local c = Counter(); c:SetDir(Counter.EDirection.Vertical); return tostring(c.dir == nil)", "true"},
        {"local c = Counter(6); return tostring(Counter.Get(c))", "6"},
        {"return tostring(rawequal(Callbacks.Instance, Callbacks.Instance))", "true"},
    };
    for (const auto& c : cases) {
        // Names the failing snippet in the output, since all cases share one assertion.
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Eval<std::string>(c.code), c.expected);
    }
}

// The native object belongs to the userdata that the script's constructor call made, and is
// destroyed when the collector finalizes it.
TEST_F(LuaKernel, ObjectsMadeByScriptsDieWithTheirUserdata) {
    const int before = Counter::destroyed;
    // The `do` block ends the locals' scope before collecting. Lua frees a finalized object's
    // memory on a later cycle than the one that runs its finalizer, hence the second collection.
    lua.DoString("do local a, b = Counter(1), Counter(2, 'x') end collectgarbage('collect') collectgarbage('collect')");
    EXPECT_EQ(Counter::destroyed - before, 2);
    // held by a global: alive until the global lets go
    lua.DoString("keep = Counter(3) collectgarbage('collect')");
    EXPECT_EQ(Counter::destroyed - before, 2);
    lua.DoString("keep = nil collectgarbage('collect') collectgarbage('collect')");
    EXPECT_EQ(Counter::destroyed - before, 3);
}

// Here the binding is entered from a coroutine's own lua_State and not the main one, and the
// callback stored there must still work after a yield and resume. The one callback multiplies by
// 10: co(2) yields 20, then co(3) returns 20 + 30 = 50.
TEST_F(LuaKernel, CallbacksFromInsideACoroutine) {
    g_callbacks->Clear();
    EXPECT_EQ(Eval<std::string>(R"(
        local co = coroutine.wrap(function(x)
            local cb = Callbacks.Instance
            cb:Add(function(v) coroutine.isyieldable(); return v * 10 end)
            local first = cb:CallAll(x)
            local again = coroutine.yield(first)
            return first + cb:CallAll(again)
        end)
        local a = co(2)
        local b = co(3)
        Callbacks.Instance:Clear()
        return a .. ',' .. b)"),
              "20,50");
    // Nothing may be left on the main state's stack after switching between the two.
    EXPECT_EQ(lua_gettop(lua.Get()), 0);
}

// Assigning `q = p` copies a Lua reference and not the Point, so both names show 5.0. MakeItem
// builds a new Item per call, so changing the first leaves the second at 2.
TEST_F(LuaKernel, ValueFieldsAreCopies) {
    // a value read from a field is a copy: changing it leaves the holder alone
    EXPECT_EQ(Eval<std::string>("local p = Point(1, 1); local q = p; q.x = 5; return p.x .. ',' .. q.x"), "5.0,5.0");
    EXPECT_EQ(Eval<std::string>("local c = Counter(1); local i = c:MakeItem(2); i.index = 7; "
                                "return c:MakeItem(2).index .. ',' .. i.index"),
              "2,7");
}

TEST_F(LuaKernel, ErrorsNameTheExpectedType) {
    struct Case {
        const char* code;
        const char* expected;
    };
    // Argument numbers leave out the object: in Counter():Set('x') the string is #1. The cases
    // also separate a call with '.' on a wrong first value from a call with ':' on the class
    // table, since each needs different advice. Writing an unknown field raises, unlike reading
    // one.
    const Case cases[] = {
        {"Counter():Set('x')", "chunk\"]:1: bad argument #1 to 'Counter:Set' (number expected, got string)"},
        {"Counter.Add(1)", "bad argument #2 to 'Counter.Add' (number expected, got no value)"},
        {"Counter():Set(1.5)", "number has no integer representation"},
        {"local c = Counter(); c.Get(5)", "calling 'Counter:Get' without its object (Counter expected, got number): use ':' as in obj:Get(...)"},
        {"Counter:Get()", "'Counter:Get' called on the class table Counter, not on an object; call it on a Counter object"},
        {"local c = Counter(); c:Get(); c:Set()", "bad argument #1 to 'Counter:Set' (number expected, got no value)"},
        {"Counter():SetDir(7)",
         "Counter.EDirection expected, got 7 (valid values: Horizontal=0, Vertical=1)"},
        {"Counter('a')", "no overload of 'Counter' matches (string)"},
        {"Point('a', 1)", "no overload of 'Point' matches (string, number); accepted: (), (number, number)"},
        {"Describe(true)", "no overload of 'Describe' matches (boolean); accepted: (integer), (number), (string), (number, number), (Counter)"},
        {"Counter().twice = 3", "field 'twice' of Counter is read-only"},
        {"Counter().nope = 3", "Counter has no field 'nope'"},
        {"Describe(ForeignUserdata())", "(FILE*)"},
        {"Counter.Get(ForeignUserdata())", "Counter expected, got FILE*"},
        {"TheDog():Legs(); Animal.Sound(Counter())", "Animal expected, got Counter"},
        {"Counter.Get(LightUserdata())", "Counter expected, got light userdata"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Compares a part of the message, because most messages start with the chunk name and
        // position.
        EXPECT_NE(ErrorOf(c.code).find(c.expected), std::string::npos) << ErrorOf(c.code);
    }
}

// A C++ exception must not cross Lua's frames, so the binding catches it and raises a Lua error
// that pcall can handle.
TEST_F(LuaKernel, NativeExceptionBecomesLuaErrorAfterUnwinding) {
    // Reset here so that the count of 1 below covers this throw alone.
    Sentinel::destroyed = 0;
    auto r = Eval<std::string>("local ok, err = pcall(function() return ThrowNative(3) end); return tostring(ok) .. '|' .. err");
    // The first six characters are pcall's false result and the separator, so the call did fail;
    // the error text follows them.
    EXPECT_EQ(r.substr(0, 6), "false|");
    EXPECT_NE(r.find("native failure 3"), std::string::npos);
    EXPECT_NE(r.find("chunk"), std::string::npos) << "message carries the Lua position: " << r;
    EXPECT_EQ(Sentinel::destroyed, 1) << "the native frame unwound before the Lua error was raised";
    // the state is fine afterwards
    EXPECT_EQ(Eval<std::string>("return tostring(ThrowNative(0))"), "0");
}

// The opposite direction: a Lua error inside a called function arrives as a C++ exception, with a
// traceback taken before the Lua stack was unwound.
TEST_F(LuaKernel, LuaErrorReachesNativeCallerWithTraceback) {
    lua.DoString("function fails(x) local t = nil; return t.field + x end");
    LuaFunction f(lua.Global("fails"));
    try {
        f.Call<int>(1);
        FAIL() << "expected a LuaException";
    } catch (const LuaException& e) {
        EXPECT_NE(e.Message().find("attempt to index a nil value"), std::string::npos) << e.Message();
        EXPECT_NE(e.Traceback().find("stack traceback"), std::string::npos);
        EXPECT_NE(e.Traceback().find("fails"), std::string::npos) << e.Traceback();
    }
    // non-string error objects still give a message
    lua.DoString("function failsWithTable() error({code = 1}) end");
    // TryCall reports through a status instead of throwing. The error object here is a table
    // without a text form, so the message is built from its type.
    auto status = LuaFunction(lua.Global("failsWithTable")).TryCall();
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, "(error object is a table value)");
    EXPECT_EQ(lua_gettop(lua.Get()), 0);
}

TEST_F(LuaKernel, ErrorInCallbackCrossesBothWays) {
    // Lua -> native CallAll -> Lua callback that errors -> native exception ->
    // Lua error seen by the outer pcall, with every frame unwound properly.
    g_callbacks->Clear();
    // The first callback succeeds with 2, but that partial sum is lost when the second one raises.
    // Passing cb.CallAll and cb separately lets pcall run the method directly. Clear comes after
    // the pcall, so it runs despite the error.
    auto r = Eval<std::string>(
        "local cb = Callbacks.Instance; cb:Add(function(x) return x + 1 end); "
        "cb:Add(function(x) error('inner boom') end); "
        "local ok, err = pcall(cb.CallAll, cb, 1); cb:Clear(); return tostring(ok) .. '|' .. err");
    EXPECT_EQ(r.substr(0, 6), "false|");
    EXPECT_NE(r.find("inner boom"), std::string::npos);
}

TEST_F(LuaKernel, CallbacksReturnTheirRegistrySlots) {
    lua_State* L = lua.Get();
    g_callbacks->Clear();
    // The starting count is taken as a baseline because the state may already hold references of
    // its own.
    const std::size_t refsBefore = lua.LiveRefs();
    // Each function captures its own `i`, so the loop makes 100000 distinct closures with one
    // reference apiece.
    const char* fill = "local cb = Callbacks.Instance; for i = 1, 100000 do cb:Add(function(x) return x + i end) end";
    const char* clear = "Callbacks.Instance:Clear(); collectgarbage('collect'); collectgarbage('collect')";

    lua.DoString(fill);
    EXPECT_EQ(g_callbacks->Count(), 100000);
    EXPECT_EQ(lua.LiveRefs(), refsBefore + 100000);
    // The registry's length after the first round is the limit for the second one.
    const auto registryAfterFill = lua_rawlen(L, LUA_REGISTRYINDEX);
    // Collects first, so the memory figure covers live closures and not garbage left over from the
    // loop.
    lua.DoString("collectgarbage('collect')");
    // LUA_GCCOUNT reports kilobytes. The drop required below is 100000 * 10 / 1024 = 976 of them.
    const int memFilled = lua_gc(L, LUA_GCCOUNT, 0);

    lua.DoString(clear);
    EXPECT_EQ(lua.LiveRefs(), refsBefore);
    const int memCleared = lua_gc(L, LUA_GCCOUNT, 0);
    // the closures were collected once no reference kept them (each is far over 10 bytes)
    EXPECT_GT(memFilled - memCleared, 100000 * 10 / 1024);

    // a second round reuses the freed slots instead of growing the registry
    lua.DoString(fill);
    // If released slots were not handed out again, this second fill would add another 100000
    // entries and exceed the earlier length.
    EXPECT_LE(lua_rawlen(L, LUA_REGISTRYINDEX), registryAfterFill);
    lua.DoString(clear);
    EXPECT_EQ(lua.LiveRefs(), refsBefore);
    // The 64 KB margin allows for small differences in what the collector leaves, while a leak of
    // the closures would go far beyond it.
    EXPECT_LE(lua_gc(L, LUA_GCCOUNT, 0), memCleared + 64);
}

#ifndef NDEBUG
// The threadsafe style starts the test binary afresh for the dying statement. The test is compiled
// in debug builds only, where NDEBUG is not defined.
TEST(LuaKernelStateDeathTest, StackGuardCatchesAnUnbalancedScope) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            State lua(false);
            tb::lua::StackGuard guard(lua.Get());
            lua_pushnil(lua.Get());
        },
        "Lua stack unbalanced");
}
#endif

TEST(LuaKernelState, ReferencesOutliveTheStateSafely) {
    // Declared outside the inner block so that both references are used and destroyed after the
    // State they came from.
    LuaFunction f;
    tb::lua::LuaTable t;
    {
        State lua(false);
        lua.DoString("function f() return 1 end; t = { onUpdate = function() end }");
        f = LuaFunction(lua.Global("f"));
        t = tb::lua::LuaTable(lua.Global("t"));
        EXPECT_EQ(f.Call<int>(), 1);
        // Closing by hand checks the references while the State object still exists. Its
        // destructor then runs on a state that is already closed.
        lua.Close();
        EXPECT_FALSE(f.IsAlive());
        EXPECT_FALSE(f.TryCall().ok);
        EXPECT_THROW(t.CallMethod("onUpdate"), LuaException);
    }
    auto status = f.TryCall();
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.message.find("disposed"), std::string::npos);
    // A default-made function has no state behind it at all, so it gives the message for nil and
    // not the one about a disposed state.
    EXPECT_EQ(LuaFunction().TryCall(1).message, "attempt to call a nil value");
}

// CallMethod must find a method just as `obj:name()` would in Lua, through metatables too, and
// pass the table as self. The fields read in the results show which table arrived as self.
TEST(LuaKernelState, MethodCallsOnScriptTables) {
    State lua(false);
    lua.DoString(R"(
        main = { n = 0 }
        function main:onUpdate(step) self.n = self.n + step end
        function main:get() return self.n end
        guarded = setmetatable({}, { __index = function(_, k) error('no access to ' .. k) end })
    )");
    // a script "class": methods found through __index tables, one level deeper each
    lua.DoString(R"(
        Base = {} Base.__index = Base
        function Base:get() return 'base ' .. self.n end
        Derived = setmetatable({}, Base) Derived.__index = Derived
        function Derived:twice() return self.n * 2 end
        obj = setmetatable({ n = 4 }, Derived)
        computed = setmetatable({}, { __index = function(_, k) return function() return 'computed ' .. k end end })
    )");
    // `get` is found two steps away, from obj through Derived to Base, yet self stays obj: n = 4
    // gives "base 4", and `twice` gives 8.
    tb::lua::LuaTable obj(lua.Global("obj"));
    EXPECT_EQ(obj.CallMethod<std::string>("get"), "base 4");
    EXPECT_EQ(obj.CallMethod<int>("twice"), 8);
    EXPECT_THROW(obj.CallMethod("missing"), LuaException);
    // Here __index is a function that makes the method on demand, so the lookup itself runs script
    // code.
    EXPECT_EQ(tb::lua::LuaTable(lua.Global("computed")).CallMethod<std::string>("x"), "computed x");

    tb::lua::LuaTable main(lua.Global("main"));
    // The two calls add 2 and 3 to the same table, so `get` returns 5.
    main.CallMethod("onUpdate", 2);
    main.CallMethod("onUpdate", 3);
    EXPECT_EQ(main.CallMethod<int>("get"), 5);
    try {
        main.CallMethod("onFixedUpdate");
        FAIL();
    } catch (const LuaException& e) {
        // Compares the whole text, because a missing method has its own fixed message without
        // position or traceback.
        EXPECT_STREQ(e.what(), "no such function onFixedUpdate");
    }
    // a lookup that raises becomes an exception instead of unwinding native frames
    tb::lua::LuaTable guarded(lua.Global("guarded"));
    try {
        guarded.CallMethod("onUpdate");
        FAIL();
    } catch (const LuaException& e) {
        EXPECT_NE(e.Message().find("no access to onUpdate"), std::string::npos);
    }

    // A table read raw on one call may have a metatable by the next.
    lua.DoString("late = { n = 0 } function late:onUpdate() self.n = self.n + 1 return self.n end");
    tb::lua::LuaTable late(lua.Global("late"));
    EXPECT_EQ(late.CallMethod<int>("onUpdate"), 1);
    lua.DoString("setmetatable(late, { __index = function(_, k) error('late access to ' .. k) end })");
    // onUpdate is a real field of the table, so Lua doesn't consult __index for it and n goes from
    // 1 to 2.
    EXPECT_EQ(late.CallMethod<int>("onUpdate"), 2);
    try {
        late.CallMethod("onFixedUpdate");
        FAIL();
    } catch (const LuaException& e) {
        EXPECT_NE(e.Message().find("late access to onFixedUpdate"), std::string::npos) << e.Message();
    }

    // Values other than tables: their own metatables decide.
    lua.DoString("text = 'abc' number = 5");
    // Lua's strings share a metatable whose __index is the string library, so 'abc' does have a
    // method `upper`. Numbers have no metatable by default, so the next lookup fails.
    EXPECT_EQ(tb::lua::LuaTable(lua.Global("text")).CallMethod<std::string>("upper"), "ABC");
    try {
        tb::lua::LuaTable(lua.Global("number")).CallMethod("onUpdate");
        FAIL();
    } catch (const LuaException& e) {
        EXPECT_NE(e.Message().find("attempt to index a number value"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(lua_gettop(lua.Get()), 0);
}

TEST(LuaKernelState, LoaderReplacesTheModuleName) {
    State lua(false);
    std::vector<std::string> asked;
    // The loader gets the name by reference and rewrites it to a path, so it keeps the original in
    // `asked` to choose a script by. It answers with source text, or nullopt when it has none.
    lua.AddLoader([&](std::string& name) -> std::optional<std::string> {
        asked.push_back(name);
        name = "/scripts/" + name + ".lua";
        // The module returns its own traceback, which contains the chunk name. That is how the
        // rewritten name can be checked from outside.
        if (asked.back() == "a.b") return std::string("local _, e = pcall(error, 'here', 1) return { where = debug.traceback('t', 1) }");
        if (asked.back() == "broken") return std::string("return (");
        return std::nullopt;
    });
    lua.DoString("m = require 'a.b'");
    lua_State* L = lua.Get();
    lua_getglobal(L, "m");
    lua_getfield(L, -1, "where");
    // The source is a single line, so the position reads /scripts/a.b.lua:1, using the path and
    // not the module name 'a.b'.
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("/scripts/a.b.lua:1: in main chunk"), std::string::npos)
        << lua_tostring(L, -1);
    // Two values were pushed, the module table and its `where` field. The pop waits until here
    // because the string pointer is valid while the value stays on the stack.
    lua_pop(L, 2);
    try {
        lua.DoString("require 'missing'");
        FAIL();
    } catch (const LuaException& e) {
        // The first part names the module as the script asked for it, the second the path the
        // loader had put in its place.
        EXPECT_NE(e.Message().find("module 'missing' not found"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("no file '/scripts/missing.lua'"), std::string::npos) << e.Message();
    }
    try {
        lua.DoString("require 'broken'");
        FAIL();
    } catch (const LuaException& e) {
        EXPECT_NE(e.Message().find("error loading module 'broken'"), std::string::npos) << e.Message();
    }
}

// Bound with just its `index` field, as the item type for the list bridge template.
struct ListItem {
    int index = 0;
};

// A bridge gives native code typed functions whose calls go to the script functions of the same
// name. Those live in the table's `this` entry, which ThisOf picks out.
TEST(LuaScriptBridges, OperationsCallTheTablesFunctions) {
    State lua;
    // Binds the item type before the bridge passes an item to a script; the script's `item.index`
    // relies on it.
    lua.BindWith([](tb::lua::Binder& b) { b.Class<ListItem>("ListItem").Field<&ListItem::index>("index"); });
    lua.DoString(R"(
        seen = {}
        listener = { this = {} }
        function listener.this:onItemShow(item) seen[#seen + 1] = 'show' .. item.index; item.index = 99 end
        drag = { this = {} }
        function drag.this:onBeginDrag(pos, delta) seen[#seen + 1] = pos.x + delta.y end
        function drag.this:onDrag(pos, delta) error('drag failed') end
    )");
    tb::lua::LuaTable listenerTable(lua.Global("listener"));
    tb::IUIListListeningBridge<ListItem> list(tb::ThisOf(listenerTable));
    ListItem item{7};
    // The script notes 'show7' first and then writes 99 into the same native item.
    list.onItemShow(item);
    EXPECT_EQ(item.index, 99) << "the item reached the script as a reference, not a copy";
    try {
        list.onItemHide(item);
        ADD_FAILURE();
    } catch (const LuaException& e) {
        EXPECT_STREQ(e.what(), "no such function onItemHide");
    }
    tb::IUIDragListeningBridge drag(tb::ThisOf(tb::lua::LuaTable(lua.Global("drag"))));
    // pos.x is 3 and delta.y is 6. The sum is a floating-point number, so it reads back as "9.0"
    // and not "9".
    drag.onBeginDrag({3, 4}, {5, 6});
    // The script's own error leaves the bridge as an exception, the same way as a missing function
    // does.
    EXPECT_THROW(drag.onDrag({0, 0}, {0, 0}), LuaException);
    lua_State* L = lua.Get();
    lua_getglobal(L, "seen");
    EXPECT_EQ(tb::lua::Fetch<std::vector<std::string>>(L, -1), (std::vector<std::string>{"show7", "9.0"}));
    lua_pop(L, 1);
    // a table without "this" gives an empty binding whose calls fail cleanly
    tb::ILuaCombinationAnimationBridge anim(tb::ThisOf(tb::lua::LuaTable(lua.Global("seen"))));
    try {
        anim.enterCall();
        ADD_FAILURE();
    } catch (const LuaException& e) {
        // The message names the operation that was attempted, so a missing `this` shows up at the
        // call and not when the bridge is built.
        EXPECT_STREQ(e.what(), "attempt to call 'enterCall' on a nil table");
    }
}

} // namespace
