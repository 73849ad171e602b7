#pragma once
// A Lua error seen from native code: the Lua message and the traceback taken
// where the error was raised.

#include <string>

#include "engine/log/Log.h"

namespace tb {

class LuaException : public TracedError {
public:
    explicit LuaException(std::string message, std::string traceback = {})
        : TracedError(message, std::move(traceback)), m_Message(std::move(message)) {}

    [[nodiscard]] const std::string& Message() const noexcept { return m_Message; }
    [[nodiscard]] const std::string& Traceback() const noexcept { return Trace(); }

private:
    std::string m_Message;
};

} // namespace tb
