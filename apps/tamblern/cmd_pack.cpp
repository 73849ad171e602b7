// tamblern pack SRC OUT: builds the bundles and the manifest bundle of a game from the
// source folder SRC (described by SRC/pack.json) into OUT.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "apps/tamblern/Commands.h"
#include "engine/bundle/Bundle.h"
#include "engine/bundle/BundlePacker.h"

namespace tb {

// argv[0] is the command name ("pack"). Exit status: 0 packed, 1 the content was refused
// (nothing written), 2 bad arguments or an unusable source folder.
int RunPackCommand(int argc, char** argv) {
    constexpr const char* kUsage = "usage: tamblern pack SRC OUT\n"
                                   "  SRC  source folder with pack.json and the files it names\n"
                                   "  OUT  folder receiving the bundles and StreamingAssets\n";
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "tamblern pack: expected SRC and OUT\n%s", kUsage);
        return 2;
    }
    const std::filesystem::path source = argv[1];
    const std::filesystem::path output = argv[2];
    std::error_code ec;
    if (!std::filesystem::is_directory(source, ec)) {
        std::fprintf(stderr, "tamblern pack: source folder %s does not exist\n", source.string().c_str());
        return 2;
    }
    if (std::filesystem::exists(output, ec) && !std::filesystem::is_directory(output, ec)) {
        std::fprintf(stderr, "tamblern pack: output %s is not a folder\n", output.string().c_str());
        return 2;
    }
    const PackReport report = PackContent(source, output);
    if (!report.ok) {
        std::fprintf(stderr, "tamblern pack: %s\n", report.error.c_str());
        return 1;
    }
    for (const auto& name : report.bundles) std::printf("%s\n", name.c_str());
    std::printf("packed %zu bundles and %s into %s\n", report.bundles.size(), std::string(kManifestBundleName).c_str(),
                output.string().c_str());
    return 0;
}

} // namespace tb
