/*
 * Lays out world-space text on demand: setters store a value and raise a dirty flag, and
 * ForceMeshUpdate copies the fields into generation settings, fills the generator and clears the
 * flag.
 */
#include "engine/ui/SdfText.h"

namespace tb {

void SdfText::Declare(TypeBuilder<SdfText>& t) {
    t.Property("text", &SdfText::text, &SdfText::SetText)
        .NilIsEmpty() // a null text is an empty one
        .Doc("The text shown (nil empties it)")
        .Property("color", &SdfText::color, &SdfText::SetColor)
        .Doc("Text colour")
        .Property("alpha", &SdfText::alpha, &SdfText::SetAlpha)
        .Doc("The alpha of its colour, 0 to 1")
        .Property("fontSize", &SdfText::fontSize, &SdfText::SetFontSize)
        .Doc("Size in font pixels, one world unit each (default 36)")
        .Property("alignment", &SdfText::alignment, &SdfText::SetAlignment)
        .Doc("Anchor on its node: 0 to 8, upper left to lower right row by row (default 4, centre)");
}

SdfText::SdfText() {
    if (!Text::DefaultFontPath().empty()) font_ = Font::Shared(Text::DefaultFontPath());
}

void SdfText::SetText(std::string value) {
    if (value == text_) return;
    text_ = std::move(value);
    dirty_ = true;
}

// The returned reference is to the component's own generator, so its contents last until the next
// call. Both overflow modes are Overflow because there is no rectangle to wrap or cut the text at.
TextGenerator& SdfText::ForceMeshUpdate() {
    TextGenerationSettings s;
    s.font = font_;
    s.fontSize = fontSize_;
    s.textAnchor = alignment_;
    s.color = ToColor32(color_);
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    generator_.Populate(text_, s);
    dirty_ = false;
    return generator_;
}

// Measures afresh from the text, font and size, so it does not depend on dirty_ or on an earlier
// layout.
float SdfText::preferredWidth() const {
    TextGenerationSettings s;
    s.font = font_;
    s.fontSize = fontSize_;
    return TextGenerator::GetPreferredWidth(text_, s);
}

} // namespace tb
