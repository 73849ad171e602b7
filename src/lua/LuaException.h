#pragma once
// A Lua error seen from native code: the Lua message and the traceback taken
// where the error was raised.

#include <stdexcept>
#include <string>

namespace tb {

class LuaException : public std::runtime_error {
public:
    explicit LuaException(std::string message, std::string traceback = {})
        : std::runtime_error(message), m_Message(std::move(message)), m_Traceback(std::move(traceback)) {}

    [[nodiscard]] const std::string& Message() const noexcept { return m_Message; }
    [[nodiscard]] const std::string& Traceback() const noexcept { return m_Traceback; }

private:
    std::string m_Message;
    std::string m_Traceback;
};

} // namespace tb
