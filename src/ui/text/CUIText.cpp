/*
 * Implements the text components that store their content shaped for the current language.
 * Assignments pass through SetText, which skips a value equal to the stored one and shapes the
 * rest. In CUIText a text key is looked up and sent through that same SetText, whereas in the two
 * SDF texts a key only empties the text. Enabling a CUIText also adapts line spacing and best fit
 * to the language, and CUITextBestFit does its own search for a font size when its mesh is built.
 */
#include "src/ui/text/CUIText.h"

#include "engine/core/Node.h"
#include "engine/text/Utf8.h"
#include "src/core/CLanguageState.h"
#include "src/ui/text/TextLanguage.h"

#include <algorithm>
#include <cmath>

namespace tb {

// ---- CUIText ------------------------------------------------------------------------------

void CUIText::Declare(TypeBuilder<CUIText>& t) {
    t.Field("m_isBestFitChanged", &CUIText::m_isBestFitChanged)
        .Doc("True once an Arabic enable turned best fit off; another language's enable turns it back on")
        .Field("m_TextKey", &CUIText::m_TextKey).Doc("Language-table key filled in at Start, then reset to 0 (0: none)")
        .Property("textKey", &CUIText::textKey, &CUIText::SetTextKey)
        .Doc("Language-table key; a non-zero one set fills the text at once and reads 0 after");
}

void CUIText::SetText(std::string value) {
    if (value.empty()) {
        if (text_.empty()) return;
        text_.clear();
        SetVerticesDirty();
        return;
    }
    if (value == text_) return;
    // The stored text is the shaped one, so the same unshaped Arabic again is shaped and stored again.
    text_ = ShapeForCurrentLanguage(value);
    SetVerticesDirty();
    if (!text_.empty()) SetLayoutDirty();
}

void CUIText::ApplyTextKey() {
    if (m_TextKey == 0) return;
    // The key is used up once the text is set, so Start finds 0 after a key was applied through
    // SetTextKey and does not overwrite a text assigned in between.
    const int key = m_TextKey;
    SetText(GetLanguageText(key));
    m_TextKey = 0;
}

void CUIText::SetTextKey(int key) {
    m_TextKey = key;
    ApplyTextKey();
}

void CUIText::Start() {
    Text::Start();
    ApplyTextKey();
}

void CUIText::OnEnable() {
    Text::OnEnable();
    if (CLanguageState::lanTag == "ar") {
        // Arabic lines are stacked the other way, and best fit is replaced by its minimum size.
        SetLineSpacing(-std::fabs(lineSpacing()));
        if (resizeTextForBestFit()) {
            SetFontSize(resizeTextMinSize());
            SetResizeTextForBestFit(false);
            // Records that best fit was on, so the other branch restores it only for texts that
            // had used it.
            m_isBestFitChanged = true;
        }
    } else {
        // Taking the absolute value in both branches makes repeated enables harmless: 1.2 becomes
        // -1.2 under Arabic, stays -1.2 at the next Arabic enable, and returns to 1.2 under
        // another language.
        SetLineSpacing(std::fabs(lineSpacing()));
        if (m_isBestFitChanged) SetResizeTextForBestFit(true);
    }
}

// ---- CUITextBestFit -----------------------------------------------------------------------

void CUITextBestFit::Declare(TypeBuilder<CUITextBestFit>& t) {
    t.ReadOnly("VisibleLines", &CUITextBestFit::VisibleLines).Doc("Lines laid out by the last rebuild");
}

void CUITextBestFit::OnPopulateMesh(VertexHelper& vh) {
    if (!font()) return;
    // Raised for the whole layout and lowered after the quads are added. The return for a missing
    // font comes before it, so that path cannot leave the flag set.
    disableFontTextureRebuiltCallback_ = true;
    const Vector2 extents = rectTransform()->rect().size();
    TextGenerationSettings settings = GetGenerationSettings(extents);
    // The generator's own best fit is turned off so that each Populate lays out exactly the size
    // given; the loop below does the choosing.
    settings.resizeTextForBestFit = false;
    TextGenerator& generator = cachedTextGenerator();
    tried_.clear();
    if (resizeTextForBestFit()) {
        // Largest size, counting down, at which every character of the text is laid out.
        const int length = static_cast<int>(text::Utf16Length(text_));
        const int top = resizeTextMaxSize();
        const int bottom = std::min(resizeTextMinSize(), top); // an inverted range still lays out once
        // With a maximum of 20 and a minimum of 18 the sizes tried are 20, 19 and 18. If none
        // shows the whole text, the layout at 18 stands. With a maximum of 10 and a minimum of 14,
        // bottom becomes 10 and one pass is made.
        for (int size = top; size >= bottom; --size) {
            settings.fontSize = size;
            generator.Populate(text_, settings);
            tried_.push_back(size);
            if (generator.characterCountVisible() == length) break;
        }
    } else {
        settings.fontSize = fontSize();
        generator.Populate(text_, settings);
        tried_.push_back(settings.fontSize);
    }

    vh.Clear();
    // The generator still holds the last layout, and settings.fontSize is the size that made it,
    // so the quads match the text as measured.
    AddGlyphQuads(vh, generator, settings);
    disableFontTextureRebuiltCallback_ = false;
    visibleLines_ = generator.lineCount();
}

// ---- SDF texts ----------------------------------------------------------------------------

namespace {

// Assignment shared by both SDF texts; Base holds the text.
template <class Self, class Base> void AssignSdf(Self& self, std::string value) {
    if (value.empty()) {
        if (self.Base::text().empty()) return;
        // The call names Base explicitly because SetText is virtual: a plain call would come back
        // to the override, which calls this function, and recurse without end.
        self.Base::SetText(std::string());
        return;
    }
    if (value == self.Base::text()) return;
    self.Base::SetText(ShapeForCurrentLanguage(value));
}

} // namespace

void SceneTextMeshPro::Declare(TypeBuilder<SceneTextMeshPro>& t) {
    t.Field("m_TextKey", &SceneTextMeshPro::m_TextKey).Doc("Language-table key; non-zero clears the text at Start (the key stays)")
        .Property("textKey", &SceneTextMeshPro::textKey, &SceneTextMeshPro::SetTextKey)
        .Doc("Language-table key; a non-zero one set clears the text (the key stays)");
}

void SceneTextMeshPro::SetText(std::string value) { AssignSdf<SceneTextMeshPro, SdfText>(*this, std::move(value)); }

// The key stays set, so Start empties the text again; a text assigned between this call and Start
// is lost.
void SceneTextMeshPro::SetTextKey(int key) {
    m_TextKey = key;
    if (m_TextKey != 0) SetText(std::string());
}

void SceneTextMeshPro::Start() {
    if (m_TextKey != 0) SetText(std::string());
}

void UITextTMP::Declare(TypeBuilder<UITextTMP>& t) {
    t.Field("m_TextKey", &UITextTMP::m_TextKey).Doc("Language-table key; non-zero clears the text at Start (the key stays)")
        .Property("textKey", &UITextTMP::textKey, &UITextTMP::SetTextKey)
        .Doc("Language-table key; a non-zero one set clears the text (the key stays)");
}

void UITextTMP::SetText(std::string value) { AssignSdf<UITextTMP, SdfTextUI>(*this, std::move(value)); }

void UITextTMP::SetTextKey(int key) {
    m_TextKey = key;
    if (m_TextKey != 0) SetText(std::string());
}

void UITextTMP::Start() {
    SdfTextUI::Start();
    if (m_TextKey != 0) SetText(std::string());
}

} // namespace tb
