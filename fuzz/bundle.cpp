// A whole bundle file: opened from memory, then every asset it lists loaded.
#include "engine/bundle/Bundle.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto opened = tb::Bundle::OpenMemory(std::vector<std::uint8_t>(data, data + size), "fuzz.bundle");
    // FUZZ_VERBOSE=1 shows why an input was refused (seeds meant to open should).
    if (std::getenv("FUZZ_VERBOSE")) std::fprintf(stderr, "  %s\n", opened.bundle ? "opened" : opened.error.c_str());
    if (!opened.bundle) return 0;
    for (const auto& entry : opened.bundle->Entries()) (void)opened.bundle->LoadAsset(entry.name, entry.kind);
    opened.bundle->Close();
    return 0;
}
