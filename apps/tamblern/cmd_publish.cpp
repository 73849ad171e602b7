// tamblern publish SRC OUT --version X.Y.Z: a content folder ready for a static
// web server (hot update) or for shipping as a game package.
#include "src/boot/Publish.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace tb {

// argv[0] is "publish". Exit status: 0 published, 1 the content was refused or
// could not be written, 2 bad arguments.
int RunPublishCommand(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: tamblern publish SRC OUT --version X.Y.Z [--base-url URL] [--store-url URL] [--forced]\n"
        "                        [--package]\n"
        "  SRC          folder with the game's files (lua/, bundles, ...)\n"
        "  OUT          folder to serve or ship: the files, files.txt, version.txt\n"
        "  --version    the resource version major.minor.patch\n"
        "  --base-url   address OUT will be served at, for update_control.txt\n"
        "  --store-url  store page address, for update_control.txt\n"
        "  --forced     mark a new major version as a forced store update\n"
        "  --package    a game package: no update_control.txt\n";
    PublishOptions options;
    std::string positional[2];
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tamblern publish: %s needs a value\n%s", name, kUsage);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--version") {
            const char* v = value("--version");
            if (!v) return 2;
            options.version = v;
        } else if (a == "--base-url") {
            const char* v = value("--base-url");
            if (!v) return 2;
            options.baseUrl = v;
        } else if (a == "--store-url") {
            const char* v = value("--store-url");
            if (!v) return 2;
            options.storeUrl = v;
        } else if (a == "--forced") {
            options.forcedFlag = "1";
        } else if (a == "--package") {
            options.controlTemplate = false;
        } else if (a.starts_with("--")) {
            std::fprintf(stderr, "tamblern publish: unknown option %s\n%s", argv[i], kUsage);
            return 2;
        } else if (count < 2) {
            positional[count++] = argv[i];
        } else {
            std::fprintf(stderr, "tamblern publish: too many arguments\n%s", kUsage);
            return 2;
        }
    }
    if (count != 2 || options.version.empty()) {
        std::fprintf(stderr, "tamblern publish: expected SRC, OUT and --version\n%s", kUsage);
        return 2;
    }
    const PublishReport report = PublishContent(positional[0], positional[1], options);
    if (!report.ok) {
        std::fprintf(stderr, "tamblern publish: %s\n", report.error.c_str());
        return report.badArguments ? 2 : 1;
    }
    std::fprintf(stdout, "published %zu files (%ju bytes) at version %s into %s\n", report.files, report.bytes,
                 options.version.c_str(), positional[1].c_str());
    return 0;
}

} // namespace tb
