/*
 * Opens zip archives held in memory, checks them whole against their JSON index, and decodes
 * assets when they are first asked for; the writer at the end builds archives of the same layout.
 * Opening a file ends in opening its bytes, which fills the entry list that lookups and loads then
 * search. Loaded assets are cached by entry position and requested kind, so repeated loads share
 * one object. The archive reads straight from the bundle's byte buffer, which therefore has to
 * stay unchanged until closing has discarded the archive. Closing destroys the cached assets,
 * whoever else still holds them.
 */
#include "engine/bundle/Bundle.h"
#include "engine/bundle/AssetKinds.h"

#include "engine/bundle/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <system_error>

#include <sys/stat.h>
#include <zip.h>

#include "engine/bundle/BundleManifest.h"
#include "engine/bundle/Decode.h"

namespace tb {

namespace {

// Relaxed order is enough, since the count orders no other memory access.
std::atomic<std::uint64_t> g_fileOpens{0};

constexpr std::uint64_t kMaxIndexSize = std::uint64_t{16} << 20;
// Deflate cannot expand more than about 1032:1; a larger claim is a forged size.
constexpr std::uint64_t kMaxDeflateRatio = 1100;

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) noexcept {
    // The table is built once, on the first call. This is the CRC-32 that zip archives use, so the
    // value the writer puts in the index can be compared with the archive's own in ReadEntry.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool IsFiniteNumber(const nlohmann::json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

bool IsNumberArray(const nlohmann::json& v, std::size_t n) {
    return v.is_array() && v.size() == n && std::all_of(v.begin(), v.end(), IsFiniteNumber);
}

// Checks what the index says about one asset beyond its data entry.
std::string CheckMeta(const BundleEntry& e) {
    // Only types and signs are tested here. Whether the rect fits its texture needs the decoded
    // size, so MakeSprite tests that at load time. The type checks must pass first, because
    // MakeSprite reads these values without checking them again.
    if (e.kind != AssetKind::Sprite) return {};
    if (const auto r = e.meta.find("rect"); r != e.meta.end()) {
        if (!IsNumberArray(*r, 4)) return "sprite rect must be 4 numbers";
        if ((*r)[0].get<double>() < 0 || (*r)[1].get<double>() < 0 || (*r)[2].get<double>() <= 0 ||
            (*r)[3].get<double>() <= 0)
            return "sprite rect must have a non-negative origin and a positive size";
    }
    if (const auto p = e.meta.find("pivot"); p != e.meta.end() && !IsNumberArray(*p, 2))
        return "sprite pivot must be 2 numbers";
    if (const auto u = e.meta.find("pixelsPerUnit"); u != e.meta.end() && (!IsFiniteNumber(*u) || u->get<double>() <= 0))
        return "sprite pixelsPerUnit must be a positive number";
    if (const auto t = e.meta.find("texture"); t != e.meta.end() && (!t->is_string() || t->get_ref<const std::string&>().empty()))
        return "sprite texture must name a texture asset";
    if (const auto b = e.meta.find("border"); b != e.meta.end() &&
        (!IsNumberArray(*b, 4) || std::any_of(b->begin(), b->end(), [](const nlohmann::json& v) { return v.get<double>() < 0; })))
        return "sprite border must be 4 numbers, none negative";
    return {};
}

std::string ZipEntryName(std::size_t i) { return "assets/" + std::to_string(i); }

// Templates are built by a recursive walk; a damaged or hostile one must not nest deep
// enough to exhaust the stack.
constexpr int kMaxTemplateDepth = 256;

// Counts open brackets over the raw bytes without recursion, so it can run before the parser. With
// a limit of 1, [[ returns true at its second bracket, while ["[["] stays at depth 1 because
// brackets inside strings are skipped. Whether the text is valid JSON is left to the parser.
bool NestsDeeperThan(std::span<const std::uint8_t> text, int limit) noexcept {
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::uint8_t c : text) {
        if (inString) {
            // An escape covers exactly one byte: after \" the string goes on, while in \\" the
            // second backslash is the escaped one and the quote ends the string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The sprite an index entry describes over `tex`; the whole texture unless a rect is given.
std::shared_ptr<Sprite> MakeSprite(const BundleEntry& e, std::shared_ptr<Texture> tex, std::string& error) {
    const float w = static_cast<float>(tex->Width()), h = static_cast<float>(tex->Height());
    SpriteRect rect{0, 0, w, h};
    if (const auto r = e.meta.find("rect"); r != e.meta.end())
        rect = {(*r)[0].get<float>(), (*r)[1].get<float>(), (*r)[2].get<float>(), (*r)[3].get<float>()};
    // Touching the edge is allowed: on a texture 64 wide, x 48 with width 16 ends at 64 and
    // passes, width 17 is refused.
    if (rect.x + rect.width > w || rect.y + rect.height > h) {
        error = "sprite rect lies outside its texture";
        return nullptr;
    }
    std::array<float, 2> pivot{0.5f, 0.5f};
    if (const auto p = e.meta.find("pivot"); p != e.meta.end()) pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
    std::array<float, 4> border{};
    if (const auto b = e.meta.find("border"); b != e.meta.end())
        for (std::size_t i = 0; i < 4; ++i) border[i] = (*b)[i].get<float>();
    // Opposite edges may meet but not overlap: in a rect 32 wide, left 16 and right 16 pass, 16
    // and 17 do not.
    if (border[0] + border[2] > rect.width || border[1] + border[3] > rect.height) {
        error = "sprite border is wider than its rect";
        return nullptr;
    }
    return std::make_shared<Sprite>(e.name, std::move(tex), rect, pivot, e.meta.value("pixelsPerUnit", 100.0f), border);
}

} // namespace

std::string NormaliseBundleName(std::string_view name) {
    std::string out(name);
    // Only ASCII letters change, whatever the locale, so bytes of UTF-8 names stay as they are.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    // The suffix is looked for after lowering the case, and a name that already contains it gets
    // no second one.
    if (out.find(kBundleSuffix) == std::string::npos) out += kBundleSuffix;
    return out;
}

std::uint64_t Bundle::FileOpenCount() noexcept { return g_fileOpens.load(std::memory_order_relaxed); }

Bundle::OpenResult Bundle::OpenFile(const std::filesystem::path& path) {
    // Counted before the attempt, so failed opens count too.
    g_fileOpens.fetch_add(1, std::memory_order_relaxed);
    const std::string label = path.string();
    auto fail = [&](const std::string& why) { return OpenResult{nullptr, "Unable to open bundle \"" + label + "\": " + why}; };
    // One open and one stat: bundles are opened often, and each system call counts.
    std::FILE* f = std::fopen(label.c_str(), "rb");
    if (f == nullptr) return fail(errno == ENOENT || errno == ENOTDIR ? "no such file" : std::strerror(errno));
    struct stat st {};
    // fopen can succeed on a directory, and the size of anything but a regular file does not tell
    // how much there is to read.
    if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return fail("no such file");
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxBundleFileSize) {
        std::fclose(f);
        return fail("file too large");
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    // An empty file skips the read, as the vector may have no buffer; ReadIndexAndVerify then
    // reports it as empty.
    const std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    // A count below the size from fstat also fails, for instance when the file shrank in between.
    if (readError || got != bytes.size()) return fail("read error");
    return OpenMemory(std::move(bytes), label);
}

Bundle::OpenResult Bundle::OpenMemory(std::vector<std::uint8_t> bytes, std::string label) {
    std::unique_ptr<Bundle> b(new Bundle());
    b->m_path = std::move(label);
    // The bytes must be in their final place before the index is read, since the archive keeps
    // pointing into m_bytes. If reading fails, the destructor closes whatever had been opened by
    // then.
    b->m_bytes = std::move(bytes);
    if (std::string error = b->ReadIndexAndVerify(); !error.empty())
        return OpenResult{nullptr, "Unable to open bundle \"" + b->m_path + "\": " + error};
    return OpenResult{std::move(b), {}};
}

Bundle::~Bundle() { Close(); }

std::string Bundle::ReadIndexAndVerify() {
    if (m_bytes.empty()) return "file is empty";
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The 0 tells libzip not to free the buffer: m_bytes keeps owning it.
    zip_source_t* src = zip_source_buffer_create(m_bytes.data(), m_bytes.size(), 0, &zerr);
    if (src == nullptr) {
        std::string why = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return why;
    }
    // On success the archive takes over the source; on failure it still belongs to the caller,
    // hence the zip_source_free below. ZIP_CHECKCONS adds consistency checks of the archive's
    // structure at open.
    m_zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (m_zip == nullptr) {
        zip_source_free(src);
        std::string why = "not a bundle or truncated (" + std::string(zip_error_strerror(&zerr)) + ")";
        zip_error_fini(&zerr);
        return why;
    }
    zip_error_fini(&zerr);

    const zip_int64_t indexAt = zip_name_locate(m_zip, std::string(kBundleIndexEntry).c_str(), 0);
    if (indexAt < 0) return "no index";
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(indexAt), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return "index unreadable";
    if (st.size > kMaxIndexSize) return "index too large";
    // The index has no entry describing itself, so one is made from the archive's own size and
    // checksum. That lets ReadEntry read it with the same limits and checks as asset data.
    BundleEntry indexEntry;
    indexEntry.entry = kBundleIndexEntry;
    indexEntry.size = st.size;
    indexEntry.crc32 = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
    std::vector<std::uint8_t> indexBytes;
    std::string error;
    if (!ReadEntry(indexEntry, indexBytes, error)) return "index: " + error;

    // The last argument turns exceptions off; a parse error gives a discarded value instead.
    const auto doc = nlohmann::json::parse(indexBytes.begin(), indexBytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return "index is not a JSON object";
    // value() throws for a "format" of another type; such an index is simply not ours.
    const auto format = doc.find("format");
    if (format == doc.end() || !format->is_string() || format->get_ref<const std::string&>() != kBundleFormat) return "index format is not \"" + std::string(kBundleFormat) + "\"";
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer()) return "index has no format version";
    if (version->get<long long>() != kBundleFormatVersion)
        return "format version " + version->dump() + " unsupported (this build reads " + std::to_string(kBundleFormatVersion) + ")";
    const auto name = doc.find("name");
    if (name == doc.end() || !name->is_string()) return "index has no bundle name";
    m_name = name->get<std::string>();
    const auto assets = doc.find("assets");
    if (assets == doc.end() || !assets->is_array()) return "index has no asset list";

    // Uniqueness is by name and kind together, so a texture and a sprite may share a name, but two
    // sprites may not. Data entries are unique across all assets.
    std::set<std::pair<std::string, AssetKind>> seen;
    std::set<std::string> usedEntries;
    for (std::size_t i = 0; i < assets->size(); ++i) {
        const auto& a = (*assets)[i];
        const std::string where = "index entry " + std::to_string(i);
        if (!a.is_object()) return where + " is not an object";
        BundleEntry e;
        const auto an = a.find("name");
        if (an == a.end() || !an->is_string() || an->get_ref<const std::string&>().empty()) return where + " has no name";
        e.name = an->get<std::string>();
        const auto kind = a.find("kind");
        const auto parsed = kind != a.end() && kind->is_string() ? ParseAssetKind(kind->get<std::string>()) : std::nullopt;
        // Any is a wildcard for requests. A stored entry needs a definite kind, as the kind picks
        // its decoder.
        if (!parsed || *parsed == AssetKind::Any) return where + " (\"" + e.name + "\") has an unknown kind";
        e.kind = *parsed;
        if (!seen.insert({e.name, e.kind}).second) return "asset \"" + e.name + "\" listed twice";
        if (const auto m = a.find("meta"); m != a.end()) {
            if (!m->is_object()) return "asset \"" + e.name + "\" meta is not an object";
            e.meta = *m;
        }
        if (std::string bad = CheckMeta(e); !bad.empty()) return "asset \"" + e.name + "\": " + bad;
        const auto entry = a.find("entry");
        if (entry != a.end() && !entry->is_string()) return "asset \"" + e.name + "\" entry is not a name";
        e.entry = entry != a.end() ? entry->get<std::string>() : std::string();
        const bool spriteOverTexture = e.kind == AssetKind::Sprite && e.meta.contains("texture");
        // Exactly one of the two must hold: the asset has a data entry, or it is a sprite whose
        // meta names a texture. Both together are refused as well as neither, so Decode can tell a
        // sprite over a texture by its empty entry alone.
        if (e.entry.empty() != spriteOverTexture) return "asset \"" + e.name + "\" has no data entry";
        if (!e.entry.empty()) {
            if (e.entry == kBundleIndexEntry || !usedEntries.insert(e.entry).second)
                return "asset \"" + e.name + "\" shares its data entry";
            const auto size = a.find("size");
            const auto crc = a.find("crc32");
            // Unsigned excludes negative numbers and fractions. The checksum is compared at 64
            // bits first, so the cast below cannot cut off digits.
            if (size == a.end() || !size->is_number_unsigned() || crc == a.end() || !crc->is_number_unsigned() ||
                crc->get<std::uint64_t>() > 0xFFFFFFFFu)
                return "asset \"" + e.name + "\" has no size or checksum";
            e.size = size->get<std::uint64_t>();
            e.crc32 = static_cast<std::uint32_t>(crc->get<std::uint64_t>());
        }
        m_entries.push_back(std::move(e));
    }
    // A second pass, because a sprite may be listed before its texture. Find can answer a texture
    // request with a sprite of that name, so the kind is compared too; this keeps a sprite from
    // resting on another sprite, or on itself.
    for (const auto& e : m_entries) {
        if (e.kind == AssetKind::Sprite && e.meta.contains("texture")) {
            const std::string& tex = e.meta["texture"].get_ref<const std::string&>();
            if (Find(tex, AssetKind::Texture) == nullptr || Find(tex, AssetKind::Texture)->kind != AssetKind::Texture)
                return "sprite \"" + e.name + "\" names a missing texture \"" + tex + "\"";
        }
    }
    // Every byte is checked now, so a damaged bundle never opens.
    std::vector<std::uint8_t> scratch;
    for (const auto& e : m_entries) {
        if (e.entry.empty()) continue;
        if (!ReadEntry(e, scratch, error)) return "asset \"" + e.name + "\": " + error;
    }
    return {};
}

// Reads one entry whole into out, which ends up empty on failure. The sizes and checksums of index
// and archive are compared before anything is unpacked, and the unpacked data is then held to the
// same values. Existing capacity of out is reused, which the check of all entries at open relies
// on.
bool Bundle::ReadEntry(const BundleEntry& e, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    if (m_zip == nullptr) {
        error = "bundle is closed";
        return false;
    }
    const zip_int64_t at = zip_name_locate(m_zip, e.entry.c_str(), 0);
    if (at < 0) {
        error = "data entry \"" + e.entry + "\" missing";
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(at), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        !(st.valid & ZIP_STAT_CRC)) {
        error = "data entry unreadable";
        return false;
    }
    if (st.size != e.size) {
        error = "index says " + std::to_string(e.size) + " bytes, data holds " + std::to_string(st.size);
        return false;
    }
    if (st.crc != e.crc32) {
        error = "checksum differs from the index";
        return false;
    }
    // This limit comes before the resize, so a large size in the index cannot cause a large
    // allocation.
    if (e.size > kMaxBundleEntrySize) {
        error = "entry too large";
        return false;
    }
    if ((st.valid & ZIP_STAT_COMP_SIZE) && (st.valid & ZIP_STAT_COMP_METHOD)) {
        // Stored data must have equal sizes. For other methods the 1024 leaves room for very small
        // entries: 10 compressed bytes may claim up to 10 * 1100 + 1024 = 12024 bytes.
        if (st.comp_method == ZIP_CM_STORE ? st.comp_size != st.size : st.size > st.comp_size * kMaxDeflateRatio + 1024) {
            error = "entry sizes are inconsistent";
            return false;
        }
    }
    zip_file_t* zf = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(at), 0);
    if (zf == nullptr) {
        error = std::string("cannot read data (") + zip_strerror(m_zip) + ")";
        return false;
    }
    out.resize(static_cast<std::size_t>(e.size));
    std::size_t done = 0;
    bool ok = true;
    while (done < out.size()) {
        // One call may return fewer bytes than asked for, hence the loop; 0 before the buffer is
        // full means the data ended early.
        const zip_int64_t n = zip_fread(zf, out.data() + done, out.size() - done);
        if (n <= 0) {
            error = n < 0 ? std::string("data damaged (") + zip_file_strerror(zf) + ")" : "data ends early";
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (ok) {
        // Reading past the end makes the archive check the checksum.
        std::uint8_t extra;
        const zip_int64_t n = zip_fread(zf, &extra, 1);
        // Only 0 is good here: 1 means there is more data than stated, and a negative value is a
        // read or checksum error.
        if (n != 0) {
            error = n < 0 ? std::string("data damaged (") + zip_file_strerror(zf) + ")" : "data longer than the index says";
            ok = false;
        }
    }
    // Closing can report an error of its own; it is used only when no earlier, more exact one was
    // found.
    if (zip_fclose(zf) != 0 && ok) {
        error = "data damaged";
        ok = false;
    }
    if (!ok) out.clear();
    return ok;
}

// An exact kind wins wherever it is listed; a sprite stands in for a texture only if no texture
// has the name. With sprite "hero" at 0 and texture "hero" at 1, Texture gives entry 1 and Any
// gives entry 0. Without the texture, Texture gives entry 0.
const BundleEntry* Bundle::Find(std::string_view name, AssetKind kind) const noexcept {
    const BundleEntry* spriteOfName = nullptr;
    for (const auto& e : m_entries) {
        if (e.name != name) continue;
        if (kind == AssetKind::Any || e.kind == kind) return &e;
        if (kind == AssetKind::Texture && e.kind == AssetKind::Sprite && spriteOfName == nullptr) spriteOfName = &e;
    }
    return spriteOfName;
}

bool Bundle::Contains(std::string_view name, AssetKind kind) const noexcept {
    return !m_closed && Find(name, kind) != nullptr;
}

std::vector<std::string> Bundle::AssetNames() const {
    std::vector<std::string> out;
    // Names shared by several kinds appear once, in index order. Close keeps the entries, so the
    // list can still be read afterwards.
    for (const auto& e : m_entries)
        if (std::find(out.begin(), out.end(), e.name) == out.end()) out.push_back(e.name);
    return out;
}

std::shared_ptr<Asset> Bundle::LoadAsset(std::string_view name, AssetKind kind) {
    // Cleared first so callers can tell the null results apart: an empty error means closed or not
    // listed, a text means the data did not load.
    m_lastError.clear();
    if (m_closed) return nullptr;
    const BundleEntry* e = Find(name, kind);
    if (e == nullptr) return nullptr;
    // Any becomes the entry's own kind before the cache lookup, so a load by Any and one by the
    // exact kind share an object. A sprite entry asked for as a texture keeps the requested kind
    // and is cached apart from the sprite.
    const AssetKind as = kind == AssetKind::Any ? e->kind : kind;
    const std::size_t pos = static_cast<std::size_t>(e - m_entries.data());
    if (const auto it = m_loaded.find({pos, as}); it != m_loaded.end()) return it->second;
    std::string error;
    auto asset = Decode(*e, as, error);
    if (!asset) {
        m_lastError = "Unable to load \"" + e->name + "\" (" + std::string(AssetKindName(as)) + ") from bundle \"" +
                      m_name + "\": " + error;
        return nullptr;
    }
    // Only successes are cached; after a failure the next call decodes again.
    m_loaded[{pos, as}] = asset;
    return asset;
}

std::shared_ptr<BundleManifest> Bundle::LoadManifest() {
    return Load<BundleManifest>(kManifestAssetName, AssetKind::Manifest);
}

// The entry's kind picks the decoder; the requested kind matters only for sprites, which can give
// their texture instead. The entry must be an element of m_entries, because its position is worked
// out from its address.
std::shared_ptr<Asset> Bundle::Decode(const BundleEntry& e, AssetKind as, std::string& error) {
    // A sprite over a texture asset of this bundle shares that texture.
    if (e.kind == AssetKind::Sprite && e.entry.empty()) {
        const std::string& texName = e.meta["texture"].get_ref<const std::string&>();
        auto tex = Load<Texture>(texName, AssetKind::Texture);
        if (!tex) {
            error = "its texture \"" + texName + "\" does not load";
            return nullptr;
        }
        // The caller caches this texture a second time, under the sprite's position. Close then
        // destroys it twice, which is harmless as Destroy is idempotent.
        if (as == AssetKind::Texture) return tex;
        m_lastError.clear();
        return MakeSprite(e, std::move(tex), error);
    }

    std::vector<std::uint8_t> data;
    if (!ReadEntry(e, data, error)) return nullptr;
    auto parseJson = [&](nlohmann::json& out) {
        out = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
        if (out.is_discarded() || !out.is_object()) {
            error = "not a JSON object";
            return false;
        }
        return true;
    };
    switch (e.kind) {
    case AssetKind::Texture:
    case AssetKind::Sprite: {
        DecodedImage img = DecodePng(data);
        if (!img.error.empty()) {
            error = img.error;
            return nullptr;
        }
        // A sprite with an image of its own: its texture is loaded and counted too.
        std::shared_ptr<Texture> tex;
        const std::size_t pos = static_cast<std::size_t>(&e - m_entries.data());
        if (e.kind == AssetKind::Sprite) {
            // The texture may be there already from an earlier request for this entry as a
            // texture. Taking it keeps a single texture object for the entry.
            if (const auto it = m_loaded.find({pos, AssetKind::Texture}); it != m_loaded.end())
                tex = std::static_pointer_cast<Texture>(it->second);
        }
        if (!tex) tex = std::make_shared<Texture>(e.name, img.width, img.height, std::move(img.rgba));
        if (as == AssetKind::Texture) return tex;
        // Recorded under its own key so that a later texture request returns this object and Close
        // destroys it along with the sprite. It stays cached even if MakeSprite then refuses the
        // rect or border.
        m_loaded[{pos, AssetKind::Texture}] = tex;
        return MakeSprite(e, std::move(tex), error);
    }
    case AssetKind::GameObject:
        // Has to come before Parse, since the limit is there to bound the recursion over the
        // nodes.
        if (NestsDeeperThan(data, kMaxTemplateDepth)) {
            error = "template nests deeper than " + std::to_string(kMaxTemplateDepth) + " levels";
            return nullptr;
        }
        try {
            return std::make_shared<TemplateAsset>(
                e.name, NodeTemplate::Parse({reinterpret_cast<const char*>(data.data()), data.size()}));
        } catch (const TemplateError& t) {
            error = t.what();
            return nullptr;
        }
    case AssetKind::AudioClip: {
        DecodedAudio pcm = DecodeAudio(data);
        if (!pcm.error.empty()) {
            error = pcm.error;
            return nullptr;
        }
        return std::make_shared<AudioClip>(e.name, pcm.channels, pcm.frequency, std::move(pcm.samples));
    }
    case AssetKind::Material: {
        nlohmann::json doc;
        if (!parseJson(doc)) return nullptr;
        // Comes before the document is used: reading "shader" as a string would throw if it were
        // missing or of another type.
        if (error = Material::Validate(doc); !error.empty()) return nullptr;
        auto material = std::make_shared<Material>(e.name, doc["shader"].get<std::string>(),
                                                   doc.value("properties", nlohmann::json::object()));
        // Textures the material names that this bundle holds come with it; others stay names.
        for (const auto& p : material->Properties()) {
            if (p.type != MaterialProperty::Type::Texture) continue;
            const BundleEntry* t = Find(p.textureName, AssetKind::Texture);
            if (t == nullptr) continue;
            if (auto tex = Load<Texture>(p.textureName, AssetKind::Texture)) material->SetTexture(p.name, std::move(tex));
        }
        // A texture that failed to load leaves only its name in the material and does not fail the
        // load, so the error it may have left is dropped.
        m_lastError.clear();
        return material;
    }
    case AssetKind::Mesh: {
        nlohmann::json doc;
        if (!parseJson(doc)) return nullptr;
        return Mesh::FromJson(e.name, doc, error);
    }
    case AssetKind::TextAsset:
        return std::make_shared<TextAsset>(e.name, std::string(data.begin(), data.end()));
    case AssetKind::Bytes:
        return std::make_shared<BytesAsset>(e.name, std::move(data));
    case AssetKind::Manifest: {
        nlohmann::json doc;
        if (!parseJson(doc)) return nullptr;
        auto parsed = BundleManifest::FromJson(e.name, doc);
        if (!parsed.manifest) error = parsed.error;
        return parsed.manifest;
    }
    case AssetKind::Any: break;
    }
    // Registered kinds have values from 64 up, match no case above and so leave the switch to
    // arrive here.
    if (const RegisteredAssetKind* kind = FindRegisteredAssetKind(e.kind)) {
        auto asset = kind->decode(e.name, data, error);
        // A decoder that returns null without a reason still gets an error text, so the message
        // built in LoadAsset is not left blank at its end.
        if (!asset && error.empty()) error = "does not decode as " + kind->name;
        return asset;
    }
    error = "unknown kind";
    return nullptr;
}

void Bundle::Close() noexcept {
    if (m_closed) return;
    // Set before the rest, so loads and Contains refuse from here on and a second call, such as
    // the destructor's, does nothing.
    m_closed = true;
    for (auto& [key, asset] : m_loaded) asset->Destroy();
    m_loaded.clear();
    if (m_zip != nullptr) {
        // Discarding frees the archive without writing. It must precede the release of m_bytes,
        // which the archive still points into.
        zip_discard(m_zip);
        m_zip = nullptr;
    }
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(m_bytes);
}

void BundleWriter::Add(std::string name, AssetKind kind, std::vector<std::uint8_t> data, nlohmann::json meta) {
    // The last value marks the item as having data, even if the data is empty; Build goes by this
    // flag, not by the size.
    m_items.push_back({std::move(name), kind, std::move(data), std::move(meta), true});
}

void BundleWriter::AddSpriteOfTexture(std::string name, std::string textureName, nlohmann::json meta) {
    // The texture goes into the meta under the key that ReadIndexAndVerify looks for, and it
    // replaces one already there. The item gets no data entry, as the reader requires for such
    // sprites.
    meta["texture"] = std::move(textureName);
    m_items.push_back({std::move(name), AssetKind::Sprite, {}, std::move(meta), false});
}

std::vector<std::uint8_t> BundleWriter::Build(std::string& error) const {
    error.clear();
    nlohmann::ordered_json index;
    index["format"] = kBundleFormat;
    index["version"] = kBundleFormatVersion;
    index["name"] = m_name;
    index["assets"] = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const Item& it = m_items[i];
        nlohmann::ordered_json a;
        a["name"] = it.name;
        a["kind"] = AssetKindName(it.kind);
        if (it.hasData) {
            // Entries are named by position, so asset names need not be usable as archive paths.
            // Items without data leave gaps: a texture, a sprite over it and a sound give assets/0
            // and assets/2.
            a["entry"] = ZipEntryName(i);
            a["size"] = it.data.size();
            a["crc32"] = Crc32(it.data);
        }
        if (!it.meta.empty()) a["meta"] = it.meta;
        index["assets"].push_back(std::move(a));
    }
    const std::string indexText = index.dump(1);

    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    if (out == nullptr) {
        error = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return {};
    }
    // Takes a second reference, as zip_close releases the one the archive holds. Without it the
    // buffer would be gone before the finished bytes are read back below.
    zip_source_keep(out);
    zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &zerr);
    if (za == nullptr) {
        error = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        zip_source_free(out);
        return {};
    }
    zip_error_fini(&zerr);
    // A fixed time keeps the bytes, and so the file digests, the same for the same content.
    constexpr time_t kEntryTime = 1577836800;  // 2020-01-01
    auto add = [&](const std::string& entry, const void* data, std::size_t size, bool compress) {
        // The data is not copied, and libzip reads it only in zip_close. The index text and the
        // items must therefore stay unchanged until then.
        zip_source_t* s = zip_source_buffer(za, data, size, 0);
        if (s == nullptr) return false;
        const zip_int64_t at = zip_file_add(za, entry.c_str(), s, ZIP_FL_ENC_UTF_8);
        if (at < 0) {
            // The archive takes over the source only when adding succeeds, so a refused one is
            // freed here.
            zip_source_free(s);
            return false;
        }
        zip_set_file_compression(za, static_cast<zip_uint64_t>(at), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
        zip_file_set_mtime(za, static_cast<zip_uint64_t>(at), kEntryTime, 0);
        return true;
    };
    bool ok = add(std::string(kBundleIndexEntry), indexText.data(), indexText.size(), true);
    for (std::size_t i = 0; ok && i < m_items.size(); ++i) {
        const Item& it = m_items[i];
        if (!it.hasData) continue;
        // PNG and Ogg data is compressed already; deflating it again would gain little and cost
        // time at each load, so it is stored as it is.
        const bool packed = LooksLikePng(it.data) || (it.data.size() >= 4 && std::equal(it.data.begin(), it.data.begin() + 4, "OggS"));
        ok = add(ZipEntryName(i), it.data.data(), it.data.size(), !packed);
    }
    // zip_close does the actual writing and leaves the archive open when it fails. The error text
    // is therefore taken from the archive first, and then the archive is discarded.
    if (!ok || zip_close(za) != 0) {
        error = std::string("cannot build the archive: ") + zip_strerror(za);
        zip_discard(za);
        zip_source_free(out);
        return {};
    }
    std::vector<std::uint8_t> bytes;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(out, &st) == 0 && zip_source_open(out) == 0) {
        bytes.resize(static_cast<std::size_t>(st.size));
        const zip_int64_t n = zip_source_read(out, bytes.data(), bytes.size());
        // A short read counts as failure: the result is emptied, and an empty result sets the
        // error below, as it does when the source cannot be opened.
        if (n < 0 || static_cast<std::size_t>(n) != bytes.size()) bytes.clear();
        zip_source_close(out);
    }
    zip_source_free(out);
    if (bytes.empty()) error = "cannot read back the archive";
    return bytes;
}

} // namespace tb
