#pragma once
// A string-keyed map that lists its entries in slot order: new keys take the most recently
// freed slot, else a new one at the end. This is the order in which the resource manager
// has always listed its records (DebugInfo, unload passes), so it is kept exactly.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tb {

template <class V> class InsertionMap {
public:
    [[nodiscard]] std::size_t size() const noexcept { return m_index.size(); }
    [[nodiscard]] bool empty() const noexcept { return m_index.empty(); }
    [[nodiscard]] bool contains(std::string_view key) const { return m_index.contains(key); }

    [[nodiscard]] V* find(std::string_view key) {
        const auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &*m_slots[it->second].value;
    }
    [[nodiscard]] const V* find(std::string_view key) const {
        const auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &*m_slots[it->second].value;
    }

    // Adds a key that is not present yet; returns the stored value.
    V& insert(std::string key, V value) {
        std::size_t at;
        if (m_freeHead != kNone) {
            at = m_freeHead;
            m_freeHead = m_slots[at].nextFree;
        } else {
            at = m_slots.size();
            m_slots.emplace_back();
        }
        m_slots[at].key = key;
        m_slots[at].value.emplace(std::move(value));
        m_index.emplace(std::move(key), at);
        return *m_slots[at].value;
    }

    // Removes the key and hands its value back.
    std::optional<V> take(std::string_view key) {
        const auto it = m_index.find(key);
        if (it == m_index.end()) return std::nullopt;
        const std::size_t at = it->second;
        m_index.erase(it);
        std::optional<V> out = std::move(m_slots[at].value);
        m_slots[at].value.reset();
        m_slots[at].key.clear();
        m_slots[at].nextFree = m_freeHead;
        m_freeHead = at;
        return out;
    }

    void clear() noexcept {
        m_slots.clear();
        m_index.clear();
        m_freeHead = kNone;
    }

    // Keys in listing order.
    [[nodiscard]] std::vector<std::string> keys() const {
        std::vector<std::string> out;
        out.reserve(size());
        for (const auto& s : m_slots)
            if (s.value) out.push_back(s.key);
        return out;
    }

    template <class F> void forEach(F&& f) const {
        for (const auto& s : m_slots)
            if (s.value) f(s.key, *s.value);
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    struct Slot {
        std::string key;
        std::optional<V> value;
        std::size_t nextFree = kNone;
    };
    std::vector<Slot> m_slots;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> m_index;
    std::size_t m_freeHead = kNone;
};

} // namespace tb
