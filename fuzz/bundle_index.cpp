// The bundle index: the input becomes bundle.json of an otherwise valid zip, so
// the fuzzer spends its time on the index rather than on the container.
#include "engine/bundle/Bundle.h"

#include <cstdio>
#include <cstdlib>

#include <zip.h>

#include <cstdlib>
#include <cstring>

namespace {

std::vector<std::uint8_t> ZipWithIndex(const std::uint8_t* data, std::size_t size) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_source_keep(out);
    zip_t* z = zip_open_from_source(out, ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (z == nullptr) std::abort();
    // libzip takes ownership of a non-empty copy only.
    void* copy = size ? std::malloc(size) : nullptr;
    if (size) std::memcpy(copy, data, size);
    zip_source_t* index = zip_source_buffer(z, copy, size, size ? 1 : 0);
    zip_file_add(z, "bundle.json", index, ZIP_FL_OVERWRITE);
    static const char payload[] = "hello";
    zip_file_add(z, "data/a.bin", zip_source_buffer(z, payload, 5, 0), ZIP_FL_OVERWRITE);
    zip_close(z);
    std::vector<std::uint8_t> bytes;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(out, &st) == 0 && zip_source_open(out) == 0) {
        bytes.resize(st.size);
        zip_source_read(out, bytes.data(), st.size);
        zip_source_close(out);
    }
    zip_source_free(out);
    zip_error_fini(&err);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto opened = tb::Bundle::OpenMemory(ZipWithIndex(data, size), "fuzz.bundle");
    // FUZZ_VERBOSE=1 shows why an input was refused (seeds meant to open should).
    if (std::getenv("FUZZ_VERBOSE")) std::fprintf(stderr, "  %s\n", opened.bundle ? "opened" : opened.error.c_str());
    if (!opened.bundle) return 0;
    for (const auto& entry : opened.bundle->Entries()) (void)opened.bundle->LoadAsset(entry.name, entry.kind);
    return 0;
}
