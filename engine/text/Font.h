#pragma once
// A font face read with FreeType: glyph advances and boxes per pixel size and
// style, and the vertical metrics text layout needs. Glyphs are measured once
// per (character, size, style) and kept, so a text rebuilt every frame costs
// only cache look-ups.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace tb {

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
};

} // namespace tb
