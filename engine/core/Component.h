#pragma once
// Components: behaviour attached to a node. The engine calls, in this order over a component's
// life: Awake (created, when its node is first active), OnEnable, Start (before its first
// update), Update / LateUpdate / FixedUpdate each frame, OnDisable, OnDestroy; and
// OnApplicationPause / OnApplicationFocus / OnApplicationQuit on active components.
//
// A component type is declared once:
//
//   class Spinner : public tb::Declared<Spinner> {
//   public:
//       static constexpr const char* TypeName = "Spinner";
//       static void Declare(tb::TypeBuilder<Spinner>& t) {
//           t.Summary("Turns its node").Field("speed", &Spinner::speed).Doc("Degrees per second");
//       }
//       void Update() override;
//       float speed = 90;
//   };
#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Slab.h"
#include "engine/routine/Routine.h"

#include <concepts>
#include <functional>
#include <string>
#include <type_traits>

namespace tb {

class Node;
class Transform;
class Scene;

class Component : public Object {
public:
    static constexpr const char* TypeName = "Component";

    Component() = default;
    ~Component() override = default;

    [[nodiscard]] virtual const ComponentType& GetType() const;

    [[nodiscard]] Node* node() const noexcept { return node_; }
    [[nodiscard]] Transform& transform() const;

    [[nodiscard]] bool enabled() const noexcept { return enabled_; }
    void SetEnabled(bool value);
    // Enabled and on a node active in the hierarchy: the state in which it gets updates.
    [[nodiscard]] bool isActiveAndEnabled() const noexcept { return live_; }
    [[nodiscard]] bool isStarted() const noexcept { return started_; }

    // Runs the routine at once up to its first wait; it then resumes on later frames.
    // Returns false (and runs nothing) on a component whose node is inactive.
    bool StartRoutine(Routine routine);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    // Instantiate, after the declared fields were copied: what they cannot hold (asset
    // references, records). `remap` gives an object's copy when it belongs to the
    // instantiated tree, else the object itself.
    virtual void CopyInstanceData(const Component& /*original*/, const std::function<Object*(Object*)>& /*remap*/) {}

private:
    friend class Node;
    friend class Scene;
    friend class RoutineScheduler;
    // Laid out small (the first members fill the base's tail): frame passes walk many
    // components, and fewer cache lines per component is most of their cost.
    int listIndex_[3] = {-1, -1, -1}; // positions in the scene's update, late and fixed lists
    bool enabled_ : 1 = true;
    bool awoken_ : 1 = false;
    bool started_ : 1 = false;
    bool live_ : 1 = false;          // OnEnable called and OnDisable not since
    bool startQueued_ : 1 = false;
    bool destroyQueued_ : 1 = false;
    bool hasRoutines_ : 1 = false;   // may own running routines (a stop must look)
    Node* node_ = nullptr;
};

template <class T> const ComponentType& TypeOf();

// Implements GetType for a declared component type; Base is the parent component type.
template <class Derived, class Base = Component> class Declared : public Base {
public:
    using Base::Base;
    using DeclaredBase = Base;
    [[nodiscard]] const ComponentType& GetType() const override { return TypeOf<Derived>(); }

    // Components of one type share a slab; a subclass of Derived that is larger falls back
    // to the heap.
    static void* operator new(std::size_t size) {
        if (detail::kUseSlabs && size == sizeof(Derived))
            return detail::Slab<sizeof(Derived), alignof(Derived)>::Allocate();
        return ::operator new(size);
    }
    static void operator delete(void* p, std::size_t size) noexcept {
        if (detail::kUseSlabs && size == sizeof(Derived)) detail::Slab<sizeof(Derived), alignof(Derived)>::Release(p);
        else ::operator delete(p);
    }
};

// ---- field conversions -------------------------------------------------------------------

namespace detail {

template <class T> struct IsHandle : std::false_type {};
template <class T> struct IsHandle<Handle<T>> : std::true_type {
    using Target = T;
};
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};

[[noreturn]] void ThrowFieldType(const char* expected, const Value& got);

// The parameter type of a setter: a member function or a callable (T&, A).
template <class S> struct SetterArg : SetterArg<decltype(&S::operator())> {};
template <class C, class A> struct SetterArg<void (C::*)(A)> { using type = A; };
template <class C, class A> struct SetterArg<void (C::*)(A) noexcept> { using type = A; };
template <class L, class C, class A> struct SetterArg<void (L::*)(C&, A) const> { using type = A; };
void FillObjectField(FieldInfo& field, const ComponentType* (*type)(), bool isNode);

template <class M> constexpr FieldKind KindOf() {
    if constexpr (std::is_same_v<M, bool>) return FieldKind::Bool;
    else if constexpr (std::is_integral_v<M> || std::is_enum_v<M>) return FieldKind::Int;
    else if constexpr (std::is_floating_point_v<M>) return FieldKind::Float;
    else if constexpr (std::is_same_v<M, std::string>) return FieldKind::String;
    else if constexpr (std::is_same_v<M, Vector2>) return FieldKind::Vector2;
    else if constexpr (std::is_same_v<M, Vector3>) return FieldKind::Vector3;
    else if constexpr (std::is_same_v<M, Vector4>) return FieldKind::Vector4;
    else if constexpr (std::is_same_v<M, Quaternion>) return FieldKind::Quaternion;
    else if constexpr (std::is_same_v<M, Color>) return FieldKind::Color;
    else if constexpr (IsHandle<M>::value) return FieldKind::Object;
    else if constexpr (IsVector<M>::value) return FieldKind::List;
    else static_assert(sizeof(M) == 0, "unsupported component field type");
}

template <class M> Value ToValue(const M& v) {
    if constexpr (std::is_same_v<M, bool>) return Value(v);
    else if constexpr (std::is_enum_v<M>) return Value(std::int64_t(v));
    else if constexpr (std::is_integral_v<M>) return Value(std::int64_t(v));
    else if constexpr (std::is_floating_point_v<M>) return Value(double(v));
    else if constexpr (IsHandle<M>::value) return Value(Handle<Object>(static_cast<Object*>(v.get())));
    else if constexpr (IsVector<M>::value) {
        ValueList list;
        list.reserve(v.size());
        for (const auto& e : v) list.push_back(ToValue(e));
        return Value(std::move(list));
    } else return Value(v);
}

template <class M> M FromValue(const Value& v) {
    if constexpr (std::is_same_v<M, bool>) {
        if (auto* b = v.getIf<bool>()) return *b;
        ThrowFieldType("bool", v);
    } else if constexpr (std::is_integral_v<M> || std::is_enum_v<M>) {
        if (auto* i = v.getIf<std::int64_t>()) return M(*i);
        if (auto* d = v.getIf<double>()) return M(std::int64_t(*d));
        ThrowFieldType("int", v);
    } else if constexpr (std::is_floating_point_v<M>) {
        if (auto* d = v.getIf<double>()) return M(*d);
        if (auto* i = v.getIf<std::int64_t>()) return M(*i);
        ThrowFieldType("float", v);
    } else if constexpr (IsHandle<M>::value) {
        using Target = typename IsHandle<M>::Target;
        if (v.isNone()) return M();
        if (auto* h = v.getIf<Handle<Object>>()) {
            Object* o = h->get();
            if (o == nullptr) return M();
            if (auto* t = dynamic_cast<Target*>(o)) return M(t);
        }
        ThrowFieldType("object reference of the field's type", v);
    } else if constexpr (IsVector<M>::value) {
        using E = typename IsVector<M>::Element;
        auto* list = v.getIf<ValueList>();
        if (list == nullptr) ThrowFieldType("list", v);
        M out;
        out.reserve(list->size());
        for (const auto& e : *list) out.push_back(FromValue<E>(e));
        return out;
    } else {
        if (auto* x = v.getIf<M>()) return *x;
        ThrowFieldType(FieldKindName(KindOf<M>()), v);
    }
}

template <class M> void DescribeObjectField(FieldInfo& field) {
    if constexpr (IsHandle<M>::value) {
        using Target = typename IsHandle<M>::Target;
        if constexpr (std::is_base_of_v<Component, Target>)
            FillObjectField(field, [] { return &TypeOf<Target>(); }, false);
        else FillObjectField(field, nullptr, std::is_same_v<Target, Node>);
    } else if constexpr (IsVector<M>::value) {
        using E = typename IsVector<M>::Element;
        field.elementKind = KindOf<E>();
        DescribeObjectField<E>(field);
    }
}

} // namespace detail

// Collects a component type's fields and methods inside its static Declare function.
template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    // A public data member.
    template <class M> TypeBuilder& Field(std::string name, M T::*member) {
        auto& f = Add(std::move(name), detail::KindOf<M>());
        detail::DescribeObjectField<M>(f);
        f.get = [member](const Component& c) { return detail::ToValue<M>(static_cast<const T&>(c).*member); };
        f.set = [member](Component& c, const Value& v) { static_cast<T&>(c).*member = detail::FromValue<M>(v); };
        return *this;
    }

    // A getter and a setter: member functions (noexcept or not) or callables taking T.
    template <class G, class S> TypeBuilder& Property(std::string name, G getter, S setter) {
        using M = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
        using A = std::remove_cvref_t<typename detail::SetterArg<S>::type>;
        auto& f = Add(std::move(name), detail::KindOf<M>());
        detail::DescribeObjectField<M>(f);
        f.get = [getter](const Component& c) {
            return detail::ToValue<M>(std::invoke(getter, static_cast<const T&>(c)));
        };
        f.set = [setter](Component& c, const Value& v) {
            std::invoke(setter, static_cast<T&>(c), detail::FromValue<A>(v));
        };
        return *this;
    }

    template <class G> TypeBuilder& ReadOnly(std::string name, G getter) {
        using M = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
        auto& f = Add(std::move(name), detail::KindOf<M>());
        detail::DescribeObjectField<M>(f);
        f.get = [getter](const Component& c) {
            return detail::ToValue<M>(std::invoke(getter, static_cast<const T&>(c)));
        };
        return *this;
    }

    // The field declared just before accepts nil from scripts as its empty value.
    TypeBuilder& NilIsEmpty() {
        if (!type_.ownFields_.empty()) type_.ownFields_.back()->nilIsEmpty = true;
        return *this;
    }

    // One line for the script reference: Doc describes the field declared just
    // before, Summary the type itself.
    TypeBuilder& Doc(std::string text) {
        if (!type_.ownFields_.empty()) type_.ownFields_.back()->description = std::move(text);
        return *this;
    }
    TypeBuilder& Summary(std::string text) {
        type_.summary_ = std::move(text);
        return *this;
    }

    // Methods reachable by a text message (SendMessage).
    TypeBuilder& Method(std::string name, void (T::*method)(const std::string&)) {
        type_.methods_.push_back({std::move(name), [method](Component& c, const std::string& text) {
                                      (static_cast<T&>(c).*method)(text);
                                  }});
        return *this;
    }
    TypeBuilder& Method(std::string name, void (T::*method)()) {
        type_.methods_.push_back(
            {std::move(name), [method](Component& c, const std::string&) { (static_cast<T&>(c).*method)(); }});
        return *this;
    }

private:
    FieldInfo& Add(std::string name, FieldKind kind) {
        auto field = std::make_unique<FieldInfo>();
        field->name = std::move(name);
        field->kind = kind;
        type_.ownFields_.push_back(std::move(field));
        return *type_.ownFields_.back();
    }
    ComponentType& type_;
};

template <> const ComponentType& TypeOf<Component>();

// The declaration of T, built on first use and registered by name.
template <class T> const ComponentType& TypeOf() {
    static const ComponentType& type = [] () -> const ComponentType& {
        using Base = typename T::DeclaredBase;
        static_assert(std::is_base_of_v<Component, Base>);
        auto* t = new ComponentType(T::TypeName, &TypeOf<Base>()); // lives for the process
        if constexpr (requires(TypeBuilder<T>& b) { T::Declare(b); }) {
            TypeBuilder<T> builder(*t);
            T::Declare(builder);
        }
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            t->create_ = [] { return std::unique_ptr<Component>(new T()); };
        t->hasUpdate_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        t->hasLateUpdate_ = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        t->hasFixedUpdate_ = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
        t->Seal();
        TypeRegistry::Add(*t);
        return *t;
    }();
    return type;
}

template <class T> const ComponentType& TypeRegistry::Register() { return TypeOf<T>(); }

} // namespace tb
