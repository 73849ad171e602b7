/*
 * Turns marked-up text into a flat list of characters that each carry their final size, style and
 * colour. The parser walks the text once and keeps a list of open tags; a recognised tag changes
 * that list, and anything else becomes a character styled from it. Tag reading has no side effects
 * on the run, so a rejected tag simply falls through and is shown as text. Stripping tags reuses
 * the same parse, so both agree on what counts as markup.
 */
#include "engine/text/RichText.h"

#include "engine/text/Utf8.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace tb {

namespace {

enum class TagKind { Bold, Italic, Size, Color, Material };

// `size` holds the number of a size or a material tag; `color` matters for colour tags only.
struct OpenTag {
    TagKind kind;
    int size = 0;
    Color32 color;
};

// An exact, case-sensitive match: "B" is not "b".
bool NameIs(std::u32string_view s, std::string_view name) {
    if (s.size() != name.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] != static_cast<char32_t>(name[i])) return false;
    return true;
}

// Returns an empty string as soon as a non-ASCII character turns up, which the caller tells apart
// from a value that was empty to begin with.
std::string Narrow(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        if (c > 0x7F) return {};
        out.push_back(static_cast<char>(c));
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// Writes `out` only on success. Six digits leave alpha at 255, so "#FF8000" gives 255, 128, 0,
// 255, while eight digits set it. Names must match in lower case.
bool ParseColorValue(std::string_view v, Color32& out) {
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return false;
        std::uint8_t bytes[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i < v.size(); i += 2) {
            const int hi = HexDigit(v[i]), lo = HexDigit(v[i + 1]);
            if (hi < 0 || lo < 0) return false;
            bytes[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        out = {bytes[0], bytes[1], bytes[2], bytes[3]};
        return true;
    }
    static const std::pair<const char*, Color32> kNames[] = {
        {"aqua", {0, 255, 255, 255}},   {"black", {0, 0, 0, 255}},       {"blue", {0, 0, 255, 255}},
        {"brown", {165, 42, 42, 255}},  {"cyan", {0, 255, 255, 255}},    {"darkblue", {0, 0, 160, 255}},
        {"fuchsia", {255, 0, 255, 255}}, {"green", {0, 128, 0, 255}},    {"grey", {128, 128, 128, 255}},
        {"gray", {128, 128, 128, 255}}, {"lightblue", {173, 216, 230, 255}}, {"lime", {0, 255, 0, 255}},
        {"magenta", {255, 0, 255, 255}}, {"maroon", {128, 0, 0, 255}},   {"navy", {0, 0, 128, 255}},
        {"olive", {128, 128, 0, 255}},  {"orange", {255, 165, 0, 255}},  {"purple", {128, 0, 128, 255}},
        {"red", {255, 0, 0, 255}},      {"silver", {192, 192, 192, 255}}, {"teal", {0, 128, 128, 255}},
        {"white", {255, 255, 255, 255}}, {"yellow", {255, 255, 0, 255}},
    };
    for (const auto& [name, color] : kNames)
        if (v == name) {
            out = color;
            return true;
        }
    return false;
}

namespace {

// Tries to read a tag starting at `i` (at '<'); on success fills the result
// and returns the index just past '>'.
struct TagParse {
    bool closing = false;
    TagKind kind{};
    int size = 0;
    Color32 color;
};

// Returns 0 for anything that is not a tag; a real result lies past '>' and so is above 0.
std::size_t ReadTag(std::u32string_view s, std::size_t i, TagParse& tag) {
    const std::size_t close = s.find(U'>', i + 1);
    if (close == std::u32string_view::npos) return 0;
    std::u32string_view body = s.substr(i + 1, close - i - 1);
    // In "1 < 2 <b>" the first '<' finds the '>' of the later tag. Refusing a body with another
    // '<' leaves the first one as text and lets "<b>" be read on its own.
    if (body.find(U'<') != std::u32string_view::npos) return 0;
    tag = {};
    if (!body.empty() && body.front() == U'/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    std::u32string_view name = body, value;
    if (const auto eq = body.find(U'='); eq != std::u32string_view::npos) {
        name = body.substr(0, eq);
        value = body.substr(eq + 1);
    }
    if (tag.closing && !value.empty()) return 0;
    if (NameIs(name, "b")) tag.kind = TagKind::Bold;
    else if (NameIs(name, "i")) tag.kind = TagKind::Italic;
    else if (NameIs(name, "size")) tag.kind = TagKind::Size;
    else if (NameIs(name, "color")) tag.kind = TagKind::Color;
    else if (NameIs(name, "material")) tag.kind = TagKind::Material;
    else return 0;
    // A closing tag needs no value, so it leaves before the value checks.
    if (tag.closing) return close + 1;
    const bool needsValue = tag.kind == TagKind::Size || tag.kind == TagKind::Color || tag.kind == TagKind::Material;
    // Rejects both mismatches in one test: "<size>" lacks its value and "<b=1>" has one it cannot
    // use.
    if (needsValue == value.empty()) return 0;
    std::string v = Narrow(value);
    if (!value.empty() && v.empty()) return 0;
    // One matching pair of quotes is dropped, so a quoted 12 reads as 12.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (tag.kind == TagKind::Size || tag.kind == TagKind::Material) {
        int n = 0;
        auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // The whole value must be a number: "12px" stops early and fails, as do negative and
        // overflowing values.
        if (ec != std::errc() || ptr != v.data() + v.size() || n < 0) return 0;
        tag.size = n;
    } else if (tag.kind == TagKind::Color) {
        if (!ParseColorValue(v, tag.color)) return 0;
    }
    return close + 1;
}

} // namespace

// With `richText` false no tag is looked for and the whole text becomes visible characters in the
// base style.
RichTextRun ParseRichText(std::string_view utf8, int baseSize, FontStyle baseStyle, bool richText) {
    RichTextRun run;
    const std::u32string s = text::ToUtf32(utf8);
    for (char32_t c : s) run.totalUnits += text::Utf16Units(c);
    run.chars.reserve(s.size());

    std::vector<OpenTag> open;
    int bold = 0, italic = 0;
    // Styles a character from the tags open now. Bold and italic are added to the base style's
    // bits, so tags can add to it but not take away. For size and colour the search runs backwards
    // and the latest opened tag wins.
    const auto current = [&](char32_t cp) {
        StyledChar c;
        c.cp = cp;
        c.size = baseSize;
        int st = static_cast<int>(baseStyle);
        if (bold > 0) st |= 1;
        if (italic > 0) st |= 2;
        c.style = static_cast<FontStyle>(st);
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if (it->kind == TagKind::Size) { c.size = it->size; c.sizeFromTag = true; break; }
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if (it->kind == TagKind::Color) { c.hasColor = true; c.color = it->color; break; }
        return c;
    };

    for (std::size_t i = 0; i < s.size();) {
        if (richText && s[i] == U'<') {
            TagParse tag;
            if (const std::size_t next = ReadTag(s, i, tag)) {
                bool accepted = true;
                if (tag.closing) {
                    // Closes the latest open tag of the same kind, even when it is not the last
                    // one opened: in "<b><i>x</b>y" the y stays italic. With none open the closing
                    // tag is shown as text.
                    auto it = std::find_if(open.rbegin(), open.rend(), [&](const OpenTag& t) { return t.kind == tag.kind; });
                    // base() of a reverse iterator points one past its element, so it is advanced
                    // once before converting.
                    if (it == open.rend()) accepted = false;
                    else open.erase(std::next(it).base());
                } else {
                    open.push_back({tag.kind, tag.size, tag.color});
                }
                if (accepted) {
                    // Counting afresh keeps the totals right after a removal from the middle of
                    // the list.
                    bold = italic = 0;
                    for (const auto& t : open) {
                        if (t.kind == TagKind::Bold) ++bold;
                        if (t.kind == TagKind::Italic) ++italic;
                    }
                    i = next;
                    continue;
                }
            }
        }
        // For a rejected tag only the '<' is added here; the scan resumes at the next character,
        // so a valid tag further on is still found.
        run.chars.push_back(current(s[i]));
        run.visibleUnits += text::Utf16Units(s[i]);
        ++i;
    }
    return run;
}

// Size and style are placeholders, since only the code points are read back.
std::string StripRichTextTags(std::string_view utf8) {
    const RichTextRun run = ParseRichText(utf8, 1, FontStyle::Normal, true);
    std::string out;
    out.reserve(utf8.size());
    for (const auto& c : run.chars) text::AppendUtf8(out, c.cp);
    return out;
}

} // namespace tb
