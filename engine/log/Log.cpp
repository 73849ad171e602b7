/*
 * Formats each message to standard error and then passes it to the registered listeners. One mutex
 * guards the shared state, but Write only takes a snapshot of the listener list under it and calls
 * the listeners after unlocking, so a listener may itself log or change the list.
 */
#include "engine/log/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace tb {
namespace {

struct LogState {
    std::mutex mutex;
    // Copy-on-write so that writers never call a listener while holding the lock.
    std::shared_ptr<const std::vector<std::pair<int, Log::Listener>>> listeners =
        std::make_shared<std::vector<std::pair<int, Log::Listener>>>();
    // Only grows, so the id of a removed listener is not given to a new one.
    int nextId = 1;
    bool console = true;
};

LogState& State() {
    // Built on first use, so logging already works while other static objects are being
    // constructed.
    static LogState state;
    return state;
}

} // namespace

std::string_view LogLevelName(LogLevel level) noexcept {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
    case LogLevel::Assert: return "assert";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "info";
}

void Log::Write(LogLevel level, std::string_view text, std::string_view stack) {
    auto& state = State();
    std::shared_ptr<const std::vector<std::pair<int, Listener>>> listeners;
    {
        std::lock_guard lock(state.mutex);
        if (state.console) {
            auto name = LogLevelName(level);
            std::fprintf(stderr, "[%.*s] %.*s\n", int(name.size()), name.data(), int(text.size()), text.data());
            if (!stack.empty()) std::fprintf(stderr, "%.*s\n", int(stack.size()), stack.data());
        }
        listeners = state.listeners;
    }
    if (listeners->empty()) return;
    // Listeners take std::string, so the copies are made once for all of them and skipped when
    // there are none.
    const std::string textCopy(text), stackCopy(stack);
    for (const auto& [id, listener] : *listeners) listener(textCopy, stackCopy, level);
}

void Log::Failure(std::string_view source, const std::exception& error) {
    std::string text(source);
    text += ": ";
    text += error.what();
    const auto* traced = dynamic_cast<const TracedError*>(&error);
    Write(LogLevel::Exception, text, traced ? std::string_view(traced->Trace()) : std::string_view());
}

int Log::AddListener(Listener listener) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // The list is replaced, not edited, since a Write on another thread may still be walking the
    // old one.
    auto next = std::make_shared<std::vector<std::pair<int, Listener>>>(*state.listeners);
    int id = state.nextId++;
    next->emplace_back(id, std::move(listener));
    state.listeners = std::move(next);
    return id;
}

void Log::RemoveListener(int id) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    auto next = std::make_shared<std::vector<std::pair<int, Listener>>>(*state.listeners);
    // An unknown id removes nothing. A Write that took its snapshot earlier can still call the
    // removed listener.
    std::erase_if(*next, [id](const auto& entry) { return entry.first == id; });
    state.listeners = std::move(next);
}

void Log::SetConsoleEnabled(bool enabled) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.console = enabled;
}

} // namespace tb
