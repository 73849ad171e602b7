/*
 * Turns a source folder into finished bundles in two phases. First BuildBundle takes each entry of
 * the pack list, reads and checks its source files, has a BundleWriter lay out the bytes and opens
 * the result again as a test; PackContent then feeds the direct dependencies to BundleManifest and
 * builds the manifest bundle, all still in memory. Only after that are files written, the manifest
 * bundle last. Problems found on the way are thrown as PackError from any depth and caught once in
 * PackContent, which turns them into the report's error text.
 */
#include "engine/bundle/BundlePacker.h"
#include "engine/bundle/AssetKinds.h"

#include "engine/bundle/Mesh.h"

#include <algorithm>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/bundle/Bundle.h"
#include "engine/bundle/BundleManifest.h"
#include "engine/bundle/Decode.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/SafePath.h"

namespace tb {

namespace {

// The kinds other modules registered, for the list of valid names.
std::string RegisteredKindList() {
    // Each name brings its own leading comma, because the result is glued directly behind the
    // fixed list in the error message; with nothing registered it adds nothing.
    std::string out;
    for (const auto& name : RegisteredAssetKindNames()) out += ", \"" + name + "\"";
    return out;
}


// Carries a finished, readable message up to PackContent. It does not derive from std::exception,
// so the handlers for std::system_error and std::exception in between let it pass unchanged.
struct PackError {
    std::string text;
};

// A bundle or file name below its folder; ":" is refused too, since names become file names.
bool IsSafeRelative(std::string_view path) {
    return IsSafeRelativePath(path) && path.find(':') == std::string_view::npos;
}

// Loads one source file as bytes. The path is checked before it is joined to the source folder,
// since joining an absolute path would replace the folder altogether. A read failure becomes a
// PackError that starts with `who`, so the message tells which asset asked for the file.
std::vector<std::uint8_t> ReadSource(const std::filesystem::path& source, const std::string& rel, const std::string& who) {
    if (!IsSafeRelative(rel)) throw PackError{who + ": file \"" + rel + "\" must be a relative path inside the source folder"};
    try {
        const std::string text = ReadFile(source / rel);
        return {text.begin(), text.end()};
    } catch (const std::system_error&) {
        throw PackError{who + ": cannot read file \"" + rel + "\""};
    }
}

// A missing key, a value of another type and an empty string all give the same error, so callers
// may rely on getting at least one character.
std::string RequireString(const nlohmann::json& obj, const char* key, const std::string& who) {
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        throw PackError{who + ": \"" + key + "\" must be a non-empty text"};
    return it->get<std::string>();
}

// Copies only the sprite settings that are present and leaves the rest out, so an absent key stays
// absent in the bundle instead of getting a default here. Values are passed on unchecked at this
// point.
nlohmann::json SpriteMeta(const nlohmann::json& a) {
    nlohmann::json meta = nlohmann::json::object();
    for (const char* key : {"rect", "pivot", "pixelsPerUnit", "border"})
        if (a.contains(key)) meta[key] = a[key];
    return meta;
}

// Parses without exceptions: malformed text yields a discarded value, which is reported in the
// same way as valid JSON that is not an object. Callers that need the parsed document pass `out`;
// the others only want the check.
void CheckJsonObject(const std::vector<std::uint8_t>& data, const std::string& who, nlohmann::json* out = nullptr) {
    auto doc = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) throw PackError{who + ": not a JSON object"};
    if (out != nullptr) *out = std::move(doc);
}

// One bundle held completely in memory until all the others, and the manifest, have been built
// too.
struct BuiltBundle {
    std::string name;
    std::vector<std::string> dependencies;
    std::vector<std::uint8_t> bytes;
};

// Builds one entry of the "bundles" list. Until the name is known, errors identify the entry by
// its zero-based position, so the first one is "bundle 0"; from then on they use the normalised
// name.
BuiltBundle BuildBundle(const std::filesystem::path& source, const nlohmann::json& b, std::size_t position) {
    BuiltBundle out;
    if (!b.is_object()) throw PackError{"bundle " + std::to_string(position) + " is not an object"};
    out.name = NormaliseBundleName(RequireString(b, "name", "bundle " + std::to_string(position)));
    const std::string who = "bundle \"" + out.name + "\"";
    if (!IsSafeRelative(out.name)) throw PackError{who + ": the name must be a relative path of plain folder names"};
    if (const auto deps = b.find("dependencies"); deps != b.end()) {
        if (!deps->is_array()) throw PackError{who + ": \"dependencies\" must be a list of bundle names"};
        for (const auto& d : *deps) {
            if (!d.is_string()) throw PackError{who + ": \"dependencies\" must be a list of bundle names"};
            // Dependencies go through the same normalisation as bundle names, so both sides match
            // when BundleManifest looks them up. Repeats are dropped after normalising, and the
            // order of first mention is kept because the manifest's dependency order follows it.
            std::string dep = NormaliseBundleName(d.get<std::string>());
            if (std::find(out.dependencies.begin(), out.dependencies.end(), dep) == out.dependencies.end())
                out.dependencies.push_back(std::move(dep));
        }
    }

    BundleWriter writer(out.name);
    // Uniqueness is per name and kind together: a Texture "hero" and a Sprite "hero" may share a
    // bundle, while two Textures "hero" are refused.
    std::set<std::pair<std::string, AssetKind>> seen;
    std::set<std::string> textures;
    struct PendingSprite {
        std::string name, texture, who;
        nlohmann::json meta;
    };
    // Sprites cut from a texture wait here until the whole asset list has been read, so a sprite
    // may be listed before the texture it refers to.
    std::vector<PendingSprite> spritesOfTextures;
    const auto assets = b.find("assets");
    if (assets != b.end() && !assets->is_array()) throw PackError{who + ": \"assets\" must be a list"};
    if (assets != b.end()) {
        for (const auto& a : *assets) {
            if (!a.is_object()) throw PackError{who + ": every asset must be an object"};
            const std::string kindName = RequireString(a, "kind", who + " asset");
            const auto kind = ParseAssetKind(kindName);
            // Any and Manifest are refused even though they are members of the enum: an asset
            // needs one concrete kind, and the manifest asset is added by PackContent itself.
            if (!kind || *kind == AssetKind::Any || *kind == AssetKind::Manifest)
                throw PackError{who + ": unknown asset kind \"" + kindName + "\" (valid: \"Texture\", \"Sprite\", "
                                "\"GameObject\", \"AudioClip\", \"Material\", \"TextAsset\", \"Bytes\", \"Mesh\"" +
                                RegisteredKindList() + ")"};
            std::string name;
            // An explicit name wins; otherwise the file name without folder and extension is used,
            // so "ui/hero.png" becomes "hero".
            if (a.contains("name")) name = RequireString(a, "name", who + " asset");
            else if (a.contains("file") && a["file"].is_string())
                name = std::filesystem::path(a["file"].get<std::string>()).stem().string();
            const std::string awho = who + " asset \"" + name + "\"";
            if (name.empty()) throw PackError{who + ": an asset needs a \"name\" or a \"file\""};
            if (!seen.insert({name, *kind}).second) throw PackError{awho + ": listed twice as " + kindName};

            // A sprite with a "texture" has no file of its own, so it skips the reading and
            // decoding below. A sprite without one must name an image file and is handled like a
            // texture, plus its metadata.
            if (*kind == AssetKind::Sprite && a.contains("texture")) {
                spritesOfTextures.push_back({name, RequireString(a, "texture", awho), awho, SpriteMeta(a)});
                continue;
            }
            auto data = ReadSource(source, RequireString(a, "file", awho), awho);
            nlohmann::json meta = nlohmann::json::object();
            switch (*kind) {
            case AssetKind::Texture:
            case AssetKind::Sprite: {
                // Decoding serves only as a check here. The pixels are thrown away and the PNG
                // bytes go into the bundle as they were read; sound is treated the same way below.
                const DecodedImage img = DecodePng(data);
                if (!img.error.empty()) throw PackError{awho + ": " + img.error};
                if (*kind == AssetKind::Texture) textures.insert(name);
                else meta = SpriteMeta(a);
                break;
            }
            case AssetKind::AudioClip: {
                const DecodedAudio pcm = DecodeAudio(data);
                if (!pcm.error.empty()) throw PackError{awho + ": " + pcm.error};
                break;
            }
            case AssetKind::GameObject: CheckJsonObject(data, awho); break;
            case AssetKind::Material: {
                nlohmann::json doc;
                CheckJsonObject(data, awho, &doc);
                if (std::string bad = Material::Validate(doc); !bad.empty()) throw PackError{awho + ": " + bad};
                break;
            }
            case AssetKind::Mesh: {
                nlohmann::json doc;
                CheckJsonObject(data, awho, &doc);
                std::string bad;
                if (!Mesh::FromJson(name, doc, bad)) throw PackError{awho + ": " + bad};
                break;
            }
            default:
                // A registered kind may convert its source bytes through its pack hook. An empty
                // result means "keep the bytes as read", and a std::exception from the hook is
                // rethrown with the asset's name in front. Kinds without a hook are stored
                // unchanged.
                if (const RegisteredAssetKind* registered = FindRegisteredAssetKind(*kind); registered && registered->pack) {
                    try {
                        if (auto packed = registered->pack(data); !packed.empty()) data = std::move(packed);
                    } catch (const std::exception& e) {
                        throw PackError{awho + ": " + e.what()};
                    }
                }
                break;
            }
            writer.Add(name, *kind, std::move(data), std::move(meta));
        }
    }
    // By now `textures` is complete, so a name not found in it is really absent from this bundle;
    // a texture in a dependency does not count.
    for (auto& s : spritesOfTextures) {
        if (!textures.contains(s.texture))
            throw PackError{s.who + ": texture \"" + s.texture + "\" is not a Texture asset of this bundle"};
        writer.AddSpriteOfTexture(s.name, s.texture, std::move(s.meta));
    }
    std::string error;
    out.bytes = writer.Build(error);
    if (!error.empty()) throw PackError{who + ": " + error};
    // The bundle must open as the runtime opens it, sprites and all. Templates name the
    // game's component types, which only the runtime knows; here they are checked as JSON.
    auto check = Bundle::OpenMemory(out.bytes, out.name);
    if (!check.bundle) throw PackError{check.error};
    for (const auto& e : check.bundle->Entries())
        if (e.kind != AssetKind::GameObject && !check.bundle->LoadAsset(e.name, e.kind))
            throw PackError{check.bundle->LastError()};
    return out;
}

} // namespace

// Either fills in the report completely with ok set, or returns ok false and one error text. The
// first problem ends the run, so later ones show up only once it is cured.
PackReport PackContent(const std::filesystem::path& source, const std::filesystem::path& output) {
    PackReport report;
    try {
        const auto manifestPath = source / kPackManifestFile;
        std::string text;
        try {
            text = ReadFile(manifestPath);
        } catch (const std::system_error&) {
            throw PackError{"cannot read " + manifestPath.string()};
        }
        const auto doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) throw PackError{manifestPath.string() + " is not a JSON object"};
        const auto list = doc.find("bundles");
        if (list == doc.end() || !list->is_array()) throw PackError{manifestPath.string() + " has no \"bundles\" list"};

        std::vector<BuiltBundle> built;
        for (std::size_t i = 0; i < list->size(); ++i) built.push_back(BuildBundle(source, (*list)[i], i));
        BundleManifest::List direct;
        // The pack list's order carries over into the manifest, and FromDirect needs every bundle
        // at once to tell an unknown dependency from one that is listed later.
        for (const auto& b : built) direct.emplace_back(b.name, b.dependencies);
        const auto manifest = BundleManifest::FromDirect(direct);
        if (!manifest.manifest) throw PackError{manifest.error};

        BundleWriter manifestWriter(std::string{kManifestBundleName});
        const std::string manifestText = manifest.manifest->ToJson().dump(1);
        manifestWriter.Add(std::string{kManifestAssetName}, AssetKind::Manifest, {manifestText.begin(), manifestText.end()});
        std::string error;
        const auto manifestBytes = manifestWriter.Build(error);
        if (!error.empty()) throw PackError{"manifest bundle: " + error};

        // Everything is built and checked; only now is anything written.
        try {
            std::filesystem::create_directories(output);
            for (const auto& b : built) {
                const auto path = output / b.name;
                std::filesystem::create_directories(path.parent_path());
                WriteFileAtomic(path, {reinterpret_cast<const char*>(b.bytes.data()), b.bytes.size()});
                // Recorded file by file, so if a later write fails the report still lists what has
                // already been written, although ok is false.
                report.written.push_back(path);
                report.bundles.push_back(b.name);
            }
            // The manifest bundle goes last, so a failure while writing the others leaves an
            // existing manifest bundle in the output folder as it was.
            const auto path = output / kManifestBundleName;
            WriteFileAtomic(path, {reinterpret_cast<const char*>(manifestBytes.data()), manifestBytes.size()});
            report.written.push_back(path);
        } catch (const std::system_error& e) {
            throw PackError{std::string("cannot write the output: ") + e.what()};
        }
        report.ok = true;
    } catch (const PackError& e) {
        report.ok = false;
        report.error = e.text;
    }
    return report;
}

} // namespace tb
