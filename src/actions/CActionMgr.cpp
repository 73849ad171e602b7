#include "src/actions/CActionMgr.h"

#include "src/native/CAnalyticsSDK.h"

namespace tb {

void CActionMgr::Init() {
    m_IsInited = true;
    CVandrelAnalyticsSDK::CustomEvent(MilestoneEvent(19, "CActionMgr 初始化完成"));
}

void CActionMgr::Update() {}

} // namespace tb
