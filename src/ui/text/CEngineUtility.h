#pragma once
// Text measuring for scripts.

#include <string>

namespace tb {

class CUIText;

class CEngineUtility {
public:
    // Preferred width of the text's current content with its own settings, in units (0 without a text).
    [[nodiscard]] static float CalculateTextWidth(CUIText* text);
    // `content` cut to fit `length` pixels at the text's font size and style, ending in `suffix`;
    // unchanged when it already fits.
    [[nodiscard]] static std::string StripTextContent(CUIText* text, const std::string& content, float length,
                                                      const std::string& suffix);
};

} // namespace tb
