// The shared list behaviour (VirtualList.h); included by the files that
// instantiate it for one list type.
#include "src/ui/list/VirtualList.h"

#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace tb {

template <class Self, template <class> class L>
void VirtualList<Self, L>::DeclareFields(TypeBuilder<Self>& t) {
    // Members of this base, seen as members of Self for the declaration.
    const auto f = []<class M>(M VirtualList::*m) { return static_cast<M Self::*>(m); };
    t.Field("direction", f(&VirtualList::direction)).Doc("Scroll axis: 0 vertical, 1 horizontal")
        .Field("spacing", f(&VirtualList::spacing)).Doc("Gap between entries in pixels (x across a horizontal list, y down a vertical one)")
        .Field("isLoop", f(&VirtualList::isLoop)).Doc("Endless: the entries repeat in both directions")
        .Field("isAdsorb", f(&VirtualList::isAdsorb)).Doc("Snaps to the nearest entry once a fling slows below m_RollSpeed")
        .Field("isScale", f(&VirtualList::isScale)).Doc("Grows the entries near the viewport's centre (adsorbRange, adsorbSize)")
        .Field("adsorbRange", f(&VirtualList::adsorbRange)).Doc("Distance from the viewport's centre within which entries grow")
        .Field("adsorbSize", f(&VirtualList::adsorbSize)).Doc("Scale added at the centre, per axis (0.2: 1.2 times)")
        .Field("m_hideItemIndex", f(&VirtualList::m_hideItemIndex))
        .Doc("Layout index whose view is kept hidden, set during ItemToIndex (-1: none)")
        .Field("m_RollSpeed", f(&VirtualList::m_RollSpeed)).Doc("Scroll speed in pixels per second below which snapping starts, default 500")
        .Field("m_AnimSpeed", f(&VirtualList::m_AnimSpeed)).Doc("Snap glide speed in pixels per second, default 100")
        .Field("m_MaxVelocity", f(&VirtualList::m_MaxVelocity))
        .Doc("Speed an endless list keeps at most, in pixels per second, when it wraps; default 1000");
}

template <class Self, template <class> class L>
typename VirtualList<Self, L>::Geometry VirtualList<Self, L>::Measure() const {
    const Rect item = m_PrefabTransform->rect();
    const Rect view = m_ViewTransform->rect();
    const Rect content = m_ContentTransform->rect();
    const Vector3 c = m_ContentTransform->localPosition();
    return {item.width, item.height, spacing.x, spacing.y, view.width, view.height,
            content.width, content.height, c.x, c.y};
}

template <class Self, template <class> class L>
Vector3 VirtualList<Self, L>::ContentLocal() const {
    return m_ContentTransform->localPosition();
}

template <class Self, template <class> class L>
void VirtualList<Self, L>::SetContentLocal(Vector3 p) {
    m_ContentTransform->SetLocalPosition(p);
}

template <class Self, template <class> class L>
bool VirtualList<Self, L>::FindParts() {
    Node* own = this->node();
    Node* view = own->Find("scv_view");
    Node* content = view != nullptr ? view->Find("scv_content") : nullptr;
    Node* prefab = view != nullptr ? view->Find("pfb_item") : nullptr;
    const char* missing = view == nullptr ? "scv_view" : content == nullptr ? "scv_content" : prefab == nullptr ? "pfb_item" : nullptr;
    if (missing != nullptr)
        throw std::runtime_error(std::string(Self::TypeName) + " " + own->name() + ": no child \"" + missing + "\"");
    auto* scroll = view->GetComponent<ScrollRect>();
    if (scroll == nullptr)
        throw std::runtime_error(std::string(Self::TypeName) + " " + own->name() + ": \"scv_view\" has no ScrollRect");
    m_View = view;
    m_Content = content;
    m_Prefab = prefab;
    m_ViewTransform = &EnsureRectTransform(*view);
    m_ContentTransform = &EnsureRectTransform(*content);
    m_PrefabTransform = &EnsureRectTransform(*prefab);
    m_ScrollRect = scroll;
    return true;
}

template <class Self, template <class> class L>
void VirtualList<Self, L>::Init(float num, std::unique_ptr<Listener> listener) {
    if (m_IsInit) {
        // Withdrawn silently: a re-Init shows its new window with show calls only.
        for (auto& [key, item] : m_ActiveList) {
            if (Node* go = item->go.get()) go->SetActive(false);
            m_HideList.push_back(item);
        }
        m_ActiveList.clear();
    } else {
        FindParts();
        m_Listening = std::move(listener);
        m_Prefab->SetActive(false);
        Handle<Self> me(&self());
        m_ValueChangedId = m_ScrollRect->onValueChanged.AddListener([me](Vector2) {
            if (Self* s = me.get()) s->OnValueChanged();
        });
        m_IsInit = true;
    }
    ScrollRect& scroll = *m_ScrollRect;
    if (!isLoop && (isScale || isAdsorb)) scroll.movementType = MovementType::Clamped;
    m_MaxIndex = static_cast<int>(num);
    const Rect item = m_PrefabTransform->rect();
    const Rect view = m_ViewTransform->rect();
    const float pitch = horizontal() ? item.width : item.height + spacing.y;
    if (!(pitch > 0))
        throw std::runtime_error(std::string(Self::TypeName) + " " + this->node()->name() +
                                 ": the entry template \"pfb_item\" has no size along the list");
    // The estimate of how many views the viewport holds.
    m_EndIndex = static_cast<int>(std::ceil((horizontal() ? view.width : view.height) / pitch));
    m_PoolSize = m_EndIndex + 1;
    scroll.horizontal = horizontal();
    scroll.vertical = !horizontal();
    RefreshContentSize(num);
    for (int i = 0; i < m_PoolSize; ++i)
        if (static_cast<int>(m_HideList.size()) < m_PoolSize) InitItem(i);
    m_ActiveList.reserve(static_cast<std::size_t>(m_PoolSize) * 2);
    Refresh();
}

template <class Self, template <class> class L>
void VirtualList<Self, L>::InitItem(int index) {
    auto item = std::make_shared<Item>();
    item->index = index;
    item->go = Node::Instantiate(*m_Prefab, m_Content.get(), false);
    m_HideList.push_back(std::move(item));
}

template <class Self, template <class> class L>
void VirtualList<Self, L>::RefreshContentSize(float num) {
    const float total = isLoop ? 3 * num : num;
    const float copy = total / 3;
    const Geometry g = Measure();
    const float z = ContentLocal().z;
    if (horizontal()) {
        const float pitch = g.w + g.sx;
        SetRectTransformSize(*m_ContentTransform, {total * pitch, g.contentH});
        if (isLoop) {
            m_ScrollFirstPosition = copy * pitch - g.sx - g.viewW / 2;
            m_ScrollLastPosition = 2 * copy * pitch - g.sx + g.viewW / 2;
            m_LoopVector3 = {-(copy * pitch + g.viewW / 2), 0, z};
            if (isAdsorb || isScale) m_LoopVector3.x -= g.w / 2;
            SetContentLocal(m_LoopVector3);
        }
        const Vector3 p = ContentLocal();
        SetContentLocal({p.x, 0, p.z});
    } else {
        const float pitch = g.h + g.sy;
        SetRectTransformSize(*m_ContentTransform, {g.contentW, total * pitch});
        if (isLoop) {
            m_ScrollFirstPosition = copy * pitch - g.sy - g.viewH;
            m_ScrollLastPosition = 2 * copy * pitch - g.sy;
            m_LoopVector3 = {0, copy * pitch + g.viewH / 2, z};
            SetContentLocal(m_LoopVector3);
        }
        const Vector3 p = ContentLocal();
        SetContentLocal({0, p.y, p.z});
    }
}

template <class Self, template <class> class L>
void VirtualList<Self, L>::Refresh() {
    Geometry g = Measure();
    const bool hz = horizontal();
    const float pitch = g.pitch(hz);
    const int n = m_MaxIndex;
    // 1. The scroll offset along the axis.
    float a;
    if (!hz) {
        a = g.cy - g.viewH / 2;
        if (snapping()) a += g.h / 2;
    } else if (isLoop) {
        a = -g.cx;
    } else if (snapping()) {
        a = -g.cx - g.viewW / 2 + pitch / 2;
    } else {
        a = -g.viewW / 2 - g.cx;
    }
    // 2. Endless lists jump by one copy when the offset leaves the middle one.
    if (isLoop) {
        ScrollRect& scroll = *m_ScrollRect;
        const Vector2 v = scroll.velocity();
        if (!hz) {
            const Vector2 limited{v.x, std::clamp(v.y, -m_MaxVelocity, m_MaxVelocity)};
            if (a > m_ScrollLastPosition) {
                SetContentLocal({0, pitch * float(n) + g.viewH / 2, 0});
                scroll.SetVelocity(limited);
            }
            if (a < m_ScrollFirstPosition) {
                SetContentLocal({0, g.contentH - (pitch * float(n) + g.viewH / 2), 0});
                scroll.SetVelocity(limited);
            }
            a = ContentLocal().y - g.viewH / 2;
        } else {
            const Vector2 limited{std::clamp(v.x, -m_MaxVelocity, m_MaxVelocity), v.y};
            if (a > m_ScrollLastPosition) {
                const float cx = ContentLocal().x;
                scroll.SetHorizontalNormalizedPosition(
                    (-cx - g.viewW / 2 - m_ScrollFirstPosition - g.w / 2 + g.sx / 2) / g.contentW);
                scroll.SetVelocity(limited);
            }
            if (a < m_ScrollFirstPosition) {
                const float cx = ContentLocal().x;
                scroll.SetHorizontalNormalizedPosition(
                    (m_ScrollFirstPosition - cx + g.viewW / 2 + g.w / 2 - g.sx / 2) / g.contentW);
                scroll.SetVelocity(limited);
            }
            a = -(ContentLocal().x + g.viewW / 2);
        }
    }
    // 3. The window of layout indexes, reaching Self's buffer beyond each edge.
    const float buffer = self().WindowBuffer() * pitch;
    const float viewSize = hz ? g.viewW : g.viewH;
    // (Without a buffer this is the same as starting at 0 for a negative offset.)
    m_StartIndex = std::max(0, static_cast<int>(std::floor((a - buffer) / pitch)));
    m_EndIndex = static_cast<int>(std::ceil((a + viewSize + buffer) / pitch));
    // 4. Clamp to the entries (four copies' worth in endless mode).
    if (!isLoop && m_EndIndex > n) m_EndIndex = n;
    if (isLoop && m_EndIndex > 4 * n) m_EndIndex = 4 * n;
    // 5. Withdraw the views whose data index left the window, in key order; a window
    // that straddles a copy boundary withdraws every view.
    const int s = list_detail::Mod(m_StartIndex, n);
    const int e = (m_EndIndex == n && !isLoop) ? n : list_detail::Mod(m_EndIndex, n);
    m_Scratch.clear();
    for (const auto& [key, item] : m_ActiveList) {
        const int d = list_detail::Mod(item->index, n);
        if (d < s || d >= e) m_Scratch.push_back(key);
    }
    for (int key : m_Scratch) RecycleItem(key);
    // 6. Show the window (a listener may change the end; it is read afresh).
    for (int i = m_StartIndex; i < m_EndIndex; ++i) AddItemToView(i);
    // 7. The scale effect.
    if (isScale) ApplyScale();
}

template <class Self, template <class> class L>
typename VirtualList<Self, L>::ActiveList::iterator VirtualList<Self, L>::FindKey(int key) {
    auto it = std::lower_bound(m_ActiveList.begin(), m_ActiveList.end(), key,
                               [](const auto& entry, int k) { return entry.first < k; });
    return it != m_ActiveList.end() && it->first == key ? it : m_ActiveList.end();
}

template <class Self, template <class> class L>
void VirtualList<Self, L>::InsertActive(int key, ItemPtr item) {
    auto it = std::lower_bound(m_ActiveList.begin(), m_ActiveList.end(), key,
                               [](const auto& entry, int k) { return entry.first < k; });
    if (it != m_ActiveList.end() && it->first == key) it->second = std::move(item);
    else m_ActiveList.insert(it, {key, std::move(item)});
}

template <class Self, template <class> class L>
void VirtualList<Self, L>::RecycleItem(int key) {
    auto it = FindKey(key);
    if (it == m_ActiveList.end()) return;
    ItemPtr item = std::move(it->second);
    m_ActiveList.erase(it);
    if (Node* go = item->go.get()) go->SetActive(false);
    m_HideList.push_back(item);
    if (m_Listening) Self::NotifyHide(*m_Listening, *item);
}

template <class Self, template <class> class L>
void VirtualList<Self, L>::AddItemToView(int index) {
    const int n = m_MaxIndex;
    const Geometry g = Measure();
    // A view already showing this data index is re-keyed and only re-placed.
    for (auto it = m_ActiveList.begin(); it != m_ActiveList.end(); ++it) {
        if (list_detail::Mod(it->first, n) != list_detail::Mod(index, n)) continue;
        ItemPtr found = it->second;
        if (it->first != index) {
            m_ActiveList.erase(it);
            InsertActive(index, found);
        }
        Place(*found, index, g);
        return;
    }
    if (m_HideList.empty()) InitItem(index);
    ItemPtr item = m_HideList.front();
    m_HideList.erase(m_HideList.begin());
    InsertActive(index, item);
    Node* go = item->go.get();
    if (go != nullptr) go->SetActive(index != m_hideItemIndex);
    item->index = list_detail::Mod(index, n);
    if (go != nullptr) {
        // "item" and the layout index; short enough to stay in the string's own buffer.
        char name[24] = "item";
        const auto end = std::to_chars(name + 4, name + sizeof(name), index).ptr;
        go->SetName(std::string(name, end));
    }
    Place(*item, index, g);
    if (m_Listening) Self::NotifyShow(*m_Listening, *item);
}

template <class Self, template <class> class L>
void VirtualList<Self, L>::Place(Item& item, int index, const Geometry& g) {
    Node* go = item.go.get();
    if (horizontal()) {
        const float pitch = g.w + g.sx;
        item.x = snapping() ? pitch * float(index) : g.w / 2 + pitch * float(index);
        if (go != nullptr) go->transform().SetLocalPosition({item.x, 0, 0});
    } else {
        const float pitch = g.h + g.sy;
        item.y = snapping() ? -(pitch * float(index)) : -(g.h / 2 + pitch * float(index));
        if (go != nullptr) go->transform().SetLocalPosition({0, item.y, 0});
    }
}

template <class Self, template <class> class L>
void VirtualList<Self, L>::ApplyScale() {
    const Vector3 centre = m_View->transform().position();
    for (const auto& [key, item] : m_ActiveList) {
        Node* go = item->go.get();
        if (go == nullptr) continue;
        const Vector3 p = go->transform().position();
        const float d = horizontal() ? p.x - centre.x : p.y - centre.y;
        if (-adsorbRange < d && d < adsorbRange) {
            const float t = (adsorbRange - std::fabs(d)) / adsorbRange;
            go->transform().SetLocalScale({1 + adsorbSize.x * t, 1 + adsorbSize.y * t, 1});
        } else {
            go->transform().SetLocalScale({1, 1, 1});
        }
    }
}

template <class Self, template <class> class L>
void VirtualList<Self, L>::OnValueChanged() {
    if (m_ValueChanged) m_ValueChanged();
    if (!m_IsInit) return;
    const Vector2 v = m_ScrollRect->velocity();
    if ((horizontal() ? v.x : v.y) != 0) m_IsRolling = true;
    if (m_IsDown) Kill(m_MoveAnim);
    Refresh();
}

template <class Self, template <class> class L>
void VirtualList<Self, L>::Update() {
    if (Input::GetMouseButtonDown(0)) {
        m_IsDown = true;
        const Vector2 p = Input::mousePosition();
        m_MousePos = {p.x, p.y, 0};
    }
    if (Input::GetMouseButtonUp(0)) {
        m_IsDown = false;
        if (horizontal())
            mAdsorbDirection = Input::mousePosition().x >= m_MousePos.x ? EAdsorbDirection::NegativeDirection
                                                                         : EAdsorbDirection::PositiveDirection;
    }
    if (!isAdsorb || !m_IsRolling || m_IsDown || !m_IsInit) return;
    ScrollRect& scroll = *m_ScrollRect;
    const Geometry g = Measure();
    const Vector2 v = scroll.velocity();
    const auto pick = [this](float f) {
        return mAdsorbDirection == EAdsorbDirection::PositiveDirection ? std::ceil(f) : std::floor(f);
    };
    if (!horizontal()) {
        if (!(std::fabs(v.y) < m_RollSpeed)) return;
        m_IsRolling = false;
        mAdsorbDirection = v.y > 0 ? EAdsorbDirection::PositiveDirection : EAdsorbDirection::NegativeDirection;
        scroll.SetVelocity({0, 0});
        const float pitch = g.h + g.sy;
        const float k = pick(std::fabs(g.cy) / pitch);
        const float target = isLoop ? k * pitch + g.viewH / 2 : k * pitch;
        m_LoopVector3.y = target;
        float duration;
        if (isLoop) duration = target < g.cy ? (g.cy - target) / m_AnimSpeed : (target - g.cy + g.viewH / 2) / m_AnimSpeed;
        else duration = target < g.cy ? (g.viewH / 2 + g.h / 2) / m_AnimSpeed
                                      : std::fabs(target - g.cy + g.viewH / 2 + g.h / 2) / m_AnimSpeed;
        m_MoveAnim = TweenLocalPosition(*m_Content, m_LoopVector3, duration);
    } else {
        if (!(std::fabs(v.x) < m_RollSpeed)) return;
        m_IsRolling = false;
        scroll.SetVelocity({0, 0});
        const float pitch = g.w + g.sx;
        const float k = pick((std::fabs(g.cx) - g.viewW / 2) / pitch);
        float target = -(k * pitch + g.viewW / 2 - g.w / 2);
        if (!isLoop) target -= g.w / 2;
        m_LoopVector3.x = target;
        m_MoveAnim = TweenLocalPosition(*m_Content, m_LoopVector3, std::fabs(target - g.cx) / m_AnimSpeed);
    }
}

template <class Self, template <class> class L>
void VirtualList<Self, L>::RollToIndex(int index, int contentType, float speed, Ease easeType, float delay,
                                       std::function<void()> callback) {
    if (!(speed > 0)) throw std::invalid_argument("RollToIndex: the speed must be positive");
    if (!m_IsInit) throw std::logic_error("RollToIndex: the list has not been initialised");
    m_ScrollRect->SetVelocity({0, 0});
    Kill(RollTweener);
    RollTweener = Tween{};
    const Geometry g = Measure();
    RectTransform& content = *m_ContentTransform;
    if (!horizontal()) {
        float a = (g.h + g.sy) * float(index);
        if (contentType == 2) a = a - g.viewH + g.h;
        else if (contentType == 1) a = a - g.viewH / 2 + g.h / 2;
        if (a > std::fabs(g.contentH - g.viewH)) a = g.contentH - g.viewH;
        const float duration = std::max(std::fabs(content.anchoredPosition().y - a) / speed, Self::kMinRollDuration);
        RollTweener = list_detail::TweenAnchoredY(content, a, duration);
    } else {
        float a = (g.w + g.sx) * float(index);
        if (contentType == 2) a = a - g.viewW + g.w;
        else if (contentType == 1) a = a - g.viewW / 2 + g.w / 2;
        if (a > g.contentW - g.viewW) a = g.contentW - g.viewW;
        const float duration = std::max(std::fabs(a + content.anchoredPosition().x) / speed, Self::kMinRollDuration);
        RollTweener = list_detail::TweenAnchoredX(content, -a, duration);
    }
    RollTweener.SetDelay(delay).SetEase(easeType);
    Handle<Self> me(&self());
    RollTweener.OnComplete([me, callback = std::move(callback)] {
        if (Self* s = me.get()) {
            Kill(s->RollTweener);
            s->RollTweener = Tween{};
        }
        if (callback) callback();
    });
}

template <class Self, template <class> class L>
void VirtualList<Self, L>::ItemToIndex(int startIndex, int targetIndex, float contentSpeed, float itemSpeed,
                                       float delay, std::function<void()> callback) {
    if (!(itemSpeed > 0)) throw std::invalid_argument("ItemToIndex: the item speed must be positive");
    if (!m_IsInit) return;
    ItemPtr start, target;
    for (std::size_t i = 0; i < m_ActiveList.size();) {
        const ItemPtr& item = m_ActiveList[i].second;
        if (!target && item->index == targetIndex) target = item;
        if (!start && item->index == startIndex) {
            start = item;
            m_ActiveList.erase(m_ActiveList.begin() + std::ptrdiff_t(i));
            // Out of the content: it no longer scrolls while the list moves.
            if (Node* go = start->go.get()) go->SetParent(m_View.get(), true);
            continue;
        }
        ++i;
    }
    const bool forward = startIndex < targetIndex;
    if (target) {
        const Geometry g = Measure();
        const Vector3 t = target->go ? target->go->transform().localPosition() : Vector3{};
        bool outside;
        if (horizontal())
            outside = forward ? std::fabs(g.cx) + g.viewW / 2 < t.x + g.w / 2 : std::fabs(g.cx) - g.viewW / 2 > t.x - g.w / 2;
        else
            outside = forward ? g.cy + g.viewH / 2 < std::fabs(t.y) + g.h / 2 : g.cy - g.viewH / 2 > std::fabs(t.y) - g.h / 2;
        if (!outside) {
            if (start) ItemToIndexAnim(start, startIndex, targetIndex, itemSpeed, callback);
            return;
        }
    }
    if (!start) return;
    m_hideItemIndex = startIndex;
    Handle<Self> me(&self());
    RollToIndex(targetIndex, forward ? 2 : 0, contentSpeed, Ease::Linear, delay,
                [me, start, startIndex, targetIndex, itemSpeed, callback = std::move(callback)] {
                    if (Self* s = me.get()) s->StartFlight(start, startIndex, targetIndex, itemSpeed, callback);
                });
}

template <class Self, template <class> class L>
void VirtualList<Self, L>::StartFlight(ItemPtr start, int startIndex, int targetIndex, float itemSpeed,
                                       std::function<void()> callback) {
    if constexpr (Self::kFlightAtEndOfFrame) {
        // By the end of the frame the refresh of the last scroll step has placed the target view.
        Handle<Self> me(&self());
        auto flight = [](Handle<Self> me, ItemPtr start, int startIndex, int targetIndex, float itemSpeed,
                         std::function<void()> callback) -> Routine {
            co_await EndOfFrame{};
            if (Self* s = me.get()) s->ItemToIndexAnim(start, startIndex, targetIndex, itemSpeed, callback);
        };
        this->StartRoutine(flight(me, std::move(start), startIndex, targetIndex, itemSpeed, std::move(callback)));
    } else {
        ItemToIndexAnim(start, startIndex, targetIndex, itemSpeed, callback);
    }
}

template <class Self, template <class> class L>
void VirtualList<Self, L>::ItemToIndexAnim(const ItemPtr& start, int startIndex, int targetIndex, float itemSpeed,
                                           const std::function<void()>& callback) {
    Node* flying = start->go.get();
    if (flying == nullptr || !m_IsInit) return;
    Vector3 destination = this->node()->transform().position();
    for (const auto& [key, item] : m_ActiveList)
        if (item->index == targetIndex && item->go) {
            destination = item->go->transform().localPosition();
            break;
        }
    flying->SetParent(m_Content.get(), true);
    const Vector3 p0 = flying->transform().localPosition();
    const Geometry g = Measure();
    const bool hz = horizontal();
    const float pitch = g.pitch(hz);
    const float travel = Vector3::Distance(destination, p0) / itemSpeed;
    const float slide = pitch / itemSpeed;
    const float slideDelay = std::max(0.0f, travel - slide);
    const bool forward = startIndex < targetIndex;
    for (const auto& [key, item] : m_ActiveList) {
        const int v = item->index;
        const bool moves = forward ? (startIndex < v && v <= targetIndex) : (targetIndex <= v && v < startIndex);
        Node* go = item->go.get();
        if (!moves || go == nullptr) continue;
        Vector3 to = go->transform().localPosition();
        const float step = forward ? -pitch : pitch;
        if (hz) to.x += step;
        else to.y -= step;
        TweenLocalPosition(*go, to, slide).SetEase(Ease::Linear).SetDelay(slideDelay);
    }
    Handle<Self> me(&self());
    TweenLocalPosition(*flying, destination, travel)
        .SetEase(Ease::Linear)
        .OnComplete([me, start, callback] {
            Self* s = me.get();
            if (s != nullptr) s->m_hideItemIndex = -1;
            if (callback) callback();
            if (Node* go = start->go.get()) go->SetActive(false);
            if (s != nullptr) s->m_HideList.push_back(start);
        });
}

template <class Self, template <class> class L>
void VirtualList<Self, L>::RefreshItemByItem(int index) {
    if (!m_Listening) return;
    auto it = FindKey(index);
    if (it == m_ActiveList.end()) return;
    ItemPtr item = it->second;
    Self::NotifyShow(*m_Listening, *item);
}

template <class Self, template <class> class L>
void VirtualList<Self, L>::RefreshAllItem() {
    if (!m_Listening) throw std::logic_error("RefreshAllItem: the list has no listener");
    // A copy: a listener may change the list while it is walked.
    std::vector<ItemPtr> items;
    items.reserve(m_ActiveList.size());
    for (const auto& [key, item] : m_ActiveList) items.push_back(item);
    for (const ItemPtr& item : items) Self::NotifyShow(*m_Listening, *item);
}

template <class Self, template <class> class L>
void VirtualList<Self, L>::OnDestroy() {
    Kill(m_MoveAnim);
    Kill(RollTweener);
    if (ScrollRect* scroll = m_ScrollRect.get()) scroll->onValueChanged.RemoveListener(m_ValueChangedId);
}

} // namespace tb
