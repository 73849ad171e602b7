// tamblern pack SRC OUT: builds the bundles and the manifest bundle of a game from the
// source folder SRC (described by SRC/pack.json) into OUT.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "apps/tamblern/Commands.h"
#include "engine/bundle/Bundle.h"
#include "engine/bundle/BundlePacker.h"
#include "engine/core/ComponentType.h"
#include "engine/platform/AtomicFile.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace tb {

namespace {

// Every "type" of a component in a template tree.
void CollectTypes(const nlohmann::json& node, std::vector<std::string>& out) {
    if (!node.is_object()) return;
    if (auto c = node.find("components"); c != node.end() && c->is_array())
        for (const auto& component : *c)
            if (component.is_object() && component.contains("type") && component["type"].is_string())
                out.push_back(component["type"].get<std::string>());
    if (auto k = node.find("children"); k != node.end() && k->is_array())
        for (const auto& child : *k) CollectTypes(child, out);
}

// A template naming a component type the runtime does not know would load without it:
// said at pack time.
void WarnUnknownComponentTypes(const std::filesystem::path& source) {
    nlohmann::json manifest;
    try {
        manifest = nlohmann::json::parse(ReadFile(source / "pack.json"));
    } catch (const std::exception&) {
        return; // the packer has reported it
    }
    for (const auto& bundle : manifest.value("bundles", nlohmann::json::array()))
        for (const auto& asset : bundle.value("assets", nlohmann::json::array())) {
            if (!asset.is_object() || asset.value("kind", "") != "GameObject" || !asset.contains("file")) continue;
            const std::string file = asset["file"].get<std::string>();
            std::vector<std::string> types;
            try {
                CollectTypes(nlohmann::json::parse(ReadFile(source / file)), types);
            } catch (const std::exception&) {
                continue;
            }
            for (const auto& type : types)
                if (TypeRegistry::Find(type) == nullptr)
                    std::fprintf(stderr, "tamblern pack: warning: %s: component type '%s' is unknown to the runtime\n",
                                 file.c_str(), type.c_str());
        }
}

} // namespace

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
    WarnUnknownComponentTypes(source);
    for (const auto& name : report.bundles) std::printf("%s\n", name.c_str());
    std::printf("packed %zu bundles and %s into %s\n", report.bundles.size(), std::string(kManifestBundleName).c_str(),
                output.string().c_str());
    return 0;
}

} // namespace tb
