/*
 * Builds and looks up the run-time descriptions of component types. A description is filled by its
 * declaration, then sealed, which merges inherited fields into one list and a name index, and
 * finally added to a process-wide registry guarded by a mutex. Field lookups use that index, while
 * method and ancestry lookups walk the base chain.
 */
#include "engine/core/ComponentType.h"

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <map>
#include <mutex>
#include <stdexcept>

namespace tb {
namespace {

struct Registry {
    std::mutex mutex;
    // The transparent comparator lets Find search by string_view without building a string.
    std::map<std::string, const ComponentType*, std::less<>> byName;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

const char* FieldKindName(FieldKind kind) noexcept {
    switch (kind) {
    case FieldKind::None: return "nil";
    case FieldKind::Bool: return "bool";
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::String: return "string";
    case FieldKind::Vector2: return "Vector2";
    case FieldKind::Vector3: return "Vector3";
    case FieldKind::Vector4: return "Vector4";
    case FieldKind::Quaternion: return "Quaternion";
    case FieldKind::Color: return "Color";
    case FieldKind::Object: return "object";
    case FieldKind::List: return "list";
    }
    return "?";
}

bool ComponentType::IsA(const ComponentType& other) const noexcept {
    for (const ComponentType* t = this; t != nullptr; t = t->base_)
        if (t == &other) return true;
    return false;
}

const FieldInfo* ComponentType::FindField(std::string_view name) const noexcept {
    auto it = fieldIndex_.find(name);
    return it == fieldIndex_.end() ? nullptr : it->second;
}

// Methods are not merged by Seal; the walk starts at the most derived type, so its method hides a
// base one of the same name.
const MethodInfo* ComponentType::FindMethod(std::string_view name) const noexcept {
    for (const ComponentType* t = this; t != nullptr; t = t->base_)
        for (const auto& m : t->methods_)
            if (m.name == name) return &m;
    return nullptr;
}

std::unique_ptr<Component> ComponentType::Create() const {
    if (!create_) throw std::invalid_argument("component type " + name_ + " cannot be created");
    return create_();
}

// Must run after the declaration has added its fields, and after the base was sealed, since the
// base's merged list is copied. With base fields [enabled, speed] and an own speed, the result is
// [enabled, own speed].
void ComponentType::Seal() {
    if (base_ != nullptr) allFields_ = base_->allFields_;
    for (const auto& f : ownFields_) {
        // A subclass field of the same name hides the base one.
        std::erase_if(allFields_, [&](const FieldInfo* existing) { return existing->name == f->name; });
        allFields_.push_back(f.get());
    }
    for (const FieldInfo* f : allFields_) fieldIndex_[f->name] = f;
}

const ComponentType* TypeRegistry::Find(std::string_view name) noexcept {
    // The engine's own types are always known by name.
    static const bool core = (TypeOf<Transform>(), true);
    (void)core;
    // The Transform declaration above has to finish before the lock is taken: it registers through
    // Add, which locks this same non-recursive mutex.
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

// Sorted by name, and limited to types registered so far.
std::vector<const ComponentType*> TypeRegistry::All() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<const ComponentType*> out;
    for (const auto& [name, type] : r.byName) out.push_back(type);
    return out;
}

void TypeRegistry::Add(const ComponentType& type) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Adding the same type again is harmless; a different type under a taken name throws and
    // leaves the first entry in place.
    auto [it, inserted] = r.byName.emplace(type.name(), &type);
    if (!inserted && it->second != &type)
        throw std::logic_error("two component types share the name " + type.name());
}

// The root is written by hand because it has no base to name. Its null base ends the chain walks,
// and without a creator Create throws for it.
template <> const ComponentType& TypeOf<Component>() {
    static const ComponentType& type = [] () -> const ComponentType& {
        auto* t = new ComponentType("Component", nullptr);
        TypeBuilder<Component> builder(*t);
        builder.Property("enabled", &Component::enabled, &Component::SetEnabled)
            .Doc("An enabled component of an active node gets its updates");
        t->Seal();
        TypeRegistry::Add(*t);
        return *t;
    }();
    return type;
}

namespace detail {

void ThrowFieldType(const char* expected, const Value& got) {
    throw FieldTypeError(std::string("expected ") + expected + ", got " + FieldKindName(got.kind()));
}

void FillObjectField(FieldInfo& field, const ComponentType* (*type)(), bool isNode) {
    // Stored, not called: resolving a self-referencing type here would re-enter its own static
    // initialisation.
    field.resolveObjectType = type;
    field.referencesNode = isNode;
}

} // namespace detail
} // namespace tb
