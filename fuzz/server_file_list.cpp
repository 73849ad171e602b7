// The server's files.txt, whole, and each of its lines alone.
#include "src/boot/HotUpdateFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    (void)tb::ParseServerFileList(text, error);
    for (const auto& line : tb::SplitKeepEmpty(text, '\n')) {
        bool refused = false;
        std::string reason;
        (void)tb::ParseFileListLine(line, &refused, &reason);
    }
    return 0;
}
