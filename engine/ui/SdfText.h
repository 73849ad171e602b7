#pragma once
// The signed-distance-field text package's two components, in their minimal
// form: a world-space text (no canvas) and an interface text. Both keep a text
// property that scripts and the localised text components build on.

#include "engine/text/TextGenerator.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

namespace tb {

// Interface text of the SDF package: laid out like the toolkit's text.
class SdfTextUI : public Declared<SdfTextUI, Text> {
public:
    static constexpr const char* TypeName = "SdfTextUI";
};

// World-space text: lives on a plain node, measured in world units (one unit per font pixel).
class SdfText : public Declared<SdfText> {
public:
    static constexpr const char* TypeName = "SdfText";
    static void Declare(TypeBuilder<SdfText>& t);

    SdfText();

    [[nodiscard]] virtual std::string text() const { return text_; }
    virtual void SetText(std::string value);
    [[nodiscard]] Color color() const noexcept { return color_; }
    void SetColor(Color c) { color_ = c; dirty_ = true; }
    [[nodiscard]] float alpha() const noexcept { return color_.a; }
    void SetAlpha(float a) { color_.a = a; dirty_ = true; }
    [[nodiscard]] int fontSize() const noexcept { return fontSize_; }
    void SetFontSize(int v) { fontSize_ = v; dirty_ = true; }
    [[nodiscard]] TextAnchor alignment() const noexcept { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; dirty_ = true; }
    [[nodiscard]] const std::shared_ptr<Font>& font() const noexcept { return font_; }
    void SetFont(std::shared_ptr<Font> f) { font_ = std::move(f); dirty_ = true; }

    [[nodiscard]] bool dirty() const noexcept { return dirty_; }
    // Lays the text out now (world text has no canvas to rebuild it).
    TextGenerator& ForceMeshUpdate();
    [[nodiscard]] float preferredWidth() const;

private:
    std::string text_;
    Color color_ = Color::white();
    int fontSize_ = 36;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    std::shared_ptr<Font> font_;
    TextGenerator generator_;
    bool dirty_ = true;
};

} // namespace tb
