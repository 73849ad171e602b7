// The flip-book over real atlas bundles packed in the test and opened through the
// resource manager.

#include "src/ui/effects/CFrameAnimations.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "tests/src/resources/ResourceFixture.h"

namespace tb::test {
namespace {

// Each test gets a node that is still inactive, with its Image and animation attached, so
// ChangeName can run before the first enable. atlas_a holds f0 to f5 and atlas_b holds g0 and g1.
// All eight sprites come from the same picture, so the tests tell them apart by name.
class ImageFrames : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        std::string sprites;
        // The comma goes in front of each entry but the first, which keeps the joined JSON list
        // valid.
        for (int i = 0; i < 6; ++i)
            sprites += std::string(i ? "," : "") + R"({"name":"f)" + std::to_string(i) +
                       R"(","kind":"Sprite","file":"btn.png"})";
        Pack(R"({"bundles":[{"name":"atlas_a","assets":[)" + sprites + R"(]},
                            {"name":"atlas_b","assets":[{"name":"g0","kind":"Sprite","file":"btn.png"},
                                                        {"name":"g1","kind":"Sprite","file":"btn.png"}]}]})");
        node = Node::Create("flip");
        node->SetActive(false);
        image = node->AddComponent<Image>();
        anim = node->AddComponent<CImageFrameAnimation>();
    }
    // No sprite reads as an empty string, so a comparison with a sprite name fails instead of
    // crashing.
    std::string Shown() const { return image->sprite() ? image->sprite()->Name() : ""; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) m_engine->Tick();
    }
    Node* node = nullptr;
    Image* image = nullptr;
    CImageFrameAnimation* anim = nullptr;
};

TEST_F(ImageFrames, FlipsThroughTheAtlasAndSwapsAtlasesReleasingThePrevious) {
    // The text has four comma-separated parts: atlas, sprite name prefix, number of sprites and
    // seconds per sprite.
    anim->ChangeName(std::string("atlas_a,f,6,0.05"));
    EXPECT_EQ(Count(CResourceMgr::FormatAssetBundlePostfix("atlas_a")), 1);
    node->SetActive(true);
    EXPECT_EQ(Shown(), "f0");
    EXPECT_EQ(image->rectTransform()->sizeDelta(), (Vector2{6, 4})) << "native size";
    // 1/60 s frames, 0.05 s interval: a switch every third frame; the first sprite shows twice.
    std::vector<std::string> seen;
    // 24 frames of 1/60 s are 0.4 s, or eight switches: f0 again, f1 to f5, then f0 and f1 after
    // the wrap.
    for (int i = 0; i < 24; ++i) {
        Step();
        // Only changes are recorded, so the two showings of f0 at the start become one entry.
        if (seen.empty() || seen.back() != Shown()) seen.push_back(Shown());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"f0", "f1", "f2", "f3", "f4", "f5", "f0", "f1"}));

    anim->ChangeName(std::string("atlas_a,f,6,0.05"));
    EXPECT_EQ(Count(CResourceMgr::FormatAssetBundlePostfix("atlas_a")), 1) << "the same atlas is neither released nor loaded again";
    anim->ChangeName(std::string("atlas_b,g,2,0.05"));
    EXPECT_EQ(Count(CResourceMgr::FormatAssetBundlePostfix("atlas_a")), -1) << "A released";
    EXPECT_EQ(Count(CResourceMgr::FormatAssetBundlePostfix("atlas_b")), 1);
    // The new atlas shows its first sprite within ChangeName, before another frame runs.
    EXPECT_EQ(Shown(), "g0");

    // Bad text: an error at the part, the parts before it kept, nothing loaded or released.
    EXPECT_THROW(anim->ChangeName(std::string("atlas_a,h,many,0.1")), std::invalid_argument);
    // The parts are stored from left to right, so the name and prefix are already replaced when
    // "many" fails as a number. From here atlasName says atlas_a while the loaded bundle is still
    // atlas_b, as the counts below show.
    EXPECT_EQ(anim->atlasName, "atlas_a");
    EXPECT_EQ(anim->m_spriteNamePrefix, "h");
    // A missing fourth part is refused in the same way as an unreadable number.
    EXPECT_THROW(anim->ChangeName(std::string("atlas_a,h,3")), std::invalid_argument);
    EXPECT_EQ(Count(CResourceMgr::FormatAssetBundlePostfix("atlas_b")), 1);
    EXPECT_EQ(Count(CResourceMgr::FormatAssetBundlePostfix("atlas_a")), -1);

    // Disabled and enabled again, the atlas stays; a null name releases it.
    node->SetActive(false);
    node->SetActive(true);
    EXPECT_EQ(Count(CResourceMgr::FormatAssetBundlePostfix("atlas_b")), 1);
    anim->ChangeName(std::nullopt);
    EXPECT_EQ(Count(CResourceMgr::FormatAssetBundlePostfix("atlas_b")), -1);
    anim->UnloadAtlas();  // nothing loaded: nothing happens
}

// A failed load leaves no atlas held and the bundle count at -1, the same value a released bundle
// has. The failure is reported in the log and not thrown.
TEST_F(ImageFrames, AnAtlasThatDoesNotOpenLeavesNoCount) {
    anim->ChangeName(std::string("missing,f,2,0.1"));
    EXPECT_FALSE(anim->m_atlas);
    EXPECT_EQ(Count(CResourceMgr::FormatAssetBundlePostfix("missing")), -1);
    EXPECT_FALSE(Lines(LogLevel::Error).empty());
}

} // namespace
} // namespace tb::test
