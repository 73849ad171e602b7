// tamblern api: the script API reference and the editor stubs, generated from the
// binding registry itself (so they cannot drift from what scripts really get).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "apps/tamblern/Commands.h"
#include "engine/platform/AtomicFile.h"
#include "src/lua/ApiRegistry.h"

namespace tb {
namespace {

// Generated files can always be made again: replaced whole (rename), without the
// flush a saved game needs, so two hundred stubs are written in an instant.
void WriteGenerated(const std::filesystem::path& path, const std::string& text) {
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) throw std::runtime_error("cannot write " + temp.string());
    }
    std::filesystem::rename(temp, path);
}

} // namespace

// argv[0] is "api". Exit status: 0 written, 1 a file could not be written, 2 bad arguments.
int RunApiCommand(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: tamblern api [--markdown FILE] [--luals FOLDER]\n"
        "  --markdown FILE  the script API reference (classes, constructors, statics, methods with\n"
        "                   their overloads, fields, properties, enumerations)\n"
        "  --luals FOLDER   Lua language-server stubs (---@meta), one file per class, plus globals.lua\n"
        "Both come from the bindings; scripts/gen-api regenerates docs/api.md and types/.\n";
    std::filesystem::path markdown, luals;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if ((arg == "--markdown" || arg == "--luals") && i + 1 < argc && argv[i + 1][0] != '\0') {
            (arg == "--markdown" ? markdown : luals) = argv[++i];
            continue;
        }
        std::fprintf(stderr, "tamblern api: error: %s '%s'\n%s",
                     arg == "--markdown" || arg == "--luals" ? "missing value for" : "unknown option", argv[i], kUsage);
        return 2;
    }
    if (markdown.empty() && luals.empty()) {
        std::fprintf(stderr, "tamblern api: error: nothing to write (give --markdown or --luals)\n%s", kUsage);
        return 2;
    }
    try {
        if (!markdown.empty()) {
            if (markdown.has_parent_path()) std::filesystem::create_directories(markdown.parent_path());
            WriteGenerated(markdown, lua::GenerateApiMarkdown());
        }
        if (!luals.empty()) {
            std::filesystem::create_directories(luals);
            auto files = lua::GenerateApiLuaLS();
            // Stubs of classes that are gone go too; nothing else in the folder is touched.
            for (const auto& entry : std::filesystem::directory_iterator(luals)) {
                const std::string name = entry.path().filename().string();
                if (entry.path().extension() == ".lua" && !files.contains(name)) {
                    const std::string text = ReadFile(entry.path());
                    if (text.find("-- Generated from the bindings") != std::string::npos) std::filesystem::remove(entry.path());
                }
            }
            for (const auto& [name, text] : files) WriteGenerated(luals / name, text);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tamblern api: error: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace tb
