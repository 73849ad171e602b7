/*
 * Turns a C++ type into the text a script author sees. TypeNameOf strips const, volatile and
 * references, then picks a LuaTypeName specialisation at compile time, so the specialisations are
 * written for bare types. Wrappers such as vectors, maps and optionals call TypeNameOf again for
 * what they hold, so names nest. AppendResultNames does the same for a function's result and
 * spreads a tuple over several names. Class and enum names are read from shared type records at
 * call time, so the text depends on what has been bound by then.
 */
#pragma once
// The names scripts know C++ types by, for error messages (the signatures an
// overload set accepts) and for the generated API reference and editor stubs:
// "integer", "number", "string", "boolean", a bound class's script name,
// "T?" for what may be nil, "T[]" for sequences.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "src/lua/Stack.h"

namespace tb::lua {

// The unused second parameter is the slot where the specialisations below put their enable_if
// conditions.
template <class T, class = void>
struct LuaTypeName {
    // Bound classes: their script name once bound.
    static std::string Get() {
        if constexpr (std::is_class_v<T>) {
            // Read again on each call, so a class named before its binding ran shows as "userdata"
            // and under its script name later.
            const std::string& n = TypeOf<T>().name;
            return n.empty() ? std::string("userdata") : n;
        } else {
            return "any";
        }
    }
};

template <class T>
[[nodiscard]] std::string TypeNameOf() {
    return LuaTypeName<std::remove_cvref_t<T>>::Get();
}

// std::is_integral_v also holds for bool, so bool is excluded here and named by its own
// specialisation.
template <class T>
struct LuaTypeName<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string Get() { return "integer"; }
};
template <class T>
struct LuaTypeName<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string Get() { return "number"; }
};
template <>
struct LuaTypeName<bool> {
    static std::string Get() { return "boolean"; }
};
template <class E>
struct LuaTypeName<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string Get() {
        // An enum without a bound name is shown as the plain integer a script would pass.
        const std::string& n = EnumOf<E>().name;
        return n.empty() ? std::string("integer") : n;
    }
};
template <>
struct LuaTypeName<std::string> {
    static std::string Get() { return "string"; }
};
template <>
struct LuaTypeName<std::string_view> {
    static std::string Get() { return "string"; }
};
template <>
struct LuaTypeName<const char*> {
    static std::string Get() { return "string"; }
};
template <>
struct LuaTypeName<std::nullptr_t> {
    static std::string Get() { return "nil"; }
};
template <>
struct LuaTypeName<LuaRef> {
    static std::string Get() { return "any"; }
};
template <>
struct LuaTypeName<LuaTable> {
    static std::string Get() { return "table"; }
};
template <>
struct LuaTypeName<LuaFunction> {
    static std::string Get() { return "function"; }
};
template <class R, class... A>
struct LuaTypeName<std::function<R(A...)>> {
    static std::string Get() { return "function"; }
};
// Pointers may be nil, hence the "?". Character pointers are left out so that const char* stays
// "string".
template <class T>
struct LuaTypeName<T*, std::enable_if_t<!std::is_same_v<std::remove_const_t<T>, char>>> {
    static std::string Get() { return TypeNameOf<T>() + "?"; }
};
template <class T>
struct LuaTypeName<Handle<T>> {
    static std::string Get() { return TypeNameOf<T>() + "?"; }
};
// Unlike raw pointers and Handle, a shared_ptr adds no "?" to the name.
template <class T>
struct LuaTypeName<std::shared_ptr<T>> {
    static std::string Get() { return TypeNameOf<T>(); }
};
template <class T>
struct LuaTypeName<std::optional<T>> {
    static std::string Get() {
        std::string n = TypeNameOf<T>();
        // Keeps one mark: optional<int> gives "integer?", while an optional of a pointer already
        // ends in "?" and stays as it is.
        return n.ends_with('?') ? n : n + "?";
    }
};
template <class T>
struct LuaTypeName<std::vector<T>> {
    static std::string Get() { return TypeNameOf<T>() + "[]"; }
};
template <class V>
struct LuaTypeName<std::map<std::string, V>> {
    static std::string Get() { return "table<string, " + TypeNameOf<V>() + ">"; }
};
template <class V>
struct LuaTypeName<std::unordered_map<std::string, V>> {
    static std::string Get() { return "table<string, " + TypeNameOf<V>() + ">"; }
};

// Result types: none for void, one per element of a tuple.
template <class R>
void AppendResultNames(std::vector<std::string>& out) {
    using T = std::remove_cvref_t<R>;
    if constexpr (std::is_void_v<T>) {
        return;
    } else if constexpr (requires { typename std::tuple_size<T>::type; } && !ObjectType<T>) {
        // std::pair has a tuple_size too, so pair<int, std::string> appends "integer" and then
        // "string"; an empty tuple appends nothing.
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (out.push_back(TypeNameOf<std::tuple_element_t<I, T>>()), ...);
        }(std::make_index_sequence<std::tuple_size_v<T>>{});
    } else {
        out.push_back(TypeNameOf<T>());
    }
}

} // namespace tb::lua
