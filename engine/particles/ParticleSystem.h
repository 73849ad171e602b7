#pragma once
// A particle effect: the main settings (duration, looping, start values as constants or
// random between two, gravity, simulation space, scaling, a cap), emission over time and
// in bursts, an emitter shape, colour and size over each particle's life, and a texture
// sheet. It simulates itself each frame on scaled time while playing; Simulate(dt)
// advances it on demand instead (and pauses its own stepping, so whoever calls it owns
// its time). Its random numbers come from `randomSeed`, so a run repeats exactly.
//
// ParticleSystemRenderer beside it says how particles are drawn (billboards or stretched
// along their velocity) and with which material.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tb {

class Material;

enum class ParticleSimulationSpace : int { Local = 0, World = 1 };
// Which scale moves and sizes world-space particles: the whole hierarchy's, the node's
// own, or (shape) only the emitter shape's positions.
enum class ParticleScalingMode : int { Hierarchy = 0, Local = 1, Shape = 2 };
enum class ParticleShapeType : int { Cone = 0, Sphere = 1, Box = 2, Circle = 3 };
enum class ParticleSheetAnimation : int { WholeSheet = 0, SingleRow = 1 };
enum class ParticleRenderMode : int { Billboard = 0, Stretch = 1 };

// A constant (min == max) or a value picked evenly between two.
struct MinMax {
    float min = 0;
    float max = 0;
    [[nodiscard]] float At(float t) const noexcept { return min + (max - min) * t; }
};

// Piecewise-linear keys over a particle's life (0 to 1); no keys reads `empty`.
struct FloatCurve {
    std::vector<float> times;
    std::vector<float> values;
    [[nodiscard]] float Evaluate(float t, float empty = 1) const noexcept;
};

struct ColorGradient {
    std::vector<float> times;
    std::vector<Color> colors;
    [[nodiscard]] Color Evaluate(float t) const noexcept;
};

struct Particle {
    Vector3 position;          // in the simulation space
    Vector3 velocity;
    float remainingLifetime = 0;
    float startLifetime = 1;
    float startSize = 1;
    float rotation = 0;        // degrees about the view axis
    Color startColor = Color::white();
    // What the colour and size modules make of the start values at the current age.
    Color color = Color::white();
    float size = 1;
    std::uint32_t randomSeed = 0;

    [[nodiscard]] Color GetCurrentColor() const noexcept { return color; }
    [[nodiscard]] float GetCurrentSize() const noexcept { return size; }
    // 0 at birth, 1 at death.
    [[nodiscard]] float Progress() const noexcept {
        return startLifetime > 0 ? 1.0f - remainingLifetime / startLifetime : 1.0f;
    }
};

struct ParticleBurst {
    float time = 0;      // seconds into each cycle of the system
    int count = 1;
    int cycles = 1;      // 0: every `interval` for ever
    float interval = 0.01f;
};

class ParticleSystem : public Declared<ParticleSystem> {
public:
    static constexpr const char* TypeName = "ParticleSystem";
    static void Declare(TypeBuilder<ParticleSystem>& t);

    struct MainModule {
        float duration = 5;
        bool loop = true;
        float startDelay = 0;
        MinMax startLifetime{5, 5};
        MinMax startSpeed{5, 5};
        MinMax startSize{1, 1};
        MinMax startRotation{0, 0};  // degrees
        Color startColorMin = Color::white();
        Color startColorMax = Color::white();
        float gravityModifier = 0;
        ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
        ParticleScalingMode scalingMode = ParticleScalingMode::Local;
        int maxParticles = 1000;
        bool playOnAwake = true;
    } main;

    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;
        std::vector<ParticleBurst> bursts;
    } emission;

    struct ShapeModule {
        bool enabled = true;
        ParticleShapeType shapeType = ParticleShapeType::Cone;
        float angle = 25;      // cone half-angle, degrees
        float radius = 1;
        Vector3 boxSize{1, 1, 1};
    } shape;

    struct ColorOverLifetimeModule {
        bool enabled = false;
        ColorGradient color;
    } colorOverLifetime;

    struct SizeOverLifetimeModule {
        bool enabled = false;
        FloatCurve size;
    } sizeOverLifetime;

    struct TextureSheetAnimationModule {
        bool enabled = false;
        int numTilesX = 1;
        int numTilesY = 1;
        ParticleSheetAnimation animation = ParticleSheetAnimation::WholeSheet;
        int rowIndex = 0;
        float cycleCount = 1;
        MinMax startFrame{0, 0};  // frames added to each particle's frame
    } textureSheetAnimation;

    std::uint32_t randomSeed = 0;

    // ---- playing
    void Play();
    // Stops emitting; with `clear` the live particles go too.
    void Stop(bool clear = false);
    void Clear();
    // Advances by `t` seconds now; a restart first clears, rewinds and plays. Pauses
    // the system's own per-frame stepping (Play resumes it).
    void Simulate(float t, bool withChildren = false, bool restart = false);
    // Adds `count` particles now, as emission would.
    void Emit(int count);

    [[nodiscard]] bool isPlaying() const noexcept { return playing_; }
    [[nodiscard]] bool isPaused() const noexcept { return paused_; }
    [[nodiscard]] bool IsAlive() const noexcept { return playing_ || !particles_.empty(); }
    [[nodiscard]] int particleCount() const noexcept { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle (after the start delay).
    [[nodiscard]] float time() const noexcept { return time_; }

    // Copies up to out.size() live particles, oldest first; returns how many.
    int GetParticles(std::span<Particle> out) const noexcept;
    [[nodiscard]] std::span<const Particle> particles() const noexcept { return particles_; }
    // Replaces the live particles (at most maxParticles of them), as given.
    void SetParticles(std::span<const Particle> in);

    // The sheet frame a particle shows (progress through its life times the cycles,
    // plus its start frame), for renderers that draw the sheet.
    [[nodiscard]] int SheetFrame(const Particle& p) const noexcept;

    void Awake() override;
    void Update() override;

private:
    void Step(float dt);
    void Seed() noexcept;
    void SpawnOne();
    [[nodiscard]] float Random01() noexcept;
    void ApplyModules(Particle& p) const noexcept;

    std::vector<Particle> particles_;
    float time_ = 0;            // seconds into the current cycle
    float delayLeft_ = 0;
    float emitCarry_ = 0;       // fractions of a particle owed by the rate
    std::vector<int> burstsDone_;
    std::uint32_t random_ = 0;
    bool seeded_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = false;
};

// The shader of a material that draws nothing: an effect whose particles something
// else draws (interface particles) wears it.
inline constexpr const char* kHiddenParticleShader = "UI/Particles/Hidden";
// Registers that shader once (it discards every fragment).
void RegisterHiddenParticleShader();

// Draws the effect on its node as a mesh of quads facing the main camera (billboards),
// or stretched along each particle's velocity, in the renderer's first material with
// the texture sheet's frames as UVs. Nothing is drawn with the hidden shader.
class ParticleSystemRenderer : public Declared<ParticleSystemRenderer, Renderer> {
public:
    static constexpr const char* TypeName = "ParticleSystemRenderer";
    static void Declare(TypeBuilder<ParticleSystemRenderer>& t);

    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    float lengthScale = 2;

    // Built once per frame from the live particles, in the node's local space.
    [[nodiscard]] std::shared_ptr<Mesh> drawnMesh() const override;

private:
    mutable std::shared_ptr<Mesh> mesh_;
    mutable std::int64_t builtFrame_ = -1;
};

} // namespace tb
