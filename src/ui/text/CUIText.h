#pragma once
// Text components that follow the current language: Arabic is shaped when a
// text is assigned, and a numeric text key fills the text from the language table.

#include "engine/ui/SdfText.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace tb {

class CUIText : public Declared<CUIText, Text> {
public:
    static constexpr const char* TypeName = "CUIText";
    static void Declare(TypeBuilder<CUIText>& t);

    // Stores the value (shaped for Arabic) and marks the geometry, and for a
    // non-empty text the layout, dirty; the same non-empty value again does nothing.
    void SetText(std::string value) override;

    [[nodiscard]] int textKey() const noexcept { return m_TextKey; }
    // While running, a non-zero key is applied at once and then reset to 0.
    void SetTextKey(int key);

    void Start() override;
    void OnEnable() override;

    bool m_isBestFitChanged = false;
    int m_TextKey = 0;

protected:
    void ApplyTextKey();
};

class CUITextBestFit : public Declared<CUITextBestFit, CUIText> {
public:
    static constexpr const char* TypeName = "CUITextBestFit";
    static void Declare(TypeBuilder<CUITextBestFit>& t);

    [[nodiscard]] int VisibleLines() const noexcept { return visibleLines_; }
    // Font sizes laid out by the last rebuild, in order (the last one stands).
    [[nodiscard]] const std::vector<int>& triedSizes() const noexcept { return tried_; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    int visibleLines_ = 0;
    std::vector<int> tried_;
};

// The two SDF text components: Arabic shaping on assignment, and a text key
// that clears the text (the key itself stays).
class SceneTextMeshPro : public Declared<SceneTextMeshPro, SdfText> {
public:
    static constexpr const char* TypeName = "SceneTextMeshPro";
    static void Declare(TypeBuilder<SceneTextMeshPro>& t);

    void SetText(std::string value) override;
    [[nodiscard]] int textKey() const noexcept { return m_TextKey; }
    void SetTextKey(int key);
    void Start() override;

    int m_TextKey = 0;
};

class UITextTMP : public Declared<UITextTMP, SdfTextUI> {
public:
    static constexpr const char* TypeName = "UITextTMP";
    static void Declare(TypeBuilder<UITextTMP>& t);

    void SetText(std::string value) override;
    [[nodiscard]] int textKey() const noexcept { return m_TextKey; }
    void SetTextKey(int key);
    void Start() override;

    int m_TextKey = 0;
};

} // namespace tb
