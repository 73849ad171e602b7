#pragma once
// The test binary's operator new counts its calls while g_countNew is set.

#include <cstddef>

namespace tb::test {
extern std::size_t g_newCalls;
extern bool g_countNew;
} // namespace tb::test
