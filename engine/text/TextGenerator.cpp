/*
 * Lays styled text out in a rectangle and produces lines, character positions and glyph quads.
 * Populate parses the text, picks a size, by binary search when best fit is on, and calls
 * Generate, which measures, breaks into lines, truncates, aligns and then emits. Generate
 * overwrites the same result members on each run, so a search probe leaves its layout there until
 * the final pass replaces it. The preferred-size queries run Generate on a separate object and
 * leave this one's results alone. Results are reused while text, settings and the font's atlas
 * generation stay the same.
 */
#include "engine/text/TextGenerator.h"

#include "engine/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {

// Slack for float rounding, so content that exactly fills the rectangle is not wrapped or cut off.
constexpr float kFitEpsilon = 0.01f;

// 0x3000 is the ideographic space. The no-break space is not listed, so lines do not break at it.
bool IsBreakSpace(char32_t c) noexcept { return c == U' ' || c == U'\t' || c == 0x3000; }
bool IsWhite(char32_t c) noexcept { return IsBreakSpace(c) || c == U'\n' || c == U'\r'; }

// `trimmedWidth` leaves out trailing white space and is used for alignment; `width` includes it.
struct LineRange {
    std::size_t start = 0, end = 0; // [start, end) in the run's characters
    float width = 0, trimmedWidth = 0, height = 0, ascent = 0;
};

} // namespace

// Needs a non-null font. With `emit` false it computes lines and positions but makes no quads and
// leaves the atlas untouched, which keeps trial layouts from filling it.
void TextGenerator::Generate(const RichTextRun& run, const TextGenerationSettings& s, int size, bool emit) {
    Font& font = *s.font;
    const float sf = s.scaleFactor > 0 ? s.scaleFactor : 1.0f;
    const float W = std::max(0.0f, s.extentsX * sf);
    const float H = std::max(0.0f, s.extentsY * sf);
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    // A size set by a tag stays as it is while `size` varies during best fit. The scaled result is
    // rounded and at least 1: 14 at scale 1.5 gives 21.
    const auto px = [&](const StyledChar& c) {
        const int unscaled = c.sizeFromTag ? c.size : size;
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(unscaled) * sf)));
    };
    const int basePx = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * sf)));

    const std::size_t n = run.chars.size();
    // Line-break characters keep a zero advance and are not looked up in the font.
    std::vector<float> adv(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const StyledChar& c = run.chars[i];
        if (c.cp != U'\n' && c.cp != U'\r') adv[i] = font.Glyph(c.cp, px(c), c.style).advance;
    }

    // Break into lines: explicit newlines, then (when wrapping) at the last
    // space before the overflowing character, or at the character itself when
    // a word is wider than the rectangle.
    std::vector<LineRange> ranges;
    {
        // With 10 pixel characters and W 50, "aaa bbb" reaches 50 after the first b. The second b
        // would make 60, so the line is cut after the space at index 4 and the new line starts
        // with the pen at 10 for the b carried over.
        LineRange line;
        float pen = 0;
        std::size_t lastBreak = 0; // first index after a space on this line, 0 = none
        bool haveBreak = false;
        for (std::size_t i = 0; i < n; ++i) {
            const char32_t cp = run.chars[i].cp;
            if (cp == U'\n') {
                // The newline belongs to the line it ends, so the ranges cover the characters
                // without gaps.
                line.end = i + 1;
                ranges.push_back(line);
                line = {};
                line.start = i + 1;
                pen = 0;
                haveBreak = false;
                continue;
            }
            // Spaces do not trigger a wrap and may hang past the edge. Requiring i > line.start
            // leaves at least one character on each line, so even a zero width makes progress.
            if (wrap && !IsBreakSpace(cp) && i > line.start && pen + adv[i] > W + kFitEpsilon) {
                const std::size_t cut = (haveBreak && lastBreak > line.start) ? lastBreak : i;
                line.end = cut;
                ranges.push_back(line);
                line = {};
                line.start = cut;
                pen = 0;
                for (std::size_t j = cut; j < i; ++j) pen += adv[j];
                haveBreak = false;
            }
            pen += adv[i];
            if (IsBreakSpace(cp)) {
                lastBreak = i + 1;
                haveBreak = true;
            }
        }
        // Added even when empty, so empty text has one line and a final newline opens another.
        line.end = n;
        ranges.push_back(line);
    }
    for (auto& r : ranges) {
        r.height = 0;
        r.ascent = 0;
        bool any = false;
        std::size_t lastInk = r.start;
        for (std::size_t i = r.start; i < r.end; ++i) {
            r.width += adv[i];
            if (!IsWhite(run.chars[i].cp)) lastInk = i + 1;
            // A newline does not affect the line's height; a line holding nothing else takes the
            // base size below.
            if (run.chars[i].cp == U'\n') continue;
            const int p = px(run.chars[i]);
            r.height = std::max(r.height, font.LineHeight(p));
            r.ascent = std::max(r.ascent, font.Ascent(p));
            any = true;
        }
        if (!any) {
            r.height = font.LineHeight(basePx);
            r.ascent = font.Ascent(basePx);
        }
        // Sums up to the last visible character, so spaces inside the line count and trailing ones
        // do not.
        for (std::size_t i = r.start; i < lastInk; ++i) r.trimmedWidth += adv[i];
    }

    // Truncate lines that do not fit the rectangle's height.
    const float spacing = std::abs(s.lineSpacing);
    std::size_t kept = ranges.size();
    std::vector<float> extent(ranges.size());
    // Running height down to the end of line i. The first line counts in full and spacing scales
    // only the later ones: heights of 20 at spacing 1.5 give 20, 50, 80.
    for (std::size_t i = 0; i < ranges.size(); ++i)
        extent[i] = i == 0 ? ranges[0].height : extent[i - 1] + ranges[i].height * spacing;
    // Only whole lines are kept: with those extents and H 60, two lines stay.
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        kept = 0;
        while (kept < ranges.size() && extent[kept] <= H + kFitEpsilon) ++kept;
    }

    verts_.clear();
    chars_.clear();
    lines_.clear();
    visibleUnits_ = 0;
    maxLineWidth_ = 0;
    // Both totals cover the truncated lines too.
    for (const auto& r : ranges) maxLineWidth_ = std::max(maxLineWidth_, r.width);
    totalHeight_ = extent.empty() ? 0 : extent.back();
    if (kept == 0) return;

    const float blockH = extent[kept - 1];
    const int anchor = static_cast<int>(s.textAnchor);
    // The anchor counts row by row in threes: 5 gives row 1 and column 2, vertically centred and
    // right-aligned.
    const int column = anchor % 3, row = anchor / 3;
    // With H 100 and a block of 60 the offset is 0, 20 or 40. A block taller than the rectangle
    // makes it negative, so a centred one spills equally above and below.
    const float alignY = row == 0 ? 0 : row == 1 ? (H - blockH) * 0.5f : H - blockH;
    // Coordinates are relative to the pivot with y up: W 200 and H 100 with a pivot of 0.5 put the
    // left edge at -100 and the top at 50.
    const float rectLeft = -s.pivotX * W;
    const float rectTop = (1.0f - s.pivotY) * H;

    // Baselines measured downwards from the block's top; a negative line
    // spacing stacks the lines upwards (the last line on top).
    std::vector<float> baseline(kept);
    // For two lines of height 20 and ascent 15 at spacing 1, the baselines are 15 and 35; at
    // spacing -1 they are 35 and 15.
    if (s.lineSpacing >= 0) {
        for (std::size_t i = 0; i < kept; ++i)
            baseline[i] = i == 0 ? ranges[0].ascent : baseline[i - 1] + ranges[i].height * spacing;
    } else {
        for (std::size_t j = kept; j-- > 0;)
            baseline[j] = j == kept - 1 ? ranges[j].ascent : baseline[j + 1] + ranges[j].height * spacing;
    }

    if (emit) verts_.reserve(n * 4);
    chars_.reserve(n);
    for (std::size_t li = 0; li < kept; ++li) {
        const LineRange& r = ranges[li];
        // Trailing spaces are ignored here, so they do not push centred or right-aligned text
        // sideways.
        const float alignX = column == 0 ? 0 : column == 1 ? (W - r.trimmedWidth) * 0.5f : W - r.trimmedWidth;
        const float by = rectTop - alignY - baseline[li];
        float pen = rectLeft + alignX;
        TextLineInfo info;
        info.startCharIdx = chars_.size();
        info.height = r.height;
        info.topY = by + r.ascent;
        info.width = r.width;
        lines_.push_back(info);
        for (std::size_t i = r.start; i < r.end; ++i) {
            const StyledChar& c = run.chars[i];
            TextCharInfo ci;
            ci.cursorX = pen;
            ci.cursorY = by;
            ci.charWidth = adv[i];
            ci.line = static_cast<int>(li);
            // White space counts as well, so the sum equals the run's visible units exactly when
            // no line was truncated.
            visibleUnits_ += static_cast<int>(text::Utf16Units(c.cp));
            if (emit && !IsWhite(c.cp)) {
                const GlyphInfo& g = font.Glyph(c.cp, px(c), c.style);
                // A glyph without an area gets no quad, and its character keeps the default `quad`
                // value.
                if (g.maxX > g.minX && g.maxY > g.minY) {
                    const Color32 col = c.hasColor ? c.color : s.color;
                    const float x0 = pen + g.minX, x1 = pen + g.maxX, y0 = by + g.minY, y1 = by + g.maxY;
                    // The quad is the glyph's box; its UV is that box within the atlas bitmap.
                    const AtlasGlyph& a = font.GlyphInAtlas(c.cp, px(c), c.style);
                    // The measured box can have fractional edges while the atlas bitmap spans
                    // whole pixels, so UVs are interpolated: for a bitmap from 1 to 11, x 3.5 lies
                    // a quarter of the way from u0 to u1. An unplaced glyph has an empty box and
                    // yields 0 instead of a division by zero.
                    const auto u = [&](float x) {
                        return a.maxX > a.minX ? a.u0 + (a.u1 - a.u0) * (x - a.minX) / (a.maxX - a.minX) : 0.0f;
                    };
                    const auto v = [&](float y) {
                        return a.maxY > a.minY ? a.v0 + (a.v1 - a.v0) * (y - a.minY) / (a.maxY - a.minY) : 0.0f;
                    };
                    // Index of the quad, whose four vertices start at quad * 4 and run top left,
                    // top right, bottom right, bottom left.
                    ci.quad = verts_.size() / 4;
                    verts_.push_back({x0, y1, 0, u(g.minX), v(g.maxY), col});
                    verts_.push_back({x1, y1, 0, u(g.maxX), v(g.maxY), col});
                    verts_.push_back({x1, y0, 0, u(g.maxX), v(g.minY), col});
                    verts_.push_back({x0, y0, 0, u(g.minX), v(g.minY), col});
                }
            }
            chars_.push_back(ci);
            pen += adv[i];
        }
    }
}

// Returns false, with the results emptied, only when there is no font.
bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings) {
    if (!settings.font) {
        verts_.clear();
        chars_.clear();
        lines_.clear();
        visibleUnits_ = totalUnits_ = 0;
        valid_ = false;
        return false;
    }
    // The generation is compared because an atlas restart makes stored UVs stale even though text
    // and settings are unchanged.
    if (valid_ && text == lastText_ && settings == lastSettings_ && atlasGeneration_ == settings.font->atlasGeneration())
        return true;
    ++populateCount_;
    const RichTextRun run = ParseRichText(text, settings.fontSize, settings.fontStyle, settings.richText);
    totalUnits_ = static_cast<int>(run.totalUnits);
    int size = settings.fontSize;
    if (settings.resizeTextForBestFit) {
        // Largest size in range at which every character is laid out inside the rectangle.
        int lo = std::min(settings.resizeTextMinSize, settings.resizeTextMaxSize);
        int hi = std::max(settings.resizeTextMinSize, settings.resizeTextMaxSize);
        size = lo;
        // Halves the range each time: for 10 to 40, if 25 fits the search continues in 26 to 40.
        // This relies on smaller sizes fitting whenever a larger one does. If none fits, the
        // minimum remains; without vertical truncation nothing is dropped, so the maximum wins.
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            Generate(run, settings, mid, false);
            if (visibleUnits_ >= static_cast<int>(run.visibleUnits)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    // A full atlas starts again while glyphs are added; the glyphs placed before then
    // point into the old one, so lay out once more into the fresh atlas.
    const std::uint64_t generation = settings.font->atlasGeneration();
    Generate(run, settings, size, true);
    if (settings.font->atlasGeneration() != generation) Generate(run, settings, size, true);
    // Read after the last layout, so a restart caused by this very text does not by itself force
    // another layout on the next call.
    atlasGeneration_ = settings.font->atlasGeneration();
    usedSize_ = size;
    // The text is copied, since the view may not outlive the call.
    lastText_.assign(text);
    lastSettings_ = settings;
    valid_ = true;
    return true;
}

// Lays the text out once at its own size, without best fit and without vertical truncation.
TextGenerator TextGenerator::Measure(std::string_view text, TextGenerationSettings s, HorizontalWrapMode wrap) {
    // The settings were passed by value, so these changes stay local.
    s.horizontalOverflow = wrap;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.resizeTextForBestFit = false;
    TextGenerator g;
    g.Generate(ParseRichText(text, s.fontSize, s.fontStyle, s.richText), s, s.fontSize, false);
    return g;
}

// Width of the widest line when only newlines break the text, trailing spaces included, in scaled
// pixels.
float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    if (!settings.font) return 0;
    return Measure(text, settings, HorizontalWrapMode::Overflow).maxLineWidth_;
}

// Keeps the caller's wrapping, so the height depends on the given width. Empty text still measures
// one line.
float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
    if (!settings.font) return 0;
    return Measure(text, settings, settings.horizontalOverflow).totalHeight_;
}

} // namespace tb
