// tamblern: the game runtime and its tools.
#include "apps/tamblern/Commands.h"
#include "engine/core/ComponentType.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Command {
    const char* name;
    int (*run)(int argc, char** argv); // argv[0] is the subcommand's name
    const char* summary;
};

// One line per subcommand.
const Command kCommands[] = {
    {"run", tb::RunRunCommand, "boot a game package and run its frame loop"},
    {"publish", tb::RunPublishCommand, "prepare a content folder for a hot-update server or a package"},
    {"keygen", tb::RunKeygenCommand, "write an Ed25519 key pair for signing updates"},
    {"pack", tb::RunPackCommand, "build a game's bundles and StreamingAssets from its source assets"},
    {"api", tb::RunApiCommand, "write the script API reference and the editor stubs from the bindings"},
};

void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: tamblern <command> [options]\n\ncommands:\n");
    for (const auto& c : kCommands) std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
    std::fprintf(out, "\nRun 'tamblern <command> --help' for a command's options.\n");
}

} // namespace

int main(int argc, char** argv) {
    // Without TZ the C library re-reads the zone file on every time conversion (bundle entries
    // convert theirs on each open); set once, before any thread starts.
    ::setenv("TZ", ":/etc/localtime", 0);
    if (argc < 2) {
        std::fprintf(stderr, "tamblern: error: no command given (try 'tamblern --help')\n");
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "help") == 0) {
        PrintUsage(stdout);
        return 0;
    }
    // Every module's types and asset kinds (pack reads the kinds modules add).
    tb::RegisterAllTypes();
    for (const auto& c : kCommands)
        if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
    std::fprintf(stderr, "tamblern: error: unknown command '%s' (try 'tamblern --help')\n", argv[1]);
    return 2;
}
