/*
 * Holds, for each bundle, the list of bundles it depends on, and answers lookups by name. A
 * manifest is made either from direct dependencies, which FromDirect checks and expands to
 * transitive lists, or from JSON, whose lists FromJson keeps as written. Both report bad input as
 * a null manifest with an error text. ToJson writes the form that FromJson reads, so expansion is
 * needed only once.
 */
#include "engine/bundle/BundleManifest.h"

#include <algorithm>
#include <functional>
#include <set>

#include "engine/bundle/Bundle.h"

namespace tb {

BundleManifest::BundleManifest(std::string name, List transitive)
    : Asset(AssetKind::Manifest, std::move(name)), m_bundles(std::move(transitive)) {
    // Maps each name to its position in m_bundles, so that list must not be reordered or shortened
    // without rebuilding the map.
    for (std::size_t i = 0; i < m_bundles.size(); ++i) m_byName.emplace(m_bundles[i].first, i);
}

BundleManifest::Result BundleManifest::FromDirect(const List& direct) {
    std::map<std::string, std::size_t, std::less<>> index;
    for (std::size_t i = 0; i < direct.size(); ++i)
        if (!index.emplace(direct[i].first, i).second) return {nullptr, "bundle \"" + direct[i].first + "\" declared twice"};
    // Once this passes, every dependency is in the index, which lets the walk below use the result
    // of find unchecked.
    for (const auto& [name, deps] : direct)
        for (const auto& d : deps)
            if (!index.contains(d)) return {nullptr, "bundle \"" + name + "\" depends on unknown bundle \"" + d + "\""};

    // Depth first with a path stack: a name met again on the path is a cycle.
    std::vector<std::string> path;
    // Doubles as the stop flag: once it is non-empty, every level of the recursion returns.
    std::string cycle;
    std::function<void(std::size_t, std::vector<std::string>&, std::set<std::string>&)> visit =
        [&](std::size_t at, std::vector<std::string>& out, std::set<std::string>& seen) {
            for (const auto& d : direct[at].second) {
                if (!cycle.empty()) return;
                // Has to come before the seen test, because names on the path below the root are
                // in seen too and a cycle would be skipped as a repeat. With path X, A, B and B
                // depending on A, the text becomes "A -> B -> A", without X.
                if (const auto it = std::find(path.begin(), path.end(), d); it != path.end()) {
                    for (auto p = it; p != path.end(); ++p) cycle += *p + " -> ";
                    cycle += d;
                    return;
                }
                // A bundle seen before was explored completely from here already.
                if (!seen.insert(d).second) continue;
                // Added before its own dependencies: if A needs B and C, and B needs D, the list
                // for A is B, D, C.
                out.push_back(d);
                path.push_back(d);
                visit(index.find(d)->second, out, seen);
                path.pop_back();
            }
        };
    List transitive;
    for (std::size_t i = 0; i < direct.size(); ++i) {
        std::vector<std::string> out;
        std::set<std::string> seen;
        // The root starts on the path, so a bundle that depends on itself is reported as a cycle
        // too.
        path.assign(1, direct[i].first);
        visit(i, out, seen);
        if (!cycle.empty()) return {nullptr, "dependency cycle: " + cycle};
        transitive.emplace_back(direct[i].first, std::move(out));
    }
    return {std::make_shared<BundleManifest>(std::string(kManifestAssetName), std::move(transitive)), {}};
}

BundleManifest::Result BundleManifest::FromJson(std::string name, const nlohmann::json& doc) {
    // For a non-object, end() is only a placeholder; the is_object test on the next line rejects
    // it before the iterator is used.
    const auto bundles = doc.is_object() ? doc.find("bundles") : doc.end();
    if (!doc.is_object() || bundles == doc.end() || !bundles->is_array()) return {nullptr, "manifest has no bundle list"};
    List list;
    std::set<std::string> names;
    for (const auto& b : *bundles) {
        const auto n = b.is_object() ? b.find("name") : b.end();
        if (!b.is_object() || n == b.end() || !n->is_string()) return {nullptr, "manifest entry without a name"};
        if (!names.insert(n->get<std::string>()).second) return {nullptr, "manifest lists \"" + n->get<std::string>() + "\" twice"};
        std::vector<std::string> deps;
        // A missing "dependencies" key means an empty list; only a value of the wrong type is an
        // error.
        if (const auto d = b.find("dependencies"); d != b.end()) {
            if (!d->is_array()) return {nullptr, "manifest dependencies of \"" + n->get<std::string>() + "\" are not a list"};
            for (const auto& x : *d) {
                if (!x.is_string()) return {nullptr, "manifest dependency of \"" + n->get<std::string>() + "\" is not a name"};
                deps.push_back(x.get<std::string>());
            }
        }
        list.emplace_back(n->get<std::string>(), std::move(deps));
    }
    return {std::make_shared<BundleManifest>(std::move(name), std::move(list)), {}};
}

nlohmann::ordered_json BundleManifest::ToJson() const {
    nlohmann::ordered_json doc;
    doc["bundles"] = nlohmann::ordered_json::array();
    for (const auto& [name, deps] : m_bundles) {
        nlohmann::ordered_json b;
        b["name"] = name;
        b["dependencies"] = deps;
        doc["bundles"].push_back(std::move(b));
    }
    return doc;
}

// An unknown bundle gives the same empty list as one without dependencies; Contains tells them
// apart. The reference into m_bundles is good only until ReleasePayload.
const std::vector<std::string>& BundleManifest::GetAllDependencies(std::string_view bundle) const noexcept {
    static const std::vector<std::string> kNone;
    const auto it = m_byName.find(bundle);
    return it == m_byName.end() ? kNone : m_bundles[it->second].second;
}

std::vector<std::string> BundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> out;
    out.reserve(m_bundles.size());
    for (const auto& b : m_bundles) out.push_back(b.first);
    return out;
}

bool BundleManifest::Contains(std::string_view bundle) const noexcept { return m_byName.contains(bundle); }

void BundleManifest::ReleasePayload() noexcept {
    m_bundles.clear();
    m_byName.clear();
}

} // namespace tb
