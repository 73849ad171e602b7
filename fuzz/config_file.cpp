// The --config JSON file applied over the defaults.
#include "src/core/AppConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    tb::AppConfig config;
    try {
        (void)config.Apply(doc);
    } catch (const tb::ConfigError&) {
    }
    return 0;
}
