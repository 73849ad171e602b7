/*
 * Counts down one pending call per component by the frame's delta time and runs it once; adding
 * another overwrites the pending call and restarts the delay.
 */
#include "src/scenehelpers/CDelayCallBack.h"

#include "engine/core/Node.h"
#include "engine/loop/Engine.h"

namespace tb {

void CDelayCallBack::Declare(TypeBuilder<CDelayCallBack>& t) {
    t.Field("m_DelayTimer", &CDelayCallBack::m_DelayTimer).Doc("Seconds left before the call, on scaled time; 0 or less: none pending");
    t.Field("m_AssetName", &CDelayCallBack::m_AssetName).Doc("Asset name handed to the call");
}

CDelayCallBack* CDelayCallBack::AddDelayCallBack(Node& go, float delay, std::string assetName, Call call) {
    auto* c = go.GetComponent<CDelayCallBack>();
    if (c == nullptr) c = go.AddComponent<CDelayCallBack>();
    c->m_LuaFunc = std::move(call);
    c->m_DelayTimer = delay;
    c->m_AssetName = std::move(assetName);
    return c;
}

void CDelayCallBack::Update() {
    // Nothing is pending at 0 or below. With 0.05 left and frames of 0.02, the third Update fires.
    if (!(m_DelayTimer > 0)) return;
    m_DelayTimer -= Time::deltaTime();
    if (m_DelayTimer > 0) return;
    // Taken first: the call may set up the next one on this same component.
    Call call = std::move(m_LuaFunc);
    // A moved-from std::function has no specified content, so it is emptied explicitly.
    m_LuaFunc = nullptr;
    if (call) call(m_AssetName, node());
}

} // namespace tb
