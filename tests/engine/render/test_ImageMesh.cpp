/*
 * Steps one image through its sliced, tiled and filled forms and checks the mesh it builds,
 * without looking at any pixels. Most checks compare distinct coordinates or the covered area, so
 * they don't depend on how the mesh is split into triangles. Changing a field directly is followed
 * by SetAllDirty and a step, since the mesh is rebuilt during the frame; the last test writes
 * through the type's field table instead and counts the rebuilds.
 */
#include "tests/engine/render/RenderFixture.h"

#include <gmock/gmock.h>

#include <cmath>

namespace tb::test {
namespace {

using ImageMeshTest = RenderTest;

// Area covered by a mesh's triangles.
float Area(const UIMesh& m) {
    float a = 0;
    // Stops before an incomplete triangle, and an empty mesh gives 0.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vector3 p = m.vertices[std::size_t(m.indices[i])].position, q = m.vertices[std::size_t(m.indices[i + 1])].position,
                      r = m.vertices[std::size_t(m.indices[i + 2])].position;
        // Half the cross product of two edges. The absolute value makes winding irrelevant, and
        // overlapping triangles count twice, so a doubled quad shows up as too much area.
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
    }
    return a;
}

TEST_F(ImageMeshTest, SlicedImagesKeepTheirBordersAndStretchTheCentre) {
    Node* canvas = MakeCanvas();
    // The border runs left, bottom, right, top. On a 100 × 60 image that puts the inner lines at x
    // = -50 + 2 and 50 - 4, and at y = -30 + 3 and 30 - 1.
    Image* img = MakeSpriteImage("panel", canvas, {100, 60}, {0, 0}, SolidSprite("p", {255, 255, 255, 255}, 10, 10, {2, 3, 4, 1}));
    img->type = ImageType::Sliced;
    img->SetAllDirty();
    Step();
    const UIMesh& m = img->mesh();
    ASSERT_EQ(m.vertices.size(), 36u);  // nine quads
    // Sets reduce the 36 vertices to the distinct grid lines, in ascending order.
    std::set<float> xs, ys, us;
    for (const auto& v : m.vertices) xs.insert(v.position.x), ys.insert(v.position.y), us.insert(v.uv0.x);
    EXPECT_THAT(xs, ::testing::ElementsAre(-50, -48, 46, 50));
    EXPECT_THAT(ys, ::testing::ElementsAre(-30, -27, 29, 30));
    // Borders over the sprite's width of 10: 2 / 10 on the left and (10 - 4) / 10 on the right.
    EXPECT_THAT(us, ::testing::ElementsAre(0, 0.2f, 0.6f, 1));

    // Smaller than its borders: they shrink alike; without the centre, eight quads.
    img->rectTransform()->SetSizeDelta({3, 60});
    img->fillCenter = false;
    img->SetAllDirty();
    Step();
    xs.clear();
    for (const auto& v : img->mesh().vertices) xs.insert(v.position.x);
    EXPECT_THAT(xs, ::testing::ElementsAre(-1.5f, -0.5f, 1.5f));
    // The middle column has no width left, so leaving out the centre costs no area.
    EXPECT_FLOAT_EQ(Area(img->mesh()), 3 * 60 - 0);
}

TEST_F(ImageMeshTest, TiledImagesRepeatAtTheSpritesSizeAndCutTheLastTile) {
    Node* canvas = MakeCanvas();
    Image* img = MakeSpriteImage("floor", canvas, {25, 10}, {0, 0}, SolidSprite("t", {255, 255, 255, 255}, 10, 10));
    img->type = ImageType::Tiled;
    img->SetAllDirty();
    Step();
    const UIMesh& m = img->mesh();
    ASSERT_EQ(m.vertices.size(), 12u);  // 10 + 10 + 5
    float maxU = 0;
    // The last four vertices are the third tile. It is 5 of 10 units wide, so its u must stop at
    // 0.5 and not squeeze the whole sprite in.
    for (std::size_t i = 8; i < 12; ++i) maxU = std::max(maxU, m.vertices[i].uv0.x);
    EXPECT_FLOAT_EQ(maxU, 0.5f);
    EXPECT_FLOAT_EQ(Area(m), 250);
}

TEST_F(ImageMeshTest, FilledImagesCoverTheirAmountOfTheRectangle) {
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, true, 0.3f}, {FillMethod::Vertical, 1, true, 0.6f},
        {FillMethod::Radial90, 0, true, 0.5f},   {FillMethod::Radial90, 2, false, 0.5f},
        {FillMethod::Radial180, 1, true, 0.5f},  {FillMethod::Radial180, 3, false, 0.5f},
        {FillMethod::Radial360, 0, true, 0.25f}, {FillMethod::Radial360, 2, false, 0.75f},
        {FillMethod::Radial360, 1, true, 0.999f},
    };
    Node* canvas = MakeCanvas();
    Image* img = MakeSpriteImage("gauge", canvas, {100, 100}, {0, 0}, SolidSprite("g", {255, 255, 255, 255}));
    img->type = ImageType::Filled;
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->SetFillAmount(c.amount);
        img->SetAllDirty();
        Step();
        // On a square the swept area is the amount exactly at these amounts (by symmetry).
        EXPECT_NEAR(Area(img->mesh()), 10000 * c.amount, 10000 * 0.002f)
            << "method " << int(c.method) << " origin " << c.origin << " amount " << c.amount;
    }
    // Clockwise and counter-clockwise quarter fills from the bottom take opposite halves.
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = 0;
    img->SetFillAmount(0.25f);
    // Only the sign of the mean matters: it tells which half of the rectangle, centred on x = 0,
    // the fill occupies.
    const auto meanX = [&] {
        float sum = 0;
        for (const auto& v : img->mesh().vertices) sum += v.position.x;
        return sum / float(img->mesh().vertices.size());
    };
    img->fillClockwise = true;
    img->SetAllDirty();
    Step();
    const float cw = meanX();
    img->fillClockwise = false;
    img->SetAllDirty();
    Step();
    EXPECT_LT(cw, 0);  // clockwise from the bottom goes round by the left
    EXPECT_GT(meanX(), 0);
}

// Scripts and templates write the declared fields: each shaping one rebuilds the mesh
// in the next frame, and writing the value it already has rebuilds nothing.
TEST_F(ImageMeshTest, WritingAShapingFieldRebuildsTheMesh) {
    Node* canvas = MakeCanvas();
    Image* img = MakeSpriteImage("gauge", canvas, {100, 100}, {0, 0}, SolidSprite("g", {255, 255, 255, 255}, 10, 10, {2, 2, 2, 2}));
    // Lets the first build happen, so the counts below start from a settled mesh.
    Step();
    // Applied in order to the same image. Each value differs from the one held at that point,
    // which is why type can appear twice, and the final state (type 1, no centre) is what the
    // vertex count at the end relies on.
    const std::pair<const char*, Value> writes[] = {
        {"type", Value(3)},          {"fillMethod", Value(4)},      {"fillOrigin", Value(2)},
        {"fillClockwise", Value(false)}, {"preserveAspect", Value(true)}, {"type", Value(1)},
        {"fillCenter", Value(false)},
    };
    for (const auto& [name, value] : writes) {
        const FieldInfo* field = img->GetType().FindField(name);
        ASSERT_NE(field, nullptr) << name;
        const int before = img->rebuildCount();
        field->set(*img, value);
        Step();
        EXPECT_EQ(img->rebuildCount(), before + 1) << name;
        // The same value again: the count must stay where the first write left it.
        field->set(*img, value);
        Step();
        EXPECT_EQ(img->rebuildCount(), before + 1) << name << " written again";
    }
    EXPECT_EQ(img->mesh().vertices.size(), 32u);  // sliced without its centre: eight quads
}

} // namespace
} // namespace tb::test
