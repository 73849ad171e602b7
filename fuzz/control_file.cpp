// The update control file: version line, addresses, and the signed key=value fields.
#include "src/boot/HotUpdateFormats.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = tb::SplitKeepEmpty(text, '\n');
    // `at()` throws on an empty list and nothing here catches it, so the split must yield one
    // piece even for empty input.
    const auto parts = tb::SplitKeepEmpty(lines.at(0), ',');
    // A 1 anywhere in the second field sets it: "1.2.3,10" does, "1.2.3" alone does not.
    const bool forced = parts.size() > 1 && parts[1].find('1') != std::string::npos;
    (void)tb::ParseVersion(parts.at(0));
    (void)tb::ControlFileFields(text);
    (void)tb::DecideVersion("1.2.3", parts.at(0), forced, std::nullopt);
    (void)tb::DecideVersion(parts.at(0), "1.2.3", forced, std::string(parts.at(0)));
    return 0;
}
