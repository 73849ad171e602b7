#pragma once
// The dependency manifest: for every bundle, all the bundles it needs, directly or
// through others, in a stable order (depth first, in the order the dependencies were
// declared, each bundle once). It lives in the manifest bundle "StreamingAssets".

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle/Asset.h"

namespace tb {

class BundleManifest final : public Asset {
public:
    using List = std::vector<std::pair<std::string, std::vector<std::string>>>;

    struct Result {
        std::shared_ptr<BundleManifest> manifest;  // null on failure
        std::string error;
    };

    // `transitive` in bundle order: each bundle with its full dependency list.
    BundleManifest(std::string name, List transitive);

    // From direct dependencies; refuses unknown names and cycles (the error names the cycle).
    [[nodiscard]] static Result FromDirect(const List& direct);
    // The stored form {"bundles":[{"name":..,"dependencies":[..]}]}; lists are taken as given.
    [[nodiscard]] static Result FromJson(std::string name, const nlohmann::json& doc);
    [[nodiscard]] nlohmann::ordered_json ToJson() const;

    // Empty for a bundle the manifest does not know.
    [[nodiscard]] const std::vector<std::string>& GetAllDependencies(std::string_view bundle) const noexcept;
    [[nodiscard]] std::vector<std::string> GetAllAssetBundles() const;
    [[nodiscard]] bool Contains(std::string_view bundle) const noexcept;

protected:
    void ReleasePayload() noexcept override;

private:
    List m_bundles;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> m_byName;
};

} // namespace tb
