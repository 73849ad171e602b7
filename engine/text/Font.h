#pragma once
// A font face read with FreeType: glyph advances and boxes per pixel size and
// style, and the vertical metrics text layout needs. Glyphs are measured once
// per (character, size, style) and kept, so a text rebuilt every frame costs
// only cache look-ups.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tb {

class Texture;

// Where a glyph's coverage lies in its font's atlas: the UV of its bitmap box (origin
// bottom-left) and that box relative to pen and baseline in pixels.
struct AtlasGlyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool placed = false; // false: no ink, or too big for the atlas
};

enum class FontStyle : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct GlyphInfo {
    float advance = 0;  // pixels the pen moves
    float minX = 0;     // box relative to pen and baseline, y up, pixels
    float maxX = 0;
    float minY = 0;
    float maxY = 0;
    bool found = false; // false: the font has no such character (its fallback box stands in)
};

class Font {
public:
    // Reads the face at `path`; bold and italic come from sibling files
    // ("Name-Bold.ttf", "Name-Oblique.ttf", ...) when present, else they are
    // synthesised. Returns null and sets `error` when the file is not a usable font.
    [[nodiscard]] static std::shared_ptr<Font> Load(const std::string& path, std::string* error = nullptr);
    // One shared face per path for the whole process (the default font of every text).
    [[nodiscard]] static std::shared_ptr<Font> Shared(const std::string& path, std::string* error = nullptr);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    [[nodiscard]] const std::string& path() const noexcept { return path_; }
    [[nodiscard]] const std::string& name() const noexcept { return name_; }

    // Sizes are whole pixels; values below 1 measure as 1.
    [[nodiscard]] const GlyphInfo& Glyph(char32_t cp, int size, FontStyle style = FontStyle::Normal);
    [[nodiscard]] float Advance(char32_t cp, int size, FontStyle style = FontStyle::Normal) {
        return Glyph(cp, size, style).advance;
    }
    [[nodiscard]] bool HasCharacter(char32_t cp) const;
    [[nodiscard]] float Ascent(int size);     // above the baseline, positive
    [[nodiscard]] float Descent(int size);    // below the baseline, positive
    [[nodiscard]] float LineHeight(int size); // baseline to baseline at spacing 1

    [[nodiscard]] std::size_t cachedGlyphCount() const noexcept { return glyphs_.size(); }

    // The glyph atlas: white pixels whose alpha is the glyphs' coverage, filled as texts ask
    // for glyphs. When it is full it starts again empty (its generation rises) and the
    // listeners are told, so texts lay out again against the new atlas.
    [[nodiscard]] const AtlasGlyph& GlyphInAtlas(char32_t cp, int size, FontStyle style = FontStyle::Normal);
    [[nodiscard]] const std::shared_ptr<Texture>& atlasTexture();
    [[nodiscard]] std::uint64_t atlasGeneration() const noexcept { return atlasGeneration_; }
    int AddAtlasListener(std::function<void()> listener);
    void RemoveAtlasListener(int id);
    static constexpr int kAtlasSize = 1024;

private:
    Font() = default;
    struct Impl;
    struct VMetrics { float ascent, descent, height; };
    const VMetrics& Vertical(int size);

    std::string path_;
    std::string name_;
    std::unique_ptr<Impl> impl_;
    std::unordered_map<std::uint64_t, GlyphInfo> glyphs_;
    std::unordered_map<int, VMetrics> vertical_;

    void ResetAtlas();
    std::shared_ptr<Texture> atlas_;
    std::unordered_map<std::uint64_t, AtlasGlyph> atlasGlyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::uint64_t atlasGeneration_ = 1;
    std::vector<std::pair<int, std::function<void()>>> atlasListeners_;
    int nextListener_ = 1;
};

} // namespace tb
