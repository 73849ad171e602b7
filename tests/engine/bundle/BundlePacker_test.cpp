/*
 * Packs small source folders with PackContent and reads the output back through Bundle and
 * BundleManifest. WriteContent lays out the same asset files for both kinds of test and only the
 * text of pack.json varies, so a refused pack can be put down to its manifest or to the asset that
 * manifest points at. The good manifest must give loadable bundles, a dependency manifest and
 * identical bytes on a second run. Bad ones must give an error, report nothing written and leave
 * earlier output as it was.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "engine/bundle/Bundle.h"
#include "engine/bundle/BundleManifest.h"
#include "engine/bundle/BundlePacker.h"
#include "engine/bundle/Decode.h"
#include "engine/platform/AtomicFile.h"

namespace tb {
namespace {

using Deps = std::vector<std::string>;

// Source assets of three bundles: UI/X needs ui/y and ui/z, ui/y needs ui/z.
void WriteContent(const test::TempDir& src, const std::string& manifest) {
    test::WriteBytes(src / "img/atlas.png", test::GradientPng(8, 8));
    test::WriteBytes(src / "img/icon.png", test::GradientPng(4, 4));
    // A component type of the game itself: the packer does not need to know it.
    test::WriteBytes(src / "tpl/panel.json",
                     std::string_view(R"({"name":"Panel","components":[{"type":"GameOnlyComponent"}]})"));
    test::WriteBytes(src / "snd/click.wav", EncodeWav16(1, 8000, std::vector<float>{0.1f, 0.2f}));
    test::WriteBytes(src / "mat/glow.json", std::string_view(R"({"shader":"UI/Glow"})"));
    test::WriteBytes(src / "text/hello.txt", std::string_view("hello"));
    // Readable but not an image: it serves the case where the file is found and its decoding
    // fails.
    test::WriteBytes(src / "bad.png", std::string_view("PNG? no"));
    test::WriteBytes(src / "pack.json", manifest);
}

// Upper and lower case are mixed on purpose: "UI/Z" must resolve to the bundle declared as "ui/z".
// The first asset has no name, yet the sprite "cell" refers to it as "atlas", so a missing name
// has to come from the file name without folder and extension.
const std::string kGood = R"({"bundles":[
  {"name":"UI/X","dependencies":["ui/y","UI/Z"],"assets":[
    {"kind":"Texture","file":"img/atlas.png"},
    {"name":"cell","kind":"Sprite","texture":"atlas","rect":[0,0,4,4]},
    {"name":"icon","kind":"Sprite","file":"img/icon.png","pivot":[0,0]},
    {"name":"panel","kind":"GameObject","file":"tpl/panel.json"}]},
  {"name":"ui/y","dependencies":["ui/z"],"assets":[
    {"name":"click","kind":"AudioClip","file":"snd/click.wav"},
    {"name":"glow","kind":"Material","file":"mat/glow.json"}]},
  {"name":"ui/z","assets":[{"name":"hello","kind":"TextAsset","file":"text/hello.txt"},
                           {"name":"raw","kind":"Bytes","file":"text/hello.txt"}]}]})";

TEST(BundlePacker, PacksBundlesAndTheManifest) {
    test::TempDir src, out;
    WriteContent(src, kGood);
    const auto report = PackContent(src.path(), out.path());
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.bundles, (Deps{"ui/x.bundle", "ui/y.bundle", "ui/z.bundle"}));
    // Three bundles plus the StreamingAssets file, which is itself a bundle and holds the
    // manifest.
    ASSERT_EQ(report.written.size(), 4u);

    auto manifestBundle = Bundle::OpenFile(out / "StreamingAssets");
    ASSERT_TRUE(manifestBundle.bundle) << manifestBundle.error;
    auto manifest = manifestBundle.bundle->LoadManifest();
    ASSERT_TRUE(manifest);
    // The lists use the normalised names with their suffix, not the spelling in pack.json. ui/z is
    // reached both directly and through ui/y but appears once.
    EXPECT_EQ(manifest->GetAllDependencies("ui/x.bundle"), (Deps{"ui/y.bundle", "ui/z.bundle"}));
    EXPECT_EQ(manifest->GetAllDependencies("ui/y.bundle"), (Deps{"ui/z.bundle"}));
    EXPECT_EQ(manifest->GetAllDependencies("ui/z.bundle"), Deps{});

    auto x = Bundle::OpenFile(out / "ui/x.bundle");
    ASSERT_TRUE(x.bundle) << x.error;
    EXPECT_EQ(x.bundle->Name(), "ui/x.bundle");
    // The sprite is a 4 by 4 cut, but its texture is the whole atlas, hence a width of 8.
    EXPECT_EQ(x.bundle->Load<Sprite>("cell", AssetKind::Sprite)->GetTexture()->Width(), 8);
    EXPECT_EQ(x.bundle->Load<Sprite>("icon", AssetKind::Sprite)->Pivot(), (std::array<float, 2>{0, 0}));
    EXPECT_TRUE(x.bundle->Contains("panel", AssetKind::GameObject));
    auto z = Bundle::OpenFile(out / "ui/z.bundle");
    ASSERT_TRUE(z.bundle);
    EXPECT_EQ(z.bundle->Load<TextAsset>("hello", AssetKind::TextAsset)->Text(), "hello");
    // Both assets of ui/z come from the same file, once as text and once as raw bytes; "hello" is
    // 5 bytes long.
    EXPECT_EQ(z.bundle->Load<BytesAsset>("raw", AssetKind::Bytes)->Bytes().size(), 5u);

    // The same content packs to the same bytes, so digests only change with content.
    test::TempDir again;
    // The second pack goes to a different folder, so the comparison also shows that the output
    // path does not get into the bytes.
    ASSERT_TRUE(PackContent(src.path(), again.path()).ok);
    for (const char* f : {"ui/x.bundle", "ui/y.bundle", "ui/z.bundle", "StreamingAssets"})
        EXPECT_EQ(test::ReadBytes(out / f), test::ReadBytes(again / f)) << f;
}

TEST(BundlePacker, RefusesBadContentAndWritesNothing) {
    // Builds a manifest with bundle a, holding the given asset text and dependency array, and an
    // empty bundle b. Both arguments are pasted in as raw JSON, so an empty asset string gives an
    // empty list and a string with a comma between two objects gives two assets.
    auto withAsset = [](const std::string& asset, const std::string& deps = "[]") {
        return R"({"bundles":[{"name":"a","dependencies":)" + deps + R"(,"assets":[)" + asset + R"(]},{"name":"b"}]})";
    };
    struct Case {
        const char* name;
        std::string manifest;
        const char* error;
    } cases[] = {
        {"cycle", R"({"bundles":[{"name":"a","dependencies":["B"]},{"name":"b","dependencies":["a"]}]})",
         "dependency cycle: a.bundle -> b.bundle -> a.bundle"},
        {"unknown dependency", withAsset("", R"(["ghost"])"), "unknown bundle \"ghost.bundle\""},
        {"bad image", withAsset(R"({"name":"i","kind":"Texture","file":"bad.png"})"), "bundle \"a.bundle\" asset \"i\": not a PNG"},
        {"escaping path", withAsset(R"({"name":"i","kind":"TextAsset","file":"../secret.txt"})"), "relative path inside"},
        {"absolute path", withAsset(R"({"name":"i","kind":"TextAsset","file":"/etc/hostname"})"), "relative path inside"},
        {"missing file", withAsset(R"({"name":"i","kind":"TextAsset","file":"none.txt"})"), "cannot read file \"none.txt\""},
        {"unknown kind", withAsset(R"({"name":"i","kind":"Shader","file":"bad.png"})"), "unknown asset kind \"Shader\""},
        {"twice", withAsset(R"({"name":"i","kind":"TextAsset","file":"bad.png"},{"name":"i","kind":"TextAsset","file":"bad.png"})"), "listed twice"},
        {"sprite over nothing", withAsset(R"({"name":"s","kind":"Sprite","texture":"none"})"), "not a Texture asset"},
        {"material", withAsset(R"({"name":"m","kind":"Material","file":"tpl/panel.json"})"), "shader"},
        {"sound", withAsset(R"({"name":"s","kind":"AudioClip","file":"text/hello.txt"})"), "neither WAV nor Ogg"},
        {"rect outside", withAsset(R"({"name":"s","kind":"Sprite","file":"img/icon.png","rect":[2,2,4,4]})"), "outside its texture"},
        {"name escaping", R"({"bundles":[{"name":"../up"}]})", "relative path of plain folder names"},
        {"not JSON", "{", "is not a JSON object"},
        {"no list", "{}", "no \"bundles\" list"},
    };
    // One output folder serves all the cases. It is filled by a good pack first, so that each
    // failing pack runs over existing files it could damage.
    test::TempDir out;
    {
        test::TempDir src;
        WriteContent(src, kGood);
        ASSERT_TRUE(PackContent(src.path(), out.path()).ok);
    }
    const auto before = test::ReadBytes(out / "StreamingAssets");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh source folder, so nothing from the previous manifest is left in
        // it.
        test::TempDir src;
        WriteContent(src, c.manifest);
        const auto report = PackContent(src.path(), out.path());
        EXPECT_FALSE(report.ok);
        EXPECT_NE(report.error.find(c.error), std::string::npos) << report.error;
        // The report has to agree with the disk: a failed pack lists no written files.
        EXPECT_TRUE(report.written.empty());
    }
    EXPECT_EQ(test::ReadBytes(out / "StreamingAssets"), before) << "a failed pack leaves the good output alone";
    // The good content has no bundle called a while most failing manifests declare one, so this
    // file could come only from a failed pack that wrote part of its output.
    EXPECT_FALSE(std::filesystem::exists(out / "a.bundle"));
    // The walk goes into subfolders because bundle names such as ui/x.bundle place files there. A
    // leftover temporary would mean that a pack was abandoned halfway through a write.
    for (const auto& e : std::filesystem::recursive_directory_iterator(out.path()))
        EXPECT_FALSE(IsAtomicTemporaryName(e.path().filename().string())) << e.path();
}

TEST(BundlePacker, ReportsAMissingSourceFolder) {
    test::TempDir out;
    // The folder "nowhere" is not created, so reading the manifest fails first and the error names
    // pack.json.
    const auto report = PackContent(out / "nowhere", out / "o");
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.error.find("pack.json"), std::string::npos);
}

} // namespace
} // namespace tb
