#pragma once
// The design both virtualized lists share: a scroll view's content holds a few
// recycled entry views, placed at the layout indexes that fall in a window around
// the viewport. The scene gives the layout by name: children "scv_view" (the
// viewport, with a ScrollRect), "scv_content" under it (the scrolling content) and
// "pfb_item" under it (the entry template).
//
// Self is the list component (CUIList, CUINextList); it supplies its listener
// interface and the few points in which the two lists differ:
//   static constexpr const char* TypeName;
//   float WindowBuffer() const;           entry pitches added on each side of the viewport
//   static constexpr float kMinRollDuration;
//   static constexpr bool kFlightAtEndOfFrame;
//   static void NotifyShow(Listening<Item>&, Item&), NotifyHide(...);
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweener.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tb {

class Node;
class RectTransform;
class ScrollRect;

namespace list_detail {
// x mod n, and x itself for n == 0 (the remainder keeps x's sign).
[[nodiscard]] constexpr int Mod(int x, int n) noexcept { return n == 0 ? x : x % n; }
// Resizes a rectangle about its pivot.
void SetRectSize(RectTransform& rect, Vector2 size);
Tween TweenAnchoredX(RectTransform& rect, float end, float duration);
Tween TweenAnchoredY(RectTransform& rect, float end, float duration);
} // namespace list_detail

template <class Self, template <class> class Listening>
class VirtualList : public Declared<Self> {
public:
    enum class EDirection : int { Vertical = 0, Horizontal = 1 };
    enum class EAdsorbDirection : int { PositiveDirection = 0, NegativeDirection = 1 };

    // One entry view, shared with the scripts.
    struct Item : std::enable_shared_from_this<Item> {
        int index = 0;  // data index shown: the layout index mod the entry count
        float x = 0;    // last local x given to the view (horizontal lists)
        float y = 0;    // last local y given to the view (vertical lists)
        Handle<Node> go;
    };
    using ItemPtr = std::shared_ptr<Item>;
    using Listener = Listening<Item>;
    // Visible views by layout index, ascending.
    using ActiveList = std::vector<std::pair<int, ItemPtr>>;

    // Fields every list declares; Self::Declare calls it and adds its own.
    static void DeclareFields(TypeBuilder<Self>& t);

    // (Re)builds the list for `num` entries (truncated). The first call looks the
    // scene up and keeps `listener` (null: none); later calls keep the first one.
    // Throws std::runtime_error when the scene lacks a part.
    void Init(float num, std::unique_ptr<Listener> listener);
    [[nodiscard]] const ActiveList& activeList() const noexcept { return m_ActiveList; }
    // Resizes a rectangle about its pivot.
    static void SetRectTransformSize(RectTransform& rect, Vector2 size) { list_detail::SetRectSize(rect, size); }
    // Called first on every content movement (empty: none).
    void BindValueChangedCallback(std::function<void()> callback) { m_ValueChanged = std::move(callback); }
    // contentType: 0 start edge, 1 centre, 2 end edge. Throws for a speed that is not positive.
    void RollToIndex(int index, int contentType, float speed, Ease easeType, float delay, std::function<void()> callback);
    void ItemToIndex(int startIndex, int targetIndex, float contentSpeed, float itemSpeed, float delay,
                     std::function<void()> callback);
    void RefreshItemByItem(int index);
    // Throws when the list has no listener.
    void RefreshAllItem();

    // Public fields (templates and scripts).
    EDirection direction = EDirection::Vertical;
    Vector2 spacing{};
    bool isLoop = false;
    bool isAdsorb = false;
    bool isScale = false;
    float adsorbRange = 0;
    Vector2 adsorbSize{};
    int m_hideItemIndex = -1;
    // Tunables (declared too, so a template may change them).
    float m_RollSpeed = 500;
    float m_AnimSpeed = 100;
    float m_MaxVelocity = 1000;

    // State, readable by scripts.
    bool m_IsInit = false;
    EAdsorbDirection mAdsorbDirection = EAdsorbDirection::PositiveDirection;
    Vector3 m_MousePos{};
    int m_PoolSize = 0;
    int m_StartIndex = 0;
    int m_EndIndex = 0;
    float m_ScrollFirstPosition = 0;
    float m_ScrollLastPosition = 0;
    Vector3 m_LoopVector3{};
    int m_MaxIndex = 0;
    bool m_IsRolling = false;
    bool m_IsDown = false;
    [[nodiscard]] const std::vector<ItemPtr>& hideList() const noexcept { return m_HideList; }
    [[nodiscard]] ScrollRect* scrollRect() const noexcept { return m_ScrollRect.get(); }
    [[nodiscard]] Node* content() const noexcept { return m_Content.get(); }
    [[nodiscard]] Tween moveAnim() const noexcept { return m_MoveAnim; }
    [[nodiscard]] Tween rollTweener() const noexcept { return RollTweener; }

    // The per-frame step: pointer state and snapping.
    void Update() override;
    void OnDestroy() override;

protected:
    VirtualList() = default;

private:
    struct Geometry {
        float w, h, sx, sy, viewW, viewH, contentW, contentH, cx, cy;
        [[nodiscard]] float pitch(bool horizontal) const { return horizontal ? w + sx : h + sy; }
    };
    [[nodiscard]] Self& self() noexcept { return static_cast<Self&>(*this); }
    [[nodiscard]] bool horizontal() const noexcept { return direction == EDirection::Horizontal; }
    [[nodiscard]] bool snapping() const noexcept { return !isLoop && (isAdsorb || isScale); }
    [[nodiscard]] Geometry Measure() const;
    [[nodiscard]] Vector3 ContentLocal() const;
    void SetContentLocal(Vector3 p);

    bool FindParts();
    void InitItem(int index);
    void RefreshContentSize(float num);
    void Refresh();
    void RecycleItem(int key);
    void AddItemToView(int index);
    void Place(Item& item, int index, const Geometry& g);
    void ApplyScale();
    void OnValueChanged();
    [[nodiscard]] typename ActiveList::iterator FindKey(int key);
    void InsertActive(int key, ItemPtr item);
    void StartFlight(ItemPtr start, int startIndex, int targetIndex, float itemSpeed, std::function<void()> callback);
    void ItemToIndexAnim(const ItemPtr& start, int startIndex, int targetIndex, float itemSpeed,
                         const std::function<void()>& callback);
    static void Kill(Tween& tween) {
        if (tween.IsActive()) tween.Kill();
    }

    Handle<Node> m_View, m_Content, m_Prefab;
    Handle<RectTransform> m_ViewTransform, m_ContentTransform, m_PrefabTransform;
    Handle<ScrollRect> m_ScrollRect;
    int m_ValueChangedId = 0;
    ActiveList m_ActiveList;
    std::vector<ItemPtr> m_HideList;     // idle views: taken from the front, appended at the back
    std::vector<int> m_Scratch;          // keys to recycle, reused by every refresh
    std::unique_ptr<Listener> m_Listening;
    std::function<void()> m_ValueChanged;
    Tween m_MoveAnim;
    Tween RollTweener;
};

} // namespace tb
