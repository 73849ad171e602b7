/*
 * Runs the frames of a scene. Tick advances the clock once, then runs posted work, hooks, scene
 * updates and routines in a fixed sequence. Hooks and posted work share one pattern: a
 * std::exception is logged and the callbacks after it still run. The Time functions at the end
 * read the engine held in g_current, so they throw when none exists.
 */
#include "engine/loop/Engine.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace tb {
namespace {
// The engine constructed last. Its previous_ holds the one it replaced, so nested engines unwind
// like a stack.
Engine* g_current = nullptr;
}

Engine& Engine::Current() {
    if (g_current == nullptr) throw std::logic_error("no engine: create a tb::Engine first");
    return *g_current;
}

Engine* Engine::TryCurrent() noexcept { return g_current; }

Engine::Engine(EngineOptions options) : options_(options), previous_(g_current) {
    time_.fixedDeltaTime = options_.fixedDeltaTime;
    g_current = this;
}

Engine::~Engine() {
    // Runs while g_current still points here, so quit callbacks can still read Time and Current().
    Shutdown();
    if (g_current == this) g_current = previous_;
}

int Engine::AddFrameHook(FramePhase phase, std::function<void()> hook, int order) {
    auto& list = hooks_[int(phase)];
    int id = nextHookId_++;
    // upper_bound lands after equal orders: adding order 0 to {0, 0, 10} inserts at index 2.
    auto at = std::ranges::upper_bound(list, order, {}, &Hook::order);
    list.insert(at, Hook{id, order, std::make_shared<const std::function<void()>>(std::move(hook))});
    return id;
}

// An unknown id does nothing. The emptied entry leaves the list at the end of that phase's next
// RunHooks.
void Engine::RemoveFrameHook(int id) {
    // Cleared in place so that a hook may remove itself or another while hooks run.
    for (auto& list : hooks_)
        for (auto& h : list)
            if (h.id == id) h.fn = nullptr;
}

void Engine::RunHooks(FramePhase phase) {
    auto& list = hooks_[int(phase)];
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].fn) continue;
        // The extra reference also keeps the function alive if it removes itself while running.
        const auto fn = list[i].fn; // the hook may add hooks and move the list
        try {
            (*fn)();
        } catch (const std::exception& e) {
            Log::Failure("frame hook", e);
        }
    }
    // Erased only after the loop, so indexes stay valid while hooks run.
    std::erase_if(list, [](const Hook& h) { return !h.fn; });
}

void Engine::Post(std::function<void()> work) {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(work));
}

void Engine::DrainPosted() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(postMutex_);
        // Swapping keeps the lock short and lets work call Post without deadlock; what it posts
        // waits for the next frame.
        work.swap(posted_);
    }
    for (auto& w : work) {
        try {
            w();
        } catch (const std::exception& e) {
            Log::Failure("posted work", e);
        }
    }
}

void Engine::Tick() {
    auto now = std::chrono::steady_clock::now();
    double dt;
    if (options_.fixedFrameTime) dt = *options_.fixedFrameTime;
    else dt = started_ ? std::chrono::duration<double>(now - lastTick_).count() : 1.0 / options_.targetFrameRate;
    started_ = true;
    lastTick_ = now;
    // With the default limit, a 2 s stall counts as a third of a second.
    dt = std::clamp(dt, 0.0, options_.maximumDeltaTime);

    time_.frameCount += 1;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.unscaledTime += dt;
    time_.time += time_.deltaTime;
    scene_.routines().SetClock(time_.frameCount, time_.time, time_.unscaledTime);

    DrainPosted();
    RunHooks(FramePhase::Input);

    // Fixed steps; the small tolerance keeps 0.02 s frames at exactly one step each.
    fixedAccumulator_ += time_.deltaTime;
    if (time_.fixedDeltaTime > 0) {
        // With 0.05 s accumulated and 0.02 s steps, two steps run and 0.01 s carries over to the
        // next frame.
        while (fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime) {
            fixedAccumulator_ -= time_.fixedDeltaTime;
            time_.fixedTime += time_.fixedDeltaTime;
            time_.inFixedStep = true;
            scene_.RunStarts();
            scene_.RunFixedUpdate();
            RunHooks(FramePhase::FixedUpdate);
            time_.inFixedStep = false;
        }
        // The tolerance can let a step take slightly more than was accumulated, which leaves a
        // tiny negative rest.
        if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    }

    scene_.RunStarts();
    scene_.RunUpdate();
    RunHooks(FramePhase::Update);
    scene_.routines().RunFramePhase();
    scene_.RunLateUpdate();
    RunHooks(FramePhase::LateUpdate);
    RunHooks(FramePhase::EndOfFrame);
    scene_.routines().RunEndOfFramePhase();
    scene_.ProcessDestroyed();
}

void Engine::WaitForNextFrame() {
    if (options_.fixedFrameTime || options_.targetFrameRate <= 0) return;
    // Measured from the start of the tick, so work time counts: at 60 frames per second, a 4 ms
    // tick sleeps about 12.7 ms.
    auto next = lastTick_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(1.0 / options_.targetFrameRate));
    std::this_thread::sleep_until(next);
}

void Engine::RequestQuit(int code) {
    // The first request wins; later exit codes are ignored.
    if (quitRequested_) return;
    quitRequested_ = true;
    exitCode_ = code;
}

void Engine::SetPaused(bool paused) { scene_.BroadcastPause(paused); }
void Engine::SetFocused(bool focused) { scene_.BroadcastFocus(focused); }

void Engine::Shutdown() {
    if (shutDown_) return;
    // Set before the broadcast, so a quit callback that calls Shutdown returns at once.
    shutDown_ = true;
    scene_.BroadcastQuit();
    scene_.Clear();
}

// ---- Time --------------------------------------------------------------------------------

float Time::deltaTime() {
    const auto& t = Engine::Current().time();
    return float(t.inFixedStep ? t.fixedDeltaTime : t.deltaTime);
}
float Time::unscaledDeltaTime() { return float(Engine::Current().time().unscaledDeltaTime); }
float Time::time() {
    const auto& t = Engine::Current().time();
    return float(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::unscaledTime() { return float(Engine::Current().time().unscaledTime); }
float Time::fixedDeltaTime() { return float(Engine::Current().time().fixedDeltaTime); }
float Time::timeScale() { return float(Engine::Current().time().timeScale); }
void Time::SetTimeScale(float scale) { Engine::Current().SetTimeScale(scale); }
std::int64_t Time::frameCount() { return Engine::Current().time().frameCount; }

} // namespace tb
