// The baker: rows per frame, texels per vertex, clips one after the other.

#include "src/instancing/HalfFloat.h"
#include "src/instancing/VertexAnimationBaker.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tb {
namespace {

// Reads a vertex's baked position: rows are width texels long, each texel has four halves, and the
// fourth (alpha) is left out.
Vector3 Texel(const BakedAnimation& b, int row, int vertex) {
    const std::size_t at = (static_cast<std::size_t>(row) * static_cast<std::size_t>(b.width) + static_cast<std::size_t>(vertex)) * 4;
    return {HalfToFloat(b.texels[at]), HalfToFloat(b.texels[at + 1]), HalfToFloat(b.texels[at + 2])};
}

// The clips are baked in the order given, so the four frames of "slide" fill rows 0..3 and the two
// of "turn" rows 4..5.
TEST(VertexAnimationBaker, SamplesEachFrameOfEachClip) {
    const std::vector<Vector3> verts = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // vertex 2 rides bone 1, which turns 90 degrees about z in the "turn" clip
    BakeClip slide{"slide", 1.0f, 4, {{{0, {0, 0, 0}}, {1, {1, 0, 0}}}, {{0}}}, {"root", "arm"}, {"root"}};
    BakeClip turn{"turn", 0.5f, 4, {{{0}}, {{0}, {0.5f, {}, {0, 0, 90}}}}, {"root", "arm"}, {}};
    const BakedAnimation b = BakeVertexAnimation(verts, {0, 0, 1}, {slide, turn});
    EXPECT_EQ(b.width, 3);
    EXPECT_EQ(b.height, 6);
    ASSERT_EQ(b.texels.size(), 6u * 3 * 4);
    ASSERT_EQ(b.clips.size(), 2u);
    EXPECT_EQ(b.clips[0].frameBegin, 0);
    EXPECT_EQ(b.clips[0].frameCount, 4);
    EXPECT_EQ(b.clips[1].frameBegin, 4);
    EXPECT_EQ(b.clips[1].frameCount, 2);
    for (int f = 0; f < 4; ++f) {
        // Frame f is sampled at f / 4 s, so vertex 1 stands at x = 1, 1.25, 1.5 and 1.75. The end
        // pose at 1 s gets no row.
        EXPECT_NEAR(Texel(b, f, 1).x, 1 + f * 0.25f, 1e-3f) << f;
        EXPECT_NEAR(Texel(b, f, 2).y, 1, 1e-3f);
    }
    // 0.25 s into the turn: 45 degrees
    EXPECT_NEAR(Texel(b, 5, 2).x, -0.7071f, 2e-3f);
    // Turning (0, 1) by 45 degrees about z gives (-sin 45, cos 45).
    EXPECT_NEAR(Texel(b, 5, 2).y, 0.7071f, 2e-3f);
    EXPECT_EQ(b.texels[3], FloatToHalf(1.0f)) << "alpha is 1";
    ASSERT_EQ(b.clips[0].mountInfo.size(), 1u);
    const MountInfo& mount = b.clips[0].mountInfo[0];
    EXPECT_EQ(mount.name, "root");
    ASSERT_EQ(mount.localPosition.size(), 4u);
    // Mount tracks use the same sample times: frame 2 is at 0.5 s, halfway along the slide.
    EXPECT_NEAR(mount.localPosition[2].x, 0.5f, 1e-5f);
}

TEST(VertexAnimationBaker, RefusesWhatCannotBeBaked) {
    const std::vector<Vector3> verts = {{0, 0, 0}};
    // The clip has a track for bone 0 only, but the vertex names bone 1.
    EXPECT_THROW((void)BakeVertexAnimation(verts, {1}, {BakeClip{"a", 1, 4, {{}}, {}, {}}}), std::invalid_argument);
    // 0.1 s at 4 fps is 0.4 of a frame, which rounds down to no frames.
    EXPECT_THROW((void)BakeVertexAnimation(verts, {0}, {BakeClip{"a", 0.1f, 4, {{}}, {}, {}}}), std::invalid_argument);
    // The keys run backwards in time, from 1 to 0.
    EXPECT_THROW((void)BakeVertexAnimation(verts, {0}, {BakeClip{"a", 1, 4, {{{1}, {0}}}, {}, {}}}), std::invalid_argument);
    // The mount "hand" matches no bone name.
    EXPECT_THROW((void)BakeVertexAnimation(verts, {0}, {BakeClip{"a", 1, 4, {{}}, {}, {"hand"}}}), std::invalid_argument);
    // One vertex needs one bone index, and none is given.
    EXPECT_THROW((void)BakeVertexAnimation(verts, {}, {}), std::invalid_argument);
}

}  // namespace
}  // namespace tb
