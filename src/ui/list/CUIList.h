#pragma once
// The virtualized list: any number of equal-sized entries shown through one
// viewport of recycled views. Scripts give the entry count and a listener table;
// the list calls onItemShow / onItemHide as views come and go.
#include "src/lua/ScriptInterfaces.h"
#include "src/ui/list/VirtualList.h"

namespace tb {

class CUIList final : public VirtualList<CUIList, IUIListListening> {
public:
    static constexpr const char* TypeName = "CUIList";
    static void Declare(TypeBuilder<CUIList>& t) { DeclareFields(t); }

    static constexpr float kMinRollDuration = 0.02f;
    // The flight after a scroll waits for the frame's last refresh.
    static constexpr bool kFlightAtEndOfFrame = true;
    [[nodiscard]] float WindowBuffer() const noexcept { return 0; }
    static void NotifyShow(Listener& l, Item& item) { l.onItemShow(item); }
    static void NotifyHide(Listener& l, Item& item) { l.onItemHide(item); }
};

} // namespace tb
