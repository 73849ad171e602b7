#pragma once
// One declaration per component type: its name, base, fields (name, kind, getter, setter)
// and the methods a text message can reach. Templates, instantiate and scripts all use it.
#include "engine/core/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tb {

class Component;
class ComponentType;

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::None;
    FieldKind elementKind = FieldKind::None;     // for lists
    // For object fields: the component type (resolved lazily, so a type may refer to itself),
    // or null for a Node.
    const ComponentType* (*resolveObjectType)() = nullptr;
    bool referencesNode = false;                 // object field that holds a Node
    [[nodiscard]] const ComponentType* objectType() const { return resolveObjectType ? resolveObjectType() : nullptr; }
    std::function<Value(const Component&)> get;
    std::function<void(Component&, const Value&)> set; // empty for read-only properties
    bool nilIsEmpty = false;                     // scripts may write nil: the empty value (a null text)
    std::string description;                     // one line for the script reference
    [[nodiscard]] bool writable() const noexcept { return static_cast<bool>(set); }
};

struct MethodInfo {
    std::string name;
    // Called with the message text (methods that take none ignore it).
    std::function<void(Component&, const std::string&)> call;
};

class ComponentType {
public:
    ComponentType(std::string name, const ComponentType* base) : name_(std::move(name)), base_(base) {}

    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    [[nodiscard]] const ComponentType* base() const noexcept { return base_; }
    // One line for the script reference (empty when the type has none).
    [[nodiscard]] const std::string& summary() const noexcept { return summary_; }
    [[nodiscard]] bool IsA(const ComponentType& other) const noexcept;

    // Own and inherited fields, base fields first.
    [[nodiscard]] const std::vector<const FieldInfo*>& fields() const noexcept { return allFields_; }
    [[nodiscard]] const FieldInfo* FindField(std::string_view name) const noexcept;
    [[nodiscard]] const MethodInfo* FindMethod(std::string_view name) const noexcept;

    [[nodiscard]] bool canCreate() const noexcept { return static_cast<bool>(create_); }
    [[nodiscard]] std::unique_ptr<Component> Create() const;

    [[nodiscard]] bool hasUpdate() const noexcept { return hasUpdate_; }
    [[nodiscard]] bool hasLateUpdate() const noexcept { return hasLateUpdate_; }
    [[nodiscard]] bool hasFixedUpdate() const noexcept { return hasFixedUpdate_; }

private:
    template <class T> friend class TypeBuilder;
    template <class T> friend const ComponentType& TypeOf();
    friend class TypeRegistry;
    void Seal();

    std::string name_;
    const ComponentType* base_;
    std::string summary_;
    std::vector<std::unique_ptr<FieldInfo>> ownFields_;
    std::vector<MethodInfo> methods_;
    std::vector<const FieldInfo*> allFields_;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, const FieldInfo*, Hash, std::equal_to<>> fieldIndex_;
    std::function<std::unique_ptr<Component>()> create_;
    bool hasUpdate_ = false, hasLateUpdate_ = false, hasFixedUpdate_ = false;
};

// Types by name, for templates, scripts and messages.
class TypeRegistry {
public:
    [[nodiscard]] static const ComponentType* Find(std::string_view name) noexcept;
    // Declares T (once); the same as asking for TypeOf<T>().
    template <class T> static const ComponentType& Register();
    [[nodiscard]] static std::vector<const ComponentType*> All();

private:
    template <class T> friend const ComponentType& TypeOf();
    static void Add(const ComponentType& type);
};

// Every module's component types (generated; part of tamblern_framework).
void RegisterAllTypes();

} // namespace tb
