#pragma once
// Moving values between C++ and the Lua stack. Stack<T> is specialised per
// kind of value; the primary template covers bound classes (userdata proxies).
//   Is(L, i)    does the value at i fit T? (overload choice; never raises)
//   Check(L, i) converts, throwing ArgError with the expected type
//   Push(L, v)  pushes v, returns the number of values pushed

#include <cmath>
#include <concepts>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/lua/Core.h"
#include "src/lua/Ref.h"

namespace tb {
class Component;
}

namespace tb::lua {

// ---- enumerations ---------------------------------------------------------

struct EnumEntry {
    std::string name;
    lua_Integer value;
};
struct EnumRecord {
    std::string name;
    std::vector<EnumEntry> entries; // empty: any integer is accepted
    [[nodiscard]] bool Contains(lua_Integer v) const noexcept;
};
template <class E>
[[nodiscard]] EnumRecord& EnumOf() noexcept {
    static EnumRecord record;
    return record;
}
[[noreturn]] void ThrowEnumError(lua_State* L, int arg, const EnumRecord& record);

// ---- how objects are held -------------------------------------------------

// Specialise for classes whose objects C++ may destroy while scripts still see
// them: a proxy then holds a weak handle and reads null after the destroy.
//   template <> struct WeakRef<Node> {
//       using Handle = tb::Handle<Node>;
//       static Handle Make(Node*);
//       static Node* Get(const Handle&) noexcept;
//   };
template <class T>
struct WeakRef;
template <class T>
concept HasWeakRef = requires(T* p, const typename WeakRef<T>::Handle& h) {
    { WeakRef<T>::Make(p) };
    { WeakRef<T>::Get(h) } -> std::convertible_to<T*>;
};

// Engine objects are held through their weak handles.
template <class T>
    requires std::derived_from<T, Object>
struct WeakRef<T> {
    using Handle = tb::Handle<T>;
    [[nodiscard]] static Handle Make(T* object) noexcept { return Handle(object); }
    [[nodiscard]] static T* Get(const Handle& h) noexcept { return h.get(); }
};

// Value types that a `T&` parameter returns as an extra result (Vector3, ...).
template <class T>
struct IsOutValue : std::false_type {};
template <>
struct IsOutValue<Vector2> : std::true_type {};
template <>
struct IsOutValue<Vector3> : std::true_type {};
template <>
struct IsOutValue<Vector4> : std::true_type {};
template <>
struct IsOutValue<Quaternion> : std::true_type {};
template <>
struct IsOutValue<Color> : std::true_type {};

[[nodiscard]] std::string ExpectedName(const TypeInfo* type);
[[noreturn]] void ThrowDestroyed(lua_State* L, int arg, const Proxy& p);
// Sets the metatable of `type` on the userdata on top; throws if the class is
// not bound in this state (a programmer error).
void SetMetatableFor(lua_State* L, const TypeInfo* type);
// Cache of reference proxies so one object is always the same userdata.
[[nodiscard]] bool PushCached(lua_State* L, void* key, const TypeInfo* type) noexcept;
void StoreCached(lua_State* L, void* key) noexcept;

template <class H>
void DestroyHolder(Proxy& p) noexcept {
    HolderOf<H>(p).~H();
}

template <class H, class... A>
H& NewProxy(lua_State* L, const TypeInfo* type, A&&... args) {
    void* mem = lua_newuserdatauv(L, kHolderOffset<H> + sizeof(H), 0);
    auto* p = new (mem) Proxy{};
    p->type = type;
    auto* h = new (static_cast<char*>(mem) + kHolderOffset<H>) H(std::forward<A>(args)...);
    if constexpr (!std::is_trivially_destructible_v<H>) p->destroy = &DestroyHolder<H>;
    SetMetatableFor(L, type);
    return *h;
}

// A copy of `value` owned by the new userdata.
template <class T, class U>
void PushValue(lua_State* L, U&& value) {
    static_assert(alignof(T) <= alignof(double) && alignof(T) <= alignof(void*) * 2, "over-aligned value type");
    T& held = NewProxy<T>(L, &TypeOf<T>(), std::forward<U>(value));
    auto* p = static_cast<Proxy*>(lua_touserdata(L, -1));
    p->object = &held;
    p->key = &held;
}

template <class T>
void* ResolveWeak(Proxy& p) noexcept {
    return static_cast<void*>(WeakRef<T>::Get(HolderOf<typename WeakRef<T>::Handle>(p)));
}
template <class T>
void* ResolveWeakDynamic(Proxy& p) noexcept {
    T* obj = WeakRef<T>::Get(HolderOf<typename WeakRef<T>::Handle>(p));
    return obj ? dynamic_cast<void*>(obj) : nullptr;
}

// A component whose class is not bound: a record made from its type
// declaration, with its declared fields as properties (see wrap_Engine.cpp).
[[nodiscard]] const TypeInfo* RuntimeComponentType(lua_State* L, const Component& c);

// How a proxy's pointer relates to the object pushed.
enum class Typed { Static, MostDerived, AsComponent };

// Finds the most specific bound type of a polymorphic object; `typed` is the
// pointer matching that type and `key` the object's identity in the cache.
template <class T>
const TypeInfo* DynamicType(lua_State* L, T* obj, void*& typed, void*& key, Typed& how) {
    using M = std::remove_const_t<T>;
    M* m = const_cast<M*>(obj);
    typed = static_cast<void*>(m);
    key = typed;
    how = Typed::Static;
    if constexpr (std::is_polymorphic_v<M>) {
        key = dynamic_cast<void*>(m);
        if (typeid(*m) != typeid(M)) {
            const TypeInfo* dyn = FindType(typeid(*m));
            if (dyn && IsBound(L, dyn)) {
                typed = key;
                how = Typed::MostDerived;
                return dyn;
            }
        }
        if constexpr (std::is_base_of_v<Component, M>) {
            if (std::is_same_v<M, Component> || !IsBound(L, &TypeOf<M>())) {
                const Component* c = m;
                if (const TypeInfo* rt = RuntimeComponentType(L, *c)) {
                    typed = const_cast<Component*>(c);
                    how = Typed::AsComponent;
                    return rt;
                }
            }
        }
    }
    return &TypeOf<M>();
}

// Pushes a reference to a native object: a weak handle where WeakRef<T> is
// given, a shared owner for shared_from_this classes, otherwise a borrowed
// pointer (the object must outlive every script reference).
template <class T>
void PushObject(lua_State* L, T* obj) {
    using M = std::remove_const_t<T>;
    if (!obj) {
        lua_pushnil(L);
        return;
    }
    M* m = const_cast<M*>(obj);
    // Already pushed: the cached userdata, found before any type lookup.
    if constexpr (std::is_polymorphic_v<M>) {
        if (PushCached(L, dynamic_cast<void*>(m), &TypeOf<M>())) return;
    } else {
        if (PushCached(L, static_cast<void*>(m), &TypeOf<M>())) return;
    }
    void* typed = nullptr;
    void* key = nullptr;
    Typed how = Typed::Static;
    const TypeInfo* type = DynamicType(L, obj, typed, key, how);
    if (PushCached(L, key, type)) return;
    if constexpr (HasWeakRef<M>) {
        if constexpr (std::is_base_of_v<Component, M>) {
            if (how == Typed::AsComponent) {
                NewProxy<Handle<Component>>(L, type, Handle<Component>(static_cast<Component*>(typed)));
                auto* p = static_cast<Proxy*>(lua_touserdata(L, -1));
                p->resolve = &ResolveWeak<Component>;
                p->key = key;
                StoreCached(L, key);
                return;
            }
        }
        using H = typename WeakRef<M>::Handle;
        NewProxy<H>(L, type, WeakRef<M>::Make(m));
        auto* p = static_cast<Proxy*>(lua_touserdata(L, -1));
        p->resolve = how == Typed::MostDerived ? &ResolveWeakDynamic<M> : &ResolveWeak<M>;
        p->key = key;
    } else if constexpr (requires { m->weak_from_this(); }) {
        std::shared_ptr<M> owner = m->weak_from_this().lock();
        if (owner) {
            NewProxy<std::shared_ptr<M>>(L, type, std::move(owner));
        } else {
            void* mem = lua_newuserdatauv(L, sizeof(Proxy), 0);
            new (mem) Proxy{};
            static_cast<Proxy*>(mem)->type = type;
            SetMetatableFor(L, type);
        }
        auto* p = static_cast<Proxy*>(lua_touserdata(L, -1));
        p->object = typed;
        p->key = key;
    } else {
        void* mem = lua_newuserdatauv(L, sizeof(Proxy), 0);
        auto* p = new (mem) Proxy{};
        p->type = type;
        SetMetatableFor(L, type);
        p->object = typed;
        p->key = key;
    }
    StoreCached(L, key);
}

// Pushes an object that the userdata co-owns.
template <class T>
void PushShared(lua_State* L, std::shared_ptr<T> obj) {
    using M = std::remove_const_t<T>;
    if (!obj) {
        lua_pushnil(L);
        return;
    }
    void* typed = nullptr;
    void* key = nullptr;
    Typed how = Typed::Static;
    const TypeInfo* type = DynamicType(L, obj.get(), typed, key, how);
    if (PushCached(L, key, type)) return;
    NewProxy<std::shared_ptr<M>>(L, type, std::const_pointer_cast<M>(std::move(obj)));
    auto* p = static_cast<Proxy*>(lua_touserdata(L, -1));
    p->object = typed;
    p->key = key;
    StoreCached(L, key);
}

template <class T>
[[nodiscard]] T* CheckObject(lua_State* L, int idx) {
    const TypeInfo* want = &TypeOf<T>();
    Proxy* p = ToProxy(L, idx);
    if (!p) ThrowTypeError(L, idx, ExpectedName(want));
    if (p->type == want) {
        void* obj = Resolve(*p);
        if (!obj) ThrowDestroyed(L, idx, *p);
        return static_cast<T*>(obj);
    }
    if (!IsA(p->type, want)) ThrowTypeError(L, idx, ExpectedName(want));
    void* obj = Resolve(*p);
    if (!obj) ThrowDestroyed(L, idx, *p);
    return static_cast<T*>(CastTo(p->type, obj, want));
}

// ---- Stack ----------------------------------------------------------------

// Bound classes: checked as a pointer into the proxy; pushed by value as a copy.
template <class T>
struct Stack {
    static_assert(std::is_class_v<T>, "no Lua conversion for this type");
    static constexpr bool kObject = true;
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept {
        Proxy* p = ToProxy(L, i);
        return p && IsA(p->type, &TypeOf<T>());
    }
    [[nodiscard]] static T* Check(lua_State* L, int i) { return CheckObject<T>(L, i); }
    static int Push(lua_State* L, const T& v) {
        PushValue<T>(L, v);
        return 1;
    }
    static int Push(lua_State* L, T&& v) {
        PushValue<T>(L, std::move(v));
        return 1;
    }
};

template <class T>
concept ObjectType = requires { Stack<T>::kObject; };

template <class T>
struct Stack<T*> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept { return lua_isnoneornil(L, i) || Stack<T>::Is(L, i); }
    [[nodiscard]] static T* Check(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return nullptr;
        return CheckObject<T>(L, i);
    }
    static int Push(lua_State* L, T* v) {
        PushObject<T>(L, v);
        return 1;
    }
};

template <class T>
struct Stack<std::shared_ptr<T>> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept { return Stack<T>::Is(L, i); }
    static int Push(lua_State* L, std::shared_ptr<T> v) {
        PushShared<T>(L, std::move(v));
        return 1;
    }
};

// Weak engine handles: nil when empty or destroyed.
template <class T>
struct Stack<Handle<T>> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept { return lua_isnoneornil(L, i) || Stack<T>::Is(L, i); }
    [[nodiscard]] static Handle<T> Check(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        return Handle<T>(CheckObject<T>(L, i));
    }
    static int Push(lua_State* L, const Handle<T>& h) {
        PushObject<T>(L, h.get());
        return 1;
    }
};

template <class T>
    requires(std::integral<T> && !std::same_as<T, bool>)
struct Stack<T> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept {
        if (lua_type(L, i) != LUA_TNUMBER) return false;
        int ok = 0;
        lua_Integer v = lua_tointegerx(L, i, &ok);
        return ok && InRange(v);
    }
    [[nodiscard]] static T Check(lua_State* L, int i) {
        int ok = 0;
        lua_Integer v = lua_tointegerx(L, i, &ok);
        if (!ok) {
            if (lua_isnumber(L, i)) throw ArgError(i, "number has no integer representation");
            ThrowTypeError(L, i, "number");
        }
        if (!InRange(v)) throw ArgError(i, "number out of range");
        return static_cast<T>(v);
    }
    static int Push(lua_State* L, T v) {
        lua_pushinteger(L, static_cast<lua_Integer>(v));
        return 1;
    }
    [[nodiscard]] static constexpr bool InRange(lua_Integer v) noexcept {
        if constexpr (sizeof(T) >= sizeof(lua_Integer)) {
            return !std::is_unsigned_v<T> || v >= 0;
        } else {
            return std::in_range<T>(v);
        }
    }
};

template <std::floating_point T>
struct Stack<T> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept { return lua_type(L, i) == LUA_TNUMBER; }
    [[nodiscard]] static T Check(lua_State* L, int i) {
        int ok = 0;
        lua_Number v = lua_tonumberx(L, i, &ok);
        if (!ok) ThrowTypeError(L, i, "number");
        return static_cast<T>(v);
    }
    static int Push(lua_State* L, T v) {
        lua_pushnumber(L, static_cast<lua_Number>(v));
        return 1;
    }
};

template <>
struct Stack<bool> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept { return lua_type(L, i) == LUA_TBOOLEAN; }
    [[nodiscard]] static bool Check(lua_State* L, int i) {
        int t = lua_type(L, i);
        if (t != LUA_TBOOLEAN && t > LUA_TNIL) ThrowTypeError(L, i, "boolean");
        return lua_toboolean(L, i) != 0;
    }
    static int Push(lua_State* L, bool v) {
        lua_pushboolean(L, v ? 1 : 0);
        return 1;
    }
};

// Enumerations travel as integers; a value outside the bound enumeration is
// an error listing the valid values.
template <class E>
    requires std::is_enum_v<E>
struct Stack<E> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept {
        if (lua_type(L, i) != LUA_TNUMBER || !lua_isinteger(L, i)) return false;
        return EnumOf<E>().Contains(lua_tointeger(L, i));
    }
    [[nodiscard]] static E Check(lua_State* L, int i) {
        int ok = 0;
        lua_Integer v = lua_tointegerx(L, i, &ok);
        if (!ok || !EnumOf<E>().Contains(v)) ThrowEnumError(L, i, EnumOf<E>());
        return static_cast<E>(v);
    }
    static int Push(lua_State* L, E v) {
        lua_pushinteger(L, static_cast<lua_Integer>(v));
        return 1;
    }
};

template <>
struct Stack<std::string_view> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept { return lua_type(L, i) == LUA_TSTRING; }
    [[nodiscard]] static std::string_view Check(lua_State* L, int i) {
        std::size_t n = 0;
        const char* s = lua_type(L, i) == LUA_TSTRING || lua_type(L, i) == LUA_TNUMBER ? lua_tolstring(L, i, &n) : nullptr;
        if (!s) ThrowTypeError(L, i, "string");
        return {s, n};
    }
    static int Push(lua_State* L, std::string_view v) {
        lua_pushlstring(L, v.data(), v.size());
        return 1;
    }
};

template <>
struct Stack<std::string> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept { return lua_type(L, i) == LUA_TSTRING; }
    [[nodiscard]] static std::string Check(lua_State* L, int i) { return std::string(Stack<std::string_view>::Check(L, i)); }
    static int Push(lua_State* L, const std::string& v) {
        lua_pushlstring(L, v.data(), v.size());
        return 1;
    }
};

template <>
struct Stack<const char*> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept { return lua_type(L, i) == LUA_TSTRING; }
    [[nodiscard]] static const char* Check(lua_State* L, int i) { return Stack<std::string_view>::Check(L, i).data(); }
    static int Push(lua_State* L, const char* v) {
        if (v)
            lua_pushstring(L, v);
        else
            lua_pushnil(L);
        return 1;
    }
};

template <>
struct Stack<std::nullptr_t> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept { return lua_isnoneornil(L, i); }
    static int Push(lua_State* L, std::nullptr_t) {
        lua_pushnil(L);
        return 1;
    }
};

// Converts the value at i to T itself (dereferencing bound classes).
template <class T>
[[nodiscard]] T Fetch(lua_State* L, int i) {
    if constexpr (ObjectType<T>)
        return *Stack<T>::Check(L, i);
    else
        return Stack<T>::Check(L, i);
}

template <class T>
int PushAny(lua_State* L, T&& v) {
    return Stack<std::remove_cvref_t<T>>::Push(L, std::forward<T>(v));
}

// The helper family for hand-written (Raw) functions.
template <class T>
[[nodiscard]] decltype(auto) Check(lua_State* L, int i) {
    return Stack<T>::Check(L, i);
}
template <class T>
[[nodiscard]] bool Is(lua_State* L, int i) noexcept {
    return Stack<T>::Is(L, i);
}
template <class T>
int Push(lua_State* L, T&& v) {
    return PushAny(L, std::forward<T>(v));
}

template <class T>
struct Stack<std::optional<T>> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept { return lua_isnoneornil(L, i) || Stack<T>::Is(L, i); }
    [[nodiscard]] static std::optional<T> Check(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return std::nullopt;
        return Fetch<T>(L, i);
    }
    static int Push(lua_State* L, const std::optional<T>& v) {
        if (!v) {
            lua_pushnil(L);
            return 1;
        }
        return Stack<T>::Push(L, *v);
    }
};

// Reports a bad element of a table argument against the argument itself.
template <class T>
T FetchElement(lua_State* L, int arg, const std::string& where) {
    try {
        return Fetch<T>(L, -1);
    } catch (const ArgError& e) {
        throw ArgError(arg, where + ": " + e.what());
    }
}

// Lua sequences.
template <class T>
struct Stack<std::vector<T>> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept { return lua_type(L, i) == LUA_TTABLE; }
    [[nodiscard]] static std::vector<T> Check(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TTABLE) ThrowTypeError(L, i, "table");
        i = lua_absindex(L, i);
        TopRestorer top(L);
        lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, i));
        std::vector<T> out;
        out.reserve(static_cast<std::size_t>(n));
        for (lua_Integer k = 1; k <= n; ++k) {
            lua_rawgeti(L, i, k);
            out.push_back(FetchElement<T>(L, i, "element " + std::to_string(k)));
            lua_pop(L, 1);
        }
        return out;
    }
    static int Push(lua_State* L, const std::vector<T>& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        lua_Integer k = 1;
        for (const auto& e : v) {
            Stack<T>::Push(L, e);
            lua_rawseti(L, -2, k++);
        }
        return 1;
    }
};

// Tables keyed by strings.
template <class Map>
struct MapStack {
    using V = typename Map::mapped_type;
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept { return lua_type(L, i) == LUA_TTABLE; }
    [[nodiscard]] static Map Check(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TTABLE) ThrowTypeError(L, i, "table");
        i = lua_absindex(L, i);
        TopRestorer top(L);
        Map out;
        lua_pushnil(L);
        while (lua_next(L, i) != 0) {
            if (lua_type(L, -2) != LUA_TSTRING) throw ArgError(i, "table keys must be strings");
            std::string key(lua_tostring(L, -2));
            out.emplace(key, FetchElement<V>(L, i, "field '" + key + "'"));
            lua_pop(L, 1);
        }
        return out;
    }
    static int Push(lua_State* L, const Map& m) {
        lua_createtable(L, 0, static_cast<int>(m.size()));
        for (const auto& [k, v] : m) {
            lua_pushlstring(L, k.data(), k.size());
            Stack<V>::Push(L, v);
            lua_rawset(L, -3);
        }
        return 1;
    }
};
template <class V>
struct Stack<std::map<std::string, V>> : MapStack<std::map<std::string, V>> {};
template <class V>
struct Stack<std::unordered_map<std::string, V>> : MapStack<std::unordered_map<std::string, V>> {};

// Several results at once.
template <class... T>
struct Stack<std::tuple<T...>> {
    static int Push(lua_State* L, const std::tuple<T...>& v) {
        return std::apply(
            [L](const auto&... e) {
                int n = 0;
                ((n += PushAny(L, e)), ...); // the comma keeps the order
                return n;
            },
            v);
    }
};

template <>
struct Stack<LuaRef> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept { return lua_type(L, i) != LUA_TNONE; }
    [[nodiscard]] static LuaRef Check(lua_State* L, int i) { return LuaRef::FromStack(L, i); }
    static int Push(lua_State* L, const LuaRef& v) {
        if (!v.Push(L)) lua_pushnil(L);
        return 1;
    }
};

// Callbacks: functions, or tables and userdata that can be called.
[[nodiscard]] bool IsCallable(lua_State* L, int i) noexcept;

template <>
struct Stack<LuaFunction> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept { return IsCallable(L, i); }
    [[nodiscard]] static LuaFunction Check(lua_State* L, int i) {
        if (!IsCallable(L, i)) ThrowTypeError(L, i, "function");
        return LuaFunction(LuaRef::FromStack(L, i));
    }
    static int Push(lua_State* L, const LuaFunction& v) { return Stack<LuaRef>::Push(L, v); }
};

template <>
struct Stack<LuaTable> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept { return lua_type(L, i) == LUA_TTABLE; }
    [[nodiscard]] static LuaTable Check(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TTABLE) ThrowTypeError(L, i, "table");
        return LuaTable(LuaRef::FromStack(L, i));
    }
    static int Push(lua_State* L, const LuaTable& v) { return Stack<LuaRef>::Push(L, v); }
};

// A Lua function taken where native code wants a std::function: the function
// keeps its registry reference until the std::function is destroyed.
template <class R, class... A>
struct Stack<std::function<R(A...)>> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept { return IsCallable(L, i); }
    [[nodiscard]] static std::function<R(A...)> Check(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        LuaFunction fn = Stack<LuaFunction>::Check(L, i);
        return [fn = std::move(fn)](A... args) -> R { return fn.template Call<R>(std::forward<A>(args)...); };
    }
};

// ---- calls from C++ into Lua ----------------------------------------------

template <class R>
struct ResultCount {
    static constexpr int value = 1;
};
template <>
struct ResultCount<void> {
    static constexpr int value = 0;
};
template <class... T>
struct ResultCount<std::tuple<T...>> {
    static constexpr int value = sizeof...(T);
};

template <class R>
R TakeResults(lua_State* L, int first) {
    try {
        if constexpr (std::is_void_v<R>) {
            return;
        } else if constexpr (requires { typename std::tuple_size<R>::type; }) {
            return [&]<std::size_t... I>(std::index_sequence<I...>) {
                return R{Fetch<std::tuple_element_t<I, R>>(L, first + static_cast<int>(I))...};
            }(std::make_index_sequence<std::tuple_size_v<R>>{});
        } else {
            return Fetch<R>(L, first);
        }
    } catch (const ArgError& e) {
        throw LuaException(std::string("bad result from Lua (") + e.what() + ")");
    }
}

// A call from native code pushes the handler, the function (and table) and
// its arguments. Lua guarantees LUA_MINSTACK free slots to C code, which
// covers short argument lists without asking.
template <std::size_t N>
void EnsureStack(lua_State* L) {
    if constexpr (N + 4 > LUA_MINSTACK / 2)
        if (!lua_checkstack(L, static_cast<int>(N) + 4)) throw LuaException("Lua stack overflow");
}

// Calls the function on top of L (above the message handler at fn - 1) with
// the given arguments; the stack is restored to below the handler.
template <class R, class... A>
R CallOnStack(lua_State* L, A&&... args) {
    const int fn = lua_gettop(L);
    TopRestorer top(L, fn - 2);
    (PushAny(L, std::forward<A>(args)), ...);
    constexpr int nres = ResultCount<R>::value;
    if (lua_pcall(L, lua_gettop(L) - fn, nres, fn - 1) != LUA_OK) ThrowTakenError(L);
    return TakeResults<R>(L, fn);
}

template <class R, class... A>
R LuaFunction::Call(A&&... args) const {
    lua_State* L = State();
    if (IsEmpty()) ThrowLuaError("attempt to call a nil value");
    if (!L) ThrowLuaError("attempt to call into a disposed Lua state");
    StackGuard guard(L);
    EnsureStack<sizeof...(A)>(L);
    lua_pushcfunction(L, &MessageHandler);
    Push(L);
    return CallOnStack<R>(L, std::forward<A>(args)...);
}

template <class... A>
CallStatus LuaFunction::TryCall(A&&... args) const noexcept {
    try {
        Call<void>(std::forward<A>(args)...);
        return {};
    } catch (const LuaException& e) {
        return {false, e.Message(), e.Traceback()};
    } catch (const std::exception& e) {
        return {false, e.what(), {}};
    }
}

// Pushes t[key] for the table on top, protected when metamethods could run.
// Returns false (message on top) when the lookup raised an error.
bool GetFieldProtected(lua_State* L, const char* key) noexcept;

template <class T>
T LuaTable::Get(std::string_view key) const {
    lua_State* L = State();
    if (!L) throw LuaException("attempt to use a disposed Lua state");
    StackGuard guard(L);
    TopRestorer top(L);
    Push(L);
    if (!GetFieldProtected(L, std::string(key).c_str())) throw TakeError(L);
    return TakeResults<T>(L, lua_gettop(L));
}

// The frame calls of the host go through here every frame, so the common case
// (a plain table holding a function) asks Lua no more than it must: the types
// come from the push and the lookup themselves, and a table without a
// metatable is read raw, which cannot raise.
template <class R, class... A>
R LuaTable::CallMethod(const char* name, A&&... args) const {
    lua_State* L = State();
    if (IsEmpty()) ThrowLuaError("attempt to call '", name, "' on a nil table");
    if (!L) ThrowLuaError("attempt to call into a disposed Lua state");
    StackGuard guard(L);
    EnsureStack<sizeof...(A)>(L);
    const int base = lua_gettop(L);
    TopRestorer top(L, base);
    lua_pushcfunction(L, &MessageHandler); // base + 1
    int kind = PushLive(L); // base + 2: t
    if (kind == LUA_TTABLE && !lua_getmetatable(L, -1)) [[likely]] {
        kind = lua_getfield(L, -1, name);
    } else {
        lua_settop(L, base + 2);
        if (!GetFieldProtected(L, name)) ThrowTakenError(L);
        kind = lua_type(L, -1);
    }
    if (kind != LUA_TFUNCTION) [[unlikely]]
        ThrowLuaError("no such function ", name);
    lua_pushvalue(L, base + 2); // f t
    int nargs = 1;
    ((nargs += PushAny(L, std::forward<A>(args))), ...); // the comma keeps the order
    constexpr int nres = ResultCount<R>::value;
    if (lua_pcall(L, nargs, nres, base + 1) != LUA_OK) ThrowTakenError(L);
    return TakeResults<R>(L, base + 3);
}

} // namespace tb::lua
