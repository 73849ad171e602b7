#pragma once
// What both mesh-combining components share: the group key of a material name, the walk
// that collects renderers below an object, and groups kept in the order they were found.

#include "engine/core/Node.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tb {

// The material name up to its first space: "Wall 01" and "Wall 02" share "Wall".
[[nodiscard]] inline std::string_view MaterialGroupKey(std::string_view materialName) noexcept {
    return materialName.substr(0, materialName.find(' '));
}

// Groups by key, listed in the order their keys first appeared.
template <class V> class OrderedGroups {
public:
    [[nodiscard]] V* Find(std::string_view key) {
        const auto at = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.first == key; });
        return at == m_entries.end() ? nullptr : &at->second;
    }
    V& GetOrAdd(std::string_view key) {
        if (V* v = Find(key)) return *v;
        return m_entries.emplace_back(std::string(key), V{}).second;
    }
    void Clear() noexcept { m_entries.clear(); }
    [[nodiscard]] std::size_t size() const noexcept { return m_entries.size(); }
    [[nodiscard]] auto begin() noexcept { return m_entries.begin(); }
    [[nodiscard]] auto end() noexcept { return m_entries.end(); }
    [[nodiscard]] auto begin() const noexcept { return m_entries.begin(); }
    [[nodiscard]] auto end() const noexcept { return m_entries.end(); }

private:
    std::vector<std::pair<std::string, V>> m_entries;
};

// Depth first from `node`, children in order: a node for which skip(node) holds is left
// out with its subtree; every other node's renderer of type R is appended.
template <class R, class Skip> void CollectRenderers(Node& node, const Skip& skip, std::vector<Handle<R>>& out) {
    if (skip(node)) return;
    if (R* r = node.GetComponent<R>()) out.emplace_back(r);
    for (int i = 0; i < node.childCount(); ++i) CollectRenderers<R>(*node.GetChild(i), skip, out);
}

}  // namespace tb
