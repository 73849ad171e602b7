// The local files.txt as the comparison reads it.
#include "src/boot/HotUpdateFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tb::FileListEntry listed{"a.bundle", "d41d8cd98f00b204e9800998ecf8427e", 0};
    for (const auto& [path, local] : tb::LocalFileMap(text)) (void)tb::SameFile(local, listed);
    return 0;
}
