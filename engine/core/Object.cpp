#include "engine/core/Object.h"

#include <vector>

namespace tb {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}}; // slot 0 is the null handle
    std::vector<std::uint32_t> free;
    int nextId = 1;
};

Table& table() {
    static Table t;
    return t;
}

} // namespace

Object::Object() {
    auto& t = table();
    id_ = t.nextId++;
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = std::uint32_t(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[slot_].object = this;
    generation_ = t.slots[slot_].generation;
}

Object::~Object() {
    auto& t = table();
    auto& slot = t.slots[slot_];
    slot.object = nullptr;
    ++slot.generation;
    t.free.push_back(slot_);
}

Object* detail::ResolveHandle(std::uint32_t slot, std::uint32_t generation) noexcept {
    auto& t = table();
    if (slot >= t.slots.size()) return nullptr;
    const auto& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

} // namespace tb
