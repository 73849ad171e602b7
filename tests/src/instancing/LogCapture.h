/*
 * Gathers log lines with their levels from construction to destruction, so a test can count exact
 * matches. The registered listener points back at the object, which is why copying is disabled.
 */
#pragma once
#include "engine/log/Log.h"

#include <string>
#include <vector>

namespace tb::test {

// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture() {
        m_Id = Log::AddListener([this](const std::string& text, const std::string&, LogLevel level) {
            lines.push_back({text, level});
        });
    }
    ~LogCapture() { Log::RemoveListener(m_Id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        std::string text;
        LogLevel level;
    };
    std::vector<Line> lines;

    [[nodiscard]] int Count(const std::string& text, LogLevel level) const {
        int n = 0;
        // The comparison adds 0 or 1; the whole text must match.
        for (const auto& l : lines) n += l.text == text && l.level == level;
        return n;
    }

private:
    int m_Id;
};

} // namespace tb::test
