/*
 * Types a string into a Text component by tweening a progress value from 0 to 1. TweenText counts
 * the visible characters once; each step turns the progress into a number of characters, builds
 * the string with TypedText and hands it to the component if it differs. VisibleCharacters and
 * TypedText share Walk, so the count and the cut agree on what is a tag and what is a character.
 * g_Seed gives successive tweens different scramble sequences.
 */
#include "engine/tween/TextTweens.h"

#include "engine/core/Object.h"
#include "engine/text/Utf8.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

namespace tb {
namespace {

// A tag is "<" then a name (or "/" and a name), optionally "=value", then ">", without
// another "<" inside: the shapes the text layout understands. Returns its length or 0.
std::size_t TagLength(std::string_view s, std::size_t at) {
    if (s[at] != '<') return 0;
    std::size_t i = at + 1;
    if (i < s.size() && s[i] == '/') ++i;
    // A letter must follow, so a less-than sign before a space or a digit is ordinary text and
    // counts as visible.
    if (i >= s.size() || !std::isalpha(static_cast<unsigned char>(s[i]))) return 0;
    for (; i < s.size(); ++i) {
        if (s[i] == '>') return i + 1 - at;
        if (s[i] == '<' || s[i] == '\n') return 0;
    }
    return 0;
}

// Calls onTag(bytes) for markup and onChar(bytes) for each visible character, in order.
template <class Tag, class Char>
void Walk(std::string_view s, bool rich, Tag&& onTag, Char&& onChar) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (rich) {
            if (const std::size_t n = TagLength(s, i)) {
                onTag(s.substr(i, n));
                i += n;
                continue;
            }
        }
        const std::size_t start = i;
        (void)text::DecodeUtf8(s, i);
        // One decoded code point is passed on as its original bytes, so a multi-byte character is
        // not cut in half. The loop ends only because the decoder moves i forward.
        onChar(s.substr(start, i - start));
    }
}

std::uint32_t NextRandom(std::uint32_t& state) {
    // xorshift32: deterministic per tween, so a fixed-step run types the same frames.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

struct Typing {
    std::string end;
    TextTweenOptions options;
    std::size_t visible = 0;
};

struct TypingAccessor {
    Handle<Text> text;
    std::shared_ptr<const Typing> typing;
    std::uint32_t random = 0x9E3779B9u;
    std::string shown;

    bool Get(float* out) {
        if (text.get() == nullptr) return false;
        out[0] = 0.0f;  // progress: typing starts from nothing
        return true;
    }
    bool Set(const float* in) {
        Text* t = text.get();
        if (t == nullptr) return false;
        const float p = std::clamp(in[0], 0.0f, 1.0f);
        // Rounds to the nearest character: of 10, progress 0.24 shows 2 and 0.25 shows 3.
        const auto typed = static_cast<std::size_t>(std::lround(static_cast<double>(typing->visible) * p));
        std::string next = TypedText(typing->end, typed, typing->options, random);
        // Comparing with the component as well puts the typed text back if something else changed
        // it between steps. When both match, SetText is skipped.
        if (next != shown || t->text() != next) {
            shown = std::move(next);
            t->SetText(shown);
        }
        return true;
    }
};

std::uint32_t g_Seed = 1;

} // namespace

std::size_t VisibleCharacters(const std::string& end, bool richText) {
    std::size_t n = 0;
    Walk(end, richText, [](std::string_view) {}, [&](std::string_view) { ++n; });
    return n;
}

std::string TypedText(const std::string& end, std::size_t typed, const TextTweenOptions& options,
                      std::uint32_t& randomState) {
    const std::u32string scramble = text::ToUtf32(options.scrambleChars);
    std::string out;
    out.reserve(end.size());
    std::size_t index = 0;
    Walk(end, options.richText, [&](std::string_view tag) { out += tag; },
         [&](std::string_view ch) {
             // Tags bypass this count, so a closing tag is written even when the text before it is
             // not typed yet.
             if (index++ < typed) {
                 out += ch;
             } else if (!scramble.empty()) {
                 const char32_t pick =
                     scramble.size() == 1 ? scramble[0] : scramble[NextRandom(randomState) % scramble.size()];
                 text::AppendUtf8(out, pick);
             }
         });
    return out;
}

Tween TweenText(Text& text, std::string end, float duration, TextTweenOptions options) {
    auto typing = std::make_shared<Typing>();
    // Must come before the next line, which moves the string away.
    typing->visible = VisibleCharacters(end, options.richText);
    typing->end = std::move(end);
    typing->options = std::move(options);
    const float one = 1.0f;
    TypingAccessor accessor{Handle<Text>(&text), std::move(typing), 0x9E3779B9u ^ (g_Seed++ * 2654435761u), {}};
    // A zero state would make the xorshift return 0 for good and pick the first scramble character
    // every time.
    if (accessor.random == 0) accessor.random = 1;
    return Tweens().ToAccessor(std::move(accessor), TweenValueKind::Float1, &one, duration, &text);
}

} // namespace tb
