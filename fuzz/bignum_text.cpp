// Decimal text read into a big integer and written back.
#include "src/bignum/CBigInteger.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const tb::CBigInteger value(text);
        (void)value.ToString();
        (void)value.ToString(true);
        (void)value.ToNumberWithUnits();
    } catch (const std::exception&) {
        // Refused text is fine; crashing or hanging is not.
    }
    return 0;
}
