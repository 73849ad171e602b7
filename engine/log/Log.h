#pragma once
// The engine's severity log: one "[level] text" line on standard error per message, and
// listeners (the debug console, tests) that receive the text, a stack text and the level.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tb {

// An error that carries the stack where it was raised (a script's traceback),
// so whoever catches it can log both.
class TracedError : public std::runtime_error {
public:
    TracedError(const std::string& message, std::string trace)
        : std::runtime_error(message), m_Trace(std::move(trace)) {}
    [[nodiscard]] const std::string& Trace() const noexcept { return m_Trace; }

private:
    std::string m_Trace;
};

enum class LogLevel : std::uint8_t { Info, Warning, Error, Exception, Assert };

[[nodiscard]] std::string_view LogLevelName(LogLevel level) noexcept;

class Log {
public:
    using Listener = std::function<void(const std::string& text, const std::string& stack, LogLevel level)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Exception(std::string_view text, std::string_view stack = {}) {
        Write(LogLevel::Exception, text, stack);
    }
    static void Assert(std::string_view text) { Write(LogLevel::Assert, text); }
    // A callback that failed, once: "source: message" at exception level, with
    // the error's stack when it carries one (a script error's traceback).
    static void Failure(std::string_view source, const std::exception& error);

    // Safe from any thread; listeners run on the writing thread, outside the log's lock.
    static void Write(LogLevel level, std::string_view text, std::string_view stack = {});

    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Standard error output can be silenced (benchmarks); listeners still receive everything.
    static void SetConsoleEnabled(bool enabled);
};

} // namespace tb
