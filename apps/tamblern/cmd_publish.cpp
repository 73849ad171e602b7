// tamblern publish SRC OUT --version X.Y.Z: a content folder ready for a static
// web server (hot update) or for shipping as a game package.
#include "src/boot/Publish.h"
#include "src/boot/Signing.h"

#include <filesystem>

#include <cstdio>
#include <string>
#include <string_view>

namespace tb {

// argv[0] is "publish". Exit status: 0 published, 1 the content was refused or
// could not be written, 2 bad arguments.
int RunPublishCommand(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: tamblern publish SRC OUT --version X.Y.Z [--base-url URL] [--store-url URL] [--forced]\n"
        "                        [--package] [--sign KEY] [--expires TIME]\n"
        "  SRC          folder with the game's files (lua/, bundles, ...)\n"
        "  OUT          folder to serve or ship: the files, files.txt, version.txt\n"
        "  --version    the resource version major.minor.patch\n"
        "  --base-url   address OUT will be served at, for update_control.txt\n"
        "  --store-url  store page address, for update_control.txt\n"
        "  --forced     mark a new major version as a forced store update\n"
        "  --package    a game package: no update_control.txt\n"
        "  --sign KEY   sign files.txt and update_control.txt with a key from 'tamblern keygen'\n"
        "  --expires T  the control file is not trusted after T (ISO 8601, 2027-01-31T12:00:00Z)\n";
    // Filled by the loop below and passed on whole; a field whose option isn't given keeps the
    // default PublishOptions gives it.
    PublishOptions options;
    std::string positional[2];
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Takes the word after the option and moves i onto it, so the loop's own step then passes
        // over it. On a missing value it has already printed the error, and each caller only has
        // to return 2.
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
            // When an option is repeated, the last value wins, as each branch simply assigns.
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
        } else if (a == "--sign") {
            const char* v = value("--sign");
            if (!v) return 2;
            options.signKey = v;
        } else if (a == "--expires") {
            const char* v = value("--expires");
            if (!v) return 2;
            options.expires = v;
        } else if (a == "--forced") {
            options.forcedFlag = "1";
        } else if (a == "--package") {
            // Options that take no value only flip a setting and leave i alone.
            options.controlTemplate = false;
        } else if (a.starts_with("--")) {
            // Must stay after the known options, since it catches whatever else begins with two
            // dashes, and before the positional branch, which would take a misspelt option for a
            // folder.
            std::fprintf(stderr, "tamblern publish: unknown option %s\n%s", argv[i], kUsage);
            return 2;
        } else if (count < 2) {
            // SRC goes to slot 0 and OUT to slot 1. Options may stand before, between or after
            // them: "publish --forced a b --version 1.2.3" gives the same folders as "publish a b
            // --version 1.2.3 --forced".
            positional[count++] = argv[i];
        } else {
            std::fprintf(stderr, "tamblern publish: too many arguments\n%s", kUsage);
            return 2;
        }
    }
    // A third folder has already been refused in the loop, so this catches too few. An empty
    // version string is treated like a missing one.
    if (count != 2 || options.version.empty()) {
        std::fprintf(stderr, "tamblern publish: expected SRC, OUT and --version\n%s", kUsage);
        return 2;
    }
    const PublishReport report = PublishContent(positional[0], positional[1], options);
    if (!report.ok) {
        std::fprintf(stderr, "tamblern publish: %s\n", report.error.c_str());
        // PublishContent checks the option values itself, so a bad argument can still surface
        // here; badArguments keeps its status at 2, apart from content that was refused or
        // couldn't be written.
        return report.badArguments ? 2 : 1;
    }
    std::fprintf(stdout, "published %zu files (%ju bytes) at version %s into %s\n", report.files, report.bytes,
                 options.version.c_str(), positional[1].c_str());
    return 0;
}

// argv[0] is "keygen". Writes OUT (the private key) and OUT.pub.
int RunKeygenCommand(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: tamblern keygen OUT\n"
        "  writes an Ed25519 key pair for signing updates: OUT (private, keep it secret)\n"
        "  and OUT.pub (the public key, for the game's updatePublicKey setting)\n";
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // A leading dash is refused so that a mistyped option doesn't become the name of a key file.
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "tamblern keygen: expected OUT\n%s", kUsage);
        return 2;
    }
    try {
        // This form of exists throws when the path can't be examined, which is why it sits inside
        // the try. Replacing a private key would leave games holding the old public key unable to
        // verify anything signed with the new one.
        if (std::filesystem::exists(argv[1])) {
            std::fprintf(stderr, "tamblern keygen: %s exists; a key is never overwritten\n", argv[1]);
            return 1;
        }
        // The pair exists only in memory until WriteKeyPair, so a failure to generate it leaves no
        // files behind. The success line prints the public half only.
        const KeyPair pair = GenerateKeyPair();
        WriteKeyPair(argv[1], pair);
        std::fprintf(stdout, "wrote %s and %s.pub (public key %s)\n", argv[1], argv[1], pair.publicHex.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tamblern keygen: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace tb
