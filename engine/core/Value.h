#pragma once
// The one dynamic value type of component fields: what templates write, instantiate copies
// and scripts read and write through a component type's declaration.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tb {

struct Value;
using ValueList = std::vector<Value>;

using ValueVariant = std::variant<std::monostate, bool, std::int64_t, double, std::string, Vector2, Vector3,
                                  Vector4, Quaternion, Color, Handle<Object>, ValueList>;

enum class FieldKind : std::uint8_t {
    None, Bool, Int, Float, String, Vector2, Vector3, Vector4, Quaternion, Color, Object, List
};

[[nodiscard]] const char* FieldKindName(FieldKind kind) noexcept;

struct Value : ValueVariant {
    using ValueVariant::ValueVariant;
    Value() = default;
    Value(int v) : ValueVariant(std::int64_t(v)) {}
    Value(float v) : ValueVariant(double(v)) {}
    Value(const char* v) : ValueVariant(std::string(v)) {}

    [[nodiscard]] FieldKind kind() const noexcept { return FieldKind(index()); }
    [[nodiscard]] bool isNone() const noexcept { return index() == 0; }
    template <class T> [[nodiscard]] const T* getIf() const noexcept { return std::get_if<T>(this); }
};

// A value of the wrong kind for a field, with the field and both kinds in its message.
class FieldTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tb
