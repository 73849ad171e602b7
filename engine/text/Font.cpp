/*
 * Opens a font file with FreeType and turns characters into measurements and into coverage bitmaps
 * packed in one atlas texture. A request is clamped to a usable size and packed with its style
 * into a key, and FreeType is asked only when that key is missing from the cache. Measuring and
 * atlas placement keep separate caches but share the same faces, so both set the face's pixel size
 * before loading a glyph. Filling the atlas restarts it empty, which drops the placements handed
 * out earlier and notifies the listeners.
 */
#include "engine/text/Font.h"

#include "engine/bundle/Asset.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace tb {

namespace {

// The upper bound also keeps the size within the bits GlyphKey leaves between character and style.
constexpr int kMaxSize = 4096;

int ClampSize(int size) noexcept { return std::clamp(size, 1, kMaxSize); }

// Packs the character into bits 0 to 20, the size from bit 21 and the style from bit 40. A size of
// at most 4096 needs 13 bits and ends at bit 33, so the fields cannot overlap as long as callers
// clamp the size first.
std::uint64_t GlyphKey(char32_t cp, int size, int style) noexcept {
    return static_cast<std::uint64_t>(cp & 0x1FFFFF) | (static_cast<std::uint64_t>(size) << 21) |
           (static_cast<std::uint64_t>(style) << 40);
}

// FreeType positions are 26.6 fixed point, 64 units to the pixel: 800 becomes 12.5.
float FromFixed(FT_Pos v) noexcept { return static_cast<float>(v) / 64.0f; }

// FT_Error_String gives null when FreeType was built without its message table, so the bare number
// is the fallback.
std::string FreeTypeError(FT_Error e) {
    const char* s = FT_Error_String(e);
    return s ? std::string(s) : "FreeType error " + std::to_string(e);
}

} // namespace

struct Font::Impl {
    FT_Library library = nullptr;
    // Faces for Normal, Bold, Italic, BoldAndItalic; a null entry falls back to
    // the regular face with synthesis.
    std::array<FT_Face, 4> faces{};
    // The pixel size last set on each face. Zero means not set yet, and since clamped sizes start
    // at 1, the first request sets the face.
    int currentSize[4] = {0, 0, 0, 0};

    // Faces go before the library: FT_Done_FreeType also destroys the faces it owns, and releasing
    // one afterwards would touch freed memory.
    ~Impl() {
        for (FT_Face f : faces)
            if (f) FT_Done_Face(f);
        if (library) FT_Done_FreeType(library);
    }

    // The face slot for this style must be filled; callers pass 0 when the style has no face of
    // its own. The size is set again only when it differs from the last one used.
    FT_Face Sized(int style, int size) {
        FT_Face f = faces[static_cast<std::size_t>(style)];
        if (currentSize[style] != size) {
            FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(size));
            currentSize[style] = size;
        }
        return f;
    }
};

std::shared_ptr<Font> Font::Load(const std::string& path, std::string* error) {
    std::shared_ptr<Font> font(new Font());
    font->path_ = path;
    font->impl_ = std::make_unique<Impl>();
    Impl& impl = *font->impl_;
    // On an early return the Font goes out of scope and Impl's destructor releases whatever was
    // already opened.
    if (FT_Error e = FT_Init_FreeType(&impl.library)) {
        if (error) *error = "cannot start FreeType: " + FreeTypeError(e);
        return nullptr;
    }
    FT_Face regular = nullptr;
    if (FT_Error e = FT_New_Face(impl.library, path.c_str(), 0, &regular)) {
        if (error) *error = "cannot read font '" + path + "': " + FreeTypeError(e);
        return nullptr;
    }
    // Outlines are needed for arbitrary sizes. The face is not yet stored in Impl, so it has to be
    // released by hand here.
    if (!FT_IS_SCALABLE(regular)) {
        FT_Done_Face(regular);
        if (error) *error = "font '" + path + "' is not scalable";
        return nullptr;
    }
    impl.faces[0] = regular;
    // Without a family name the file name serves: "fonts/Foo.ttf" gives "Foo".
    font->name_ = regular->family_name ? regular->family_name : std::filesystem::path(path).stem().string();

    const std::filesystem::path p(path);
    // Tries the suffixes in order and returns the first file that opens: for "fonts/Foo.ttf",
    // "-Bold" looks for "fonts/Foo-Bold.ttf". The error_code overload keeps a failed look-up from
    // throwing, and a null result leads to synthesis later.
    const auto sibling = [&](std::initializer_list<const char*> suffixes) -> FT_Face {
        for (const char* suffix : suffixes) {
            const auto candidate = p.parent_path() / (p.stem().string() + suffix + p.extension().string());
            std::error_code ec;
            if (!std::filesystem::exists(candidate, ec)) continue;
            FT_Face f = nullptr;
            if (FT_New_Face(impl.library, candidate.c_str(), 0, &f) == 0) return f;
        }
        return nullptr;
    };
    impl.faces[1] = sibling({"-Bold"});
    impl.faces[2] = sibling({"-Oblique", "-Italic"});
    impl.faces[3] = sibling({"-BoldOblique", "-BoldItalic"});
    return font;
}

std::shared_ptr<Font> Font::Shared(const std::string& path, std::string* error) {
    static std::mutex mutex;
    // Weak pointers let a font die with its last user; an expired entry is overwritten by the next
    // load. The lock is held during loading, so two threads asking for one path get the same font.
    // Failures are not stored, so a later call tries again.
    static std::unordered_map<std::string, std::weak_ptr<Font>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(path); it != cache.end())
        if (auto font = it->second.lock()) return font;
    auto font = Load(path, error);
    if (font) cache[path] = font;
    return font;
}

// Defined here because unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

// Asks the regular face only; index 0 is FreeType's missing glyph.
bool Font::HasCharacter(char32_t cp) const {
    return FT_Get_Char_Index(impl_->faces[0], cp) != 0;
}

// The returned reference survives later insertions, since unordered_map does not move its
// elements. A missing character is still loaded as glyph 0, so it has an advance and a box, and a
// failed load is cached as zeros.
const GlyphInfo& Font::Glyph(char32_t cp, int size, FontStyle style) {
    size = ClampSize(size);
    const int s = static_cast<int>(style) & 3;
    const std::uint64_t key = GlyphKey(cp, size, s);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    GlyphInfo info;
    const bool ownFace = impl_->faces[static_cast<std::size_t>(s)] != nullptr;
    FT_Face face = impl_->Sized(ownFace ? s : 0, size);
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    info.found = index != 0;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
        FT_GlyphSlot slot = face->glyph;
        // Synthesis has to precede the measurements below, because emboldening changes both box
        // and advance. Bit 0 of the style is bold and bit 1 italic, so style 3 gets both.
        if (!ownFace && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (s & 1) FT_GlyphSlot_Embolden(slot);
            if (s & 2) FT_GlyphSlot_Oblique(slot);
        }
        info.advance = FromFixed(slot->advance.x);
        // A space has no outline points and keeps a zero box beside its real advance.
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
            FT_BBox box;
            FT_Outline_Get_CBox(&slot->outline, &box);
            info.minX = FromFixed(box.xMin);
            info.maxX = FromFixed(box.xMax);
            info.minY = FromFixed(box.yMin);
            info.maxY = FromFixed(box.yMax);
        }
    }
    return glyphs_.emplace(key, info).first->second;
}

// FreeType's descender is negative below the baseline, hence the sign change. Raw values 960, -256
// and 1280 give 15, 4 and 20; a height of 0 would become 15 + 4 = 19.
const Font::VMetrics& Font::Vertical(int size) {
    size = ClampSize(size);
    if (auto it = vertical_.find(size); it != vertical_.end()) return it->second;
    FT_Face face = impl_->Sized(0, size);
    const FT_Size_Metrics& m = face->size->metrics;
    VMetrics v{FromFixed(m.ascender), -FromFixed(m.descender), FromFixed(m.height)};
    if (v.height <= 0) v.height = v.ascent + v.descent;
    return vertical_.emplace(size, v).first->second;
}

const std::shared_ptr<Texture>& Font::atlasTexture() {
    if (!atlas_) atlas_ = std::make_shared<Texture>(name_ + " atlas", kAtlasSize, kAtlasSize);
    return atlas_;
}

// Clearing the map invalidates references from GlyphInAtlas. A new texture is made instead of
// wiping the old one, so holders of the old pointer keep its picture. The generation rises before
// the listeners run, so they already see the new value.
void Font::ResetAtlas() {
    atlasGlyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++atlasGeneration_;
    atlas_ = std::make_shared<Texture>(name_ + " atlas", kAtlasSize, kAtlasSize);
    // Listeners may add or remove listeners: call a copy.
    const auto listeners = atlasListeners_;
    for (const auto& [id, fn] : listeners) fn();
}

// Returns the id to pass to RemoveAtlasListener; ids start at 1 and count up.
int Font::AddAtlasListener(std::function<void()> listener) {
    atlasListeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void Font::RemoveAtlasListener(int id) {
    std::erase_if(atlasListeners_, [id](const auto& l) { return l.first == id; });
}

// The reference holds until the next atlas reset. Glyphs without ink are cached too, with `placed`
// false, so they are not rendered again on the next request.
const AtlasGlyph& Font::GlyphInAtlas(char32_t cp, int size, FontStyle style) {
    size = ClampSize(size);
    const int s = static_cast<int>(style) & 3;
    const std::uint64_t key = GlyphKey(cp, size, s);
    if (auto it = atlasGlyphs_.find(key); it != atlasGlyphs_.end()) return it->second;

    AtlasGlyph out;
    const bool ownFace = impl_->faces[static_cast<std::size_t>(s)] != nullptr;
    FT_Face face = impl_->Sized(ownFace ? s : 0, size);
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
        FT_GlyphSlot slot = face->glyph;
        if (!ownFace && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (s & 1) FT_GlyphSlot_Embolden(slot);
            if (s & 2) FT_GlyphSlot_Oblique(slot);
        }
        // Rendering replaces the slot's outline with a bitmap, so the synthesis above must already
        // be done.
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.width > 0 && slot->bitmap.rows > 0) {
            const int w = int(slot->bitmap.width), h = int(slot->bitmap.rows);
            constexpr int pad = 1; // keeps bilinear samples of neighbours apart
            if (w + 2 * pad <= kAtlasSize && h + 2 * pad <= kAtlasSize) {
                if (!atlas_) atlas_ = std::make_shared<Texture>(name_ + " atlas", kAtlasSize, kAtlasSize);
                // Glyphs fill shelves from left to right. At shelfX_ 1000 a 30 pixel glyph needs
                // 1032 of 1024, so a new shelf starts below the tallest glyph of the current one.
                if (shelfX_ + w + 2 * pad > kAtlasSize) {
                    shelfY_ += shelfHeight_;
                    shelfX_ = 0;
                    shelfHeight_ = 0;
                }
                // After the reset the shelf stands at 0, 0, where the size check above guarantees
                // room.
                if (shelfY_ + h + 2 * pad > kAtlasSize) {
                    ResetAtlas();
                }
                const int x = shelfX_ + pad, y = shelfY_ + pad; // y: rows from the top
                std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4, 255);
                // Only alpha takes the coverage; the colour stays white. Rows are stepped by the
                // pitch because it can exceed the width.
                for (int row = 0; row < h; ++row)
                    for (int col = 0; col < w; ++col)
                        px[(std::size_t(row) * std::size_t(w) + std::size_t(col)) * 4 + 3] =
                            slot->bitmap.buffer[row * slot->bitmap.pitch + col];
                atlas_->SetPixels(x, y, w, h, px);
                shelfX_ += w + 2 * pad;
                shelfHeight_ = std::max(shelfHeight_, h + 2 * pad);
                // Rows count from the top but v from the bottom, hence the flip: a glyph at y 256
                // with height 128 gets v1 0.75 and v0 0.625.
                const float n = float(kAtlasSize);
                out.u0 = float(x) / n;
                out.u1 = float(x + w) / n;
                out.v1 = 1.0f - float(y) / n;     // the bitmap's top row
                out.v0 = 1.0f - float(y + h) / n; // its bottom
                out.minX = float(slot->bitmap_left);
                out.maxX = float(slot->bitmap_left + w);
                out.maxY = float(slot->bitmap_top);
                out.minY = float(slot->bitmap_top - h);
                out.placed = true;
            }
        }
    }
    // Inserted after any reset, so the entry belongs to the current atlas.
    return atlasGlyphs_.emplace(key, out).first->second;
}

float Font::Ascent(int size) { return Vertical(size).ascent; }
float Font::Descent(int size) { return Vertical(size).descent; }
float Font::LineHeight(int size) { return Vertical(size).height; }

} // namespace tb
