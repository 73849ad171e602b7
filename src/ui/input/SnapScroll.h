#pragma once
// A horizontal scroll view that pages: after a drag of more than `m_offsetValue`
// pixels the content glides to the next or previous page of `m_width` pixels; a
// shorter drag puts it back. Drags that start while a page move runs are ignored.
#include "engine/tween/Tweener.h"
#include "engine/core/Node.h"
#include "engine/ui/ScrollRect.h"

namespace tb {

class SnapScroll final : public Declared<SnapScroll, ScrollRect> {
public:
    static constexpr const char* TypeName = "SnapScroll";
    static void Declare(TypeBuilder<SnapScroll>& t);

    float m_SnapSpeed = 100;
    float m_maxTime = 0.2f;  // seconds
    int m_width = 677;       // page width
    float m_offsetValue = 30;

    Vector3 m_startPos{};     // content position at the drag's start
    [[nodiscard]] Tween pageMove() const noexcept { return m_doAnim; }
    [[nodiscard]] bool isMoving() const noexcept { return m_doAnim.IsActive(); }

    void OnBeginDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnDestroy() override;

private:
    Tween m_doAnim;
    bool m_dragRefused = false;  // this drag began during a page move
};

} // namespace tb
