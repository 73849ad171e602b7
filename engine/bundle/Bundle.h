#pragma once
// The bundle container: one zip file holding an index ("bundle.json") and one entry per
// asset. Opening reads the whole file and checks it completely (index, sizes, checksums),
// so a truncated or damaged bundle is refused at open and never half-used. Loads decode
// from memory; closing destroys every asset the bundle handed out. See README.md.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle/Asset.h"

struct zip;

namespace tb {

class BundleManifest;

// Every bundle file name carries this extension; the manifest bundle alone has none.
inline constexpr std::string_view kBundleSuffix = ".bundle";
inline constexpr std::string_view kManifestBundleName = "StreamingAssets";
inline constexpr std::string_view kManifestAssetName = "AssetBundleManifest";
inline constexpr std::string_view kBundleIndexEntry = "bundle.json";
inline constexpr std::string_view kBundleFormat = "tamblern-bundle";
inline constexpr int kBundleFormatVersion = 1;
inline constexpr std::uintmax_t kMaxBundleFileSize = std::uintmax_t{1} << 31;
inline constexpr std::uint64_t kMaxBundleEntrySize = std::uint64_t{1} << 28;

// Lower-cases the name and appends the suffix unless the name already contains it.
[[nodiscard]] std::string NormaliseBundleName(std::string_view name);

// One asset as the index describes it.
struct BundleEntry {
    std::string name;
    AssetKind kind = AssetKind::Bytes;
    std::string entry;  // zip entry of the asset's data; empty for a sprite over a texture asset
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;
    nlohmann::json meta = nlohmann::json::object();
};

class Bundle : public std::enable_shared_from_this<Bundle> {
public:
    struct OpenResult {
        std::unique_ptr<Bundle> bundle;  // null on failure
        std::string error;               // why it failed, naming the file
    };

    // Safe to call from any thread; the bundle then belongs to the caller's thread.
    [[nodiscard]] static OpenResult OpenFile(const std::filesystem::path& path);
    [[nodiscard]] static OpenResult OpenMemory(std::vector<std::uint8_t> bytes, std::string label);
    // Bundle files opened since start, successful or not (every thread).
    [[nodiscard]] static std::uint64_t FileOpenCount() noexcept;

    virtual ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    // The name the bundle was packed under (normalised), and where it was read from.
    [[nodiscard]] const std::string& Name() const noexcept { return m_name; }
    [[nodiscard]] const std::string& Path() const noexcept { return m_path; }
    [[nodiscard]] const std::vector<BundleEntry>& Entries() const noexcept { return m_entries; }
    [[nodiscard]] bool Contains(std::string_view name, AssetKind kind = AssetKind::Any) const noexcept;
    [[nodiscard]] std::vector<std::string> AssetNames() const;

    // The asset `name` of `kind` (Any: the first entry of that name). Repeated loads give
    // the same object. Null when absent, when it does not decode (see LastError) or once closed.
    // A sprite entry also loads as Texture (its texture).
    [[nodiscard]] std::shared_ptr<Asset> LoadAsset(std::string_view name, AssetKind kind = AssetKind::Any);
    template <class T>
    [[nodiscard]] std::shared_ptr<T> Load(std::string_view name, AssetKind kind) {
        return std::dynamic_pointer_cast<T>(LoadAsset(name, kind));
    }
    // The dependency manifest of a manifest bundle; null for other bundles.
    [[nodiscard]] std::shared_ptr<BundleManifest> LoadManifest();

    // Destroys every asset loaded from the bundle and releases the file. Idempotent.
    void Close() noexcept;
    [[nodiscard]] bool IsClosed() const noexcept { return m_closed; }
    // Assets currently held by the bundle (loaded and not yet destroyed by Close).
    [[nodiscard]] std::size_t LoadedCount() const noexcept { return m_loaded.size(); }
    // Why the last LoadAsset returned null; empty when it found nothing by that name.
    [[nodiscard]] const std::string& LastError() const noexcept { return m_lastError; }

private:
    Bundle() = default;
    [[nodiscard]] std::string ReadIndexAndVerify();
    [[nodiscard]] bool ReadEntry(const BundleEntry& entry, std::vector<std::uint8_t>& out, std::string& error);
    [[nodiscard]] const BundleEntry* Find(std::string_view name, AssetKind kind) const noexcept;
    [[nodiscard]] std::shared_ptr<Asset> Decode(const BundleEntry& entry, AssetKind as, std::string& error);

    std::string m_name;
    std::string m_path;
    std::vector<std::uint8_t> m_bytes;
    ::zip* m_zip = nullptr;
    std::vector<BundleEntry> m_entries;
    // Keyed by entry position and the kind it was loaded as.
    std::map<std::pair<std::size_t, AssetKind>, std::shared_ptr<Asset>> m_loaded;
    std::string m_lastError;
    bool m_closed = false;
};

// Builds a bundle file in memory; used by the pack tool and by tests.
class BundleWriter {
public:
    explicit BundleWriter(std::string bundleName) : m_name(std::move(bundleName)) {}
    // Images and Ogg sound are stored; everything else is deflated.
    void Add(std::string name, AssetKind kind, std::vector<std::uint8_t> data,
             nlohmann::json meta = nlohmann::json::object());
    // A sprite cut from a texture asset of the same bundle; meta may hold rect, pivot, pixelsPerUnit.
    void AddSpriteOfTexture(std::string name, std::string textureName, nlohmann::json meta = nlohmann::json::object());
    // The zip bytes; empty with `error` set on failure.
    [[nodiscard]] std::vector<std::uint8_t> Build(std::string& error) const;

private:
    struct Item {
        std::string name;
        AssetKind kind;
        std::vector<std::uint8_t> data;
        nlohmann::json meta;
        bool hasData;
    };
    std::string m_name;
    std::vector<Item> m_items;
};

} // namespace tb
