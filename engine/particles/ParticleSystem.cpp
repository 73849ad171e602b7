/*
 * Simulates particles on the CPU and turns the live ones into a mesh of quads. Update passes the
 * frame time to Step, which first ages and moves the existing particles, then spawns new ones
 * through SpawnOne from the rate and the bursts. Playing and particle life are separate: after
 * Stop or the end of a single cycle, an unpaused system keeps stepping until its last particle
 * dies. Spawning draws from one generator, so the order of the draws is part of what a seed
 * reproduces. The renderer reads the particles and rebuilds its mesh at most once per frame.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/bundle/Asset.h"
#include "engine/bundle/Mesh.h"
#include "engine/core/Node.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tb {
namespace {

constexpr float kGravity = 9.81f;

// Both lists need at least one entry, and times must be in rising order. Surplus entries in the
// longer list are ignored, and beyond the keys the end values hold. With times {0, 1}, values {2,
// 4} and t = 0.25, the result is 2.5.
template <class T, class Lerp>
T EvaluateKeys(const std::vector<float>& times, const std::vector<T>& values, float t, Lerp lerp) {
    const std::size_t n = std::min(times.size(), values.size());
    if (t <= times[0]) return values[0];
    for (std::size_t i = 1; i < n; ++i) {
        // The first key at or after t closes the segment. If two inner keys share a time, t equal
        // to it gives the earlier key's value and a larger t starts from the later one, which
        // makes a hard step.
        if (t > times[i]) continue;
        const float span = times[i] - times[i - 1];
        return lerp(values[i - 1], values[i], span > 0 ? (t - times[i - 1]) / span : 1.0f);
    }
    return values[n - 1];
}

} // namespace

float FloatCurve::Evaluate(float t, float empty) const noexcept {
    // EvaluateKeys reads the first entries unchecked, so the empty case has to end here, with a
    // result the caller picks.
    if (times.empty() || values.empty()) return empty;
    return EvaluateKeys(times, values, t, [](float a, float b, float k) { return a + (b - a) * k; });
}

Color ColorGradient::Evaluate(float t) const noexcept {
    // White is neutral when ApplyModules multiplies the gradient into the start colour.
    if (times.empty() || colors.empty()) return Color::white();
    return EvaluateKeys(times, colors, t, [](Color a, Color b, float k) { return Color::Lerp(a, b, k); });
}

// ---- declaration: the modules' settings as flat fields for templates

void ParticleSystem::Declare(TypeBuilder<ParticleSystem>& t) {
    using P = ParticleSystem;
    // A range reads as its minimum; writing the plain name sets a constant.
#define TB_RANGE(name, member, what)                                                                        \
    t.Property(name, [](const P& p) { return p.member.min; },                                               \
               [](P& p, float v) { p.member = {v, v}; })                                                     \
        .Doc("The " what "; a write makes it constant, a read gives the minimum")                           \
        .Property(name "Min", [](const P& p) { return p.member.min; }, [](P& p, float v) { p.member.min = v; }) \
        .Doc("Low end of the " what ", picked at random per particle")                                      \
        .Property(name "Max", [](const P& p) { return p.member.max; }, [](P& p, float v) { p.member.max = v; }) \
        .Doc("High end of the " what ", picked at random per particle")
    t.Property("duration", [](const P& p) { return p.main.duration; }, [](P& p, float v) { p.main.duration = v; })
        .Doc("Seconds in one cycle of emission")
        .Property("loop", [](const P& p) { return p.main.loop; }, [](P& p, bool v) { p.main.loop = v; })
        .Doc("Starts a new cycle at the end; false stops emitting after one")
        .Property("startDelay", [](const P& p) { return p.main.startDelay; },
                  [](P& p, float v) { p.main.startDelay = v; })
        .Doc("Seconds after Play before emission starts");
    // Each of these lines registers three properties, such as startLifetime, startLifetimeMin and
    // startLifetimeMax. Writing startLifetime = 2 sets both ends to 2, while the Min and Max names
    // move one end and leave the other alone. The names must be string literals, because the macro
    // joins them with its suffixes at compile time.
    TB_RANGE("startLifetime", main.startLifetime, "lifetime of a particle in seconds");
    TB_RANGE("startSpeed", main.startSpeed, "start speed in units per second");
    TB_RANGE("startSize", main.startSize, "start size in units");
    TB_RANGE("startRotation", main.startRotation, "start rotation in degrees");
    // Unlike the ranges above, this one is not resolved at spawn. SheetFrame evaluates it on each
    // call, so a change also shows on particles already alive.
    TB_RANGE("startFrame", textureSheetAnimation.startFrame, "frames added to a particle's sheet frame");
#undef TB_RANGE
    // Enum settings travel as ints, and writes are brought into range: scalingMode 7 becomes 2,
    // while a simulationSpace other than 1 becomes 0. Counts and the emission rate are raised to
    // their lowest allowed value in the same way.
    t.Property("startColor", [](const P& p) { return p.main.startColorMin; },
               [](P& p, Color c) { p.main.startColorMin = p.main.startColorMax = c; })
        .Doc("Start colour of each particle; a write makes it constant, a read gives the minimum")
        .Property("startColorMin", [](const P& p) { return p.main.startColorMin; },
                  [](P& p, Color c) { p.main.startColorMin = c; })
        .Doc("One end of the start colours, each particle blending at random to the other")
        .Property("startColorMax", [](const P& p) { return p.main.startColorMax; },
                  [](P& p, Color c) { p.main.startColorMax = c; })
        .Doc("Other end of the start colours")
        .Property("gravityModifier", [](const P& p) { return p.main.gravityModifier; },
                  [](P& p, float v) { p.main.gravityModifier = v; })
        .Doc("Multiple of gravity (9.81 units per second squared, down y) on particles; 0 none")
        .Property("simulationSpace", [](const P& p) { return static_cast<int>(p.main.simulationSpace); },
                  [](P& p, int v) { p.main.simulationSpace = static_cast<ParticleSimulationSpace>(v == 1); })
        .Doc("0 particles move with the node (local), 1 they stay where emitted in the world")
        .Property("scalingMode", [](const P& p) { return static_cast<int>(p.main.scalingMode); },
                  [](P& p, int v) { p.main.scalingMode = static_cast<ParticleScalingMode>(std::clamp(v, 0, 2)); })
        .Doc("Scale world-space particles take: 0 the hierarchy's, 1 the node's own, 2 only the shape's positions")
        .Property("maxParticles", [](const P& p) { return p.main.maxParticles; },
                  [](P& p, int v) { p.main.maxParticles = std::max(v, 0); })
        .Doc("Most live particles at once; emission beyond it adds none")
        .Property("playOnAwake", [](const P& p) { return p.main.playOnAwake; },
                  [](P& p, bool v) { p.main.playOnAwake = v; })
        .Doc("Starts playing when the node wakes")
        .Property("emissionEnabled", [](const P& p) { return p.emission.enabled; },
                  [](P& p, bool v) { p.emission.enabled = v; })
        .Doc("Emits by rate and bursts while playing")
        .Property("rateOverTime", [](const P& p) { return p.emission.rateOverTime; },
                  [](P& p, float v) { p.emission.rateOverTime = std::max(v, 0.0f); })
        .Doc("Particles emitted per second (0 or more)")
        .Property("burstTimes",
                  [](const P& p) {
                      std::vector<float> v;
                      for (const auto& b : p.emission.bursts) v.push_back(b.time);
                      return v;
                  },
                  [](P& p, std::vector<float> v) {
                      // The list written last decides the number of bursts. Growing it adds bursts
                      // with default values in their other fields, and shrinking it drops the
                      // counts of the removed ones too.
                      p.emission.bursts.resize(v.size());
                      for (std::size_t i = 0; i < v.size(); ++i) p.emission.bursts[i].time = v[i];
                  })
        .Doc("Seconds into each cycle at which each burst fires, one per burst (with burstCounts)")
        .Property("burstCounts",
                  [](const P& p) {
                      std::vector<int> v;
                      for (const auto& b : p.emission.bursts) v.push_back(b.count);
                      return v;
                  },
                  [](P& p, std::vector<int> v) {
                      // Resizes the same burst list as burstTimes: after two times, writing the
                      // single count {5} leaves one burst, at the first time.
                      p.emission.bursts.resize(v.size());
                      for (std::size_t i = 0; i < v.size(); ++i) p.emission.bursts[i].count = std::max(v[i], 0);
                  })
        .Doc("Particles each burst adds, one per burst (with burstTimes)")
        .Property("shapeEnabled", [](const P& p) { return p.shape.enabled; }, [](P& p, bool v) { p.shape.enabled = v; })
        .Doc("Emits from the shape; off, all start at the centre heading along z")
        .Property("shapeType", [](const P& p) { return static_cast<int>(p.shape.shapeType); },
                  [](P& p, int v) { p.shape.shapeType = static_cast<ParticleShapeType>(std::clamp(v, 0, 3)); })
        .Doc("Emitter shape: 0 cone, 1 sphere, 2 box, 3 circle")
        .Property("shapeAngle", [](const P& p) { return p.shape.angle; }, [](P& p, float v) { p.shape.angle = v; })
        .Doc("Cone half-angle in degrees; particles lean out more away from the axis")
        .Property("shapeRadius", [](const P& p) { return p.shape.radius; }, [](P& p, float v) { p.shape.radius = v; })
        .Doc("Radius of the cone's base, the sphere or the circle")
        .Property("shapeBoxSize", [](const P& p) { return p.shape.boxSize; },
                  [](P& p, Vector3 v) { p.shape.boxSize = v; })
        .Doc("Size of the box particles start in (they head along z)")
        .Property("colorOverLifetimeEnabled", [](const P& p) { return p.colorOverLifetime.enabled; },
                  [](P& p, bool v) { p.colorOverLifetime.enabled = v; })
        .Doc("Tints each particle by the gradient over its life")
        .Property("colorOverLifetimeTimes", [](const P& p) { return p.colorOverLifetime.color.times; },
                  [](P& p, std::vector<float> v) { p.colorOverLifetime.color.times = std::move(v); })
        .Doc("Gradient key times, 0 at birth to 1 at death")
        .Property("colorOverLifetimeColors", [](const P& p) { return p.colorOverLifetime.color.colors; },
                  [](P& p, std::vector<Color> v) { p.colorOverLifetime.color.colors = std::move(v); })
        .Doc("Gradient key colours, multiplied into the start colour")
        .Property("sizeOverLifetimeEnabled", [](const P& p) { return p.sizeOverLifetime.enabled; },
                  [](P& p, bool v) { p.sizeOverLifetime.enabled = v; })
        .Doc("Scales each particle by the curve over its life")
        .Property("sizeOverLifetimeTimes", [](const P& p) { return p.sizeOverLifetime.size.times; },
                  [](P& p, std::vector<float> v) { p.sizeOverLifetime.size.times = std::move(v); })
        .Doc("Curve key times, 0 at birth to 1 at death")
        .Property("sizeOverLifetimeValues", [](const P& p) { return p.sizeOverLifetime.size.values; },
                  [](P& p, std::vector<float> v) { p.sizeOverLifetime.size.values = std::move(v); })
        .Doc("Curve key values, multiplying the start size")
        .Property("textureSheetEnabled", [](const P& p) { return p.textureSheetAnimation.enabled; },
                  [](P& p, bool v) { p.textureSheetAnimation.enabled = v; })
        .Doc("Shows frames of a texture sheet over each particle's life")
        .Property("numTilesX", [](const P& p) { return p.textureSheetAnimation.numTilesX; },
                  [](P& p, int v) { p.textureSheetAnimation.numTilesX = std::max(v, 1); })
        .Doc("Columns of the sheet (at least 1)")
        .Property("numTilesY", [](const P& p) { return p.textureSheetAnimation.numTilesY; },
                  [](P& p, int v) { p.textureSheetAnimation.numTilesY = std::max(v, 1); })
        .Doc("Rows of the sheet (at least 1)")
        .Property("sheetAnimation", [](const P& p) { return static_cast<int>(p.textureSheetAnimation.animation); },
                  [](P& p, int v) { p.textureSheetAnimation.animation = static_cast<ParticleSheetAnimation>(v == 1); })
        .Doc("0 plays the whole sheet, 1 one row (sheetRowIndex)")
        .Property("sheetRowIndex", [](const P& p) { return p.textureSheetAnimation.rowIndex; },
                  [](P& p, int v) { p.textureSheetAnimation.rowIndex = std::max(v, 0); })
        .Doc("Row played when sheetAnimation is 1, counted from 0")
        .Property("sheetCycleCount", [](const P& p) { return p.textureSheetAnimation.cycleCount; },
                  [](P& p, float v) { p.textureSheetAnimation.cycleCount = v; })
        .Doc("Times the frames play over a particle's life")
        .Property("randomSeed", [](const P& p) { return static_cast<std::int64_t>(p.randomSeed); },
                  [](P& p, std::int64_t v) { p.randomSeed = static_cast<std::uint32_t>(v); })
        .Doc("Seed of its random numbers: the same seed plays the same effect");
}

// ---- playing

void ParticleSystem::Awake() {
    if (main.playOnAwake) Play();
}

// Resets the cycle only when the system is not playing. Called on a playing system, it lifts a
// pause and keeps the time, the remaining delay and the burst counters.
void ParticleSystem::Play() {
    if (!playing_) {
        time_ = 0;
        delayLeft_ = main.startDelay;
        emitCarry_ = 0;
        // One counter per burst, telling how often it has fired in the current cycle.
        burstsDone_.assign(emission.bursts.size(), 0);
    }
    // Takes effect only on first use, so playing again continues the random sequence. Simulate
    // with restart clears seeded_ to repeat the effect from its seed.
    Seed();
    playing_ = true;
    emitting_ = true;
    paused_ = false;
}

// Without clear, the live particles stay and age out, since Update goes on while any are left.
void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Simulate(float t, bool /*withChildren: no sub-emitters here*/, bool restart) {
    if (restart) {
        Clear();
        // Both flags must be cleared before Play: playing_ so that it resets the cycle, seeded_ so
        // that the random sequence begins again.
        playing_ = false;
        seeded_ = false;
        Play();
    }
    // Must follow Play, which clears the flag. Update then leaves the particles at the simulated
    // moment until Play is called again.
    paused_ = true;
    if (t > 0) Step(t);
}

void ParticleSystem::Update() {
    // A system that has finished emitting still steps until its last particle is gone.
    if (!playing_ && particles_.empty()) return;
    if (paused_) return;
    Step(Time::deltaTime());
}

// A xorshift generator whose state must never be zero, or it would return zero forever. The top 24
// bits divided by 2^24 fit a float exactly, so the result can be 0 but never reaches 1.
float ParticleSystem::Random01() noexcept {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return static_cast<float>(random_ >> 8) * (1.0f / 16777216.0f);
}

// Works from the start values instead of the current ones, so repeated calls do not compound: a
// start size of 2 with a curve value of 0.5 gives 1 however often it runs.
void ParticleSystem::ApplyModules(Particle& p) const noexcept {
    const float progress = p.Progress();
    p.color = colorOverLifetime.enabled ? p.startColor * colorOverLifetime.color.Evaluate(progress) : p.startColor;
    p.size = sizeOverLifetime.enabled ? p.startSize * sizeOverLifetime.size.Evaluate(progress) : p.startSize;
}

void ParticleSystem::Seed() noexcept {
    if (seeded_) return;
    // Scrambles the seed so that neighbouring seeds begin from distant states; unsigned overflow
    // wraps by definition.
    random_ = randomSeed * 2654435761u + 0x9E3779B9u;
    // Keeps the state off zero, the one value Random01 cannot leave.
    if (random_ == 0) random_ = 1;
    seeded_ = true;
}

// Works without Play and regardless of emission.enabled; only maxParticles limits it. Seeding here
// covers a call made before the first Play.
void ParticleSystem::Emit(int count) {
    Seed();
    for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
    // Returns before any random draw, so a refused particle does not advance the sequence. It also
    // stops a negative limit before the cast to size_t below.
    if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
    // Reserves room for the full limit once, so later spawns do not reallocate.
    if (particles_.capacity() < static_cast<std::size_t>(main.maxParticles))
        particles_.reserve(static_cast<std::size_t>(main.maxParticles));
    constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
    Vector3 position{};
    Vector3 direction{0, 0, 1};
    if (shape.enabled) {
        switch (shape.shapeType) {
        case ParticleShapeType::Cone: {
            // A point on the base disc; the direction leans out with the distance from the axis.
            const float a = Random01() * 2 * std::numbers::pi_v<float>;
            // The square root spreads points evenly over the disc's area: a draw of 0.25 gives r =
            // 0.5, and the inner half of the radius holds a quarter of the area.
            const float r = std::sqrt(Random01());
            position = {std::cos(a) * r * shape.radius, std::sin(a) * r * shape.radius, 0};
            // Grows from zero on the axis to the full angle at the rim: with angle 30 and r = 0.5
            // the particle leans out 15 degrees.
            const float lean = shape.angle * kDeg * r;
            direction = {std::cos(a) * std::sin(lean), std::sin(a) * std::sin(lean), std::cos(lean)};
            break;
        }
        case ParticleShapeType::Sphere: {
            // A uniform z with a uniform angle around it gives directions spread evenly over the
            // sphere, without crowding at the poles.
            const float z = Random01() * 2 - 1;
            const float a = Random01() * 2 * std::numbers::pi_v<float>;
            const float s = std::sqrt(std::max(0.0f, 1 - z * z));
            direction = {s * std::cos(a), s * std::sin(a), z};
            // The cube root fills the volume evenly: a draw of 0.125 puts the particle at half the
            // radius, inside which lies an eighth of the volume.
            position = direction * (shape.radius * std::cbrt(Random01()));
            break;
        }
        case ParticleShapeType::Box:
            // Braces evaluate left to right, so the draws go to x, y and z in that order. The
            // direction stays at its default along z.
            position = {(Random01() - 0.5f) * shape.boxSize.x, (Random01() - 0.5f) * shape.boxSize.y,
                        (Random01() - 0.5f) * shape.boxSize.z};
            break;
        case ParticleShapeType::Circle: {
            const float a = Random01() * 2 * std::numbers::pi_v<float>;
            // Same even spread over the area as for the cone, but the particle heads outward in
            // the plane of the circle.
            const float r = std::sqrt(Random01());
            direction = {std::cos(a), std::sin(a), 0};
            position = direction * (r * shape.radius);
            break;
        }
        }
    }
    Particle p;
    // A zero or negative lifetime is raised to 0.0001 s, so a particle is always alive when added.
    // The draws from here to the colour have a fixed order; inserting or swapping one changes what
    // existing seeds produce.
    p.startLifetime = std::max(main.startLifetime.At(Random01()), 1e-4f);
    p.remainingLifetime = p.startLifetime;
    const float speed = main.startSpeed.At(Random01());
    p.startSize = main.startSize.At(Random01());
    p.rotation = main.startRotation.At(Random01());
    // One draw blends all channels together, so colours lie on the line between the two ends and
    // do not mix freely per channel.
    p.startColor = Color::Lerp(main.startColorMin, main.startColorMax, Random01());
    // Stores the generator state without drawing a number. SheetFrame derives the start frame from
    // it, so the choice stays the same for the particle's whole life.
    p.randomSeed = random_;
    p.velocity = direction * speed;
    p.position = position;
    // World particles are placed through the node's transform once, here, and do not follow the
    // node afterwards. Local ones stay in the node's space.
    if (main.simulationSpace == ParticleSimulationSpace::World) {
        const Transform& t = transform();
        const Vector3 scale = main.scalingMode == ParticleScalingMode::Local ? t.localScale() : t.lossyScale();
        // This scale goes to the velocity. In Shape mode it is one, so with a node scale of 2 the
        // spawn offset doubles but a speed of 5 stays 5; in the other modes both double.
        const Vector3 s = main.scalingMode == ParticleScalingMode::Shape ? Vector3{1, 1, 1} : scale;
        const Vector3 shaped = main.scalingMode == ParticleScalingMode::Shape
                                   ? Vector3{position.x * scale.x, position.y * scale.y, position.z * scale.z}
                                   : Vector3{position.x * s.x, position.y * s.y, position.z * s.z};
        p.position = t.position() + t.rotation() * shaped;
        p.velocity = t.rotation() * Vector3{p.velocity.x * s.x, p.velocity.y * s.y, p.velocity.z * s.z};
    }
    // Step ages particles before it spawns, so a new one would otherwise have no module colour or
    // size until the next step.
    ApplyModules(p);
    particles_.push_back(p);
}

void ParticleSystem::Step(float dt) {
    // Age, move and retire, keeping the order (oldest first).
    const Vector3 gravity{0, -kGravity * main.gravityModifier * dt, 0};
    // Compacts in place: w is the next free slot and never passes i, so survivors move forward
    // without overwriting unread ones.
    std::size_t w = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0) continue;
        // Velocity changes before position, so the move already includes this step's gravity. With
        // modifier 1 and dt 0.02, y velocity falls by about 0.196.
        p.velocity += gravity;
        p.position += p.velocity * dt;
        ApplyModules(p);
        if (w != i) particles_[w] = p;
        ++w;
    }
    particles_.resize(w);

    // Ageing above runs even when stopped or waiting out the delay; only emission below depends on
    // playing.
    if (!playing_) return;
    float step = dt;
    if (delayLeft_ > 0) {
        delayLeft_ -= step;
        if (delayLeft_ > 0) return;
        // Only the time left after the delay counts for emission: 0.01 s of delay and a 0.03 s
        // step leave 0.02 s.
        step = -delayLeft_;
        delayLeft_ = 0;
    }
    if (!emitting_) return;
    // Keeps the duration above zero, as it is the divisor in the fmod below.
    const float duration = std::max(main.duration, 1e-3f);
    const float before = time_;
    float after = time_ + step;
    if (emission.enabled) {
        // Fractions carry over, so low rates still come out right: a rate of 10 and a step of 0.25
        // s make 2.5, which spawns 2 and keeps 0.5.
        emitCarry_ += emission.rateOverTime * step;
        const int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        for (int i = 0; i < n; ++i) SpawnOne();
        for (std::size_t b = 0; b < emission.bursts.size(); ++b) {
            const ParticleBurst& burst = emission.bursts[b];
            int& done = burstsDone_[b];
            for (;;) {
                // A cycles value of zero or less sets no limit, so the burst repeats until the
                // emission cycle ends.
                if (burst.cycles > 0 && done >= burst.cycles) break;
                // With time 0.1 and interval 0.5, the second firing (done = 1) is due at 0.6. The
                // minimum interval makes each repeat fall later, so the loop ends even for an
                // interval of 0.
                const float at = burst.time + static_cast<float>(done) * std::max(burst.interval, 1e-3f);
                // Fires what falls due within this step, its end included. A firing exactly at the
                // end is not repeated next step, because done has moved on; the small margin
                // absorbs rounding at the start.
                if (at > std::min(after, duration) || at < before - 1e-6f) break;
                for (int i = 0; i < burst.count; ++i) SpawnOne();
                ++done;
            }
        }
    }
    if (after >= duration) {
        if (main.loop) {
            // Keeps the overshoot so the rhythm does not drift: with duration 1, a time of 1.02
            // becomes 0.02. The burst counters restart with the new cycle.
            after = std::fmod(after, duration);
            std::fill(burstsDone_.begin(), burstsDone_.end(), 0);
        } else {
            // A single cycle ends here. Clearing playing_ lets the next Play begin from time zero.
            after = duration;
            emitting_ = false;
            playing_ = false;
        }
    }
    time_ = after;
}

int ParticleSystem::GetParticles(std::span<Particle> out) const noexcept {
    // Copies the oldest particles first and stops at the shorter of the two lengths; the return
    // value tells how many entries of out were written.
    const std::size_t n = std::min(out.size(), particles_.size());
    std::copy_n(particles_.begin(), n, out.begin());
    return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> in) {
    // Replaces all live particles. Input beyond maxParticles is dropped from the end, and a
    // negative limit counts as 0.
    const std::size_t n = std::min(in.size(), static_cast<std::size_t>(std::max(main.maxParticles, 0)));
    particles_.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
}

// Turns age into a frame index counted along the rows. On a 4 by 4 sheet with 2 cycles, progress
// 0.75 becomes 1.5, wraps to 0.5 and gives frame 8. In row mode with row 1, the same progress
// gives 2 + 4 = 6.
int ParticleSystem::SheetFrame(const Particle& p) const noexcept {
    const auto& s = textureSheetAnimation;
    const int tilesX = std::max(s.numTilesX, 1);
    const int frames = tilesX * std::max(s.numTilesY, 1);
    float progress = p.Progress() * s.cycleCount;
    // Keeps only the fraction, so a whole number of cycles wraps back to the first frame.
    progress = std::clamp(progress - std::floor(progress), 0.0f, 1.0f);
    int frame = s.animation == ParticleSheetAnimation::WholeSheet
                    ? static_cast<int>(progress * static_cast<float>(frames))
                    : static_cast<int>(progress * static_cast<float>(tilesX)) + s.rowIndex * tilesX;
    // The start frame is the particle's own, picked from its seed.
    const float pick = static_cast<float>(p.randomSeed >> 8) * (1.0f / 16777216.0f);
    frame += static_cast<int>(s.startFrame.At(pick));
    // The double modulo also brings negative start frames into range: on 16 frames, -1 becomes 15.
    return ((frame % frames) + frames) % frames;
}

void RegisterHiddenParticleShader() {
    ShaderRegistry& registry = ShaderRegistry::Instance();
    // Makes repeated calls harmless, as an existing entry is kept.
    if (registry.Find(kHiddenParticleShader) != nullptr) return;
    ShaderInfo info;
    info.name = kHiddenParticleShader;
    info.vertexSource = std::string(ShaderRegistry::BuiltinSource("unlit.vert"));
    info.vertexFile = "unlit.vert";
    // Discards every fragment, so nothing appears even if something is drawn with it. drawnMesh
    // also checks for this shader by name and skips building the mesh.
    info.fragmentSource =
        "#version 310 es\nprecision mediump float;\nout vec4 o_color;\nvoid main() {\n    discard;\n}\n";
    info.fragmentFile = "(hidden particles)";
    info.queue = kTransparentQueue;
    info.blend = BlendMode::Alpha;
    info.depthWrite = false;
    registry.Register(std::move(info));
}

std::shared_ptr<Mesh> ParticleSystemRenderer::drawnMesh() const {
    const auto material = sharedMaterial();
    if (!material || material->Shader() == kHiddenParticleShader) return nullptr;
    const ParticleSystem* ps = node()->GetComponent<ParticleSystem>();
    if (ps == nullptr || ps->particleCount() == 0) return nullptr;
    // Later calls in the same frame share the first result, so changes to the camera or the
    // particles after that call show up next frame.
    if (builtFrame_ == Time::frameCount() && mesh_) return mesh_;
    builtFrame_ = Time::frameCount();
    if (!mesh_) mesh_ = std::make_shared<Mesh>("Particles");

    // Camera axes (right, up) in the node's space; the world's x and y without a camera.
    const Matrix4x4 toLocal = transform().worldToLocalMatrix();
    Vector3 right{1, 0, 0}, up{0, 1, 0};
    if (const Camera* cam = Camera::main()) {
        // The matrix carries the inverse of the node's scale: under a scale of 2 the axis is 0.5
        // long in node space, which cancels out once the node's matrix is applied.
        right = toLocal.MultiplyVector(cam->transform().right());
        up = toLocal.MultiplyVector(cam->transform().up());
    }
    const bool world = ps->main.simulationSpace == ParticleSimulationSpace::World;
    const auto& sheet = ps->textureSheetAnimation;
    const int tilesX = std::max(sheet.numTilesX, 1), tilesY = std::max(sheet.numTilesY, 1);
    const float fx = 1.0f / static_cast<float>(tilesX), fy = 1.0f / static_cast<float>(tilesY);
    std::vector<Vector3> positions;
    std::vector<Color> colors;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;
    const std::size_t n = ps->particles().size();
    positions.reserve(n * 4);
    colors.reserve(n * 4);
    uvs.reserve(n * 4);
    indices.reserve(n * 6);
    constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
    for (const Particle& p : ps->particles()) {
        const Vector3 c = world ? toLocal.MultiplyPoint(p.position) : p.position;
        const float half = p.GetCurrentSize() * 0.5f;
        // The minus sign makes positive rotation turn clockwise as the camera sees it: at 90
        // degrees the quad's right axis points down.
        const float a = -p.rotation * kDeg;
        Vector3 r = (right * std::cos(a) + up * std::sin(a)) * half;
        Vector3 u = (up * std::cos(a) - right * std::sin(a)) * half;
        // Corners run bottom left, top left, top right, bottom right; the texture coordinates and
        // the indices below rely on this order.
        Vector3 v0 = c - r - u, v1 = c - r + u, v2 = c + r + u, v3 = c + r - u;
        if (renderMode == ParticleRenderMode::Stretch) {
            const Vector3 velocity = world ? toLocal.MultiplyVector(p.velocity) : p.velocity;
            const Vector3 stretch = velocity * lengthScale;
            // The quad starts at the particle's centre and reaches ahead along its velocity: speed
            // 5 with lengthScale 2 makes it 10 long. Size then affects only the width.
            v0 = c - r;
            v3 = c + r;
            v1 = v0 + stretch;
            v2 = v3 + stretch;
        }
        Vector4 uv{0, 0, 1, 1};
        if (sheet.enabled) {
            const int frame = ps->SheetFrame(p);
            // Column and row come from the frame index: with 4 columns, frame 6 is column 2 of row
            // 1, so u starts at 0.5. Row 0 begins at v = 0.
            uv.x = fx * static_cast<float>(frame % tilesX);
            uv.y = fy * static_cast<float>(frame / tilesX);
            uv.z = uv.x + fx;
            uv.w = uv.y + fy;
        }
        // Taken before the insert, so it is the index of this quad's first corner: 0, 4, 8 and so
        // on.
        const auto base = static_cast<std::uint32_t>(positions.size());
        positions.insert(positions.end(), {v0, v1, v2, v3});
        colors.insert(colors.end(), 4, p.GetCurrentColor());
        uvs.insert(uvs.end(), {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}});
        // Two triangles share the diagonal from v0 to v2.
        indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    }
    // The same Mesh object is refilled, so holders of an earlier returned pointer see the new
    // contents too.
    mesh_->Clear();
    mesh_->SetVertices(std::move(positions));
    mesh_->SetColors(std::move(colors));
    mesh_->SetUV(std::move(uvs));
    mesh_->SetTriangles(std::move(indices));
    mesh_->RecalculateBounds();
    return mesh_;
}

void ParticleSystemRenderer::Declare(TypeBuilder<ParticleSystemRenderer>& t) {
    // A written value other than 1 selects 0, the camera-facing quads.
    t.Property("renderMode", [](const ParticleSystemRenderer& r) { return static_cast<int>(r.renderMode); },
               [](ParticleSystemRenderer& r, int v) { r.renderMode = static_cast<ParticleRenderMode>(v == 1); })
        .Doc("0 quads facing the camera, 1 stretched along each particle's velocity")
        .Field("lengthScale", &ParticleSystemRenderer::lengthScale)
        .Doc("Stretched length per unit of speed (renderMode 1)");
}

} // namespace tb
