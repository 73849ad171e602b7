#pragma once
// The frame loop. One Tick() is one frame, in this order:
//   posted main-thread work, input hooks,
//   fixed steps (accumulated scaled time; each: starts, FixedUpdate, fixed hooks),
//   starts, Update, update hooks, routines (frame / seconds / condition waits),
//   LateUpdate, late hooks, end-of-frame hooks, end-of-frame routines, destruction.
// Deterministic mode advances a fixed time per frame; real-time mode measures the clock.
#include "engine/core/Scene.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tb {

enum class FramePhase : int { Input = 0, FixedUpdate, Update, LateUpdate, EndOfFrame, Count };

struct EngineOptions {
    std::optional<double> fixedFrameTime; // deterministic mode: seconds per frame
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;  // longer frames are cut, so fixed steps cannot pile up
    int targetFrameRate = 60;             // real-time mode
};

struct TimeState {
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double timeScale = 1;
    double fixedDeltaTime = 0.02;
    double fixedTime = 0;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

class Engine {
public:
    [[nodiscard]] static Engine& Current();
    [[nodiscard]] static Engine* TryCurrent() noexcept;

    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Runs one frame.
    void Tick();
    // Real-time mode: sleeps so that frames follow the target frame rate.
    void WaitForNextFrame();

    [[nodiscard]] Scene& scene() noexcept { return scene_; }
    [[nodiscard]] const TimeState& time() const noexcept { return time_; }
    void SetTimeScale(double scale) noexcept { time_.timeScale = scale < 0 ? 0 : scale; }
    void SetFixedDeltaTime(double seconds) noexcept { time_.fixedDeltaTime = seconds; }
    [[nodiscard]] const EngineOptions& options() const noexcept { return options_; }
    [[nodiscard]] bool deterministic() const noexcept { return options_.fixedFrameTime.has_value(); }

    // Systems (tweens, interface layout, input) run in a phase; hooks of a phase run in order
    // of `order`, then of addition. Returns an id for RemoveFrameHook.
    int AddFrameHook(FramePhase phase, std::function<void()> hook, int order = 0);
    void RemoveFrameHook(int id);

    // Safe from any thread: runs on the main thread at the start of the next frame.
    void Post(std::function<void()> work);

    void RequestQuit(int code);
    [[nodiscard]] bool quitRequested() const noexcept { return quitRequested_; }
    [[nodiscard]] int exitCode() const noexcept { return exitCode_; }

    void SetPaused(bool paused);
    void SetFocused(bool focused);
    // OnApplicationQuit to every live component, then the scene is destroyed.
    void Shutdown();

private:
    void RunHooks(FramePhase phase);
    void DrainPosted();

    struct Hook {
        int id;
        int order;
        // Shared, so a frame holds a hook while it runs without copying it.
        std::shared_ptr<const std::function<void()>> fn;
    };

    EngineOptions options_;
    Scene scene_;
    TimeState time_;
    double fixedAccumulator_ = 0;
    std::vector<Hook> hooks_[int(FramePhase::Count)];
    int nextHookId_ = 1;
    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    std::chrono::steady_clock::time_point lastTick_;
    bool started_ = false;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    int exitCode_ = 0;
    Engine* previous_ = nullptr;
};

// Time as components and scripts read it (the current engine's).
struct Time {
    // Inside a fixed step this is the fixed step.
    [[nodiscard]] static float deltaTime();
    [[nodiscard]] static float unscaledDeltaTime();
    [[nodiscard]] static float time();
    [[nodiscard]] static float unscaledTime();
    [[nodiscard]] static float fixedDeltaTime();
    [[nodiscard]] static float timeScale();
    static void SetTimeScale(float scale);
    [[nodiscard]] static std::int64_t frameCount();
};

} // namespace tb
