// The baked-animation asset kind: packed from a keyframed source, loaded back from the
// bundle, and refused when its parts do not fit together.

#include "src/instancing/GPUAnimationData.h"
#include "src/instancing/HalfFloat.h"
#include "src/instancing/VertexAnimationBaker.h"

#include "engine/bundle/Bundle.h"
#include "engine/bundle/BundlePacker.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tb {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Gives each test a fresh directory under the system's temporary path and deletes it with
// everything inside when the object leaves scope, even when a failed ASSERT returns early.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "tb-gpuanim-XXXXXX").string();
        // mkdtemp overwrites the trailing XXXXXX in place with a unique suffix, so the pattern has
        // to be a writable string and not a literal.
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
    void Write(const std::string& rel, const std::string& text) const {
        // An ofstream does not create missing folders, so they are made first. The stream below is
        // a temporary that closes at the end of its statement, so the file is complete when Write
        // returns.
        fs::create_directories((path / rel).parent_path());
        std::ofstream(path / rel, std::ios::binary) << text;
    }
};

// A two-triangle strip whose top edge (bone 1) swings up and down.
json Source() {
    // Vertices 2 and 3 ride bone 1. At 4 frames per second "idle" gives 4 frames and "wave" 2, so
    // they bake to rows 0..3 and 4..5. The wave is sampled at 0 and 0.25 s; its key at 0.5 s only
    // shapes the interpolation.
    return json::parse(R"({
      "mesh": {"positions": [0,0,0, 1,0,0, 0,1,0, 1,1,0], "submeshes": [[0,1,2, 1,3,2]]},
      "bones": ["root", "top"],
      "vertexBones": [0, 0, 1, 1],
      "clips": [
        {"name": "idle", "length": 1.0, "frameRate": 4},
        {"name": "wave", "length": 0.5, "frameRate": 4, "mounts": ["top"],
         "keys": {"top": [{"time": 0, "position": [0, 0, 0]}, {"time": 0.5, "position": [0, 2, 0]}]}}
      ]})");
}

// Follows one asset through the whole chain: source JSON on disk, packed bundle, loaded object,
// pixels, and back to JSON.
TEST(GPUAnimationData, PackedFromAKeyframedSourceAndLoadedBack) {
    (void)GPUAnimationDataKind();
    TempDir src, out;
    src.Write("anim/waver.json", Source().dump());
    src.Write("pack.json", R"({"bundles":[{"name":"anim","assets":[{"name":"waver","kind":"GPUAnimationData","file":"anim/waver.json"}]}]})");
    const auto report = PackContent(src.path, out.path);
    ASSERT_TRUE(report.ok) << report.error;
    auto opened = Bundle::OpenFile(out.path / "anim.bundle");
    ASSERT_TRUE(opened.bundle) << opened.error;
    auto data = std::dynamic_pointer_cast<GPUAnimationData>(opened.bundle->LoadAsset("waver", GPUAnimationDataKind()));
    ASSERT_TRUE(data) << opened.bundle->LastError();
    ASSERT_EQ(data->animationClips.size(), 2u);
    EXPECT_EQ(data->animationClips[1].name, "wave");
    // The four idle frames come first, so the wave starts at row 4.
    EXPECT_EQ(data->animationClips[1].frameBegin, 4);
    EXPECT_EQ(data->animationClips[1].frameCount, 2);
    ASSERT_EQ(data->animationClips[1].mountInfo.size(), 1u);
    // Frame 1 lies at 0.25 s, halfway between the keys at y = 0 and y = 2, so the mount stands at
    // y = 1.
    EXPECT_EQ(data->animationClips[1].mountInfo[0].localPosition[1].y, 1.0f);
    EXPECT_EQ(data->mesh->vertexCount(), 4);
    const auto& tex = *data->texture2D;
    EXPECT_EQ(tex.format(), TextureFormat::RGBAHalf);
    // One column per vertex and one row per frame: 4 wide, 4 + 2 = 6 high.
    EXPECT_EQ(tex.Width(), 4);
    EXPECT_EQ(tex.Height(), 6);
    // row 5 (the wave's second frame), vertex 3: (1, 1 + 1, 0)
    const auto px = tex.Pixels();
    // A texel is four halves, 8 bytes, and the extra 2 steps over x to reach y: (5 * 4 + 3) * 8 +
    // 2 = 186. The low byte is stored first.
    const std::size_t at = (5 * 4 + 3) * 8 + 2;
    EXPECT_EQ(HalfToFloat(std::uint16_t(px[at] | (px[at + 1] << 8))), 2.0f);
    // the stored form is the baked document, which loads the same
    std::string error;
    EXPECT_TRUE(GPUAnimationData::FromJson("again", data->ToJson(), error)) << error;
    // Closing the bundle destroys the assets it loaded. The shared_ptr held here keeps the object
    // itself readable, but its clips are gone.
    opened.bundle->Close();
    EXPECT_TRUE(data->IsDestroyed());
    EXPECT_TRUE(data->animationClips.empty());
}

TEST(GPUAnimationData, RefusesPartsThatDoNotFit) {
    const json baked = BakeAnimationDocument(Source());
    // Each case damages one part of a document that is otherwise valid. Three more numbers in
    // positions make a fifth vertex for a texture 4 texels wide; a two-frame clip moved to row 5
    // would need row 6, while the last row is 5.
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        // A fragment that the error text must contain.
        const char* message;
    } cases[] = {
        {"narrow texture", [](json& d) { d["mesh"]["positions"].push_back(0), d["mesh"]["positions"].push_back(0), d["mesh"]["positions"].push_back(0); }, "texels wide"},
        {"clip past the rows", [](json& d) { d["clips"][1]["frameBegin"] = 5; }, "runs past"},
        {"short data", [](json& d) { d["texture"]["data"] = "AAAA"; }, "bytes"},
        {"not base64", [](json& d) { d["texture"]["data"] = "!!"; }, ""},
        {"no clips", [](json& d) { d.erase("clips"); }, "clips"},
        {"mount track short", [](json& d) { d["clips"][1]["mounts"][0]["scale"] = json::array({1, 1, 1}); }, "one entry per frame"},
        {"bad mesh", [](json& d) { d["mesh"]["submeshes"] = json::array({json::array({0, 1, 9})}); }, "mesh"},
    };
    for (const auto& c : cases) {
        // A fresh copy per case keeps one case's damage out of the next.
        json doc = baked;
        c.spoil(doc);
        std::string error;
        EXPECT_FALSE(GPUAnimationData::FromJson("x", doc, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
    json source = Source();
    // The source has no bone "elbow". The baker reports this by throwing, whereas FromJson returns
    // null and fills in the error string.
    source["clips"][1]["keys"]["elbow"] = json::array();
    EXPECT_THROW((void)BakeAnimationDocument(source), std::invalid_argument);
}

TEST(GPUAnimationData, PackRefusesABadSourceAndWritesNothing) {
    (void)GPUAnimationDataKind();
    TempDir src, out;
    json bad = Source();
    // Vertex 2 now names bone 7, but the source has only bones 0 and 1.
    bad["vertexBones"] = json::array({0, 0, 7, 1});
    src.Write("anim/bad.json", bad.dump());
    src.Write("pack.json", R"({"bundles":[{"name":"anim","assets":[{"name":"bad","kind":"GPUAnimationData","file":"anim/bad.json"}]}]})");
    const auto report = PackContent(src.path, out.path);
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.error.find("no bone 7"), std::string::npos) << report.error;
    EXPECT_FALSE(fs::exists(out.path / "anim.bundle"));
}

}  // namespace
}  // namespace tb
