// The --input script text.
#include "engine/ui/InputScript.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The view carries its length, so zero bytes in the input do not cut the text short.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    (void)tb::InputScript::Parse(text, &error);
    return 0;
}
