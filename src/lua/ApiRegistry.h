#pragma once
// What the bindings declare, kept for the script API reference and the editor
// stubs (`tamblern api`). Recording is off unless a generator asks for it, so
// binding a state costs nothing more; the generator turns it on, makes a state
// with every registered binding, and reads the record back.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/lua/Core.h"

namespace tb::lua {

enum class MemberKind { Constructor, Method, Static, Property, StaticProperty, Meta, Enum, Function };

struct MemberDoc {
    MemberKind kind = MemberKind::Method;
    std::string name;
    bool writable = false;                          // properties
    std::vector<SignatureDoc> (*signatures)() = nullptr; // null: any arguments (raw functions)
    std::string description;
    std::vector<std::string> paramNames;            // from Doc(); else p1, p2, ...
    std::vector<std::vector<std::string>> overloadNames; // Doc("...", "a, b | c, d, e"): by parameter count
    std::vector<std::pair<std::string, std::int64_t>> values; // enumerations
};

struct ClassDoc {
    std::string name;
    std::string base;
    std::string description;
    bool isValue = false;
    bool isComponent = false; // a component type scripts reach by its declared fields
    std::vector<MemberDoc> members;
};

void SetRecordingApi(bool on) noexcept;
[[nodiscard]] bool RecordingApi() noexcept;

// Finds or adds the record of a class (a dotted name nests: "CUIList.Item").
ClassDoc& RecordClass(std::string_view name);
// Finds or adds a member; returns its index in `c.members`.
std::size_t RecordMember(ClassDoc& c, MemberKind kind, std::string_view name);
// Every recorded class, by name.
[[nodiscard]] const std::map<std::string, ClassDoc, std::less<>>& RecordedApi();

// The reference as markdown and as Lua language-server stubs, from every
// binding registered now (and the component types' declared fields).
[[nodiscard]] std::string GenerateApiMarkdown();
// File name (relative) -> contents, one stub file per top-level class plus
// "globals.lua".
[[nodiscard]] std::map<std::string, std::string> GenerateApiLuaLS();

} // namespace tb::lua
