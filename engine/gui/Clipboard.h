#pragma once
// The clipboard: SDL2's (the desktop's) while a window is open, otherwise one kept by
// the process, which headless runs and tests read.
#include <string>

namespace tb {

class Clipboard {
public:
    static void SetText(const std::string& text);
    [[nodiscard]] static std::string GetText();
};

} // namespace tb
