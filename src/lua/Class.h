#pragma once
// Declaring classes to scripts. Every class becomes a global table named like
// the class (dotted names nest: "CUIList.Item"); calling it constructs; its
// statics, enums and nested records are fields of that table; instances are
// userdata whose methods are called with a colon and whose properties read
// and write as fields.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "src/lua/ApiRegistry.h"
#include "src/lua/Function.h"

namespace tb::lua {

template <class... A>
struct Args {};

// "id, fn, target" -> {"id", "fn", "target"}
[[nodiscard]] std::vector<std::string> SplitNames(std::string_view list);
// Stores Doc's parameter names: one list, or one per overload separated by '|'.
void SetParamNames(MemberDoc& m, std::string_view params);

namespace detail {
// Per-state tables of a class, kept in its metatable under these keys.
inline const char kMethods = 0;
inline const char kGetters = 0;
inline const char kSetters = 0;
inline const char kStaticGetters = 0;
inline const char kStaticSetters = 0;

// Pushes the metatable of `type` (created on first use) and the class table.
void PrepareClass(lua_State* L, TypeInfo& type, std::string_view name, const std::type_info& cpp);
// Sets field `name` of the table under key `which` of the metatable at -1... 
void SetMember(lua_State* L, const TypeInfo& type, const void* which, std::string_view name, lua_CFunction fn);
void SetMeta(lua_State* L, const TypeInfo& type, std::string_view name, lua_CFunction fn);
void SetStatic(lua_State* L, const TypeInfo& type, std::string_view name, lua_CFunction fn);
void SetStaticMember(lua_State* L, const TypeInfo& type, const void* which, std::string_view name, lua_CFunction fn);
void SetConstructor(lua_State* L, const TypeInfo& type, lua_CFunction fn);
void SetEnum(lua_State* L, const TypeInfo& type, std::string_view name, const EnumRecord& record);
// Pushes the table at a dotted path from the globals, creating missing parts.
void PushPath(lua_State* L, std::string_view dotted);

template <class T, class... A>
std::shared_ptr<T> MakeShared(A... args) {
    return std::make_shared<T>(std::forward<A>(args)...);
}
template <class T, class... A>
T MakeValue(A... args) {
    return T(std::forward<A>(args)...);
}
template <class T, class... A>
constexpr auto SharedFactory(Args<A...>*) {
    return &MakeShared<T, A...>;
}
template <class T, class... A>
constexpr auto ValueFactory(Args<A...>*) {
    return &MakeValue<T, A...>;
}

template <class C, class V, V C::*M>
decltype(auto) GetField(C& self) {
    return (self.*M);
}
template <class C, class V, V C::*M>
void SetField(C& self, V value) {
    self.*M = std::move(value);
}
template <class M>
struct FieldSig;
template <class C, class V>
struct FieldSig<V C::*> {
    using Class = C;
    using Value = V;
};
} // namespace detail

template <class T>
class ClassBuilder {
public:
    ClassBuilder(lua_State* L, std::string_view name) : m_L(L), m_Type(TypeOf<T>()) {
        detail::PrepareClass(L, m_Type, name, typeid(T));
        if (RecordingApi()) m_Doc = &RecordClass(name);
    }

    // One line describing the member declared just before (or the class, when
    // no member is declared yet), for the API reference and editor stubs;
    // `params` names the parameters: "id, fn, target"; overloads whose
    // parameters differ take one list each, "ray, distance | origin, direction, distance".
    ClassBuilder& Doc(std::string_view text, std::string_view params = {}) {
        if (!m_Doc) return *this;
        if (m_Last >= m_Doc->members.size()) {
            m_Doc->description = std::string(text);
            return *this;
        }
        MemberDoc& m = m_Doc->members[m_Last];
        m.description = std::string(text);
        if (!params.empty()) SetParamNames(m, params);
        return *this;
    }

    // Declares the parent class (bound separately); its members are inherited.
    template <class P>
    ClassBuilder& Base() {
        static_assert(std::is_base_of_v<P, T>);
        m_Type.parent = &TypeOf<P>();
        m_Type.toParent = [](void* p) -> void* { return static_cast<P*>(static_cast<T*>(p)); };
        if (m_Doc) m_Doc->base = TypeOf<P>().name;
        return *this;
    }

    // Instances are values stored in the userdata: pushed and read as copies.
    ClassBuilder& Value() {
        m_Type.isValue = true;
        if (m_Doc) m_Doc->isValue = true;
        return *this;
    }

    // Constructors by signature, e.g. Constructor<Args<>, Args<const std::string&>>().
    // Values are built in place; other classes are owned through a shared_ptr.
    template <class... Sigs>
    ClassBuilder& Constructor() {
        if (m_Type.isValue) {
            if constexpr (std::is_move_constructible_v<T>) {
                detail::SetConstructor(m_L, m_Type, &GuardedConstructor<kInvoker<void, 2, detail::ValueFactory<T>(static_cast<Sigs*>(nullptr))...>>);
                Note(MemberKind::Constructor, "", &SignaturesOf<void, 2, detail::ValueFactory<T>(static_cast<Sigs*>(nullptr))...>);
            }
        } else {
            detail::SetConstructor(m_L, m_Type, &GuardedConstructor<kInvoker<void, 2, detail::SharedFactory<T>(static_cast<Sigs*>(nullptr))...>>);
            Note(MemberKind::Constructor, "", &SignaturesOf<void, 2, detail::SharedFactory<T>(static_cast<Sigs*>(nullptr))...>);
        }
        return *this;
    }
    // Constructors as functions returning the object (value, shared_ptr or pointer).
    template <auto... Fs>
    ClassBuilder& Factory() {
        detail::SetConstructor(m_L, m_Type, &GuardedConstructor<kInvoker<void, 2, Fs...>>);
        Note(MemberKind::Constructor, "", &SignaturesOf<void, 2, Fs...>);
        return *this;
    }

    // Instance methods; several functions make an overload set. Member
    // functions, or free functions/lambdas taking the object first.
    template <auto... Fs>
    ClassBuilder& Method(std::string_view name) {
        detail::SetMember(m_L, m_Type, &detail::kMethods, name, kThunk<T, 1, Fs...>);
        Note(MemberKind::Method, name, &SignaturesOf<T, 1, Fs...>);
        return *this;
    }
    // A raw lua_CFunction method (still guarded against C++ exceptions).
    template <int (*F)(lua_State*)>
    ClassBuilder& Raw(std::string_view name) {
        detail::SetMember(m_L, m_Type, &detail::kMethods, name, &Guarded<F>);
        Note(MemberKind::Method, name, nullptr);
        return *this;
    }

    // Properties: a getter (member function or function of the object) and an
    // optional setter taking the new value.
    template <auto G, auto S = nullptr>
    ClassBuilder& Property(std::string_view name) {
        detail::SetMember(m_L, m_Type, &detail::kGetters, name, kThunk<T, 1, G>);
        if constexpr (!std::is_same_v<decltype(S), std::nullptr_t>)
            detail::SetMember(m_L, m_Type, &detail::kSetters, name, &Guarded<&DropKey<kInvoker<T, 1, S>>>);
        Note(MemberKind::Property, name, &SignaturesOf<T, 1, G>, !std::is_same_v<decltype(S), std::nullptr_t>);
        return *this;
    }
    // A public data member, read and written as a field.
    template <auto M>
    ClassBuilder& Field(std::string_view name) {
        using FS = detail::FieldSig<decltype(M)>;
        using C = typename FS::Class;
        using V = typename FS::Value;
        return Property<&detail::GetField<C, V, M>, &detail::SetField<C, V, M>>(name);
    }
    template <auto M>
    ClassBuilder& ReadOnlyField(std::string_view name) {
        using FS = detail::FieldSig<decltype(M)>;
        return Property<&detail::GetField<typename FS::Class, typename FS::Value, M>>(name);
    }

    // Static functions, called with a dot on the class table.
    template <auto... Fs>
    ClassBuilder& Static(std::string_view name) {
        detail::SetStatic(m_L, m_Type, name, kThunk<void, 1, Fs...>);
        Note(MemberKind::Static, name, &SignaturesOf<void, 1, Fs...>);
        return *this;
    }
    template <int (*F)(lua_State*)>
    ClassBuilder& StaticRaw(std::string_view name) {
        detail::SetStatic(m_L, m_Type, name, &Guarded<F>);
        Note(MemberKind::Static, name, nullptr);
        return *this;
    }
    // Static properties of the class table (CEventMgr.Instance).
    template <auto G, auto S = nullptr>
    ClassBuilder& StaticProperty(std::string_view name) {
        detail::SetStaticMember(m_L, m_Type, &detail::kStaticGetters, name, kThunk<void, 1, G>);
        if constexpr (!std::is_same_v<decltype(S), std::nullptr_t>)
            detail::SetStaticMember(m_L, m_Type, &detail::kStaticSetters, name,
                                    &Guarded<&DropClassAndKey<kInvoker<void, 1, S>>>);
        Note(MemberKind::StaticProperty, name, &SignaturesOf<void, 1, G>, !std::is_same_v<decltype(S), std::nullptr_t>);
        return *this;
    }

    // Metamethods ("__add", "__eq", "__tostring", ...); overloads allowed.
    template <auto... Fs>
    ClassBuilder& Meta(std::string_view name) {
        detail::SetMeta(m_L, m_Type, name, kThunk<void, 1, Fs...>);
        Note(MemberKind::Meta, name, &SignaturesOf<void, 1, Fs...>);
        return *this;
    }

    // An enumeration as a table of integers under the class.
    template <class E>
    ClassBuilder& Enum(std::string_view name, std::initializer_list<std::pair<const char*, E>> values) {
        EnumRecord& record = EnumOf<E>();
        record.name = std::string(m_Type.name) + "." + std::string(name);
        record.entries.clear();
        for (auto& [n, v] : values) record.entries.push_back({n, static_cast<lua_Integer>(v)});
        detail::SetEnum(m_L, m_Type, name, record);
        Note(MemberKind::Enum, name, nullptr);
        if (m_Doc) {
            auto& values = m_Doc->members[m_Last].values;
            values.clear();
            for (const auto& e : record.entries) values.emplace_back(e.name, e.value);
        }
        return *this;
    }

    // Members not declared here, resolved at run time (see TypeInfo).
    ClassBuilder& Dynamic(int (*index)(lua_State*), int (*newIndex)(lua_State*)) {
        m_Type.dynamicIndex = index;
        m_Type.dynamicNewIndex = newIndex;
        return *this;
    }

    [[nodiscard]] lua_State* State() const noexcept { return m_L; }

private:
    void Note(MemberKind kind, std::string_view name, std::vector<SignatureDoc> (*sigs)(), bool writable = false) {
        if (!m_Doc) return;
        m_Last = RecordMember(*m_Doc, kind, name);
        MemberDoc& m = m_Doc->members[m_Last];
        m.signatures = sigs;
        m.writable = writable;
    }

    lua_State* m_L;
    TypeInfo& m_Type;
    ClassDoc* m_Doc = nullptr;
    std::size_t m_Last = static_cast<std::size_t>(-1);
};

// Handed to every binding function while a state is made.
class Binder {
public:
    explicit Binder(lua_State* L) noexcept : m_L(L) {}

    template <class T>
    ClassBuilder<T> Class(std::string_view name) {
        return ClassBuilder<T>(m_L, name);
    }
    // A free function at a dotted global path ("IsNull", "Debug.Log").
    template <auto... Fs>
    Binder& Function(std::string_view path) {
        SetFunction(path, kThunk<void, 1, Fs...>);
        NoteFunction(path, &SignaturesOf<void, 1, Fs...>);
        return *this;
    }
    template <int (*F)(lua_State*)>
    Binder& RawFunction(std::string_view path) {
        SetFunction(path, &Guarded<F>);
        NoteFunction(path, nullptr);
        return *this;
    }
    // Describes the function declared just before (see ClassBuilder::Doc).
    Binder& Doc(std::string_view text, std::string_view params = {});
    // One line describing a table of free functions ("Debug"), for the reference.
    Binder& Summary(std::string_view table, std::string_view text);

    [[nodiscard]] lua_State* State() const noexcept { return m_L; }

private:
    void SetFunction(std::string_view path, lua_CFunction fn);
    void NoteFunction(std::string_view path, std::vector<SignatureDoc> (*sigs)());
    lua_State* m_L;
    ClassDoc* m_Doc = nullptr;
    std::size_t m_Last = 0;
};

// Resolves inheritance and installs the lookup functions of every class
// bound in L since the last call; run after binding, before scripts.
void LinkClasses(lua_State* L);

} // namespace tb::lua
