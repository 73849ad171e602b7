#include "src/events/CEventMgr.h"

#include "src/native/CAnalyticsSDK.h"

namespace tb {

void CEventMgr::Init() { CVandrelAnalyticsSDK::CustomEvent(MilestoneEvent(20, "CEventMgr 初始化完成")); }

void RegisterEventTypes() { TypeRegistry::Register<CEventMgr>(); }

} // namespace tb
