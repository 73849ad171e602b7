#pragma once
// Typing a text out: the text shows the first part of the end text, growing with the
// tween's progress, counted in visible characters. With rich text, markup tags are
// kept whole and never counted, so a half-typed "<color=red>Sale</color>" is still
// balanced markup. The target (for Tweener::KillTarget) is the text component.
#include "engine/tween/Tweener.h"

#include <cstdint>
#include <string>

namespace tb {

class Text;

struct TextTweenOptions {
    bool richText = false;
    // Characters not yet typed are drawn as characters picked from this set (UTF-8),
    // in place, so the text keeps its final length; empty: they are left out.
    std::string scrambleChars{};
};

Tween TweenText(Text& text, std::string end, float duration, TextTweenOptions options = {});

// The text shown `typed` visible characters into `end` (exposed for tests and tools).
// `randomState` picks the scramble characters (xorshift; never 0).
[[nodiscard]] std::string TypedText(const std::string& end, std::size_t typed, const TextTweenOptions& options,
                                    std::uint32_t& randomState);
// Visible characters of `end` (markup excluded when rich).
[[nodiscard]] std::size_t VisibleCharacters(const std::string& end, bool richText);

} // namespace tb
