#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tb {

// UTF-16 text as code unit numbers, so that a failing comparison shows which unit differs.
inline std::string Hex(std::u16string_view s) {
    std::string out;
    char buf[8];
    for (char16_t c : s) {
        std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(c));
        out += buf;
    }
    return out;
}

} // namespace tb
