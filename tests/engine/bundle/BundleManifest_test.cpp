/*
 * Checks how a bundle manifest turns direct dependencies into transitive lists. One test builds a
 * manifest with FromDirect, compares its lists and sends it through JSON text and back. The other
 * gives cyclic, unknown and duplicate names to FromDirect and malformed documents to FromJson, and
 * expects a result without a manifest.
 */
#include <gtest/gtest.h>

#include "engine/bundle/BundleManifest.h"

namespace tb {
namespace {

using Deps = std::vector<std::string>;

TEST(BundleManifest, TransitiveListsAreDepthFirstInDeclaredOrderEachOnce) {
    // x: y, z; y: z, w; w: v; a diamond and a chain.
    const auto r = BundleManifest::FromDirect({{"x", {"y", "z"}}, {"y", {"z", "w"}}, {"z", {}}, {"w", {"v"}}, {"v", {}}});
    ASSERT_TRUE(r.manifest) << r.error;
    const auto& m = *r.manifest;
    // The walk takes y first and lists z, then w and w's own v below it. When x's second
    // dependency z comes up it is already listed, so it is not repeated after v.
    EXPECT_EQ(m.GetAllDependencies("x"), (Deps{"y", "z", "w", "v"}));
    EXPECT_EQ(m.GetAllDependencies("y"), (Deps{"z", "w", "v"}));
    EXPECT_EQ(m.GetAllDependencies("z"), Deps{});
    // An unknown name gives the same empty list as a bundle without dependencies, so this call
    // alone cannot tell the two apart.
    EXPECT_EQ(m.GetAllDependencies("unknown"), Deps{});
    EXPECT_EQ(m.GetAllAssetBundles(), (Deps{"x", "y", "z", "w", "v"}));

    // The stored form reads back to the same lists.
    const auto back = BundleManifest::FromJson("m", nlohmann::json::parse(m.ToJson().dump()));
    ASSERT_TRUE(back.manifest) << back.error;
    for (const auto& name : m.GetAllAssetBundles()) EXPECT_EQ(back.manifest->GetAllDependencies(name), m.GetAllDependencies(name));
}

TEST(BundleManifest, RefusesCyclesAndUnknownNames) {
    // In the "deep" case a leads into the cycle without being part of it, so the expected path
    // starts at b and not at a.
    struct Case {
        const char* name;
        BundleManifest::List direct;
        const char* error;
    } cases[] = {
        {"self", {{"a", {"a"}}}, "dependency cycle: a -> a"},
        {"two", {{"a", {"b"}}, {"b", {"a"}}}, "dependency cycle: a -> b -> a"},
        {"deep", {{"a", {"b"}}, {"b", {"c"}}, {"c", {"b"}}}, "dependency cycle: b -> c -> b"},
        {"unknown", {{"a", {"ghost"}}}, "unknown bundle \"ghost\""},
        {"twice", {{"a", {}}, {"a", {}}}, "declared twice"},
    };
    for (const auto& c : cases) {
        const auto r = BundleManifest::FromDirect(c.direct);
        EXPECT_FALSE(r.manifest) << c.name;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
    }
    for (const char* bad : {R"({})", R"({"bundles":[{"dependencies":[]}]})", R"({"bundles":[{"name":"a","dependencies":[1]}]})",
                            R"({"bundles":[{"name":"a"},{"name":"a"}]})"})
        EXPECT_FALSE(BundleManifest::FromJson("m", nlohmann::json::parse(bad)).manifest) << bad;
}

} // namespace
} // namespace tb
