// The grid-map text format, read and written back.
#include "src/pathfinding/GridMapFile.h"

#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Only std::runtime_error counts as a refusal; any other exception leaves the function and
    // ends the run. Text that is refused never reaches the formatter.
    try {
        const tb::GridMap map = tb::ParseGridMap(text);
        (void)tb::FormatGridMap(map);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
