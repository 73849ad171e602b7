#pragma once
// One registration of the event bus: a callback and the parameters it was registered with.
#include "src/pools/CPool.h"

#include <any>
#include <functional>
#include <memory>

namespace tb {

// The parameter array of an event, passed through untouched (a script's table
// arrives as the same table). Empty means "no array".
using ObjectArray = std::any;
using EventCallback = std::function<void(const ObjectArray&)>;

class CEventHandler final : public IPoolable {
public:
    [[nodiscard]] static std::shared_ptr<CEventHandler> Allocate(EventCallback handler, ObjectArray paramArr);

    // Calls the callback with `paramArr`, or with the registered array when it is empty.
    void DoEvent(const ObjectArray& paramArr) const {
        if (!m_Handler) return;
        m_Handler(paramArr.has_value() ? paramArr : m_Params);
    }
    void OnRecycle() override {
        m_Params.reset();
        m_Handler = nullptr;
    }

    ObjectArray m_Params;
    EventCallback m_Handler;

private:
    friend class CEventMgr;
    int m_ActiveId = 0;  // the id under which the bus holds it now; 0 when it holds it not
    int m_EventKey = 0;  // the key it is listed under while the bus holds it
};

} // namespace tb
