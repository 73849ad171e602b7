#pragma once
// The event manager: scripts register, broadcast and remove events by id.
#include "src/core/CMgrBase.h"

namespace tb {

class CEventMgr : public Declared<CEventMgr, CMgrBase> {
public:
    static constexpr const char* TypeName = "CEventMgr";
    [[nodiscard]] static CEventMgr* Instance() { return InstanceOf(s_Instance, "CEventMgr"); }

    // Empty event tables; sends the start-up milestone 20.
    void Init();

private:
    static inline Handle<CEventMgr> s_Instance;
};

void RegisterEventTypes();

} // namespace tb
