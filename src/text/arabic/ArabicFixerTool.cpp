/*
 * Turns logical-order text into display order on flat arrays of UTF-16 units. Compose cuts the
 * text into lines and each line into texts and tags, PairTags lets paired tags trade their texts,
 * and then lines and segments are written from last to first, with ShapeSegment shaping and
 * reversing each text. Characters are classed through one table built on first use, while work
 * buffers and stored options belong to the thread. FixText takes its options from the caller; the
 * line-level functions read the thread's options, so those must be set before. The remaining
 * public functions expose single steps of the work.
 */
#include "src/text/arabic/ArabicFixerTool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>

#include <utf8proc.h>

#include "src/text/arabic/ArabicTable.h"

namespace tb {

namespace {

// ---------------------------------------------------------------------------------------
// Character classes, one byte per UTF-16 code unit. The general categories come from
// utf8proc; the table is built once and only read afterwards.

enum CharFlag : std::uint8_t {
    kPunct = 1,         // Pc Pd Ps Pe Pi Pf Po
    kSymbol = 2,        // Sm Sc Sk So
    kNumber = 4,        // Nd Nl No
    kLower = 8,         // Ll
    kUpper = 16,        // Lu
    kIsolated = 32,     // an isolated form of the letter table: the only things shaped
    kNonJoinAfter = 64, // the next letter cannot join to it
};

// Letters here means cased ones. Arabic letters are in neither mask, as their category is other
// letter, and that is what sends them down the reversing branch in ShapeSegment.
constexpr std::uint8_t kLetterOrNumber = kLower | kUpper | kNumber;
constexpr std::uint8_t kRunClasses = kNumber | kLower | kUpper | kSymbol | kPunct;

constexpr char16_t kDeleted = 0xFFFF; // the alef merged into a lam-alef ligature
constexpr char16_t kIsolatedLam = 0xFEDD;
constexpr char16_t kIsolatedHamza = 0xFE80;

// Built in steps whose order matters: the first loop assigns the category flag, and the later ones
// add joining flags with |=, which an assignment after them would wipe out. Surrogates, spaces,
// controls and uncased letters end up with no category flag.
struct CharTable {
    std::array<std::uint8_t, 0x10000> flags{};

    CharTable() {
        for (std::uint32_t c = 0; c < 0x10000; ++c) {
            std::uint8_t f = 0;
            switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
            case UTF8PROC_CATEGORY_PC:
            case UTF8PROC_CATEGORY_PD:
            case UTF8PROC_CATEGORY_PS:
            case UTF8PROC_CATEGORY_PE:
            case UTF8PROC_CATEGORY_PI:
            case UTF8PROC_CATEGORY_PF:
            case UTF8PROC_CATEGORY_PO: f = kPunct; break;
            case UTF8PROC_CATEGORY_SM:
            case UTF8PROC_CATEGORY_SC:
            case UTF8PROC_CATEGORY_SK:
            case UTF8PROC_CATEGORY_SO: f = kSymbol; break;
            case UTF8PROC_CATEGORY_ND:
            case UTF8PROC_CATEGORY_NL:
            case UTF8PROC_CATEGORY_NO: f = kNumber; break;
            case UTF8PROC_CATEGORY_LL: f = kLower; break;
            case UTF8PROC_CATEGORY_LU: f = kUpper; break;
            default: break;
            }
            flags[c] = f;
        }
        for (const ArabicMapping& m : ArabicTable::ArabicMapper().mapList()) {
            flags[static_cast<std::size_t>(m.to)] |= kIsolated;
        }
        using I = IsolatedArabicLetters;
        // Letters that only join to the letter before them (or not at all). Ta marbuta
        // belongs here: it has no initial or medial form, and shaping it as if it had
        // would show it as a different letter.
        for (I letter : {I::Hamza, I::AlefMad, I::AlefHamza, I::AlefMaksoor, I::Alef, I::Dal, I::Thal, I::Ra2,
                         I::Zeen, I::WawHamza, I::Waw, I::PersianZe, I::TaMarboota}) {
            flags[static_cast<std::size_t>(letter)] |= kNonJoinAfter;
        }
    }
};

const CharTable& Chars() {
    static const CharTable table;
    return table;
}

struct Classes {
    const std::uint8_t* f;
    [[nodiscard]] std::uint8_t operator[](char16_t c) const noexcept { return f[c]; }
    [[nodiscard]] bool Punct(char16_t c) const noexcept { return (f[c] & kPunct) != 0; }
    [[nodiscard]] bool NonJoinAfter(char16_t c) const noexcept { return (f[c] & kNonJoinAfter) != 0; }
};

// The joining rules, on the array of isolated forms.

bool Leading(const Classes& k, const char16_t* s, std::size_t n, std::size_t i) noexcept {
    // True for a letter that joins onward but not back. It must be able to join, what stands
    // before it must not join into it, and a joinable letter must follow; with nothing after it
    // the letter stays isolated.
    const char16_t c = s[i];
    if (c == u' ' || k.NonJoinAfter(c)) {
        return false;
    }
    if (i > 0) {
        const char16_t prev = s[i - 1];
        if (!(prev == u' ' || prev == u'*' || prev == u'A' || k.Punct(prev) || prev == u'<' || prev == u'>' ||
              k.NonJoinAfter(prev))) {
            return false;
        }
    }
    if (i + 1 >= n) {
        return false;
    }
    const char16_t next = s[i + 1];
    return !(next == u'\n' || next == u'\r' || next == u' ' || (k[next] & (kPunct | kNumber | kSymbol | kLower | kUpper)) ||
             next == kIsolatedHamza);
}

bool Finishing(const Classes& k, const char16_t* s, std::size_t i) noexcept {
    // Does not look at the next letter, so it also holds for letters in the middle of a word;
    // callers must test Middle first. A letter that cannot join onward may still pass: alef after
    // ba takes its final form.
    if (i == 0) {
        return false;
    }
    const char16_t c = s[i];
    const char16_t prev = s[i - 1];
    if (prev == u' ' || prev == u'<' || prev == u'>' || (k[prev] & (kPunct | kSymbol | kNonJoinAfter))) {
        return false;
    }
    return c != u' ' && c != kIsolatedHamza;
}

bool Middle(const Classes& k, const char16_t* s, std::size_t n, std::size_t i) noexcept {
    // Needs a neighbour on both sides, so the first and last letters are ruled out at once, and so
    // are letters that break the chain, such as alef or waw.
    if (i == 0 || i + 1 >= n) {
        return false;
    }
    const char16_t c = s[i];
    const char16_t prev = s[i - 1];
    const char16_t next = s[i + 1];
    if (k.NonJoinAfter(c)) {
        return false;
    }
    if (k.NonJoinAfter(prev) || k.Punct(prev) || prev == u' ' || prev == u'<' || prev == u'>' || prev == u'*') {
        return false;
    }
    return !(next == u'\r' || next == u' ' || next == kIsolatedHamza || (k[next] & (kNumber | kSymbol | kPunct)));
}

// Gives a number from which the shape offsets in ShapeSegment land on the ligature. For lam and
// alef the base is 0xFEF9: after a joining letter + 3 gives 0xFEFC, the final form, and at the
// start of a word + 2 gives 0xFEFB, the isolated one. Zero means the pair makes no ligature.
char16_t LamAlefBase(char16_t alef) noexcept {
    switch (alef) {
    case 0xFE81: return 0xFEF3; // AlefMad
    case 0xFE83: return 0xFEF5; // AlefHamza
    case 0xFE87: return 0xFEF7; // AlefMaksoor
    case 0xFE8D: return 0xFEF9; // Alef
    default: return 0;
    }
}

bool IsLamAlefBase(char16_t c) noexcept {
    return c == 0xFEF3 || c == 0xFEF5 || c == 0xFEF7 || c == 0xFEF9;
}

constexpr char16_t kShadda = 0x0651;

// Shadda with fatha, damma or kasra (either order) as one mark, or 0.
char16_t CombineMarks(char16_t previous, char16_t next) noexcept {
    // Shadda 0x0651 with fatha 0x064E gives 0xFC60 in either order. Two shaddas, or two marks with
    // no shadda, leave other at a value the switch does not know and give 0.
    char16_t other = 0;
    if (previous == kShadda) {
        other = next;
    } else if (next == kShadda) {
        other = previous;
    }
    switch (other) {
    case 0x064E: return 0xFC60;
    case 0x064F: return 0xFC61;
    case 0x0650: return 0xFC62;
    default: return 0;
    }
}

bool IsMark(char16_t c) noexcept { return c >= 0x064B && c <= 0x0653; }
bool IsMarkLigature(char16_t c) noexcept { return c >= 0xFC60 && c <= 0xFC62; }
bool IsSurrogate(char16_t c) noexcept { return c >= 0xD800 && c <= 0xDFFF; }

char16_t MirrorParenAngle(char16_t c) noexcept {
    switch (c) {
    case u'(': return u')';
    case u')': return u'(';
    case u'<': return u'>';
    case u'>': return u'<';
    default: return c;
    }
}

char16_t MirrorBracket(char16_t c) noexcept {
    switch (c) {
    case u'[': return u']';
    case u']': return u'[';
    default: return MirrorParenAngle(c);
    }
}

// ---------------------------------------------------------------------------------------
// Per-thread work space: reused by every call on the thread, so a call allocates only
// while its buffers grow.

struct Segment {
    // Offset and length count UTF-16 units in the text the segment was cut from; nothing is
    // copied, so the text must outlive the segments.
    std::uint32_t begin = 0;
    std::uint32_t length = 0;
    std::uint32_t line = 0;
    std::int32_t source = -1; // the tag whose text this tag shows after pairing
    RichTextType type = RichTextType::None;
    bool tag = false;
    bool closing = false;
};

// Compose walks segments and lineFirstSegment while it calls ShapeSegment, which reuses the
// vectors from letters to marks for each text. The two sets must stay apart, or shaping would
// overwrite the list being walked.
struct Workspace {
    std::vector<Segment> segments;
    // One entry per line and a closing entry, so line l owns the segments from entry l up to, not
    // including, entry l + 1.
    std::vector<std::uint32_t> lineFirstSegment;
    std::array<std::vector<std::int32_t>, kRichTextTypeCount> open;
    std::vector<char16_t> letters;
    std::vector<char16_t> origin;
    std::vector<char16_t> shaped;
    std::vector<char16_t> withMarks;
    std::vector<char16_t> run;
    std::vector<TashkeelLocation> marks;

    // Big one-off texts should not pin their memory to the thread.
    void Trim() {
        constexpr std::size_t kKeep = 1u << 18;
        auto trim = [](auto& v) {
            if (v.capacity() > kKeep) {
                std::remove_reference_t<decltype(v)>().swap(v);
            }
        };
        trim(segments);
        trim(lineFirstSegment);
        trim(letters);
        trim(origin);
        trim(shaped);
        trim(withMarks);
        trim(run);
        trim(marks);
    }
};

Workspace& Work() {
    thread_local Workspace workspace;
    return workspace;
}

// Calls emit(begin, length, isTag) for the texts and "<...>" tags of [begin, end), in
// order; a "<" with no ">" after it is text.
template <typename Emit>
void ScanTags(const char16_t* s, std::size_t begin, std::size_t end, Emit&& emit) {
    // The search for > does not stop at a second <, so in "a<b<i>c" the one tag is "<b<i>". When <
    // or its > is missing the loop stops and the rest, from pos on, goes out as one text. Empty
    // texts are not emitted.
    std::size_t pos = begin;
    while (pos < end) {
        std::size_t lt = pos;
        while (lt < end && s[lt] != u'<') {
            ++lt;
        }
        if (lt == end) {
            break;
        }
        std::size_t gt = lt + 1;
        while (gt < end && s[gt] != u'>') {
            ++gt;
        }
        if (gt == end) {
            break;
        }
        if (lt > pos) {
            emit(pos, lt - pos, false);
        }
        emit(lt, gt + 1 - lt, true);
        pos = gt + 1;
    }
    if (pos < end) {
        emit(pos, end - pos, false);
    }
}

// "color" of "<color=red>" or "</color>".
std::u16string_view TagName(const char16_t* text, const Segment& seg) {
    // The view starts at the <, so one unit is skipped, or two for a closing tag. A value or
    // attribute after = or a space is left out, which lets a closing tag match its opening tag by
    // name.
    std::u16string_view tag(text + seg.begin, seg.length);
    tag.remove_prefix(tag.size() > 1 && tag[1] == u'/' ? 2 : 1);
    std::size_t end = 0;
    while (end < tag.size() && tag[end] != u'>' && tag[end] != u'=' && tag[end] != u' ') {
        ++end;
    }
    return tag.substr(0, end);
}

bool SameName(std::u16string_view a, std::u16string_view b) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) {
               return lower(x) == lower(y);
           });
}

// Pairs the tags of `segs`: first each closing tag with the latest open tag of its kind
// (so nested and multi-line tags keep their words), then the tags left over, within their
// line, two by two in order. A paired tag takes its partner's text.
void PairTags(const char16_t* text, std::vector<Segment>& segs, Workspace& ws) {
    for (auto& stack : ws.open) {
        stack.clear();
    }
    for (std::size_t k = 0; k < segs.size(); ++k) {
        Segment& s = segs[k];
        s.source = -1;
        if (!s.tag) {
            continue;
        }
        // Because output runs backwards, a pair must trade texts to keep enclosing the same words.
        // In "<b><i>x</i></b>" segment 3 pairs with 1 and 4 with 0, and reading from 4 down to 0
        // with traded texts gives the same string again.
        auto& stack = ws.open[static_cast<std::size_t>(s.type)];
        if (!s.closing) {
            stack.push_back(static_cast<std::int32_t>(k));
            continue;
        }
        // Unknown tags close the latest open tag of the same name; tags with no closing
        // form ("<sprite=1>") stay open below it.
        auto it = stack.rbegin();
        if (s.type == RichTextType::Unknown) {
            const std::u16string_view name = TagName(text, s);
            while (it != stack.rend() && !SameName(TagName(text, segs[static_cast<std::size_t>(*it)]), name)) {
                ++it;
            }
        }
        if (it != stack.rend()) {
            const std::int32_t j = *it;
            // A reverse iterator's base() lies one past its element, so next(it).base() is the
            // very element found. Just that one goes; unmatched tags opened after it stay on the
            // stack.
            stack.erase(std::next(it).base());
            segs[static_cast<std::size_t>(j)].source = static_cast<std::int32_t>(k);
            s.source = j;
        }
    }
    // One waiting index per tag type, reset at each new line. Two openings without a closing, such
    // as "<size=10>a<size=20>b", trade texts here, so the tags come out in their reading order; a
    // third one finds no partner and shows its own text.
    std::array<std::int32_t, kRichTextTypeCount> pending{};
    std::uint32_t line = 0;
    pending.fill(-1);
    for (std::size_t k = 0; k < segs.size(); ++k) {
        Segment& s = segs[k];
        if (s.line != line) {
            line = s.line;
            pending.fill(-1);
        }
        if (!s.tag || s.source >= 0) {
            continue;
        }
        std::int32_t& p = pending[static_cast<std::size_t>(s.type)];
        if (p >= 0) {
            segs[static_cast<std::size_t>(p)].source = static_cast<std::int32_t>(k);
            s.source = p;
            p = -1;
        } else {
            p = static_cast<std::int32_t>(k);
        }
    }
}

void PushSegment(std::vector<Segment>& segs, const char16_t* s, std::size_t begin, std::size_t length, bool tag,
                 std::uint32_t line) {
    Segment seg;
    seg.begin = static_cast<std::uint32_t>(begin);
    seg.length = static_cast<std::uint32_t>(length);
    seg.line = line;
    seg.tag = tag;
    if (tag) {
        seg.type = ClassifyRichTextTag(std::u16string_view(s + begin, length), seg.closing);
    }
    segs.push_back(seg);
}

// Shapes one text (no tags) and appends it reversed to `out`.
void ShapeSegment(const char16_t* s, std::size_t n, const ArabicFixOptions& options, std::u16string& out) {
    if (n == 0) {
        return;
    }
    Workspace& ws = Work();
    const Classes k{Chars().flags.data()};
    const ArabicTable& table = ArabicTable::ArabicMapper();

    // Marks out, each recorded with the place it goes back to.
    auto& letters = ws.letters;
    auto& marks = ws.marks;
    letters.clear();
    marks.clear();
    // Counts marks merged into the one before. Subtracting it makes each position an index into
    // the text as it will be with merged marks: for letter, shadda, fatha, letter, kasra, the
    // merged mark gets 1 and the kasra at index 4 gets 3.
    int removedUnrecorded = 0;
    bool previousWasMark = false;
    for (std::size_t j = 0; j < n; ++j) {
        const char16_t c = s[j];
        if (IsMark(c)) {
            // Only marks on the same letter merge; a shadda never borrows the vowel of an
            // earlier letter.
            if (options.combineTashkeel && previousWasMark) {
                if (const char16_t ligature = CombineMarks(marks.back().tashkeel, c)) {
                    marks.back().tashkeel = ligature;
                    ++removedUnrecorded;
                    continue;
                }
            }
            marks.push_back({c, static_cast<int>(j) - removedUnrecorded});
            previousWasMark = true;
        } else if (IsMarkLigature(c)) {
            marks.push_back({c, static_cast<int>(j) - removedUnrecorded});
            previousWasMark = true;
        } else {
            letters.push_back(c);
            previousWasMark = false;
        }
    }

    const std::size_t m = letters.size();
    auto& origin = ws.origin;
    auto& shaped = ws.shaped;
    origin.resize(m);
    shaped.resize(m);
    // shaped starts as the input letter, so whatever no later step touches, such as Latin text or
    // a lone letter, goes out with its input code.
    for (std::size_t i = 0; i < m; ++i) {
        origin[i] = table.Convert(letters[i]);
        shaped[i] = letters[i];
    }
    const char16_t* o = origin.data();
    for (std::size_t i = 0; i < m; ++i) {
        bool lamAlef = false;
        // The lam takes the ligature's base in origin before the joining tests, and the alef slot
        // is marked, not removed, so indexes keep matching the letter array.
        if (o[i] == kIsolatedLam && i + 1 < m) {
            if (const char16_t base = LamAlefBase(o[i + 1])) {
                origin[i] = base;
                shaped[i + 1] = kDeleted;
                lamAlef = true;
            }
        }
        if (lamAlef || (k[o[i]] & kIsolated)) {
            // Middle comes first because Finishing also accepts medial letters. The presentation
            // forms of a letter lie in the order isolated, final, initial, medial, so ba at 0xFE8F
            // becomes 0xFE92 here, 0xFE90 in the next branch and 0xFE91 in the last.
            if (Middle(k, o, m, i)) {
                shaped[i] = static_cast<char16_t>(o[i] + 3);
            } else if (Finishing(k, o, i)) {
                shaped[i] = static_cast<char16_t>(o[i] + 1);
            } else if (Leading(k, o, m, i)) {
                shaped[i] = static_cast<char16_t>(o[i] + 2);
            }
        }
        // Steps over the merged alef, which would otherwise be shaped as a letter and overwrite
        // its deletion mark.
        if (lamAlef) {
            ++i;
        }
        if (options.useHinduNumbers) {
            shaped[i] = ArabicFixerTool::HandleInduNumber(o[i], shaped[i]);
        }
    }

    const char16_t* f = shaped.data();
    std::size_t total = m;
    if (options.showTashkeel && !marks.empty()) {
        // Positions rise strictly in recording order, so one merge puts every mark back.
        auto& w = ws.withMarks;
        total = m + marks.size();
        w.resize(total);
        std::size_t li = 0;
        std::size_t mi = 0;
        for (std::size_t t = 0; t < total; ++t) {
            // A mark goes in when the write index reaches its position, or when the letters have
            // run out. With marks at 1 and 3 and two letters, the output is letter, mark, letter,
            // mark.
            if (mi < marks.size() && (static_cast<std::size_t>(marks[mi].position) <= t || li >= m)) {
                w[t] = marks[mi++].tashkeel;
            } else {
                w[t] = shaped[li++];
            }
        }
        f = w.data();
    }

    // Backwards into the output; left-to-right runs are collected backwards and flushed
    // reversed, so they keep their reading order.
    auto& run = ws.run;
    run.clear();
    auto flush = [&] {
        for (std::size_t r = run.size(); r-- > 0;) {
            out.push_back(run[r]);
        }
        run.clear();
    };
    // An Arabic letter, or a space that no run claims, ends the run: for "ab " followed by Arabic
    // letters X and Y the output is Y, X, space, then "ab" as it reads.
    for (std::size_t p = total; p-- > 0;) {
        const char16_t c = f[p];
        const std::uint8_t fl = k[c];
        const bool inner = p != 0 && p + 1 != total;
        if (inner && (fl & kPunct) && (k.Punct(f[p - 1]) || k.Punct(f[p + 1]))) {
            out.push_back(MirrorBracket(c));
        } else if (inner && c == u' ' && (k[f[p - 1]] & kLetterOrNumber) && (k[f[p + 1]] & kLetterOrNumber)) {
            // A space between two cased letters or digits stays in the run, or "New York" would
            // come out as "York New".
            run.push_back(c);
        } else if (fl & kRunClasses) {
            if (c == u'[') {
                out.push_back(u']');
            } else if (c == u']') {
                out.push_back(u'[');
            } else {
                run.push_back(MirrorParenAngle(c));
            }
        } else if (IsSurrogate(c)) {
            // Kept in the run so that the high half still comes before the low half after
            // reversal.
            run.push_back(c);
        } else {
            flush();
            if (c != kDeleted) {
                out.push_back(c);
            }
        }
    }
    flush();
}

void Compose(std::u16string_view text, const ArabicFixOptions& options, std::u16string& out, bool splitLines) {
    // Offsets and mark positions are kept in 32 bits.
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) {
        throw std::length_error("ArabicFixer: text of " + std::to_string(text.size()) + " units is too long");
    }
    Workspace& ws = Work();
    const char16_t* s = text.data();
    const std::size_t n = text.size();
    auto& segs = ws.segments;
    auto& firsts = ws.lineFirstSegment;
    segs.clear();
    firsts.clear();
    std::uint32_t line = 0;
    std::size_t lineBegin = 0;
    while (true) {
        std::size_t lineEnd = n;
        if (splitLines) {
            lineEnd = lineBegin;
            while (lineEnd < n && s[lineEnd] != u'\n') {
                ++lineEnd;
            }
        }
        // Recorded before the scan, so an empty line gets the same number as the line after it:
        // the lines a, empty, b give 0, 1, 1 and, with the closing entry, 2.
        firsts.push_back(static_cast<std::uint32_t>(segs.size()));
        ScanTags(s, lineBegin, lineEnd, [&](std::size_t b, std::size_t len, bool tag) {
            PushSegment(segs, s, b, len, tag, line);
        });
        if (lineEnd >= n) {
            break;
        }
        lineBegin = lineEnd + 1;
        ++line;
    }
    firsts.push_back(static_cast<std::uint32_t>(segs.size()));
    // Must come after the last line is scanned, since a tag may pair with one on a later line.
    PairTags(s, segs, ws);

    out.reserve(out.size() + n);
    // The last line is written first, matching the backward order within lines, and a newline goes
    // before each line but the first one written. With two lines firsts has 3 entries, so l = 1
    // skips the newline and l = 0 writes it.
    for (std::size_t l = firsts.size() - 1; l-- > 0;) {
        if (l + 2 != firsts.size()) {
            out.push_back(u'\n');
        }
        for (std::size_t i = firsts[l + 1]; i-- > firsts[l];) {
            const Segment& seg = segs[i];
            if (seg.tag) {
                const Segment& shown = seg.source >= 0 ? segs[static_cast<std::size_t>(seg.source)] : seg;
                out.append(s + shown.begin, shown.length);
            } else {
                ShapeSegment(s + seg.begin, seg.length, options, out);
            }
        }
    }
    ws.Trim();
}

void RestorePlaceholders(std::u16string& str, const std::vector<RichTextTag>& tags) {
    static constexpr std::u16string_view kPrefix = u"RICHTEXT";
    // Keys and values point into tags, so the vector must not change during the call. If two
    // entries share a placeholder, emplace keeps the first.
    std::unordered_map<std::u16string_view, const std::u16string*> known;
    std::size_t longest = 0;
    for (const RichTextTag& t : tags) {
        known.emplace(std::u16string_view(t.placeholder), &t.originalTag);
        longest = std::max(longest, t.placeholder.size());
    }
    std::u16string result;
    result.reserve(str.size());
    const std::u16string_view s = str;
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t hit = s.find(kPrefix, pos);
        if (hit == std::u16string_view::npos) {
            break;
        }
        std::size_t lettersEnd = hit + kPrefix.size();
        while (lettersEnd < s.size() && s[lettersEnd] >= u'A' && s[lettersEnd] <= u'Z') {
            ++lettersEnd;
        }
        // A placeholder directly followed by capitals: the longest known one wins and the
        // capitals stay text.
        std::size_t matchEnd = 0;
        const std::u16string* tag = nullptr;
        // Tries from the longest candidate down. With just RICHTEXTA known, "RICHTEXTAB" is cut at
        // 9 characters, matches at once and leaves B as text. With no tags longest is 0 and the
        // loop does not run.
        for (std::size_t end = std::min(lettersEnd, hit + longest); end > hit + kPrefix.size(); --end) {
            const auto it = known.find(s.substr(hit, end - hit));
            if (it != known.end()) {
                matchEnd = end;
                tag = it->second;
                break;
            }
        }
        if (tag == nullptr) {
            result.append(s.substr(pos, hit + kPrefix.size() - pos));
            pos = hit + kPrefix.size();
            continue;
        }
        result.append(s.substr(pos, hit - pos));
        result.append(*tag);
        pos = matchEnd;
    }
    result.append(s.substr(pos));
    str = std::move(result);
}

} // namespace

// ---------------------------------------------------------------------------------------

RichTextType ClassifyRichTextTag(std::u16string_view tag, bool& closing) noexcept {
    closing = false;
    if (tag.size() < 2 || tag.front() != u'<' || tag.back() != u'>') {
        return RichTextType::None;
    }
    // ASCII lower-casing is enough: every tag name is ASCII.
    auto matches = [&](std::string_view name, bool exact) {
        // Exact names must match in full, so "<br>" is not taken for "<b>"; the others match as a
        // prefix to leave room for a value, as in "<color=red>". The length test also keeps tag[i]
        // in range.
        if (exact ? tag.size() != name.size() : tag.size() < name.size()) {
            return false;
        }
        for (std::size_t i = 0; i < name.size(); ++i) {
            char16_t c = tag[i];
            if (c >= u'A' && c <= u'Z') {
                c = static_cast<char16_t>(c + 32);
            }
            if (c != static_cast<unsigned char>(name[i])) {
                return false;
            }
        }
        return true;
    };
    struct Kind {
        RichTextType type;
        std::string_view closingTag;
        std::string_view opening;
        bool exact;
    };
    static constexpr Kind kKinds[] = {
        {RichTextType::Color, "</color>", "<color", false},
        {RichTextType::Size, "</size>", "<size", false},
        {RichTextType::Bold, "</b>", "<b>", true},
        {RichTextType::Italic, "</i>", "<i>", true},
        {RichTextType::Material, "</material>", "<material", false},
        {RichTextType::Quad, "</quad>", "<quad", false},
        {RichTextType::Link, "</link>", "<link", false},
        {RichTextType::Lowercase, "</lowercase>", "<lowercase>", true},
        {RichTextType::Uppercase, "</uppercase>", "<uppercase>", true},
        {RichTextType::Smallcaps, "</smallcaps>", "<smallcaps>", true},
        {RichTextType::Margin, "</margin>", "<margin", false},
        {RichTextType::Indent, "</indent>", "<indent", false},
        {RichTextType::LineHeight, "</line-height>", "<line-height", false},
        {RichTextType::LineIndent, "</line-indent>", "<line-indent", false},
        {RichTextType::Align, "</align>", "<align", false},
        {RichTextType::Width, "</width>", "<width", false},
        {RichTextType::Alpha, "</alpha>", "<alpha", false},
    };
    for (const Kind& kind : kKinds) {
        if (matches(kind.closingTag, true)) {
            closing = true;
            return kind.type;
        }
    }
    for (const Kind& kind : kKinds) {
        if (matches(kind.opening, kind.exact)) {
            return kind.type;
        }
    }
    // Names outside the table still report whether they close, which PairTags needs to match them
    // by name: "</u>" gives Unknown with closing true.
    closing = tag.size() >= 2 && tag[1] == u'/';
    return RichTextType::Unknown;
}

RichTextType GetRichTextType(std::u16string_view tagContent) noexcept {
    bool closing = false;
    return ClassifyRichTextTag(tagContent, closing);
}

// Returns the live object, so a change made through the reference holds for later calls on the
// same thread and for no other thread.
ArabicFixOptions& ArabicFixerTool::ThreadOptions() noexcept {
    thread_local ArabicFixOptions options;
    return options;
}

void ArabicFixerTool::FixText(std::u16string_view text, const ArabicFixOptions& options, std::u16string& out) {
    Compose(text, options, out, true);
}

std::u16string ArabicFixerTool::FixLine(std::u16string_view line) { return FixLineWithRichText(line); }

std::u16string ArabicFixerTool::FixLineWithRichText(std::u16string_view line) {
    std::u16string out;
    Compose(line, ThreadOptions(), out, false);
    return out;
}

std::vector<TextSegment> ArabicFixerTool::SplitTextAndRichText(std::u16string_view line) {
    std::vector<TextSegment> segments;
    ScanTags(line.data(), 0, line.size(), [&](std::size_t b, std::size_t len, bool tag) {
        TextSegment& segment = segments.emplace_back();
        segment.Content.assign(line.substr(b, len));
        segment.IsRichText = tag;
        segment.RichTextType = tag ? GetRichTextType(segment.Content) : RichTextType::None;
    });
    return segments;
}

// Knows no tags: the brackets and name of a tag in the text are treated like other characters, so
// tags must be split off first.
std::u16string ArabicFixerTool::ProcessArabicText(std::u16string_view text) {
    std::u16string out;
    ShapeSegment(text.data(), text.size(), ThreadOptions(), out);
    return out;
}

void ArabicFixerTool::SwapRichTextTags(std::vector<TextSegment>& segments) {
    std::vector<Segment> segs(segments.size());
    std::u16string tags; // the tag texts side by side, for name matching
    for (std::size_t i = 0; i < segments.size(); ++i) {
        segs[i].tag = segments[i].IsRichText;
        if (segs[i].tag) {
            bool closing = false;
            (void)ClassifyRichTextTag(segments[i].Content, closing);
            segs[i].type = segments[i].RichTextType;
            segs[i].closing = closing;
            segs[i].begin = static_cast<std::uint32_t>(tags.size());
            segs[i].length = static_cast<std::uint32_t>(segments[i].Content.size());
            tags += segments[i].Content;
        }
    }
    PairTags(tags.data(), segs, Work());
    for (std::size_t i = 0; i < segs.size(); ++i) {
        const auto j = static_cast<std::size_t>(segs[i].source);
        // Both ends of a pair name each other; acting on the lower index alone swaps them once,
        // where twice would undo it. Their types are equal, so just the content moves.
        if (segs[i].source >= 0 && j > i) {
            std::swap(segments[i].Content, segments[j].Content);
        }
    }
}

// Reverses the order of the segments but not the characters in them, so texts must already be
// shaped. The caller's vector is left with its tags swapped.
std::u16string ArabicFixerTool::ReconstructText(std::vector<TextSegment>& segments) {
    SwapRichTextTags(segments);
    std::u16string out;
    for (std::size_t i = segments.size(); i-- > 0;) {
        out += segments[i].Content;
    }
    return out;
}

void ArabicFixerTool::RemoveTashkeel(std::u16string& str, std::vector<TashkeelLocation>& tashkeelLocation) {
    const bool combine = ThreadOptions().combineTashkeel;
    tashkeelLocation.clear();
    std::u16string stripped;
    stripped.reserve(str.size());
    int removedUnrecorded = 0;
    bool previousWasMark = false;
    for (std::size_t j = 0; j < str.size(); ++j) {
        const char16_t c = str[j];
        if (IsMark(c) || IsMarkLigature(c)) {
            if (IsMark(c) && combine && previousWasMark) {
                if (const char16_t ligature = CombineMarks(tashkeelLocation.back().tashkeel, c)) {
                    tashkeelLocation.back().tashkeel = ligature;
                    ++removedUnrecorded;
                    continue;
                }
            }
            tashkeelLocation.push_back({c, static_cast<int>(j) - removedUnrecorded});
            previousWasMark = true;
        } else {
            stripped.push_back(c);
            previousWasMark = false;
        }
    }
    str = std::move(stripped);
}

// Positions index the finished text, so marks must go in in recorded order, each one shifting the
// letters for the next. A position equal to the size appends. On a bad position the marks before
// it have already been inserted when the exception leaves.
void ArabicFixerTool::ReturnTashkeel(std::u16string& letters, const std::vector<TashkeelLocation>& tashkeelLocation) {
    for (const TashkeelLocation& t : tashkeelLocation) {
        if (t.position < 0 || static_cast<std::size_t>(t.position) > letters.size()) {
            throw std::out_of_range("ReturnTashkeel: mark position " + std::to_string(t.position) +
                                    " outside a text of " + std::to_string(letters.size()) + " characters");
        }
        letters.insert(letters.begin() + t.position, t.tashkeel);
    }
}

bool ArabicFixerTool::IsIgnoredCharacter(char16_t ch) noexcept {
    return !((Chars().flags[ch] & kIsolated) || IsLamAlefBase(ch));
}

// letters must hold isolated forms, as the joining flags are set on those; the same goes for the
// two tests below. An index past the end gives false.
bool ArabicFixerTool::IsLeadingLetter(std::u16string_view letters, std::size_t index) noexcept {
    return index < letters.size() && Leading(Classes{Chars().flags.data()}, letters.data(), letters.size(), index);
}

bool ArabicFixerTool::IsFinishingLetter(std::u16string_view letters, std::size_t index) noexcept {
    return index < letters.size() && Finishing(Classes{Chars().flags.data()}, letters.data(), index);
}

bool ArabicFixerTool::IsMiddleLetter(std::u16string_view letters, std::size_t index) noexcept {
    return index < letters.size() && Middle(Classes{Chars().flags.data()}, letters.data(), letters.size(), index);
}

// 1584 is 0x630, the distance from the ASCII digits to U+0660: '7' (0x37) becomes 0x667. The digit
// is looked for in the letter before shaping, and anything else passes letterFinal through.
char16_t ArabicFixerTool::HandleInduNumber(char16_t letterOrigin, char16_t letterFinal) noexcept {
    if (letterOrigin >= u'0' && letterOrigin <= u'9') {
        return static_cast<char16_t>(letterOrigin + 1584);
    }
    return letterFinal;
}

std::u16string ArabicFixerTool::GetLetterIndex(int index) {
    if (index < 0) {
        throw std::out_of_range("GetLetterIndex: negative index " + std::to_string(index));
    }
    // Bijective base 26: A..Z, AA..ZZ, AAA..., so placeholders never run out of letters.
    std::u16string letters;
    // Index 27 starts at n = 28: 27 % 26 gives B, n becomes 27 / 26 = 1, which puts A in front, so
    // the result is AB. The wide type lets index + 1 go past INT_MAX.
    for (long long n = static_cast<long long>(index) + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char16_t>(u'A' + (n - 1) % 26));
    }
    return letters;
}

// "<b>hi</b>" becomes "RICHTEXTAhiRICHTEXTB" with positions 0 and 5, which count in the input, not
// in the result.
std::vector<RichTextTag> ArabicFixerTool::ProtectRichTextTags(std::u16string& str) {
    std::vector<RichTextTag> tags;
    std::u16string result;
    result.reserve(str.size());
    const std::u16string_view s = str;
    ScanTags(s.data(), 0, s.size(), [&](std::size_t b, std::size_t len, bool tag) {
        if (!tag) {
            result.append(s.substr(b, len));
            return;
        }
        RichTextTag t;
        t.originalTag = std::u16string(s.substr(b, len));
        t.placeholder = u"RICHTEXT" + GetLetterIndex(static_cast<int>(tags.size()));
        t.originalPosition = static_cast<int>(b);
        result += t.placeholder;
        tags.push_back(std::move(t));
    });
    str = std::move(result);
    return tags;
}

void ArabicFixerTool::RestoreRichTextTags(std::u16string& str, const std::vector<RichTextTag>& richTextTags) {
    RestorePlaceholders(str, richTextTags);
}

void ArabicFixerTool::RestoreRichTextTagsWithOrder(std::u16string& str, const std::vector<RichTextTag>& richTextTags) {
    // Each placeholder is replaced where it stands, which is also what the plain form
    // does once a placeholder can no longer be mistaken for the start of a longer one.
    RestorePlaceholders(str, richTextTags);
}

} // namespace tb
