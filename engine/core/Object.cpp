#include "engine/core/Object.h"

#include <vector>

namespace tb {
namespace {

// A slot holds the id of its live object, or 0 (which no object has) once it died, so a
// handle's id check tells a live referent from a dead one or a newer tenant of the slot.
struct Slot {
    Object* object = nullptr;
    std::uint32_t id = 0;
};

struct Table {
    std::vector<Slot> slots{Slot{}}; // slot 0 is the null handle
    std::vector<std::uint32_t> free;
    std::uint32_t nextId = 1;
};

Table& table() {
    static Table t;
    return t;
}

} // namespace

Object::Object() {
    auto& t = table();
    id_ = t.nextId++;
    if (t.nextId == 0) t.nextId = 1; // 0 marks a dead slot
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = std::uint32_t(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[slot_] = {this, id_};
}

Object::~Object() {
    auto& t = table();
    t.slots[slot_] = {nullptr, 0};
    t.free.push_back(slot_);
}

Object* detail::ResolveHandle(std::uint32_t slot, std::uint32_t id) noexcept {
    auto& t = table();
    if (slot >= t.slots.size() || id == 0) return nullptr;
    const auto& s = t.slots[slot];
    return s.id == id ? s.object : nullptr;
}

} // namespace tb
