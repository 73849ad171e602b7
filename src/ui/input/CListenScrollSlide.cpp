/*
 * Polls the content's position each frame and turns a large enough change into a broadcast.
 * OnEnable has FindContent resolve the content and its names, then stores the starting position
 * that Update measures from. The names are built only on enable, so a later rename or move in the
 * hierarchy shows after the next enable.
 */
#include "src/ui/input/CListenScrollSlide.h"

#include "engine/core/Node.h"
#include "engine/ui/ScrollRect.h"
#include "src/events/CEventMgr.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace tb {

void CListenScrollSlide::FindContent() {
    Node* own = node();
    ScrollRect* scroll = nullptr;
    if (Node* view = own->Find("scv_view")) scroll = view->GetComponent<ScrollRect>();
    if (scroll == nullptr) scroll = own->GetComponent<ScrollRect>();
    m_Content = scroll != nullptr ? scroll->content.get() : nullptr;
    m_UiName.clear();
    m_Path.clear();
    RectTransform* c = m_Content.get();
    if (c == nullptr) return;
    // Names from the "ui..." ancestor (exclusive) down to the content.
    std::vector<const std::string*> names;
    Node* n = c->node();
    // For root/uiBag/panel/content this gives uiName "uiBag" and path "panel/content". With no
    // "ui" ancestor, uiName stays empty and the path starts at the root.
    for (; n != nullptr && !std::string_view(n->name()).starts_with("ui"); n = n->parent()) names.push_back(&n->name());
    if (n != nullptr) m_UiName = n->name();
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!m_Path.empty()) m_Path += '/';
        m_Path += **it;
    }
}

void CListenScrollSlide::OnEnable() {
    FindContent();
    if (RectTransform* c = m_Content.get()) m_Last = c->localPosition();
}

void CListenScrollSlide::Update() {
    RectTransform* c = m_Content.get();
    if (c == nullptr) return;
    const Vector3 p = c->localPosition();
    // m_Last moves only with a notice, so slow slides add up: 0.004 per frame is reported on the
    // third frame.
    if (Vector3::Distance(p, m_Last) < kMinMove) return;
    m_Last = p;
    auto param = std::make_shared<SlideParam>();
    param->uiName = m_UiName;
    param->path = m_Path;
    param->tag = SlideTag;
    const float xyz[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
        char text[48];
        std::snprintf(text, sizeof(text), "%.2f", double(xyz[i]));
        param->localPos[std::size_t(i)] = text;
    }
    CEventMgr::Instance()->BroadcastEvent(eventKey, false, ObjectArray(std::move(param)));
}

} // namespace tb
