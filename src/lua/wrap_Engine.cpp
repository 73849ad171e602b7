// Engine objects for scripts: Object, Node, Component (declared fields through
// the component type declarations), Transform, the value types, Time,
// Application and Debug.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "src/lua/Bind.h"
#include "src/lua/EngineBindings.h"

namespace tb::lua {

namespace {

// Only the address matters: it is the registry key of the field cache, a table from ComponentType
// pointer to a second table from field name to FieldInfo pointer. Each Lua state has its own cache
// under this key, made in BindEngine.
const char kFieldCache = 0;

// ---- component fields through the type declarations ----------------------

void PushValueOf(lua_State* L, const Value& v);

// Tries the more specific classes first, so the script gets a proxy with the members of a
// component or node and not just those of Object. For a null pointer both casts give null, and it
// goes on to PushObject<Object>.
void PushObjectRef(lua_State* L, Object* o) {
    if (auto* c = dynamic_cast<Component*>(o))
        PushObject<Component>(L, c);
    else if (auto* n = dynamic_cast<Node*>(o))
        PushObject<Node>(L, n);
    else
        PushObject<Object>(L, o);
}

// Leaves one value on the stack for whatever the variant holds. Lists come back here for their
// elements, which is why the function is declared ahead of PushObjectRef.
void PushValueOf(lua_State* L, const Value& v) {
    std::visit(
        [L](const auto& x) {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::monostate>)
                lua_pushnil(L);
            else if constexpr (std::is_same_v<X, Handle<Object>>)
                PushObjectRef(L, x.get());
            else if constexpr (std::is_same_v<X, ValueList>) {
                // The size is only a hint that reserves the array part at once; an empty list
                // still gives an empty table, not nil.
                lua_createtable(L, static_cast<int>(x.size()), 0);
                lua_Integer k = 1;
                for (const auto& e : x) {
                    PushValueOf(L, e);
                    // The element is on top and the table just below it, and lua_rawseti pops the
                    // element, so the table is on top again for the next round. A list of 10 and
                    // 20 becomes t[1] = 10 and t[2] = 20. An empty element stores nil and so
                    // leaves a hole in the sequence.
                    lua_rawseti(L, -2, k++);
                }
            } else
                Stack<X>::Push(L, x);
        },
        static_cast<const ValueVariant&>(v));
}

// Reads the Lua value at i as the kind the field declares; the declaration picks the conversion,
// not the type of the Lua value. A value that does not fit leaves by exception, and the callers
// turn ArgError into a message naming the field. elementKind matters for lists alone.
Value ValueAt(lua_State* L, int i, FieldKind kind, FieldKind elementKind) {
    switch (kind) {
    case FieldKind::Bool: return Value(Stack<bool>::Check(L, i));
    case FieldKind::Int: return Value(Stack<std::int64_t>::Check(L, i));
    case FieldKind::Float: return Value(Stack<double>::Check(L, i));
    case FieldKind::String: return Value(Stack<std::string>::Check(L, i));
    case FieldKind::Vector2: return Value(Fetch<Vector2>(L, i));
    case FieldKind::Vector3: return Value(Fetch<Vector3>(L, i));
    case FieldKind::Vector4: return Value(Fetch<Vector4>(L, i));
    case FieldKind::Quaternion: return Value(Fetch<Quaternion>(L, i));
    case FieldKind::Color: return Value(Fetch<Color>(L, i));
    case FieldKind::Object: return Value(Handle<Object>(Stack<Object*>::Check(L, i)));
    case FieldKind::List: {
        // Lists are taken from real tables; a userdata that merely behaves like a sequence is
        // refused here.
        if (lua_type(L, i) != LUA_TTABLE) ThrowTypeError(L, i, "table");
        // The loop pushes values, which would make a negative index point at a different slot, so
        // it is made absolute first.
        int t = lua_absindex(L, i);
        ValueList list;
        // The raw length ignores any __len metamethod. In a table with holes Lua may report any
        // border as the length, so elements after a nil may be left out.
        auto n = static_cast<lua_Integer>(lua_rawlen(L, t));
        // Set up before the first push because ValueAt can throw while an element is still on the
        // stack, in which case the lua_pop below is skipped.
        TopRestorer top(L);
        for (lua_Integer k = 1; k <= n; ++k) {
            lua_rawgeti(L, t, k);
            // The element was just pushed, so lua_gettop is its absolute index. It is converted
            // with the list's element kind and has no element kind of its own: lists are described
            // one level deep.
            list.push_back(ValueAt(L, lua_gettop(L), elementKind, FieldKind::None));
            lua_pop(L, 1);
        }
        return Value(std::move(list));
    }
    case FieldKind::None: break;
    }
    // Reached for FieldKind::None, and gives an empty Value without looking at the stack.
    return Value();
}

// The declared field `key` of the component at 1, or null. Fields found are
// remembered per component type in a Lua table, so a hot field costs two
// table reads instead of a string hash and a map lookup.
const FieldInfo* FindDeclaredField(lua_State* L, const Component& c) {
    // Other keys cannot name a field, and leaving here keeps the stack untouched. It also keeps
    // numbers away from lua_tolstring, which would turn the key into a string in place.
    if (lua_type(L, 2) != LUA_TSTRING) return nullptr;
    const ComponentType* type = &c.GetType();
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kFieldCache);
    // The cache table is now on the stack with this type's field table above it, or nil the first
    // time the type is seen in this state.
    if (lua_rawgetp(L, -1, type) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        // The copy is consumed by lua_rawsetp, which stores it in the cache at -3; the original
        // stays on top, as if it had been found there.
        lua_pushvalue(L, -1);
        lua_rawsetp(L, -3, type);
    }
    lua_pushvalue(L, 2);
    const FieldInfo* field = nullptr;
    // lua_rawget swaps the pushed key for the cached value, so from here the stack holds the
    // cache, the field table and that value, on both paths.
    if (lua_rawget(L, -2) == LUA_TLIGHTUSERDATA) {
        // The cache keeps bare pointers, so the FieldInfo records must stay at the same address
        // for as long as the Lua state is in use.
        field = static_cast<const FieldInfo*>(lua_touserdata(L, -1));
    } else {
        std::size_t n = 0;
        const char* key = lua_tolstring(L, 2, &n);
        // The view covers the full length Lua reports, so a name with an embedded zero byte is not
        // cut short. It points into Lua's own string, which the key at index 2 keeps alive.
        field = type->FindField(std::string_view(key, n));
        // Only hits are stored. A name that is not a field is looked up afresh each time, and
        // made-up names cannot make the cache grow.
        if (field) {
            lua_pushvalue(L, 2);
            lua_pushlightuserdata(L, const_cast<FieldInfo*>(field));
            // Above the field table lie the nil from the failed read, the key and the pointer,
            // which puts the table at -4. lua_rawset pops the key and the pointer.
            lua_rawset(L, -4);
        }
    }
    // Drops the cache, the field table and the value read, leaving the stack as the caller had it.
    lua_pop(L, 3);
    return field;
}

// An unknown type name is a scripting slip: said with the script position and
// the nearest known names; the result stays nil, as for any missing component.
Component* AddComponentByName(Node& n, std::string_view type, lua_State* L) {
    if (TypeRegistry::Find(type) == nullptr) {
        // The list of known names is built on this failure path alone, so a normal call pays for a
        // single registry lookup.
        std::vector<std::string> names;
        for (const ComponentType* t : TypeRegistry::All()) names.push_back(t->name());
        // Level 1 is the function that called AddComponent, so the text gives the script's own
        // line. It is copied into a std::string before the pop, after which Lua may free the
        // original.
        luaL_where(L, 1);
        std::string where = lua_tostring(L, -1);
        lua_pop(L, 1);
        Log::Error(where + "AddComponent: no component type '" + std::string(type) + "'" + DidYouMean(type, names));
        return nullptr;
    }
    return n.AddComponent(type);
}

// Read handler for declared fields, installed on Component through Dynamic; the component is at 1
// and the key at 2.
int ComponentIndex(lua_State* L) {
    Component* c = Stack<Component>::Check(L, 1);
    const FieldInfo* field = FindDeclaredField(L, *c);
    // Minus one reports that no such field is declared. That differs from a declared field whose
    // value is empty, which pushes nil and returns 1.
    if (!field) return -1;
    PushValueOf(L, field->get(*c));
    return 1;
}

// Write handler for declared fields, with the component at 1, the key at 2 and the new value at 3.
// Unlike a read, a write to an undeclared name raises an error at once, so a misspelt field does
// not vanish silently.
int ComponentNewIndex(lua_State* L) {
    Component* c = Stack<Component>::Check(L, 1);
    const FieldInfo* field = FindDeclaredField(L, *c);
    if (!field) {
        // A key that is not a string is reported by its type: c[5] = 1 says the component has no
        // field 'number'.
        const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : luaL_typename(L, 2);
        throw std::runtime_error(c->GetType().name() + " has no field '" + key + "'");
    }
    // Tested before the value is converted, so a read-only field is reported as such even when the
    // value has the wrong type too.
    if (!field->writable())
        throw std::runtime_error("field '" + field->name + "' of " + c->GetType().name() + " is read-only");
    Value v;
    try {
        // For fields marked nilIsEmpty, assigning nil means an empty string; for the rest nil goes
        // through the normal conversion of the declared kind.
        v = field->nilIsEmpty && lua_isnil(L, 3) ? Value(std::string()) : ValueAt(L, 3, field->kind, field->elementKind);
    } catch (const ArgError& e) {
        // ArgError speaks of an argument, but the script wrote an assignment and passed no
        // argument list. Throwing a runtime_error instead names the field and keeps the original
        // reason in brackets.
        throw std::runtime_error("bad value for field '" + field->name + "' (" + e.what() + ")");
    }
    // Runs after the conversion has succeeded, so a rejected value never reaches the setter.
    field->set(*c, v);
    return 0;
}

// These declarations break a circle: ComponentAt compares against the address of the read hook,
// the hook is built from FieldGetImpl, and FieldGetImpl calls ComponentAt.
int FieldGetImpl(lua_State* L, const FieldInfo& field);
using FieldHook = int (*)(lua_State*, const void*);
FieldHook FieldGetOf();

// The component at 1. Proxies of the records made here hold the Component
// pointer itself, which saves the walk up the parent chain.
Component* ComponentAt(lua_State* L) {
    Proxy* p = ToProxy(L, 1);
    // The hook's address serves as the mark of the records RuntimeComponentType makes. For them
    // the stored pointer is already a Component pointer, so the cast from void* below is valid;
    // for other types it might not be.
    if (p && p->type->fieldGet == FieldGetOf()) {
        if (void* obj = Resolve(*p)) return static_cast<Component*>(obj);
        // A null from Resolve means the native object is gone, so the script gets the
        // destroyed-object error and not a type error.
        ThrowDestroyed(L, 1, *p);
    }
    // Proxies of bound classes, and arguments that are not proxies, take the general check, which
    // follows the parent chain.
    return Stack<Component>::Check(L, 1);
}

// Field records of components whose class is not bound.
int FieldGetImpl(lua_State* L, const FieldInfo& field) {
    Component* c = ComponentAt(L);
    PushValueOf(L, field.get(*c));
    return 1;
}
// Converts as ComponentNewIndex does, but the field record comes in ready, so there is no name
// lookup. The writable flag is not tested here; RuntimeComponentType passes it along with the
// field's entry.
int FieldSetImpl(lua_State* L, const FieldInfo& field) {
    Component* c = ComponentAt(L);
    Value v;
    try {
        v = field.nilIsEmpty && lua_isnil(L, 3) ? Value(std::string()) : ValueAt(L, 3, field.kind, field.elementKind);
    } catch (const ArgError& e) {
        throw std::runtime_error("bad value for field '" + field.name + "' (" + e.what() + ")");
    }
    field.set(*c, v);
    return 0;
}
// Gives a field function the shape of a FieldHook and turns C++ exceptions into Lua errors. The
// record is the FieldInfo pointer that RuntimeComponentType put in the field's entry.
template <int (*Impl)(lua_State*, const FieldInfo&)>
int GuardedField(lua_State* L, const void* record) {
    int result = 0;
    int arg = 0;
    ErrorKind kind = ErrorKind::None;
    try {
        result = Impl(L, *static_cast<const FieldInfo*>(record));
    } catch (...) {
        // The catch block only notes what to raise. lua_error may leave by longjmp, which would
        // skip the end of the handler and the release of the exception object, so raising waits
        // until the block is closed. By then the locals of Impl have been destroyed and just plain
        // integers and an enum remain.
        kind = PushException(L, std::current_exception(), arg);
    }
    if (kind == ErrorKind::Arg) return RaiseArgError(L, arg);
    // Raises the value on top of the stack as the error and does not return; the return keyword
    // merely satisfies the compiler.
    if (kind == ErrorKind::Raise) return lua_error(L);
    return result;
}

// Must name the same instantiation that RuntimeComponentType stores in fieldGet, or ComponentAt no
// longer recognises those proxies.
FieldHook FieldGetOf() { return &GuardedField<&FieldGetImpl>; }

// Guards the process-wide records in RuntimeComponentType, which Lua states on different threads
// may reach at the same time. As a function-local static it is constructed on first use, and C++
// makes that construction thread-safe.
std::mutex& RuntimeTypesMutex() {
    static std::mutex m;
    return m;
}

// ---- Debug, Application ---------------------------------------------------

std::string JoinArgs(lua_State* L) {
    // Joins every argument with single spaces, so ("a", "b") gives "a b". Explicit nils count
    // because lua_gettop includes them, and a call without arguments gives an empty string.
    std::string out;
    int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) out += ' ';
        out += ToDisplayString(L, i);
    }
    return out;
}
// Works on the raw stack, since the number and types of its arguments are open, and returns no
// values to the script.
int DebugLog(lua_State* L) {
    Log::Info(JoinArgs(L));
    return 0;
}
int DebugLogWarning(lua_State* L) {
    Log::Warning(JoinArgs(L));
    return 0;
}
// Writes a log line at error level but raises no Lua error, so the script carries on after the
// call.
int DebugLogError(lua_State* L) {
    Log::Error(JoinArgs(L));
    return 0;
}

// Does nothing when no engine is current. Otherwise it files a request and returns, so script code
// after the call can still run.
void Quit(std::optional<int> code) {
    if (Engine* e = Engine::TryCurrent()) e->RequestQuit(code.value_or(0));
}

// Builds the text for __tostring with two decimals per component: a Vector3 of 1, 2.5 and 0 gives
// "Vector3(1.00, 2.50, 0.00)". The constexpr branches choose the components by type, so a new
// value type needs its own branch or its text has empty brackets.
template <class V>
std::string Describe(const char* name, const V& v) {
    std::string out = std::string(name) + "(";
    auto add = [&out](float f, bool first) {
        if (!first) out += ", ";
        char buf[32];
        // snprintf is held to the buffer size, so a very long number is cut off and still ends in
        // a terminator.
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(f));
        out += buf;
    };
    if constexpr (std::is_same_v<V, Vector2>) add(v.x, true), add(v.y, false);
    if constexpr (std::is_same_v<V, Vector3>) add(v.x, true), add(v.y, false), add(v.z, false);
    if constexpr (std::is_same_v<V, Vector4> || std::is_same_v<V, Quaternion>)
        add(v.x, true), add(v.y, false), add(v.z, false), add(v.w, false);
    if constexpr (std::is_same_v<V, Color>) add(v.r, true), add(v.g, false), add(v.b, false), add(v.a, false);
    return out + ")";
}

// This and the helpers below give the C++ operators a plain function address, which the binder
// takes as a template argument in Meta.
template <class V>
bool Equal(const V& a, const V& b) {
    return a == b;
}
template <class V>
V Add(const V& a, const V& b) {
    return a + b;
}
template <class V>
V Sub(const V& a, const V& b) {
    return a - b;
}
template <class V>
V MulScalar(const V& a, float s) {
    return a * s;
}
// Lua calls __mul with the operands in the order written, so 2 * v arrives as number then vector.
// MulScalar does not match that order, so both are bound under "__mul".
template <class V>
V ScalarMul(float s, const V& a) {
    return a * s;
}
template <class V>
V DivScalar(const V& a, float s) {
    return a / s;
}
template <class V>
V Negate(const V& a) {
    return -a;
}

// Binds the small maths types, all in the same pattern: Value marks the class as copied, Factory
// lists the constructor overloads, Meta supplies the operators, and each Doc belongs to the entry
// before it. The second text of a Doc names the parameters for the reference, so keep it in step
// with the function's signature.
void BindValues(Binder& b) {
    b.Class<Vector2>("Vector2")
        .Doc("Two numbers: a 2D point or direction (a value, copied)")
        .Value()
        .Factory<[] { return Vector2{}; }, [](float x, float y) { return Vector2{x, y}; }>()
        .Doc("Zero, or from x and y", "x, y")
        .Field<&Vector2::x>("x")
        .Doc("x component")
        .Field<&Vector2::y>("y")
        .Doc("y component")
        .Property<&Vector2::magnitude>("magnitude")
        .Doc("Length")
        .Static<&Vector2::Dot>("Dot")
        .Doc("Dot product", "a, b")
        .Static<&Vector2::Lerp>("Lerp")
        .Doc("The point a fraction t of the way from a to b (t not clamped)", "a, b, t")
        .Static<&Vector2::Scale>("Scale")
        .Doc("Multiplies component by component", "a, b")
        .StaticProperty<[] { return Vector2{}; }>("zero")
        .Doc("(0, 0)")
        .StaticProperty<[] { return Vector2{1, 1}; }>("one")
        .Doc("(1, 1)")
        .Meta<&Add<Vector2>>("__add")
        .Doc("Adds component by component", "a, b")
        .Meta<&Sub<Vector2>>("__sub")
        .Doc("Subtracts component by component", "a, b")
        .Meta<&MulScalar<Vector2>, &ScalarMul<Vector2>>("__mul")
        .Doc("Multiplies by a number", "a, b")
        .Meta<&DivScalar<Vector2>>("__div")
        .Doc("Divides by a number", "v, s")
        .Meta<&Negate<Vector2>>("__unm")
        .Doc("Negates")
        .Meta<&Equal<Vector2>>("__eq")
        .Doc("True when equal component by component", "a, b")
        .Meta<[](const Vector2& v) { return Describe("Vector2", v); }>("__tostring")
        .Doc("Text form with the values");

    // Overloads differ by argument count: Vector3(1, 2) takes the second factory and gives (1, 2,
    // 0).
    b.Class<Vector3>("Vector3")
        .Doc("Three numbers: a 3D point or direction (a value, copied)")
        .Value()
        .Factory<[] { return Vector3{}; }, [](float x, float y) { return Vector3{x, y, 0}; },
                 [](float x, float y, float z) { return Vector3{x, y, z}; }>()
        .Doc("Zero, or from x, y and z (z 0 when omitted)", "x, y, z")
        .Field<&Vector3::x>("x")
        .Doc("x component")
        .Field<&Vector3::y>("y")
        .Doc("y component")
        .Field<&Vector3::z>("z")
        .Doc("z component")
        .Property<&Vector3::magnitude>("magnitude")
        .Doc("Length")
        .Property<&Vector3::sqrMagnitude>("sqrMagnitude")
        .Doc("Squared length")
        .Property<&Vector3::normalized>("normalized")
        .Doc("The same direction with length 1 (zero stays zero)")
        .Static<&Vector3::Dot>("Dot")
        .Doc("Dot product", "a, b")
        .Static<&Vector3::Cross>("Cross")
        .Doc("Cross product", "a, b")
        .Static<&Vector3::Lerp>("Lerp")
        .Doc("The point a fraction t of the way from a to b (t not clamped)", "a, b, t")
        .Static<&Vector3::Scale>("Scale")
        .Doc("Multiplies component by component", "a, b")
        .Static<&Vector3::Distance>("Distance")
        .Doc("Distance between two points", "a, b")
        .StaticProperty<&Vector3::zero>("zero")
        .Doc("(0, 0, 0)")
        .StaticProperty<&Vector3::one>("one")
        .Doc("(1, 1, 1)")
        .StaticProperty<&Vector3::up>("up")
        .Doc("(0, 1, 0)")
        .StaticProperty<&Vector3::forward>("forward")
        .Doc("(0, 0, 1)")
        .StaticProperty<&Vector3::right>("right")
        .Doc("(1, 0, 0)")
        .Meta<&Add<Vector3>>("__add")
        .Doc("Adds component by component", "a, b")
        .Meta<&Sub<Vector3>>("__sub")
        .Doc("Subtracts component by component", "a, b")
        .Meta<&MulScalar<Vector3>, &ScalarMul<Vector3>>("__mul")
        .Doc("Multiplies by a number", "a, b")
        .Meta<&DivScalar<Vector3>>("__div")
        .Doc("Divides by a number", "v, s")
        .Meta<&Negate<Vector3>>("__unm")
        .Doc("Negates")
        .Meta<&Equal<Vector3>>("__eq")
        .Doc("True when equal component by component", "a, b")
        .Meta<[](const Vector3& v) { return Describe("Vector3", v); }>("__tostring")
        .Doc("Text form with the values");

    // Division and negation are bound for Vector2 and Vector3 but not here, so a script writes v *
    // 0.5 or v * -1 for a Vector4.
    b.Class<Vector4>("Vector4")
        .Doc("Four numbers (a value, copied)")
        .Value()
        .Factory<[] { return Vector4{}; }, [](float x, float y, float z, float w) { return Vector4{x, y, z, w}; }>()
        .Doc("Zero, or from x, y, z and w", "x, y, z, w")
        .Field<&Vector4::x>("x")
        .Doc("x component")
        .Field<&Vector4::y>("y")
        .Doc("y component")
        .Field<&Vector4::z>("z")
        .Doc("z component")
        .Field<&Vector4::w>("w")
        .Doc("w component")
        .Meta<&Add<Vector4>>("__add")
        .Doc("Adds component by component", "a, b")
        .Meta<&Sub<Vector4>>("__sub")
        .Doc("Subtracts component by component", "a, b")
        .Meta<&MulScalar<Vector4>, &ScalarMul<Vector4>>("__mul")
        .Doc("Multiplies by a number", "a, b")
        .Meta<&Equal<Vector4>>("__eq")
        .Doc("True when equal component by component", "a, b")
        .Meta<[](const Vector4& v) { return Describe("Vector4", v); }>("__tostring")
        .Doc("Text form with the values");

    // Euler and LookRotation are wrapped in lambdas so that each accepted argument list is spelled
    // out as its own overload. For "__mul" the rotation stands on the left: q * v turns a vector,
    // while v * q matches neither overload.
    b.Class<Quaternion>("Quaternion")
        .Doc("A rotation (a value, copied)")
        .Value()
        .Factory<[] { return Quaternion{}; },
                 [](float x, float y, float z, float w) { return Quaternion{x, y, z, w}; }>()
        .Doc("The identity, or from x, y, z and w", "x, y, z, w")
        .Field<&Quaternion::x>("x")
        .Doc("x component")
        .Field<&Quaternion::y>("y")
        .Doc("y component")
        .Field<&Quaternion::z>("z")
        .Doc("z component")
        .Field<&Quaternion::w>("w")
        .Doc("w component")
        .Property<&Quaternion::eulerAngles>("eulerAngles")
        .Doc("The rotation as Euler angles in degrees")
        .StaticProperty<&Quaternion::identity>("identity")
        .Doc("No rotation")
        .Static<[](float x, float y, float z) { return Quaternion::Euler(x, y, z); },
                [](const Vector3& e) { return Quaternion::Euler(e); }>("Euler")
        .Doc("A rotation from Euler angles in degrees (three numbers or a Vector3)", "x, y, z | euler")
        .Static<&Quaternion::AngleAxis>("AngleAxis")
        .Doc("A rotation of angle degrees about an axis", "angle, axis")
        .Static<[](const Vector3& f) { return Quaternion::LookRotation(f); },
                [](const Vector3& f, const Vector3& up) { return Quaternion::LookRotation(f, up); }>("LookRotation")
        .Doc("A rotation looking along forward with up (world up when omitted)", "forward, up")
        .Static<&Quaternion::Inverse>("Inverse")
        .Doc("The opposite rotation", "rotation")
        .Static<&Quaternion::Slerp>("Slerp")
        .Doc("Spherical interpolation from a to b by t", "a, b, t")
        .Static<&Quaternion::Angle>("Angle")
        .Doc("Angle between two rotations in degrees", "a, b")
        .Static<&Quaternion::Dot>("Dot")
        .Doc("Dot product", "a, b")
        .Meta<[](const Quaternion& a, const Quaternion& q) { return a * q; },
              [](const Quaternion& a, const Vector3& v) { return a * v; }>("__mul")
        .Doc("Combines rotations, or rotates a vector", "a, b")
        .Meta<&Equal<Quaternion>>("__eq")
        .Doc("True when equal component by component", "a, b")
        .Meta<[](const Quaternion& v) { return Describe("Quaternion", v); }>("__tostring")
        .Doc("Text form with the values");

    // With three numbers the alpha keeps the default of the Color type. "__mul" has three
    // overloads, covering colour by colour, colour by number and number by colour.
    b.Class<Color>("Color")
        .Doc("A colour with channels 0 to 1 (a value, copied)")
        .Value()
        .Factory<[] { return Color{}; }, [](float r, float g, float b) { return Color{r, g, b}; },
                 [](float r, float g, float b, float a) { return Color{r, g, b, a}; }>()
        .Doc("Opaque black, or from r, g, b and an alpha (1 when omitted)", "r, g, b, a")
        .Field<&Color::r>("r")
        .Doc("Red, 0 to 1")
        .Field<&Color::g>("g")
        .Doc("Green, 0 to 1")
        .Field<&Color::b>("b")
        .Doc("Blue, 0 to 1")
        .Field<&Color::a>("a")
        .Doc("Alpha, 0 to 1")
        .Static<&Color::Lerp>("Lerp")
        .Doc("The colour a fraction t of the way from a to b", "a, b, t")
        .StaticProperty<&Color::white>("white")
        .Doc("(1, 1, 1, 1)")
        .StaticProperty<&Color::black>("black")
        .Doc("(0, 0, 0, 1)")
        .StaticProperty<&Color::clear>("clear")
        .Doc("(0, 0, 0, 0)")
        .Meta<&Add<Color>>("__add")
        .Doc("Adds component by component", "a, b")
        .Meta<&Sub<Color>>("__sub")
        .Doc("Subtracts component by component", "a, b")
        .Meta<[](const Color& a, const Color& c) { return a * c; }, &MulScalar<Color>, &ScalarMul<Color>>("__mul")
        .Doc("Multiplies colours channel by channel, or by a number", "a, b")
        .Meta<&Equal<Color>>("__eq")
        .Doc("True when equal component by component", "a, b")
        .Meta<[](const Color& v) { return Describe("Color", v); }>("__tostring")
        .Doc("Text form with the values");
}

// The null test lets a script pass nil, for instance a reference it has already cleared, without
// an error.
void DestroyObject(Object* o) {
    if (o) Node::Destroy(o);
}

// Binds the scene classes. Node and Component name Object as their base and Transform names
// Component, so members of the base are reached through the derived class. Optional script
// arguments are std::optional parameters, and their defaults are filled in by value_or inside the
// lambdas.
void BindObjects(Binder& b) {
    b.Class<Object>("Object")
        .Doc("Anything of the scene with an identity: nodes and components")
        .Method<&Object::GetInstanceID>("GetInstanceID")
        .Doc("A number unique to the object")
        .Static<&DestroyObject>("Destroy")
        .Doc("Destroys a node or component at the end of the frame (nil does nothing)", "obj");

    // activeSelf has no setter, so scripts change the flag through SetActive. name, by contrast,
    // is assigned through a lambda that moves the string into SetName, and Node() without an
    // argument is called "New Node".
    b.Class<Node>("Node")
        .Doc("A scene object: name, active flag, layer, transform, components and children")
        .Base<Object>()
        .Factory<[](std::optional<std::string> name) { return Node::Create(name.value_or("New Node")); }>()
        .Doc("A new node at the scene root", "name")
        .Property<&Node::name, [](Node& n, std::string v) { n.SetName(std::move(v)); }>("name")
        .Doc("The node's name")
        .Property<&Node::activeSelf>("activeSelf")
        .Doc("Its own active flag")
        .Property<&Node::activeInHierarchy>("activeInHierarchy")
        .Doc("True when it and all its parents are active")
        .Property<&Node::layer, &Node::SetLayer>("layer")
        .Doc("Layer number, 0 to 31")
        .Property<&Node::transform>("transform")
        .Doc("Its transform")
        .Property<&Node::parent>("parent")
        .Doc("Its parent node (nil at the root)")
        .Property<&Node::childCount>("childCount")
        .Doc("Number of children")
        .Method<&Node::SetActive>("SetActive")
        .Doc("Activates or deactivates the node (and so its children)", "active")
        .Method<&Node::GetChild>("GetChild")
        .Doc("The child at an index from 0", "index")
        .Method<&Node::Find>("Find")
        .Doc("A descendant by a path of names (\"a/b\"); nil when none", "path")
        .Method<[](const Node& n, std::string_view type) { return n.GetComponent(type); }>("GetComponent")
        .Doc("The node's first component of a type name; nil when none", "typeName")
        .Method<&AddComponentByName>("AddComponent")
        .Doc("Adds a component by type name; an unknown name is an error line naming the nearest types, and nil", "typeName")
        .Method<[](Node& n, Node* parent, std::optional<bool> stays) { n.SetParent(parent, stays.value_or(true)); }>(
            "SetParent")
        .Doc("Moves it under parent (nil: the root); worldPositionStays keeps its world placement (default true)", "parent, worldPositionStays")
        .Method<[](Node& n, std::string_view method, std::optional<std::string> text) {
            // A missing text reaches the receiving method as an empty string, so the receiver
            // cannot tell it from an empty text that was passed on purpose.
            return n.SendMessage(method, text.value_or(""));
        }>("SendMessage")
        .Doc("Calls the named declared method on each of its components; false when none has it", "method, text")
        .Method<&Node::DontDestroyOnLoad>("DontDestroyOnLoad")
        .Doc("Keeps this root node alive across scene loads")
        .Method<[](const Node& n, Node* parent, std::optional<bool> stays) {
            // The default here is false, the opposite of SetParent: a copy does not keep its world
            // placement unless the script asks for it.
            return Node::Instantiate(n, parent, stays.value_or(false));
        }>("Instantiate")
        .Doc("A copy of the node and its children under parent", "parent, worldPositionStays")
        .Method<[](Node& n) { Node::Destroy(&n); }>("Destroy")
        .Doc("Destroys the node at the end of the frame; references then read nil in IsNull")
        .Static<&Node::FindByName>("FindByName")
        .Doc("The first active node of a name in the scene", "name");

    // Bound members are listed here, while the declared fields of a component come in through the
    // two Dynamic handlers at the end. Guarded wraps those handlers because they report errors by
    // throwing C++ exceptions, which must not pass through Lua's C frames.
    b.Class<Component>("Component")
        .Doc("A behaviour or part attached to a node; declared fields read and write as members")
        .Base<Object>()
        .Property<&Component::node>("node")
        .Doc("The node it is on")
        .Property<&Component::transform>("transform")
        .Doc("The node's transform")
        .Property<&Component::enabled, &Component::SetEnabled>("enabled")
        .Doc("Whether it runs")
        .Property<&Component::isActiveAndEnabled>("isActiveAndEnabled")
        .Doc("True when enabled and its node is active")
        .Property<[](const Component& c) { return c.GetType().name(); }>("typeName")
        .Doc("Its type name")
        .Method<[](const Component& c, std::string_view type) { return c.node()->GetComponent(type); }>("GetComponent")
        .Doc("A component of its node by type name; nil when none", "typeName")
        .Method<[](Component& c) { Node::Destroy(&c); }>("Destroy")
        .Doc("Destroys the component at the end of the frame")
        .Dynamic(&Guarded<&ComponentIndex>, &Guarded<&ComponentNewIndex>);

    // parent gives a Transform here, whereas Node's parent gives a Node. Assigning it calls
    // SetParent without the second argument, so the engine's own default decides about world
    // placement; the SetParent method below passes that choice explicitly.
    b.Class<Transform>("Transform")
        .Doc("A node's position, rotation and scale, and its place in the tree")
        .Base<Component>()
        .Property<&Transform::position, &Transform::SetPosition>("position")
        .Doc("World position")
        .Property<&Transform::localPosition, &Transform::SetLocalPosition>("localPosition")
        .Doc("Position relative to the parent")
        .Property<&Transform::localScale, &Transform::SetLocalScale>("localScale")
        .Doc("Scale relative to the parent")
        .Property<&Transform::localEulerAngles, &Transform::SetLocalEulerAngles>("localEulerAngles")
        .Doc("Rotation relative to the parent, in degrees")
        .Property<&Transform::eulerAngles, &Transform::SetEulerAngles>("eulerAngles")
        .Doc("World rotation in degrees")
        .Property<&Transform::rotation, &Transform::SetRotation>("rotation")
        .Doc("World rotation")
        .Property<&Transform::localRotation, &Transform::SetLocalRotation>("localRotation")
        .Doc("Rotation relative to the parent")
        .Property<&Transform::lossyScale>("lossyScale")
        .Doc("Approximate world scale")
        .Property<&Transform::forward>("forward")
        .Doc("World direction of local z")
        .Property<&Transform::up>("up")
        .Doc("World direction of local y")
        .Property<&Transform::right>("right")
        .Doc("World direction of local x")
        .Property<&Transform::parent, [](Transform& t, Transform* parent) { t.SetParent(parent); }>("parent")
        .Doc("The parent's transform (nil at the root)")
        .Property<&Transform::childCount>("childCount")
        .Doc("Number of children")
        .Method<&Transform::GetChild>("GetChild")
        .Doc("The child's transform at an index from 0", "index")
        .Method<&Transform::Find>("Find")
        .Doc("A descendant's transform by a path of names; nil when none", "path")
        .Method<[](Transform& t, Transform* parent, std::optional<bool> stays) {
            // A missing or nil second argument counts as true, the same default as in Node's
            // SetParent.
            t.SetParent(parent, stays.value_or(true));
        }>("SetParent")
        .Doc("Moves it under parent (nil: the root); worldPositionStays keeps its world placement (default true)", "parent, worldPositionStays")
        .Method<&Transform::Translate>("Translate")
        .Doc("Moves it by an offset in its parent's space", "delta")
        .Method<&Transform::Rotate>("Rotate")
        .Doc("Turns it by Euler angles in degrees about its own axes", "eulerAngles")
        .Method<&Transform::TransformPoint>("TransformPoint")
        .Doc("A local point in world space", "point")
        .Method<&Transform::InverseTransformPoint>("InverseTransformPoint")
        .Doc("A world point in local space", "point")
        .Method<&Transform::TransformDirection>("TransformDirection")
        .Doc("A local direction in world space", "direction")
        .Method<[](Transform& t, const Vector3& target) { t.LookAt(target); }>("LookAt")
        .Doc("Turns it to face a world point", "target");
}

// Binds what belongs to no object. Time is a class with static properties, while Application and
// Debug are groups of functions registered under dotted names.
void BindServices(Binder& b) {
    // An empty local type is enough to give the Time class a C++ type of its own; its properties
    // call static functions and need no instance.
    struct TimeTag {};
    // timeScale is the one property here with a setter; the others can just be read.
    b.Class<TimeTag>("Time")
        .Doc("Frame timing")
        .StaticProperty<&Time::deltaTime>("deltaTime")
        .Doc("Seconds of the last frame, scaled")
        .StaticProperty<&Time::unscaledDeltaTime>("unscaledDeltaTime")
        .Doc("Seconds of the last frame, unscaled")
        .StaticProperty<&Time::time>("time")
        .Doc("Scaled seconds since start")
        .StaticProperty<&Time::unscaledTime>("unscaledTime")
        .Doc("Seconds since start")
        .StaticProperty<&Time::fixedDeltaTime>("fixedDeltaTime")
        .Doc("Seconds per fixed step")
        .StaticProperty<&Time::frameCount>("frameCount")
        .Doc("Frames run so far")
        .StaticProperty<&Time::timeScale, &Time::SetTimeScale>("timeScale")
        .Doc("Speed of scaled time (0 pauses)");
    // Neither Application nor Debug is bound as a class with a Doc, so the text for the group is
    // supplied through Summary.
    b.Summary("Application", "The running program");
    b.Function<&Quit>("Application.Quit").Doc("Ends the run with an exit status (0 when none)", "code");
    b.Summary("Debug", "Log lines from scripts");
    // RawFunction is used for the Debug functions because JoinArgs reads the Lua stack itself,
    // whatever the number of arguments.
    b.RawFunction<&DebugLog>("Debug.Log").Doc("Logs its values, joined by spaces, at info level");
    b.RawFunction<&DebugLogWarning>("Debug.LogWarning").Doc("Logs its values at warning level");
    b.RawFunction<&DebugLogError>("Debug.LogError").Doc("Logs its values at error level");
}

} // namespace

// Gives the type record for a component whose own class is not bound, so that its declared fields
// still work as members. It has two stages: the record is made once per process, and each Lua
// state is then prepared for it on first use. The result is null when Component itself is not
// bound in that state.
const TypeInfo* RuntimeComponentType(lua_State* L, const Component& c) {
    const ComponentType& declared = c.GetType();
    TypeInfo* info = nullptr;
    {
        // Keyed by the address of the type declaration and never erased. Each TypeInfo is
        // allocated separately and so keeps its address while the map grows, which proxies and Lua
        // states that refer to it depend on.
        static std::unordered_map<const ComponentType*, std::unique_ptr<TypeInfo>> records; // for the process
        // Held across both lookup and filling, so another thread finds either no record or a
        // complete one.
        std::lock_guard lock(RuntimeTypesMutex());
        // Indexing inserts a null pointer for a type not seen before, which the next test takes as
        // the sign to build the record.
        auto& slot = records[&declared];
        if (!slot) {
            slot = std::make_unique<TypeInfo>();
            slot->name = declared.name();
            slot->parent = &TypeOf<Component>();
            slot->toParent = [](void* p) { return p; }; // proxies of these hold the Component pointer
            // ComponentAt recognises these records by this very address, so change it together
            // with FieldGetOf.
            slot->fieldGet = &GuardedField<&FieldGetImpl>;
            slot->fieldSet = &GuardedField<&FieldSetImpl>;
        }
        info = slot.get();
    }
    // This runs outside the lock because it concerns one Lua state, not the shared map. The record
    // may already exist from another state and still be unknown in this one.
    if (!IsBound(L, info)) {
        // The record names Component as its parent, so nothing is prepared while Component is
        // missing from the state.
        if (!IsBound(L, &TypeOf<Component>())) return nullptr;
        std::vector<FieldEntry> fields;
        // An entry carries the field name, the FieldInfo pointer that GuardedField later receives
        // as its record, and whether scripts may write the field.
        for (const FieldInfo* f : declared.fields()) fields.push_back({f->name, f, f->writable()});
        PrepareRuntimeType(L, *info, fields);
    }
    return info;
}

// Entry point for the engine bindings. It puts the field cache in place first, because
// FindDeclaredField expects a table under that key and would otherwise index nil on the first
// access to a declared field.
void BindEngine(Binder& b) {
    lua_State* L = b.State();
    lua_newtable(L);
    // lua_rawsetp pops the new table, so the stack is as it was before the classes are bound.
    // Running this again in the same state would install an empty cache, which fills up again on
    // use.
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kFieldCache);
    BindValues(b);
    BindObjects(b);
    BindServices(b);
}

} // namespace tb::lua
