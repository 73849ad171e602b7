// The dynamic-parameter service's answer.
#include "src/boot/CGamePreparedMgr.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        (void)tb::ParseDynamicParams(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
        // Any refusal is the caller's "keep the built-in addresses".
    }
    return 0;
}
