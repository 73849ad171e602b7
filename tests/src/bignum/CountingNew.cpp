// Kept in a file of its own so that no caller sees the replacement inline.
#include "tests/src/bignum/CountingNew.h"

#include <cstdlib>
#include <new>

namespace tb::test {
std::size_t g_newCalls = 0;
bool g_countNew = false;
} // namespace tb::test

void* operator new(std::size_t n) {
    if (tb::test::g_countNew) ++tb::test::g_newCalls;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
