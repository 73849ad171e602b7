// The particle effect stepped on a real engine at 0.1 s per frame.

#include "engine/particles/ParticleSystem.h"

#include "engine/core/Node.h"
#include "engine/loop/Engine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tb {
namespace {

// Builds effects on inactive nodes, lets a test change their settings, then activates and steps
// them. Each effect shares the fixture's engine, so one Step advances all that are playing.
class Particles : public ::testing::Test {
protected:
    // An effect that emits straight along +z at speed 0 unless a test says otherwise.
    ParticleSystem* Make(const char* name = "fx") {
        Node* n = Node::Create(name);
        // Stays inactive while the settings are filled in; Start switches it on once the test has
        // made its own changes.
        n->SetActive(false);
        auto* ps = n->AddComponent<ParticleSystem>();
        ps->shape.enabled = false;
        ps->main.startSpeed = {0, 0};
        ps->main.startLifetime = {1, 1};
        // Nothing is emitted by default, so particles come from a rate, a burst or an Emit call
        // that the test chooses.
        ps->emission.rateOverTime = 0;
        return ps;
    }
    void Start(ParticleSystem* ps) { ps->node()->SetActive(true); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick();
    }
    Engine engine{EngineOptions{.fixedFrameTime = 0.1}};
};

TEST_F(Particles, RateBurstsDelayLoopingAndTheCap) {
    auto* rate = Make("rate");
    rate->emission.rateOverTime = 10;
    auto* burst = Make("burst");
    burst->main.duration = 1;
    burst->main.startLifetime = {10, 10};
    // The burst falls at 0.5 s of each 1 s cycle, and the 10 s lifetime keeps earlier bursts
    // countable.
    burst->emission.bursts = {{.time = 0.5f, .count = 5}};
    auto* once = Make("once");
    once->main.loop = false;
    once->main.duration = 0.5f;
    // After the delay it emits for 0.5 s, so its particles are born between 0.25 and 0.75 s give
    // or take a frame.
    once->main.startDelay = 0.25f;
    once->emission.rateOverTime = 10;
    auto* capped = Make("capped");
    capped->main.maxParticles = 3;
    capped->emission.rateOverTime = 100;
    for (auto* ps : {rate, burst, once, capped}) Start(ps);

    Step(3);  // 0.3 s
    EXPECT_EQ(rate->particleCount(), 3);
    EXPECT_EQ(burst->particleCount(), 0);
    EXPECT_EQ(once->particleCount(), 0) << "still in its start delay";
    // At 100 a second 0.3 s would give 30 particles; the cap holds it at 3.
    EXPECT_EQ(capped->particleCount(), 3);
    Step(3);  // 0.6 s
    EXPECT_EQ(burst->particleCount(), 5);
    EXPECT_EQ(once->particleCount(), 3);
    Step(10);  // 1.6 s
    EXPECT_EQ(rate->particleCount(), 10) << "a second's lifetime at 10 a second";
    // Bursts at 0.5 and 1.5 s, five each, with none expired yet.
    EXPECT_EQ(burst->particleCount(), 10) << "the burst again in the second cycle";
    EXPECT_FALSE(once->isPlaying()) << "ended after its duration";
    EXPECT_EQ(once->particleCount(), 2) << "born at 0.7 and 0.8 s";
    EXPECT_TRUE(once->IsAlive()) << "while its particles live";
    Step(10);
    // The last particle was born at 0.8 s and lived 1 s, so by 2.6 s the effect is empty and no
    // longer alive.
    EXPECT_EQ(once->particleCount(), 0);
    EXPECT_FALSE(once->IsAlive());
}

TEST_F(Particles, MotionModulesAndSpaces) {
    auto* ps = Make();
    ps->main.startSpeed = {2, 2};
    ps->main.gravityModifier = 1;
    ps->main.startSize = {4, 4};
    ps->main.startColorMin = ps->main.startColorMax = Color{1, 1, 1, 1};
    ps->main.startLifetime = {2, 2};
    ps->colorOverLifetime.enabled = true;
    // Keys at 0 and 1 fade from opaque white to clear black, so half way every channel is 0.5.
    ps->colorOverLifetime.color = {{0, 1}, {Color{1, 1, 1, 1}, Color{0, 0, 0, 0}}};
    ps->sizeOverLifetime.enabled = true;
    // The curve multiplies the start size: at half life 4 * 0.5 = 2.
    ps->sizeOverLifetime.size = {{0, 1}, {1, 0}};
    auto* world = Make("world");
    world->main.simulationSpace = ParticleSimulationSpace::World;
    world->main.startLifetime = {10, 10};
    world->transform().SetPosition({5, 0, 0});
    Start(ps);
    Start(world);
    // The rate is 0, so this is the one particle in each system and index 0 refers to it
    // throughout.
    ps->Emit(1);
    world->Emit(1);
    Step(10);  // 1 s: half its life
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3);
    // A speed of 2 along +z for 1 s; gravity acts on y and leaves this axis alone.
    EXPECT_NEAR(p.position.z, 2, 1e-4);
    EXPECT_NEAR(p.Progress(), 0.5f, 1e-4);
    EXPECT_NEAR(p.GetCurrentColor().r, 0.5f, 1e-4);
    EXPECT_NEAR(p.GetCurrentColor().a, 0.5f, 1e-4);
    EXPECT_NEAR(p.GetCurrentSize(), 2, 1e-4);
    // Moving the node leaves world particles where they are and carries local ones.
    world->transform().SetPosition({50, 0, 0});
    ps->transform().SetPosition({50, 0, 0});
    Step();
    EXPECT_NEAR(world->particles()[0].position.x, 5, 1e-4);
    // Local positions are relative to the node, so the stored x stays 0 although the particle
    // moved with it.
    EXPECT_NEAR(ps->particles()[0].position.x, 0, 1e-4);
}

TEST_F(Particles, ShapesKeepTheirBounds) {
    struct Case {
        ParticleShapeType type;
        bool (*inside)(const Particle&);
    };
    const Case cases[] = {
        {ParticleShapeType::Circle,
         [](const Particle& p) { return p.position.z == 0 && std::hypot(p.position.x, p.position.y) <= 2.0001f; }},
        {ParticleShapeType::Sphere,
         [](const Particle& p) {
             // The small excess over the radius of 2 allows for float rounding.
             return std::sqrt(p.position.x * p.position.x + p.position.y * p.position.y + p.position.z * p.position.z) <=
                    2.0001f;
         }},
        {ParticleShapeType::Box,
         [](const Particle& p) {
             // Half of the box size {3, 1, 1} on each axis.
             return std::fabs(p.position.x) <= 1.5f && std::fabs(p.position.y) <= 0.5f && std::fabs(p.position.z) <= 0.5f;
         }},
        {ParticleShapeType::Cone,
         [](const Particle& p) {
             // With a start speed of 1, velocity.z is the cosine of the angle to +z. The clamp
             // matters because rounding could push it just past 1, where acos gives NaN.
             const float lean = std::acos(std::clamp(p.velocity.z, -1.0f, 1.0f)) * 57.29578f;
             return p.position.z == 0 && lean <= 30.001f && std::hypot(p.position.x, p.position.y) <= 2.0001f;
         }},
    };
    for (const Case& c : cases) {
        auto* ps = Make();
        // One set of values serves every shape; each check uses the ones that matter to it.
        ps->shape = {.enabled = true, .shapeType = c.type, .angle = 30, .radius = 2, .boxSize = {3, 1, 1}};
        ps->main.startSpeed = {1, 1};
        ps->main.maxParticles = 200;
        Start(ps);
        // Emits exactly up to maxParticles and checks without a step, so positions are still those
        // at birth.
        ps->Emit(200);
        ASSERT_EQ(ps->particleCount(), 200);
        for (const Particle& p : ps->particles()) ASSERT_TRUE(c.inside(p)) << static_cast<int>(c.type);
        Node::DestroyImmediate(ps->node());
    }
}

TEST_F(Particles, ASeedRepeatsARunAndSimulateOwnsTheClock) {
    // Each run builds a fresh system, steps it 0.5 s and flattens x, size and rotation into a
    // list. The ranges below are wide so that the seed shows in the result, and the floats are
    // compared exactly.
    const auto run = [&](std::uint32_t seed) {
        auto* ps = Make();
        ps->randomSeed = seed;
        ps->shape.enabled = true;
        ps->main.startSpeed = {1, 3};
        ps->main.startSize = {1, 2};
        ps->main.startRotation = {0, 360};
        ps->emission.rateOverTime = 20;
        Start(ps);
        Step(5);
        std::vector<float> out;
        for (const Particle& p : ps->particles()) out.insert(out.end(), {p.position.x, p.size, p.rotation});
        Node::DestroyImmediate(ps->node());
        return out;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));

    auto* ps = Make();
    ps->emission.rateOverTime = 10;
    Start(ps);
    // Half a second at 10 a second gives 5 particles, and the call leaves the system paused.
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_TRUE(ps->isPaused());
    Step(5);
    EXPECT_EQ(ps->particleCount(), 5) << "the frame no longer advances it";
    // No time passes, so nothing new is emitted and the count drops to 0.
    ps->Simulate(0, false, true);
    EXPECT_EQ(ps->particleCount(), 0) << "a restart clears";
}

TEST_F(Particles, SheetFramesFollowLifeCyclesAndStartFrame) {
    auto* ps = Make();
    auto& sheet = ps->textureSheetAnimation;
    // 4 by 2 tiles make 8 frames, numbered row by row from 0.
    sheet = {.enabled = true, .numTilesX = 4, .numTilesY = 2};
    Particle p;
    p.startLifetime = 1;
    p.remainingLifetime = 0.4f;  // 60 % of its life
    // 0.6 * 8 = 4.8, rounded down to 4.
    EXPECT_EQ(ps->SheetFrame(p), 4);
    sheet.cycleCount = 2;  // 1.2 cycles: 20 % into the second
    // 0.6 * 2 = 1.2 cycles; the 0.2 left over times 8 is 1.6, so frame 1.
    EXPECT_EQ(ps->SheetFrame(p), 1);
    sheet.cycleCount = 1;
    sheet.animation = ParticleSheetAnimation::SingleRow;
    sheet.rowIndex = 1;
    // Row 1 starts at frame 4, and 0.6 * 4 = 2.4 adds 2.
    EXPECT_EQ(ps->SheetFrame(p), 6);
    sheet.startFrame = {3, 3};
    // 6 + 3 = 9, and 9 modulo 8 is 1, so the wrap uses the whole sheet and not the row of 4. Equal
    // range ends keep the start frame fixed.
    EXPECT_EQ(ps->SheetFrame(p), 1) << "wraps round the sheet";
}

} // namespace
} // namespace tb
