#pragma once
// Tells the game when a scroll view's content slides: each frame in which the content
// has moved at least 0.01 since the last notice (or since the component was enabled),
// it broadcasts a SlideParam through CEventMgr under `eventKey` (SlideEventKey unless
// the template sets another). The notice names the nearest ancestor whose name starts
// with "ui" (uiName), the content's path below it (path), the tag "uiSlide" and the
// content's local position as three texts with two decimals (localPos).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>
#include <memory>
#include <string>

namespace tb {

class RectTransform;

struct SlideParam {
    std::string uiName;
    std::string path;
    std::string tag;
    std::array<std::string, 3> localPos;
};

class CListenScrollSlide final : public Declared<CListenScrollSlide> {
public:
    static constexpr const char* TypeName = "CListenScrollSlide";
    static void Declare(TypeBuilder<CListenScrollSlide>& t) {
        t.Field("eventKey", &CListenScrollSlide::eventKey).Doc("Event id the slide notices go out under, default 9101");
    }

    static constexpr int SlideEventKey = 9101;
    static constexpr const char* SlideTag = "uiSlide";
    static constexpr float kMinMove = 0.01f;

    int eventKey = SlideEventKey;

    [[nodiscard]] const std::string& uiName() const noexcept { return m_UiName; }
    [[nodiscard]] const std::string& path() const noexcept { return m_Path; }
    [[nodiscard]] RectTransform* content() const noexcept { return m_Content.get(); }

    void OnEnable() override;
    void Update() override;

private:
    void FindContent();
    Handle<RectTransform> m_Content;
    std::string m_UiName, m_Path;
    Vector3 m_Last{};
};

} // namespace tb
