/*
 * Checks the measuring of a path made of child nodes, the lookup of points and directions on it,
 * and a follower that runs along it. A plain child is a point, and a child with three children of
 * its own is a quadratic curve. The first query measures the children into a table of segments
 * that stays until RefreshPathAllLength, so the tests add their nodes before they ask anything.
 * GetPoint and GetDirection take a fraction of the total length and find its segment in that
 * table. The follower tests use engine Ticks to drive the walk to the start and then round the
 * path.
 */
#include "src/paths/CBezierPathController.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace tb {
namespace {

// Compares each component by absolute difference. A failure is reported at these lines and not at
// the caller's, but the other components are still checked.
void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Members are initialised in the order written: the engine first, then root, which the initialiser
// of path dereferences. The fixed frame time makes every Tick 0.01 s long, however fast the test
// runs.
class BezierPathTest : public ::testing::Test {
protected:
    Engine engine{EngineOptions{.fixedFrameTime = 0.01}};
    Node* root = Node::Create("path");
    CBezierPathController* path = root->AddComponent<CBezierPathController>();

    Node* Plain(Vector3 at) {
        // The name is built before Create adds the node, so numbering starts at node0.
        Node* n = Node::Create("node" + std::to_string(root->childCount()), root);
        n->transform().SetPosition(at);
        return n;
    }
    Node* Curve(Vector3 p0, Vector3 p1, Vector3 p2) {
        Node* n = Node::Create("curve" + std::to_string(root->childCount()), root);
        // The three points share a name, since the controller addresses them by index; their order
        // under the node is start, control, end.
        for (Vector3 p : {p0, p1, p2}) Node::Create("p", n)->transform().SetPosition(p);
        return n;
    }
};

TEST_F(BezierPathTest, StraightTwoNodePath) {
    Plain({1, 0, 0});
    Plain({11, 0, 0});
    EXPECT_FLOAT_EQ(path->GetPathAllLength(), 10);
    ASSERT_EQ(path->MaxCount(), 1);
    // The line is 10 long and starts at x = 1, so 0.25 gives 1 + 2.5 = 3.5.
    ExpectNear(path->GetPoint(0.25f), {3.5f, 0, 0});
    ExpectNear(path->GetDirection(0.25f), {1, 0, 0});
    ExpectNear(path->GetPoint(0), {1, 0, 0});
    // From 1 upwards the position is clamped to the end, and NaN below is treated the same way.
    // The float just under 1 must land there too.
    for (float t : {1.0f, 1.5f, 40.0f, std::nextafter(1.0f, 0.0f)}) ExpectNear(path->GetPoint(t), {11, 0, 0});
    ExpectNear(path->GetPoint(std::nanf("")), {11, 0, 0});
    ExpectNear(path->GetPoint(-0.1f), {0, 0, 0});  // before the start, along the first line
    // There is no clamp at the start, so this runs about 1e31 units back, which a float can still
    // hold.
    EXPECT_TRUE(std::isfinite(path->GetPoint(-1e30f).x));
    EXPECT_EQ(path->PathItems()[0].ToString(),
              "index:0,isCurvy:False,length:10,startPoint:(1.00, 0.00, 0.00),lineDirection:(1.00, 0.00, 0.00)");
    EXPECT_EQ(CPathItemData(3, true, 2.5f).ToString(),
              "index:3,isCurvy:True,length:2.5,startPoint:(0.00, 0.00, 0.00),lineDirection:(0.00, 0.00, 0.00)");
}

// Arc length of a quadratic Bezier curve in closed form.
double ArcLength(Vector3 p0, Vector3 p1, Vector3 p2) {
    // With u = p0 - 2 p1 + p2 and v = p1 - p0 the derivative is B'(s) = 2 (u s + v), and a, b and
    // c come from squaring it. The formula divides by a, so it needs u to be non-zero: a control
    // point exactly halfway between the ends would give NaN.
    const double ux = p0.x - 2.0 * p1.x + p2.x, uy = p0.y - 2.0 * p1.y + p2.y, uz = p0.z - 2.0 * p1.z + p2.z;
    const double vx = p1.x - p0.x, vy = p1.y - p0.y, vz = p1.z - p0.z;
    // |B'(s)|^2 = a s^2 + b s + c
    const double a = 4 * (ux * ux + uy * uy + uz * uz), b = 8 * (ux * vx + uy * vy + uz * vz), c = 4 * (vx * vx + vy * vy + vz * vz);
    // F is the antiderivative of sqrt(a s^2 + b s + c), so the arc length is the difference
    // between its values at 1 and 0.
    const auto F = [&](double s) {
        const double q = std::sqrt(a * s * s + b * s + c);
        return (2 * a * s + b) * q / (4 * a) + (4 * a * c - b * b) / (8 * std::pow(a, 1.5)) * std::log(2 * std::sqrt(a) * q + 2 * a * s + b);
    };
    return F(1) - F(0);
}

TEST_F(BezierPathTest, CurveLengthIsThirtyChordsCloseToTheArc) {
    const Vector3 p0{0, 0, 0}, p1{5, 10, 0}, p2{10, 0, 0};
    const double arc = ArcLength(p0, p1, p2);
    const float chords = CBezierPathController::GetCurvyLength(30, p0, p1, p2);
    // For these points the arc is about 14.79. The small allowance is for rounding, as the chord
    // length is a float and the arc a double.
    EXPECT_LE(chords, arc + 1e-4);           // chords never exceed the arc
    EXPECT_GT(chords, arc * (1 - 1e-3));     // and 30 of them come within a thousandth
    // A count of 1 gives 0 and not the straight distance of 10 between the ends.
    EXPECT_EQ(CBezierPathController::GetCurvyLength(1, p0, p1, p2), 0);
    // On points in one line that never turn back, the chords add up to exactly the distance
    // between the ends.
    EXPECT_FLOAT_EQ(CBezierPathController::GetCurvyLength(30, {0, 0, 0}, {3, 0, 0}, {4, 0, 0}), 4);
    ExpectNear(CBezierPathController::Bezier(p0, p1, p2, 0.5f), {5, 5, 0});
    ExpectNear(CBezierPathController::Bezier(p0, p1, p2, 7), p2);   // s is clamped
    ExpectNear(CBezierPathController::Bezier(p0, p1, p2, -1), p0);
}

TEST_F(BezierPathTest, PlainCurvePlainTable) {
    Plain({-4, 0, 0});
    Curve({0, 0, 0}, {5, 10, 0}, {10, 0, 0});
    Plain({10, 0, 6});
    // Each pair of neighbours gives a line and each curve a segment of its own: here 2 + 1 = 3.
    // Three plain nodes give 2, and a lone curve gives 1.
    ASSERT_EQ(path->MaxCount(), 3);  // 2N - 3
    const auto& items = path->PathItems();
    EXPECT_FALSE(items[0].isCurvy);
    EXPECT_TRUE(items[1].isCurvy);
    EXPECT_FALSE(items[2].isCurvy);
    EXPECT_EQ(items[0].childIndex, 0);
    EXPECT_EQ(items[1].childIndex, 1);
    // childIndex is the child a segment starts from, so the curve and the line leaving it share
    // the value 1.
    EXPECT_EQ(items[2].childIndex, 1);
    EXPECT_FLOAT_EQ(items[0].length, 4);  // to the curve's first control point
    ExpectNear(items[2].startPoint, {10, 0, 0});
    ExpectNear(items[2].lineDirection, {0, 0, 1});
    // A curve leaves startPoint at zero, because its points are read from the nodes when it is
    // asked for.
    ExpectNear(items[1].startPoint, {});
    const float curve = CBezierPathController::GetCurvyLength(30, {0, 0, 0}, {5, 10, 0}, {10, 0, 0});
    EXPECT_FLOAT_EQ(items[1].length, curve);
    const float total = path->GetPathAllLength();
    EXPECT_FLOAT_EQ(total, 4 + curve + 6);

    // Halfway along the curve: the curve's own midpoint, heading along +x.
    const float t = (4 + curve / 2) / total;
    // The whole part is the place in the table and the rest is the fraction covered of that
    // segment. The curve is symmetrical, so half its length is also s = 0.5. With a curve of about
    // 14.79 and a total of about 24.79, t is about 0.46.
    EXPECT_NEAR(path->GetPathItemIndex(t), 1.5f, 1e-4f);
    ExpectNear(path->GetPoint(t), {5, 5, 0}, 1e-3f);
    ExpectNear(path->GetDirection(t), {1, 0, 0}, 1e-3f);
    ExpectNear(path->GetPoint(1), {10, 0, 6});
    ExpectNear(path->GetDirection(0.1f), {1, 0, 0});
}

TEST_F(BezierPathTest, CoincidentControlPointsMeasureZeroWithNoDirection) {
    Curve({5, 0, 0}, {5, 0, 0}, {5, 0, 0});
    EXPECT_EQ(path->MaxCount(), 1);
    EXPECT_EQ(path->PathItems()[0].length, 0);
    EXPECT_EQ(path->GetPathAllLength(), 0);
    // A total of 0 gives nothing to divide by, yet the point must be the real position and not
    // NaN. The direction is exactly zero, as there is nothing to normalise.
    ExpectNear(path->GetPoint(0.5f), {5, 0, 0});
    EXPECT_EQ(path->GetDirection(0.5f), Vector3{});
}

TEST_F(BezierPathTest, ZeroLengthLineNeverHoldsThePoint) {
    Plain({0, 0, 0});
    Plain({0, 0, 0});
    Plain({4, 0, 0});
    ASSERT_EQ(path->MaxCount(), 2);
    EXPECT_EQ(path->PathItems()[0].lineDirection, Vector3{});
    // 0.5 of the total of 4 is 2. The first segment covers none of it, so the point is 2 / 4 into
    // the second: 1 + 0.5.
    EXPECT_NEAR(path->GetPathItemIndex(0.5f), 1.5f, 1e-6f);
    ExpectNear(path->GetPoint(0.5f), {2, 0, 0});
    // Before the start, the zero-length first segment gives no fraction rather than -inf.
    EXPECT_EQ(path->GetPathItemIndex(-0.25f), 0.0f);
    ExpectNear(path->GetPoint(-0.25f), {0, 0, 0});
}

TEST_F(BezierPathTest, PositionJustShortOfTheEndStaysOnTheTable) {
    // Search a fixed family of straight paths for one where t just below 1 rounds one past
    // the last segment; the point must then be the path's end, not a read past the table.
    std::mt19937 rng(5);
    // The standard fixes the numbers mt19937 yields but not how this distribution maps them, so
    // the path that is found may differ between libraries. The test therefore searches for one
    // instead of naming it.
    std::uniform_real_distribution<float> step(0.1f, 3.0f);
    const float t = std::nextafter(1.0f, 0.0f);
    bool seen = false;
    for (int attempt = 0; attempt < 2000 && !seen; ++attempt) {
        // DestroyImmediate removes the old nodes at once. Both root and path have to be set again,
        // because Plain adds its nodes to root.
        Node::DestroyImmediate(root);
        root = Node::Create("path");
        path = root->AddComponent<CBezierPathController>();
        float x = 0;
        Plain({x, 0, 0});
        for (int i = 0; i < 4; ++i) Plain({x += step(rng), 0, 0});
        // Four segments have whole parts 0 to 3, so an index of 4 is one past the table.
        if (path->GetPathItemIndex(t) == static_cast<float>(path->MaxCount())) {
            seen = true;
            ExpectNear(path->GetPoint(t), {x, 0, 0});
            ExpectNear(path->GetDirection(t), {1, 0, 0});
        }
    }
    // Without this the test would pass even if the rounding case never came up.
    EXPECT_TRUE(seen);
}

TEST_F(BezierPathTest, MovingPointsWithoutRefreshKeepsTheMeasurement) {
    Plain({0, 0, 0});
    Curve({2, 0, 0}, {3, 0, 0}, {4, 0, 0});
    Plain({6, 0, 0});
    EXPECT_FLOAT_EQ(path->GetPathAllLength(), 6);
    // The segments are 2 long each, so 3 of 6 units is the middle of the curve.
    const float mid = 3.0f / 6.0f;
    ExpectNear(path->GetPoint(mid), {3, 0, 0}, 1e-3f);

    path->SetPathPoint(1, 1, {3, 4, 0});
    EXPECT_EQ(path->GetPathPoint(1, 1), (Vector3{3, 4, 0}));
    EXPECT_FLOAT_EQ(path->GetPathAllLength(), 6);         // not re-measured
    // With the control point at y = 4 the middle of the curve rises to 4 / 2 = 2, even before a
    // refresh.
    EXPECT_GT(path->GetPoint(mid).y, 1.0f);              // but the curve bends at once
    path->SetPathPoint(2, -1, {6, 0, 8});
    // A line uses the start and direction kept in the table, so moving its end node shows only
    // after a refresh.
    ExpectNear(path->GetPoint(1), {6, 0, 0});             // line ends as measured
    path->RefreshPathAllLength();
    // The first line keeps its 2, the curve now passes through y = 2 and takes at least about
    // 4.47, and the last line is sqrt(4 + 64), about 8.25. Together that is about 14.7.
    EXPECT_GT(path->GetPathAllLength(), 6 + 8);
    ExpectNear(path->GetPoint(1), {6, 0, 8});

    // Out-of-range indices read zero and write nothing.
    for (auto [i, n] : {std::pair{-1, -1}, {3, -1}, {1, 3}, {0, 0}, {99, 0}}) {
        EXPECT_EQ(path->GetPathPoint(i, n), Vector3{}) << i << "," << n;
        path->SetPathPoint(i, n, {9, 9, 9});
    }
    EXPECT_EQ(path->GetPathPoint(0, -1), Vector3{});
    EXPECT_EQ(path->GetPathPoint(1, 2), (Vector3{4, 0, 0}));
}

TEST_F(BezierPathTest, EmptyPathHasNoSegments) {
    EXPECT_EQ(path->MaxCount(), 0);
    EXPECT_EQ(path->GetPathAllLength(), 0);
    EXPECT_EQ(path->GetPoint(0.5f), Vector3{});
    EXPECT_EQ(path->GetDirection(0.5f), Vector3{});
}

// Adds a runner and collects lines logged at Error level, which is also the level at which the
// follower reports its distance to the path. The listener holds `this` and is removed in the
// destructor body, before `errors` is destroyed.
class FollowerTest : public BezierPathTest {
protected:
    std::vector<std::string> errors;
    int listener = Log::AddListener([this](const std::string& text, const std::string&, LogLevel level) {
        if (level == LogLevel::Error) errors.push_back(text);
    });
    ~FollowerTest() override { Log::RemoveListener(listener); }

    CTestController* Follower(Vector3 at) {
        // The runner is not put under root, where it would count as one more point of the path.
        Node* n = Node::Create("runner");
        n->transform().SetPosition(at);
        auto* f = n->AddComponent<CTestController>();
        f->spline = path;
        return f;
    }
};

TEST_F(FollowerTest, StartsOnThePathWhenClose) {
    Plain({0, 0, 0});
    Plain({10, 0, 0});
    // A fixed step as long as a frame gives the first Tick its physics step, so the runner moves
    // at once. Starting 0.05 away is near enough to count as on the path.
    engine.SetFixedDeltaTime(0.01);
    CTestController* f = Follower({0, 0, 0.05f});
    engine.Tick();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], "runner距离：" + FloatText(0.05f));
    EXPECT_TRUE(f->isInPath);
    EXPECT_FLOAT_EQ(f->maxLength, 10);
    // 20 units a second over a 10-unit path: 0.02 of the path per 0.01 s frame.
    EXPECT_NEAR(f->progress, 0.02f, 1e-6f);
    ExpectNear(f->transform().position(), {0.2f, 0, 0});
    ExpectNear(f->transform().forward(), {1, 0, 0});
    // With the first Tick this makes 55 frames of 0.02, or 1.1. The tolerances are wider than
    // above because the rounding adds up.
    for (int i = 0; i < 54; ++i) engine.Tick();
    EXPECT_NEAR(f->progress, 0.1f, 1e-4f);  // 1.1 wrapped round
    ExpectNear(f->transform().position(), {1, 0, 0}, 1e-3f);
}

TEST_F(FollowerTest, WalksToTheStartFirstAndWaitsForAPhysicsStep) {
    Plain({0, 0, 0});
    Plain({10, 0, 0});
    engine.SetFixedDeltaTime(0.02);  // frames of 0.01 s: the first frame has no fixed step
    CTestController* f = Follower({0, 0, -4});
    engine.Tick();
    EXPECT_FALSE(f->isUpdate);
    EXPECT_FALSE(f->isInPath);
    // maxLength is the length of the stretch being covered: the 4 units to the start for now, then
    // the 10 of the path once isInPath is set.
    EXPECT_FLOAT_EQ(f->maxLength, 4);
    ExpectNear(f->transform().position(), {0, 0, -4});
    EXPECT_EQ(errors.at(0), "runner距离：4");

    // 0.2 units a frame towards the first node; 20 frames cover the 4 units.
    for (int i = 0; i < 19; ++i) engine.Tick();
    EXPECT_TRUE(f->isUpdate);
    EXPECT_FALSE(f->isInPath);
    // The first frame did not move the runner, so 19 steps of 0.2 have covered 3.8 of the 4 units.
    ExpectNear(f->transform().position(), {0, 0, -0.2f}, 1e-3f);
    engine.Tick();
    EXPECT_TRUE(f->isInPath);
    EXPECT_FLOAT_EQ(f->maxLength, 10);
    EXPECT_NEAR(f->progress, 0, 1e-4f);
    engine.Tick();
    EXPECT_NEAR(f->progress, 0.02f, 1e-4f);
    ExpectNear(f->transform().position(), {0.2f, 0, 0}, 1e-3f);
}

TEST_F(FollowerTest, WithoutAPathItLogsAndStays) {
    Plain({0, 0, 0});
    CTestController* f = Follower({1, 2, 3});
    // Takes back the spline that Follower has just set, before any Tick has used it.
    f->spline = nullptr;
    for (int i = 0; i < 5; ++i) engine.Tick();
    EXPECT_FALSE(errors.empty());
    ExpectNear(f->transform().position(), {1, 2, 3});
}

TEST_F(FollowerTest, ZeroLengthPathHoldsStill) {
    Plain({2, 0, 0});
    Plain({2, 0, 0});
    CTestController* f = Follower({2, 0, 0});
    for (int i = 0; i < 5; ++i) engine.Tick();
    EXPECT_TRUE(f->isInPath);
    // The step per frame is a distance divided by the path length, and with a length of 0 that
    // would make progress infinite or NaN.
    EXPECT_TRUE(std::isfinite(f->progress));
    ExpectNear(f->transform().position(), {2, 0, 0});
}

}  // namespace
}  // namespace tb
