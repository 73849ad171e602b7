// Draw groups: agent ids and defaults, the transform forms, packing into the buffer
// layout on real worker threads, and the culling answer.

#include "src/instancing/BRGContainer.h"
#include "src/instancing/BRGSystem.h"
#include "src/instancing/PackBatchBufferJob.h"

#include "tests/src/pools/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tb {
namespace {

using test::LogCapture;

// Copying the bytes avoids reading a float type through a byte pointer that may be misaligned.
// Nothing checks the range, so the caller must keep the offset plus the matrix size within the
// span.
PackedMatrix ReadMatrix(std::span<const std::uint8_t> bytes, std::size_t at) {
    PackedMatrix m;
    std::memcpy(&m, bytes.data() + at, sizeof m);
    return m;
}
Vector4 ReadFloat4(std::span<const std::uint8_t> bytes, std::size_t at) {
    Vector4 v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}
// Walks both matrices as twelve consecutive floats starting at c0x, so it depends on PackedMatrix
// having exactly that layout. The tolerance is absolute, not relative.
void ExpectNear(const PackedMatrix& a, const PackedMatrix& b, float eps = 1e-4f) {
    const float* x = &a.c0x;
    const float* y = &b.c0x;
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(x[i], y[i], eps) << "element " << i;
}

TEST(BRGContainer, IdsStartAtOneAndAreNeverReused) {
    BRGContainer g;
    EXPECT_EQ(g.AddAgent({}, {}, {}), -1) << "not initialised";
    g.Init(nullptr, nullptr, 10, false);
    EXPECT_EQ(g.AddAgent({}, {}, {}), 1);
    g.RemoveAgent(1);
    EXPECT_EQ(g.AddAgent({}, {}, {}), 2);
    EXPECT_EQ(g.AddAgent({}, {}, {}), 3);
    EXPECT_EQ(g.CurInstanceCount(), 2);
    // ItemIndex is the last id handed out, not the number of agents: three were added and one
    // removed, so it is 3 while the count is 2.
    EXPECT_EQ(g.ItemIndex(), 3);
}

TEST(BRGContainer, NewAgentsStandAtTheirNumbersPlace) {
    BRGContainer g;
    g.Init(nullptr, nullptr, 30, false);
    // The position, forward and scale passed here differ from what is expected below, which shows
    // that AddAgent ignores them. Agent 23 stands at (23 / 10, 0, 23 % 10) = (2, 0, 3).
    for (int i = 0; i < 23; ++i) g.AddAgent({100, 100, 100}, {0, 0, 1}, {7, 7, 7});
    for (int n : {1, 9, 10, 23}) {
        const ItemData* item = g.FindAgent(n);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->position, Vector3(static_cast<float>(n / 10), 0, static_cast<float>(n % 10))) << n;
        EXPECT_EQ(item->scale, Vector3(1, 1, 1));
        EXPECT_EQ(item->up, Vector3(0, 1, 0));
        EXPECT_EQ(item->animaInfo, Vector4(255, 255, 255, 255));
        EXPECT_EQ(item->forward, Vector3(0, 0, 1));
        EXPECT_EQ(item->isAvailable, 1);
    }
    // the place follows the count at the time of adding: after a removal it repeats
    g.RemoveAgent(5);
    // The removal leaves 22 agents, so this one is the 23rd and shares the place of agent 23,
    // although its id is 24.
    const int id = g.AddAgent({}, {}, {});
    EXPECT_EQ(g.FindAgent(id)->position, Vector3(2, 0, 3));
}

TEST(BRGContainer, TransformFormsAndWhatTheyKeep) {
    BRGContainer g;
    g.Init(nullptr, nullptr, 4, false);
    const int a = g.AddAgent({}, {}, {});
    g.SetAgentTransformUp(a, {1, 2, 3}, {0, 0, 1}, {2, 2, 2}, {1, 0, 0});
    EXPECT_EQ(g.FindAgent(a)->up, Vector3(1, 0, 0));
    g.SetAgentTransformAnim(a, {4, 5, 6}, {1, 0, 0}, {3, 3, 3}, {0.5f, 0.25f, 1, 0});
    // The pointer is read again after the later setter calls, so those must update the record in
    // place.
    const ItemData* item = g.FindAgent(a);
    EXPECT_EQ(item->position, Vector3(4, 5, 6));
    EXPECT_EQ(item->forward, Vector3(1, 0, 0));
    EXPECT_EQ(item->scale, Vector3(3, 3, 3));
    EXPECT_EQ(item->up, Vector3(0, 1, 0)) << "the float4 form resets up";
    EXPECT_EQ(item->animaInfo, Vector4(0.5f, 0.25f, 1, 0));
    // Moves up away from its default first; otherwise the reset by the next call would not be
    // visible.
    g.SetAgentTransformUp(a, {}, {}, {1, 1, 1}, {0, 0, 1});
    g.SetAgentTransform(a, {7, 8, 9}, {}, {1, 1, 1});
    EXPECT_EQ(item->up, Vector3(0, 1, 0)) << "the plain form resets up";
    EXPECT_EQ(item->animaInfo, Vector4(0.5f, 0.25f, 1, 0)) << "and keeps the float4";
    EXPECT_EQ(item->id, a);
    EXPECT_EQ(item->isAvailable, 1);
}

TEST(BRGContainer, UnknownIdsAndAFullGroupAreLoggedAndChangeNothing) {
    LogCapture log;
    BRGContainer g;
    g.Init(nullptr, nullptr, 2, false);
    const int a = g.AddAgent({}, {}, {});
    g.RemoveAgent(42);
    EXPECT_EQ(log.Count("try to remove by non-existent key", LogLevel::Error), 1);
    g.SetAgentTransform(42, {1, 1, 1}, {}, {1, 1, 1});
    g.SetAgentTransformUp(42, {1, 1, 1}, {}, {1, 1, 1}, {});
    g.SetAgentTransformAnim(42, {1, 1, 1}, {}, {1, 1, 1}, {});
    // The three setter forms log the same text, so one count covers them all.
    EXPECT_EQ(log.Count("try to set transform by non-existent key 42", LogLevel::Error), 3);
    EXPECT_EQ(g.CurInstanceCount(), 1);
    // The first agent stands at (0, 0, 1). A failed call that wrote to it would have left (1, 1,
    // 1) here.
    EXPECT_EQ(g.FindAgent(a)->position, Vector3(0, 0, 1));

    EXPECT_EQ(g.AddAgent({}, {}, {}), 2);
    EXPECT_EQ(g.AddAgent({}, {}, {}), -1);
    EXPECT_EQ(log.Count("BRGContainer is full, agent not added: capacity 2", LogLevel::Warning), 1);
    EXPECT_EQ(g.CurInstanceCount(), 2);
    EXPECT_EQ(g.ItemIndex(), 2) << "no id is spent on a refused agent";
    g.Update();
}

TEST(BRGContainer, PacksTheLookRotationMatricesAndFloat4) {
    // Compare the packing against the plain matrix maths, including an up parallel to
    // the fixed forward and a zero scale (singular: no inverse).
    struct Case {
        Vector3 position, scale, up;
    } cases[] = {
        {{1, 2, 3}, {1, 1, 1}, {0, 1, 0}},
        {{-5, 0, 8}, {2, 3, 4}, {1, 0, 0}},
        {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}},
        {{3, 3, 3}, {0.5f, 1, 2}, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        ItemData item;
        item.position = c.position;
        item.scale = c.scale;
        item.up = c.up;
        PackedMatrix o2w, w2o;
        PackBatchBufferJob::Compose(item, o2w, w2o);
        // The rotation looks along (1, 1, 1) in each case and does not use the item's forward. The
        // third case has its up on that same line, so LookRotation has to pick a fallback there
        // and Compose must pick the same one.
        const Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::LookRotation({1, 1, 1}, c.up), c.scale);
        ExpectNear(o2w, PackedMatrix(m));
        ExpectNear(w2o, PackedMatrix(m.inverse()));
    }
    ItemData flat;
    // A zero y scale makes the determinant zero, and Compose then answers with an all-zero inverse
    // instead of dividing by it.
    flat.scale = {1, 0, 1};
    PackedMatrix o2w, w2o;
    PackBatchBufferJob::Compose(flat, o2w, w2o);
    EXPECT_EQ(w2o, PackedMatrix{});
}

TEST(BRGContainer, UpdateWritesEveryAgentIntoItsWindowSlot) {
    // 300 agents in windows of 146 on several workers: every slot matches the agent there.
    JobSystem jobs(3);
    for (auto kind : {InstanceBufferKind::Storage, InstanceBufferKind::Constant}) {
        BRGContainer g(jobs);
        g.Init(nullptr, nullptr, 300, false, kind);
        for (int i = 0; i < 300; ++i) {
            const int id = g.AddAgent({}, {}, {});
            // The values vary with i so that a matrix written to the wrong slot is noticed. The y
            // scale cycles through 1, 2 and 3 and is never zero, so the inverses exist.
            g.SetAgentTransformAnim(id, {float(i), float(i % 7), -float(i)}, {}, {1, 1 + float(i % 3), 1},
                                    {float(i), 1, 2, 3});
        }
        // Id 17 sits at index 16. Filling the gap with id 300 keeps the agents contiguous, so
        // indices 0 to 298 are in use and index order no longer follows id order.
        g.RemoveAgent(17);   // the last agent moves into its slot
        g.Update();
        const auto bytes = g.PackedBytes();
        const auto& l = g.Layout();
        ASSERT_EQ(bytes.size(), l.totalSize);
        const auto agents = g.Agents();
        ASSERT_EQ(agents.size(), 299u);
        EXPECT_EQ(agents[16].id, 300);
        for (std::size_t k = 0; k < agents.size(); ++k) {
            PackedMatrix o2w, w2o;
            PackBatchBufferJob::Compose(agents[k], o2w, w2o);
            // Exact equality is right here, unlike in the test above, because the expected value
            // comes from the same Compose function that the job uses.
            ASSERT_EQ(ReadMatrix(bytes, l.ObjectToWorldAt(k)), o2w) << k;
            ASSERT_EQ(ReadMatrix(bytes, l.WorldToObjectAt(k)), w2o) << k;
            ASSERT_EQ(ReadFloat4(bytes, l.BaseColorAt(k)), agents[k].animaInfo) << k;
        }
    }
}

TEST(BRGContainer, CullingAnswer) {
    struct Case {
        InstanceBufferKind kind;
        int capacity, agents;
        // A constant buffer holds 146 instances per window here, so 300 agents split into 146 +
        // 146 + 8 and need three commands. A storage buffer takes all 1000 in one.
        std::vector<std::uint32_t> counts;   // visible count per command
        // The length of the index list that the commands share, which is the size of the fullest
        // window and not the agent count: 147 agents still need only 146 entries.
        std::size_t visible;
    } cases[] = {
        {InstanceBufferKind::Storage, 1000, 0, {}, 0},
        {InstanceBufferKind::Storage, 1000, 1000, {1000}, 1000},
        {InstanceBufferKind::Constant, 300, 0, {}, 0},
        {InstanceBufferKind::Constant, 300, 146, {146}, 146},
        {InstanceBufferKind::Constant, 300, 147, {146, 1}, 146},
        {InstanceBufferKind::Constant, 300, 300, {146, 146, 8}, 146},
        {InstanceBufferKind::Constant, 300, 5, {5}, 5},
    };
    for (const auto& c : cases) {
        BRGContainer g;
        g.Init(nullptr, nullptr, c.capacity, true, c.kind);
        for (int i = 0; i < c.agents; ++i) g.AddAgent({}, {}, {});
        DrawCommandOutput out;
        g.OnPerformCulling(out);
        // An initialised group answers with one range even when it has no agents; that range then
        // holds zero commands.
        ASSERT_EQ(out.ranges.size(), 1u);
        const auto& range = out.ranges[0];
        EXPECT_EQ(range.drawCommandsBegin, 0);
        EXPECT_EQ(range.drawCommandsCount, static_cast<int>(c.counts.size()));
        EXPECT_TRUE(range.filter.castShadows);
        EXPECT_EQ(range.filter.renderingLayerMask, 1u);
        ASSERT_EQ(out.commands.size(), c.counts.size()) << c.agents;
        ASSERT_EQ(out.visibleInstances.size(), c.visible);
        // Indices count from the start of a window, so the same 0, 1, 2... list serves every
        // command.
        for (std::size_t i = 0; i < c.visible; ++i) EXPECT_EQ(out.visibleInstances[i], static_cast<int>(i));
        for (std::size_t w = 0; w < c.counts.size(); ++w) {
            EXPECT_EQ(out.commands[w].visibleCount, static_cast<int>(c.counts[w]));
            // Every command reads the shared list from its beginning; the batch, not the offset,
            // selects the window.
            EXPECT_EQ(out.commands[w].visibleOffset, 0);
            EXPECT_EQ(out.commands[w].splitVisibilityMask, 0xffu);
            EXPECT_EQ(out.commands[w].batch, g.BatchIDs()[w]);
        }
        // Batches follow the capacity, not the current agents: a constant group for 300 has three
        // of them even when 5 agents need one command.
        EXPECT_EQ(g.BatchIDs().size(), g.Layout().windowCount);
    }
    BRGContainer idle;
    DrawCommandOutput none;
    idle.OnPerformCulling(none);
    EXPECT_TRUE(none.ranges.empty()) << "not initialised: no answer";
}

TEST(BRGSystem, GroupsByNameAndUnknownNames) {
    BRGSystem sys;
    sys.Init();
    sys.CreateBatchRendererGroup("a", nullptr, nullptr, 4, false);
    // The capacity of 4 checked below shows that the first group is kept and not rebuilt with 99.
    sys.CreateBatchRendererGroup("a", nullptr, nullptr, 99, true);   // the name is taken: nothing happens
    EXPECT_EQ(sys.GroupCount(), 1u);
    EXPECT_EQ(sys.Find("a")->MaxInstanceCount(), 4);
    EXPECT_EQ(sys.AddAgent("missing", {}, {}, {}), -1);
    LogCapture log;
    sys.RemoveAgent("missing", 1);
    sys.SetAgentTransform("missing", 1, {}, {}, {});
    // Unknown group names are ignored silently, whereas an unknown agent id inside an existing
    // group is logged as an error.
    EXPECT_TRUE(log.lines.empty());
    const int id = sys.AddAgent("a", {}, {}, {});
    sys.SetAgentTransformUp("a", id, {1, 2, 3}, {}, {1, 1, 1}, {1, 0, 0});
    sys.Update();
    EXPECT_EQ(sys.Find("a")->FindAgent(id)->position, Vector3(1, 2, 3));
    sys.OnDestroy();
    EXPECT_EQ(sys.GroupCount(), 0u);
    // Destroying the system drops its groups, so "a" is now treated like any unknown name and
    // yields -1.
    EXPECT_EQ(sys.AddAgent("a", {}, {}, {}), -1);
}

}  // namespace
}  // namespace tb
