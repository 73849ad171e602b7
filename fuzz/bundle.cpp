// A whole bundle file: opened from memory, then every asset it lists loaded.
#include "engine/bundle/Bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto opened = tb::Bundle::OpenMemory(std::vector<std::uint8_t>(data, data + size), "fuzz.bundle");
    if (!opened.bundle) return 0;
    for (const auto& entry : opened.bundle->Entries()) (void)opened.bundle->LoadAsset(entry.name, entry.kind);
    opened.bundle->Close();
    return 0;
}
