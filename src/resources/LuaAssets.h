#pragma once
// How scripts hold assets and bundles: through the owner's shared pointer, reading as
// destroyed (IsNull true, use an error) once the bundle that made them has closed.
// Include it in any binding file that passes assets or bundles to scripts.
#include <concepts>
#include <memory>
#include <optional>
#include <string>

#include "engine/bundle/Asset.h"
#include "engine/bundle/Bundle.h"
#include "src/lua/Bind.h"

namespace tb::lua {

template <class T>
    requires std::derived_from<T, Asset> || std::same_as<T, Bundle>
struct WeakRef<T> {
    using Handle = std::shared_ptr<T>;
    [[nodiscard]] static Handle Make(T* object) {
        if constexpr (std::same_as<T, Bundle>) return object->shared_from_this();
        else return std::shared_ptr<T>(object->shared_from_this(), object);
    }
    [[nodiscard]] static T* Get(const Handle& h) noexcept {
        if constexpr (std::same_as<T, Bundle>) return h && !h->IsClosed() ? h.get() : nullptr;
        else return h && !h->IsDestroyed() ? h.get() : nullptr;
    }
};

// Shared pointers to assets and bundles go through the weak form above.
template <class T>
    requires std::derived_from<T, Asset> || std::same_as<T, Bundle>
struct Stack<std::shared_ptr<T>> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept { return Stack<T>::Is(L, i); }
    static int Push(lua_State* L, const std::shared_ptr<T>& v) {
        PushObject<T>(L, v.get());
        return 1;
    }
};

// The optional asset-kind argument of the generic loaders ("Sprite", "GameObject", ...).
[[nodiscard]] AssetKind AssetKindArg(const std::optional<std::string>& kind, int arg);

} // namespace tb::lua
