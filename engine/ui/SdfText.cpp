#include "engine/ui/SdfText.h"

namespace tb {

void SdfText::Declare(TypeBuilder<SdfText>& t) {
    t.Property("text", &SdfText::text, &SdfText::SetText)
        .NilIsEmpty() // a null text is an empty one
        .Property("color", &SdfText::color, &SdfText::SetColor)
        .Property("alpha", &SdfText::alpha, &SdfText::SetAlpha)
        .Property("fontSize", &SdfText::fontSize, &SdfText::SetFontSize)
        .Property("alignment", &SdfText::alignment, &SdfText::SetAlignment);
}

SdfText::SdfText() {
    if (!Text::DefaultFontPath().empty()) font_ = Font::Shared(Text::DefaultFontPath());
}

void SdfText::SetText(std::string value) {
    if (value == text_) return;
    text_ = std::move(value);
    dirty_ = true;
}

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

float SdfText::preferredWidth() const {
    TextGenerationSettings s;
    s.font = font_;
    s.fontSize = fontSize_;
    return TextGenerator::GetPreferredWidth(text_, s);
}

} // namespace tb
