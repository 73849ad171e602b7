/*
 * Covers the life of a bundle: BundleWriter builds one in memory, Bundle opens it from a file or a
 * byte buffer, assets are loaded by name and kind, and Close destroys them. EveryKindBundle
 * supplies the well-formed sample, which other tests cut short or damage byte by byte. CraftZip
 * bypasses the writer and makes archives whose index disagrees with their data. The tests keep two
 * failures apart: a faulty container or index stops the open, while an asset that cannot be
 * decoded fails only its own load.
 */
#include <gtest/gtest.h>

#include <zip.h>

#include "Fixtures.h"
#include "engine/bundle/Bundle.h"
#include "engine/bundle/BundleManifest.h"
#include "engine/bundle/Decode.h"
#include "engine/loop/Engine.h"

namespace tb {
namespace {

using Bytes = std::vector<std::uint8_t>;
using nlohmann::json;

Bytes ToBytes(std::string_view s) { return {s.begin(), s.end()}; }

// One bundle with every kind of asset.
Bytes EveryKindBundle() {
    // The name given here is stored in the bundle, and Name() later returns it even when the file
    // on disk is called something else.
    BundleWriter w("ui/main.bundle");
    w.Add("grad", AssetKind::Texture, test::GradientPng(8, 4));
    // The rectangle, pivot and scale all differ from one another and from a centred pivot, so
    // swapped or ignored fields show up when the sprite is read back.
    w.Add("btn", AssetKind::Sprite, test::GradientPng(6, 6), {{"rect", {1, 2, 4, 3}}, {"pivot", {0, 1}}, {"pixelsPerUnit", 50}});
    // This sprite carries no image of its own and names the texture asset instead. In the 8 by 4
    // image, x 4 with width 4 selects the right half.
    w.AddSpriteOfTexture("cell", "grad", {{"rect", {4, 0, 4, 4}}});
    w.Add("panel", AssetKind::GameObject, ToBytes(R"({"name":"Panel","children":[{"name":"Title"}]})"));
    w.Add("click", AssetKind::AudioClip, EncodeWav16(1, 8000, std::vector<float>{0.0f, 0.5f, -0.5f}));
    w.Add("loop", AssetKind::AudioClip, test::SineOgg(1, 11025, 0.2));
    w.Add("glow", AssetKind::Material,
          ToBytes(R"({"shader":"UI/Glow","properties":{"_Power":2.5,"_Color":[1,0.5,0.25],"_MainTex":"grad"}})"));
    w.Add("hello", AssetKind::TextAsset, ToBytes("héllo\nworld"));
    w.Add("blob", AssetKind::Bytes, Bytes{0, 1, 2, 255});
    w.Add("hello", AssetKind::Bytes, Bytes{9});  // same name, other kind
    std::string error;
    Bytes out = w.Build(error);
    // An EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns Bytes.
    EXPECT_EQ(error, "");
    return out;
}

// A zip with `index` as the index and the given raw entries, for bundles that lie.
Bytes CraftZip(const std::string& index, const std::vector<std::pair<std::string, Bytes>>& entries) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    // zip_close gives up the archive's reference to the source. This extra reference keeps the
    // source alive so the finished bytes can be read from it below, and zip_source_free releases
    // it at the end.
    zip_source_keep(out);
    zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &zerr);
    auto add = [&](const std::string& name, const void* data, std::size_t size) {
        // The last argument 0 of zip_source_buffer leaves the memory with the caller, and libzip
        // reads it only when the archive is closed. The index and the entries must therefore stay
        // alive and unchanged until zip_close.
        zip_file_add(za, name.c_str(), zip_source_buffer(za, data, size, 0), 0);
    };
    add("bundle.json", index.data(), index.size());
    for (const auto& [name, data] : entries) add(name, data.data(), data.size());
    // The archive is written into the source here, so its size can be asked for only afterwards.
    zip_close(za);
    zip_stat_t st;
    zip_source_stat(out, &st);
    Bytes bytes(st.size);
    zip_source_open(out);
    zip_source_read(out, bytes.data(), bytes.size());
    zip_source_close(out);
    zip_source_free(out);
    zip_error_fini(&zerr);
    return bytes;
}

std::uint32_t CrcOf(const Bytes& data) {
    // Let libzip compute it: pack the data alone and read the checksum back.
    const Bytes z = CraftZip("{}", {{"x", data}});
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The source reads directly from z without copying it, so z has to outlive the archive handle.
    zip_t* za = zip_open_from_source(zip_source_buffer_create(z.data(), z.size(), 0, &zerr), ZIP_RDONLY, &zerr);
    zip_stat_t st;
    zip_stat(za, "x", 0, &st);
    // Nothing was changed, so the handle is dropped without writing; this also frees the source.
    zip_discard(za);
    zip_error_fini(&zerr);
    return st.crc;
}

TEST(Bundle, LoadsEveryKindOfAsset) {
    test::TempDir dir;
    test::WriteBytes(dir / "main.bundle", EveryKindBundle());
    auto opened = Bundle::OpenFile(dir / "main.bundle");
    ASSERT_TRUE(opened.bundle) << opened.error;
    Bundle& b = *opened.bundle;
    EXPECT_EQ(b.Name(), "ui/main.bundle");

    auto grad = b.Load<Texture>("grad", AssetKind::Texture);
    ASSERT_TRUE(grad);
    EXPECT_EQ(grad->Width(), 8);
    EXPECT_EQ(grad->Height(), 4);
    // The test image holds x * 10, y * 10 and x + y in red, green and blue, so pixel (7, 3) is 70,
    // 30, 10. Swapped axes or reversed rows would give other numbers.
    EXPECT_EQ(grad->GetPixel(7, 3), (std::array<std::uint8_t, 4>{70, 30, 10, 255}));

    auto btn = b.Load<Sprite>("btn", AssetKind::Sprite);
    ASSERT_TRUE(btn);
    EXPECT_EQ(btn->Rect(), (SpriteRect{1, 2, 4, 3}));
    EXPECT_EQ(btn->Pivot(), (std::array<float, 2>{0, 1}));
    EXPECT_EQ(btn->PixelsPerUnit(), 50);
    // The texture keeps the full 6 pixel width of the image; the rectangle's 4 does not crop it.
    EXPECT_EQ(btn->GetTexture()->Width(), 6);
    // A sprite's image also loads as a texture, and it is the sprite's own texture.
    EXPECT_EQ(b.Load<Texture>("btn", AssetKind::Texture), btn->GetTexture());

    auto cell = b.Load<Sprite>("cell", AssetKind::Sprite);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->GetTexture(), grad) << "a sprite over a texture asset shares it";
    // No pivot was written for this sprite, so the default, the centre, applies.
    EXPECT_EQ(cell->Pivot(), (std::array<float, 2>{0.5f, 0.5f}));

    auto panel = b.Load<TemplateAsset>("panel", AssetKind::GameObject);
    ASSERT_TRUE(panel);
    {
        // The node made from the template is examined inside this block, while the engine still
        // exists.
        Engine engine(EngineOptions{.fixedFrameTime = 0.02});
        Node* made = panel->Instantiate();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->name(), "Panel");
        ASSERT_NE(made->Find("Title"), nullptr);
    }

    auto click = b.Load<AudioClip>("click", AssetKind::AudioClip);
    ASSERT_TRUE(click);
    EXPECT_EQ(click->Frequency(), 8000);
    EXPECT_EQ(click->FrameCount(), 3u);
    // The sample went through 16-bit integers, whose steps are about 0.00003, so a small tolerance
    // replaces exact equality.
    EXPECT_NEAR(click->Samples()[1], 0.5f, 1e-3);
    auto loop = b.Load<AudioClip>("loop", AssetKind::AudioClip);
    ASSERT_TRUE(loop);
    EXPECT_NEAR(loop->Length(), 0.2, 0.01);

    auto glow = b.Load<Material>("glow", AssetKind::Material);
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->Shader(), "UI/Glow");
    EXPECT_EQ(glow->GetFloat("_Power"), 2.5f);
    // Only three components were stored; the fourth is filled in as 1.
    EXPECT_EQ(glow->GetVector("_Color"), (std::array<float, 4>{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(glow->GetTextureName("_MainTex"), "grad");
    // A vector property asked for as a float yields nothing, not its first component.
    EXPECT_FALSE(glow->GetFloat("_Color"));

    auto hello = b.Load<TextAsset>("hello", AssetKind::TextAsset);
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->Text(), "héllo\nworld");
    auto blob = b.Load<BytesAsset>("blob", AssetKind::Bytes);
    ASSERT_TRUE(blob);
    EXPECT_EQ(Bytes(blob->Bytes().begin(), blob->Bytes().end()), (Bytes{0, 1, 2, 255}));

    // Any kind: the first entry of the name; a wrong kind: nothing.
    EXPECT_EQ(b.LoadAsset("hello")->Kind(), AssetKind::TextAsset);
    EXPECT_EQ(b.LoadAsset("hello", AssetKind::Bytes)->Kind(), AssetKind::Bytes);
    EXPECT_FALSE(b.LoadAsset("hello", AssetKind::Sprite));
    EXPECT_FALSE(b.LoadAsset("missing"));
    // Asking for a missing name or a wrong kind is an ordinary empty answer and does not set the
    // error text, which is left for assets that were found but could not be loaded.
    EXPECT_EQ(b.LastError(), "");
    // This compares pointers, so it fails if the second load decodes a new object with equal
    // content.
    EXPECT_EQ(b.LoadAsset("glow"), glow) << "repeated loads give the same object";
}

TEST(Bundle, CloseDestroysEveryLoadedAssetEvenWhenStillHeld) {
    auto opened = Bundle::OpenMemory(EveryKindBundle(), "mem");
    ASSERT_TRUE(opened.bundle);
    auto cell = opened.bundle->Load<Sprite>("cell", AssetKind::Sprite);
    auto panel = opened.bundle->Load<TemplateAsset>("panel", AssetKind::GameObject);
    auto hello = opened.bundle->Load<TextAsset>("hello", AssetKind::TextAsset);
    // The texture was loaded only as part of the sprite, so this checks that Close also reaches
    // assets the caller did not ask for by name.
    auto grad = cell->GetTexture();
    // The shared pointers above keep the objects in memory, so they can still be examined after
    // Close. Ownership by a caller does not keep their content.
    opened.bundle->Close();
    for (const std::shared_ptr<Asset>& a : std::vector<std::shared_ptr<Asset>>{cell, hello, grad, panel}) {
        EXPECT_TRUE(a->IsDestroyed()) << a->Name();
        EXPECT_TRUE(IsNullAsset(a));
    }
    // From here on the getters of destroyed assets must answer with zero, empty or null values
    // instead of failing, because holders may still call them.
    EXPECT_EQ(grad->Width(), 0);
    EXPECT_TRUE(grad->Pixels().empty());
    EXPECT_EQ(cell->GetTexture(), nullptr);
    EXPECT_EQ(panel->Template(), nullptr);
    EXPECT_EQ(panel->Instantiate(), nullptr);
    EXPECT_EQ(hello->Text(), "");
    EXPECT_EQ(hello->Name(), "hello") << "a destroyed asset keeps its name";
    EXPECT_FALSE(opened.bundle->LoadAsset("hello")) << "a closed bundle loads nothing";
    EXPECT_FALSE(opened.bundle->Contains("hello"));
    opened.bundle->Close();  // twice is harmless
}

TEST(Bundle, RefusesEveryTruncation) {
    const Bytes good = EveryKindBundle();
    // Cuts go byte by byte through the first 256 bytes and near the end, where the zip structures
    // lie, and in steps of 97 between, to limit the number of opens. The last long step can enter
    // the tail up to 96 bytes late. The full size is excluded, as that would be the intact bundle.
    for (std::size_t cut = 0; cut < good.size(); cut += (cut < 256 || cut + 256 > good.size()) ? 1 : 97) {
        auto opened = Bundle::OpenMemory(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)), "cut");
        ASSERT_FALSE(opened.bundle) << "a bundle cut at " << cut << " of " << good.size() << " opened";
        EXPECT_NE(opened.error.find("Unable to open bundle \"cut\""), std::string::npos) << opened.error;
    }
}

TEST(Bundle, DamagedBytesAreRefusedOrHarmless) {
    // A flipped byte either makes the open fail or lies where nothing is read (a time
    // field, say): then every asset must still load exactly as before.
    const Bytes good = EveryKindBundle();
    // The undamaged bundle supplies both the list of entries to try and the text to compare with.
    auto reference = Bundle::OpenMemory(good, "good");
    ASSERT_TRUE(reference.bundle);
    int refused = 0;
    for (std::size_t at = 0; at < good.size(); at += 13) {
        Bytes bad = good;
        // XOR with a non-zero value changes the byte whatever it was, so no round tests an intact
        // bundle by accident.
        bad[at] ^= 0xA5;
        auto opened = Bundle::OpenMemory(std::move(bad), "bad");
        if (!opened.bundle) {
            ++refused;
            continue;
        }
        for (const auto& e : reference.bundle->Entries()) {
            auto asset = opened.bundle->LoadAsset(e.name, e.kind);
            ASSERT_TRUE(asset) << "flip at " << at << " broke " << e.name << ": " << opened.bundle->LastError();
            // Text is compared by content; for the other kinds a successful load is enough here.
            if (auto t = std::dynamic_pointer_cast<TextAsset>(asset)) {
                EXPECT_EQ(t->Text(), reference.bundle->Load<TextAsset>(e.name, e.kind)->Text());
            }
        }
    }
    // Without this count the test would also pass if no flipped byte were ever noticed.
    EXPECT_GT(refused, 0);
}

TEST(Bundle, RefusesIndexesThatLie) {
    const Bytes text = ToBytes("hello");
    // The cases need the true checksum of the data, otherwise a wrong size or kind could be
    // refused for its checksum and hide the check being tested.
    const std::string crc = std::to_string(CrcOf(text));
    // Wraps asset entries in an index whose header is valid by default; the format and version
    // cases replace that header and keep a good asset.
    auto index = [&](const std::string& assets, const std::string& head = R"("format":"tamblern-bundle","version":1,"name":"x.bundle")") {
        return "{" + head + ",\"assets\":[" + assets + "]}";
    };
    const std::string good = R"({"name":"t","kind":"TextAsset","entry":"d","size":5,"crc32":)" + crc + "}";
    struct Case {
        const char* name;
        std::string index;
        const char* error;
    } cases[] = {
        {"size too small", index(R"({"name":"t","kind":"TextAsset","entry":"d","size":4,"crc32":)" + crc + "}"), "index says 4 bytes, data holds 5"},
        {"size too large", index(R"({"name":"t","kind":"TextAsset","entry":"d","size":500000,"crc32":)" + crc + "}"), "index says 500000"},
        {"checksum", index(R"({"name":"t","kind":"TextAsset","entry":"d","size":5,"crc32":1})"), "checksum"},
        {"missing entry", index(R"({"name":"t","kind":"TextAsset","entry":"nope","size":5,"crc32":)" + crc + "}"), "missing"},
        {"unknown kind", index(R"({"name":"t","kind":"Shader","entry":"d","size":5,"crc32":)" + crc + "}"), "unknown kind"},
        {"listed twice", index(good + "," + good), "listed twice"},
        {"no size", index(R"({"name":"t","kind":"TextAsset","entry":"d"})"), "no size"},
        {"index as data", index(R"({"name":"t","kind":"TextAsset","entry":"bundle.json","size":5,"crc32":1})"), "shares"},
        {"sprite over nothing", index(R"({"name":"s","kind":"Sprite","meta":{"texture":"none"}})"), "missing texture"},
        {"bad rect", index(R"({"name":"s","kind":"Sprite","entry":"d","size":5,"crc32":)" + crc + R"(,"meta":{"rect":[0,0,-1,2]}})"), "rect"},
        {"newer format", index(good, R"("format":"tamblern-bundle","version":2,"name":"x.bundle")"), "format version 2 unsupported"},
        {"other format", index(good, R"("format":"zip","version":1,"name":"x.bundle")"), "index format"},
        {"format not text", index(good, R"("format":0.0,"version":1,"name":"x.bundle")"), "index format"},
        {"not JSON", "{\"assets\":[", "not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = Bundle::OpenMemory(CraftZip(c.index, {{"d", text}}), "lying");
        EXPECT_FALSE(opened.bundle);
        EXPECT_NE(opened.error.find(c.error), std::string::npos) << opened.error;
    }
    // The control case: the same helper with a truthful index opens, so the refusals above come
    // from the altered fields and not from how the archive is made.
    auto fine = Bundle::OpenMemory(CraftZip(index(good), {{"d", text}}), "fine");
    ASSERT_TRUE(fine.bundle) << fine.error;
    EXPECT_EQ(fine.bundle->Load<TextAsset>("t", AssetKind::TextAsset)->Text(), "hello");
}

TEST(Bundle, UndecodableAssetsFailTheirLoadOnly) {
    // Build stores these payloads without an error about their content, so the open succeeds and
    // each fault appears only when its asset is loaded.
    BundleWriter w("x.bundle");
    w.Add("img", AssetKind::Texture, ToBytes("not a png at all"));
    // The image is 2 pixels wide, but the rectangle starts at x 1 and is 2 wide, so it would end
    // at 3.
    w.Add("wide", AssetKind::Sprite, test::GradientPng(2, 2), {{"rect", {1, 0, 2, 2}}});
    w.Add("tpl", AssetKind::GameObject, ToBytes(R"({"name":"x","components":[{"type":"NoSuchComponent"}]})"));
    w.Add("mat", AssetKind::Material, ToBytes(R"({"properties":{}})"));
    // The text opens 100000 levels and closes none. The expected error is about depth, so the
    // limit of 256 has to stop the reading before the unfinished end is reached, and before deep
    // recursion can exhaust the stack.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += R"({"name":"n","children":[)";
    w.Add("deep", AssetKind::GameObject, ToBytes(deep));
    w.Add("ok", AssetKind::TextAsset, ToBytes("fine"));
    std::string error;
    auto opened = Bundle::OpenMemory(w.Build(error), "x");
    ASSERT_TRUE(opened.bundle) << opened.error;
    struct Case {
        const char* name;
        AssetKind kind;
        const char* error;
    } cases[] = {
        {"img", AssetKind::Texture, "not a PNG"},
        {"wide", AssetKind::Sprite, "outside its texture"},
        {"tpl", AssetKind::GameObject, "template"},
        {"mat", AssetKind::Material, "shader"},
        {"deep", AssetKind::GameObject, "nests deeper than 256 levels"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(opened.bundle->LoadAsset(c.name, c.kind)) << c.name;
        EXPECT_NE(opened.bundle->LastError().find(c.error), std::string::npos) << opened.bundle->LastError();
        EXPECT_NE(opened.bundle->LastError().find(c.name), std::string::npos);
    }
    // A good asset still loads after the failures, so one bad entry does not make the bundle
    // unusable.
    EXPECT_TRUE(opened.bundle->LoadAsset("ok"));
}

TEST(Bundle, OpenFileReportsMissingAndCountsOpens) {
    test::TempDir dir;
    // Other tests in the same process may have opened files already, so only the difference is
    // compared.
    const auto before = Bundle::FileOpenCount();
    auto missing = Bundle::OpenFile(dir / "nope.bundle");
    EXPECT_FALSE(missing.bundle);
    EXPECT_NE(missing.error.find("nope.bundle"), std::string::npos);
    EXPECT_NE(missing.error.find("no such file"), std::string::npos);
    test::WriteBytes(dir / "empty.bundle", std::string_view{});
    EXPECT_NE(Bundle::OpenFile(dir / "empty.bundle").error.find("empty"), std::string::npos);
    // Both attempts count, the missing file and the empty one, although neither produced a bundle.
    EXPECT_EQ(Bundle::FileOpenCount(), before + 2);
}

TEST(BundleNames, NormaliseLowerCasesAndAppendsTheSuffixOnce) {
    // The suffix is recognised in any letter case, as in "ui/main.BUNDLE". A name that has .bundle
    // in a folder part, "a.bundle/b", is expected back unchanged, and an empty name becomes the
    // bare suffix.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"UI/Main", "ui/main.bundle"},
        {"ui/main.BUNDLE", "ui/main.bundle"},
        {"a.bundle/b", "a.bundle/b"},
        {"", ".bundle"},
        {".bundle", ".bundle"},
        {"Ünï", "Ünï.bundle"},  // only ASCII letters change case
    };
    for (const auto& c : cases) EXPECT_EQ(NormaliseBundleName(c.in), c.out) << c.in;
}

} // namespace
} // namespace tb
