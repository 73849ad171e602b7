#pragma once
// Native functions seen from Lua: argument conversion from a C++ signature,
// `out` parameters as extra results, overload choice by count and types, and
// the guard that turns C++ exceptions into Lua errors once no C++ frame with
// a destructor is left to skip.

#include <array>
#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "src/lua/Stack.h"
#include "src/lua/TypeNames.h"

namespace tb::lua {

// ---- signatures -----------------------------------------------------------

template <class F>
struct Sig : Sig<decltype(&F::operator())> { // captureless lambdas and functors
    static constexpr bool kMember = false;
};
template <class R, class... A>
struct Sig<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
    using Class = void;
    static constexpr bool kMember = false;
};
template <class R, class... A>
struct Sig<R (*)(A...) noexcept> : Sig<R (*)(A...)> {};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
    using Class = C;
    static constexpr bool kMember = true;
};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...) const> : Sig<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...) noexcept> : Sig<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...) const noexcept> : Sig<R (C::*)(A...)> {};

// ---- parameters -----------------------------------------------------------

// NoOut: the object parameter of a free function bound as a method, never an
// out parameter even when it is a `Vector3&`.
template <class P, bool NoOut = false>
struct Param {
    using Raw = std::remove_cvref_t<P>;
    // `const T*` parameters check like `T*`.
    using B = std::conditional_t<std::is_pointer_v<Raw> && !std::is_same_v<Raw, const char*>,
                                 std::remove_const_t<std::remove_pointer_t<Raw>>*, Raw>;
    static constexpr bool kState = std::is_same_v<Raw, lua_State*>;
    static constexpr bool kOut = !NoOut && std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> &&
                                 (std::is_arithmetic_v<Raw> || std::is_enum_v<Raw> ||
                                  std::is_same_v<Raw, std::string> || IsOutValue<Raw>::value);
    static constexpr int kConsumes = (kState || kOut) ? 0 : 1;

    static auto Get(lua_State* L, int i) {
        if constexpr (kState)
            return L;
        else if constexpr (kOut)
            return Raw{};
        else
            return Stack<B>::Check(L, i);
    }
    using Storage = decltype(Get(nullptr, 0));

    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept {
        if constexpr (kState || kOut)
            return true;
        else
            return Stack<B>::Is(L, i);
    }
    static decltype(auto) Deref(Storage& s) {
        if constexpr (std::is_pointer_v<Storage> && !std::is_pointer_v<Raw> && !kState)
            return (*s);
        else if constexpr (std::is_lvalue_reference_v<P>)
            return (s);
        else
            return static_cast<Storage&&>(s);
    }
    static int PushOut(lua_State* L, Storage& s) {
        if constexpr (kOut)
            return Stack<Raw>::Push(L, s);
        else
            return 0;
    }
};

template <class Tuple, bool SelfFirst>
struct Params;
template <class... A, bool SelfFirst>
struct Params<std::tuple<A...>, SelfFirst> {
    static constexpr std::size_t kSize = sizeof...(A);
    template <std::size_t I>
    using At = Param<std::tuple_element_t<I, std::tuple<A...>>, SelfFirst && I == 0>;
    static constexpr std::array<int, sizeof...(A)> kConsumes = [] {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return std::array<int, sizeof...(A)>{At<I>::kConsumes...};
        }(std::index_sequence_for<A...>{});
    }();
    static constexpr int kCount = [] {
        int n = 0;
        for (int c : kConsumes) n += c;
        return n;
    }();
    // Lua stack offset of parameter k from the first argument.
    static constexpr int Offset(std::size_t k) {
        int o = 0;
        for (std::size_t j = 0; j < k; ++j) o += kConsumes[j];
        return o;
    }
};

// ---- results --------------------------------------------------------------

// Pushes what `fn()` returns. A class returned by reference is pushed as a
// reference to the object, unless it is a bound value type (then a copy).
template <class R, class Fn>
int CallAndPush(lua_State* L, Fn&& fn) {
    using T = std::remove_cvref_t<R>;
    if constexpr (std::is_void_v<R>) {
        fn();
        return 0;
    } else if constexpr (std::is_lvalue_reference_v<R> && ObjectType<T>) {
        auto& r = fn();
        if constexpr (std::is_copy_constructible_v<T>) {
            if (TypeOf<T>().isValue) {
                PushValue<T>(L, r);
                return 1;
            }
        }
        PushObject<T>(L, const_cast<T*>(&r));
        return 1;
    } else if constexpr (std::is_pointer_v<T> && !std::is_same_v<T, const char*>) {
        PushObject(L, fn());
        return 1;
    } else {
        return Stack<T>::Push(L, fn());
    }
}

// ---- invocation -----------------------------------------------------------

// Calls F with arguments from the stack starting at Base. A member function's
// object (of class Self) sits at Base, its parameters follow.
template <auto F, class Self, int Base>
using ParamsOf = Params<typename Sig<decltype(F)>::Args, !std::is_void_v<Self> && !Sig<decltype(F)>::kMember>;

template <auto F, class Self, int Base>
int Invoke(lua_State* L) {
    using S = Sig<decltype(F)>;
    using P = ParamsOf<F, Self, Base>;
    constexpr int first = Base + (S::kMember ? 1 : 0);
    return [L]<std::size_t... I>(std::index_sequence<I...>) {
        std::tuple<typename P::template At<I>::Storage...> st{P::template At<I>::Get(L, first + P::Offset(I))...};
        int n = 0;
        if constexpr (S::kMember) {
            using C = std::conditional_t<std::is_void_v<Self>, typename S::Class, Self>;
            C* self = Stack<C>::Check(L, Base);
            n = CallAndPush<typename S::Ret>(
                L, [&]() -> decltype(auto) { return (self->*F)(P::template At<I>::Deref(std::get<I>(st))...); });
        } else {
            n = CallAndPush<typename S::Ret>(
                L, [&]() -> decltype(auto) { return F(P::template At<I>::Deref(std::get<I>(st))...); });
        }
        ((n += P::template At<I>::PushOut(L, std::get<I>(st))), ...); // the comma keeps the order
        return n;
    }(std::make_index_sequence<P::kSize>{});
}

// Does the stack (n values) fit F's signature, for overload choice?
template <auto F, class Self, int Base>
bool Matches(lua_State* L, int n) noexcept {
    using S = Sig<decltype(F)>;
    using P = ParamsOf<F, Self, Base>;
    constexpr int first = Base + (S::kMember ? 1 : 0);
    if (n > first - 1 + P::kCount) return false;
    return [L]<std::size_t... I>(std::index_sequence<I...>) {
        return (true && ... && P::template At<I>::Is(L, first + P::Offset(I)));
    }(std::make_index_sequence<P::kSize>{});
}

// "no overload of 'f' matches (number, string)": the kinds of the arguments from Base on.
[[nodiscard]] std::string DescribeArgs(lua_State* L, int base);

// The script-side signature of F: parameters as scripts pass them (no object,
// no state, no out parameters) and results (the return value, then out values).
template <auto F, class Self, int Base>
SignatureDoc SignatureOf() {
    using S = Sig<decltype(F)>;
    using P = ParamsOf<F, Self, Base>;
    constexpr bool selfFirst = !std::is_void_v<Self> && !S::kMember;
    SignatureDoc d;
    AppendResultNames<typename S::Ret>(d.results);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        [[maybe_unused]] auto add = [&]<std::size_t K>(std::integral_constant<std::size_t, K>) {
            using A = typename P::template At<K>;
            if constexpr (A::kState) {
            } else if constexpr (A::kOut) {
                d.results.push_back(TypeNameOf<typename A::Raw>());
            } else if constexpr (!(selfFirst && K == 0)) {
                d.params.push_back(TypeNameOf<typename A::B>());
            }
        };
        (add(std::integral_constant<std::size_t, I>{}), ...);
    }(std::make_index_sequence<P::kSize>{});
    return d;
}

template <class Self, int Base, auto... Fs>
std::vector<SignatureDoc> SignaturesOf() {
    return {SignatureOf<Fs, Self, Base>()...};
}

// "(integer, string)"
[[nodiscard]] std::string FormatParams(const SignatureDoc& s);

class NoOverload : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class Self, int Base, auto... Fs>
int InvokeOverloads(lua_State* L) {
    int n = lua_gettop(L);
    int result = -1;
    (void)((Matches<Fs, Self, Base>(L, n) && ((result = Invoke<Fs, Self, Base>(L)), true)) || ...);
    if (result < 0) {
        std::string accepted;
        for (const SignatureDoc& s : SignaturesOf<Self, Base, Fs...>()) accepted += (accepted.empty() ? "" : ", ") + FormatParams(s);
        throw NoOverload(DescribeArgs(L, Base + (std::is_void_v<Self> ? 0 : 1)) + "; accepted: " + accepted);
    }
    return result;
}

template <auto F, auto...>
constexpr auto kFirstOf = F;

template <class Self, int Base, auto... Fs>
constexpr lua_CFunction Invoker() {
    if constexpr (sizeof...(Fs) == 1)
        return &Invoke<kFirstOf<Fs...>, Self, Base>;
    else
        return &InvokeOverloads<Self, Base, Fs...>;
}
template <class Self, int Base, auto... Fs>
constexpr lua_CFunction kInvoker = Invoker<Self, Base, Fs...>();

// Setters get (object, key, value); the key moves after the value.
// A bad value is reported against the property: "bad value for 'CUIText.text'".
[[noreturn]] void ThrowPropertyError(lua_State* L, int object, int key, const char* message);

template <int (*Impl)(lua_State*)>
int DropKey(lua_State* L) {
    lua_rotate(L, 2, -1); // object, value, key: the key stays for the message
    try {
        return Impl(L);
    } catch (const ArgError& e) {
        ThrowPropertyError(L, 1, 3, e.what());
    }
}
// Static setters get (class, key, value).
template <int (*Impl)(lua_State*)>
int DropClassAndKey(lua_State* L) {
    lua_remove(L, 1);
    lua_remove(L, 1);
    return Impl(L);
}

// ---- the exception boundary -----------------------------------------------

enum class ErrorKind { None, Raise, Arg };

// Pushes the message of a caught exception and says how to raise it.
ErrorKind PushException(lua_State* L, std::exception_ptr e, int& arg) noexcept;
int RaiseArgError(lua_State* L, int arg);

// Constructors are called through the class table (argument 1), so argument
// errors are reported one lower and under the class name (upvalue 1).
int RaiseConstructorArgError(lua_State* L, int arg);

// Runs Impl; a C++ exception becomes a Lua error raised only after the catch
// block and every C++ frame of the call have ended.
template <int (*Impl)(lua_State*), int (*RaiseArg)(lua_State*, int) = RaiseArgError>
int Guarded(lua_State* L) {
    int result = 0;
    int arg = 0;
    ErrorKind kind = ErrorKind::None;
    try {
        result = Impl(L);
    } catch (...) {
        kind = PushException(L, std::current_exception(), arg);
    }
    if (kind == ErrorKind::Arg) return RaiseArg(L, arg);
    if (kind == ErrorKind::Raise) return lua_error(L);
    return result;
}

template <int (*Impl)(lua_State*)>
int GuardedConstructor(lua_State* L) {
    return Guarded<Impl, RaiseConstructorArgError>(L);
}

template <class Self, int Base, auto... Fs>
constexpr lua_CFunction kThunk = &Guarded<kInvoker<Self, Base, Fs...>>;

} // namespace tb::lua
