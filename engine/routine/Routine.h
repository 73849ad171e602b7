#pragma once
// Routines: C++20 coroutines that run on the main thread and resume on later frames.
//
//   tb::Routine Blink(Node* n) {
//       for (;;) { n->SetActive(!n->activeSelf()); co_await tb::WaitSeconds{0.5f}; }
//   }
//   component->StartRoutine(Blink(node));
//
// A routine is owned by the component that started it and stops when that component's node
// is deactivated or destroyed. An exception inside a routine ends it and is logged.
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace tb {

class Component;
struct RoutineEntry;

class Routine {
public:
    struct promise_type {
        RoutineEntry* entry = nullptr;        // the top-level routine this frame belongs to
        std::coroutine_handle<> parent;       // the routine awaiting this one, if nested
        std::exception_ptr error;

        Routine get_return_object() noexcept {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() noexcept = default;
    explicit Routine(Handle h) noexcept : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    [[nodiscard]] bool valid() const noexcept { return static_cast<bool>(handle_); }
    [[nodiscard]] Handle release() noexcept { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it to its end inside the caller; its exception passes on.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle caller) noexcept;
    void await_resume() const {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    Handle handle_;
};

enum class WaitKind { None, NextFrame, EndOfFrame, ScaledSeconds, UnscaledSeconds, Until };

struct RoutineEntry {
    Component* owner = nullptr;
    Routine::Handle root;
    Routine::Handle current;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;
    std::function<bool()> until;
    bool stopped = false;
    bool running = false;
    std::uint64_t waitSequence = 0; // when the current wait began
    std::int64_t waitFrame = 0;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};
} // namespace detail

// co_await NextFrame{}: resume in the routine phase of the next frame.
struct NextFrame {
    detail::WaitAwaiter operator co_await() const noexcept { return {WaitKind::NextFrame, 0, {}}; }
};
// co_await EndOfFrame{}: resume after this frame's late updates.
struct EndOfFrame {
    detail::WaitAwaiter operator co_await() const noexcept { return {WaitKind::EndOfFrame, 0, {}}; }
};
// co_await WaitSeconds{s}: resume once s seconds of scaled time have passed.
struct WaitSeconds {
    float seconds;
    detail::WaitAwaiter operator co_await() const noexcept { return {WaitKind::ScaledSeconds, seconds, {}}; }
};
struct WaitSecondsRealtime {
    float seconds;
    detail::WaitAwaiter operator co_await() const noexcept { return {WaitKind::UnscaledSeconds, seconds, {}}; }
};
// co_await WaitUntil{pred}: checked once per frame in the routine phase.
struct WaitUntil {
    std::function<bool()> predicate;
    detail::WaitAwaiter operator co_await() const { return {WaitKind::Until, 0, predicate}; }
};

// Anything that reports completion, such as a web request or a bundle open.
template <class T>
concept AsyncOperation = requires(const T& op) {
    { op.isDone() } -> std::convertible_to<bool>;
};

// co_await WaitFor(request): the operation must outlive the wait.
template <AsyncOperation T> [[nodiscard]] WaitUntil WaitFor(const T& operation) {
    return WaitUntil{[&operation] { return static_cast<bool>(operation.isDone()); }};
}

} // namespace tb
