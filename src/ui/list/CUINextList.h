#pragma once
// The second virtualized list: CUIList's design with live views reaching
// `bufferSize` entry pitches beyond each edge of the viewport, so views exist
// before they scroll into sight. Listener: onNextItemShow / onNextItemHide.
#include "src/lua/ScriptInterfaces.h"
#include "src/ui/list/VirtualList.h"

namespace tb {

class CUINextList final : public VirtualList<CUINextList, IUINextListListening> {
public:
    static constexpr const char* TypeName = "CUINextList";
    static void Declare(TypeBuilder<CUINextList>& t) {
        DeclareFields(t);
        t.Field("bufferSize", &CUINextList::bufferSize).Doc("Entry pitches beyond each viewport edge that keep live views, default 3");
    }

    float bufferSize = 3;

    static constexpr float kMinRollDuration = 0;
    // The flight starts inside the scroll's completion.
    static constexpr bool kFlightAtEndOfFrame = false;
    [[nodiscard]] float WindowBuffer() const noexcept { return bufferSize; }
    static void NotifyShow(Listener& l, Item& item) { l.onNextItemShow(item); }
    static void NotifyHide(Listener& l, Item& item) { l.onNextItemHide(item); }
};

} // namespace tb
