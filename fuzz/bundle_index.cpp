// The bundle index: the input becomes bundle.json of an otherwise valid zip, so
// the fuzzer spends its time on the index rather than on the container.
#include "engine/bundle/Bundle.h"

#include <zip.h>

#include <cstring>

namespace {

std::vector<std::uint8_t> ZipWithIndex(const std::uint8_t* data, std::size_t size) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_source_keep(out);
    zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &err);
    void* copy = std::malloc(size ? size : 1);
    if (size) std::memcpy(copy, data, size);
    zip_source_t* index = zip_source_buffer(z, copy, size, 1);
    zip_file_add(z, "bundle.json", index, ZIP_FL_OVERWRITE);
    static const char payload[] = "hello";
    zip_file_add(z, "data/a.bin", zip_source_buffer(z, payload, 5, 0), ZIP_FL_OVERWRITE);
    zip_close(z);
    std::vector<std::uint8_t> bytes;
    zip_stat_t st;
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
    if (!opened.bundle) return 0;
    for (const auto& entry : opened.bundle->Entries()) (void)opened.bundle->LoadAsset(entry.name, entry.kind);
    return 0;
}
