/*
 * Keeps each registration twice: by id in m_EventMap for removal, and in its key's ordered list
 * for broadcasts. A broadcast locks the bus; until the outermost one ends, new registrations wait
 * in m_Parked and removed records wait in m_PendingHandBack. Update lists the parked ones on a
 * later unlocked frame, while Unlock returns the removed ones to the pool. A record's m_ActiveId
 * tells a running broadcast whether its entry still counts.
 */
#include "src/events/CEventMgr.h"

#include "src/native/CAnalyticsSDK.h"

#include <utility>

namespace tb {

std::shared_ptr<CEventHandler> CEventHandler::Allocate(EventCallback handler, ObjectArray paramArr) {
    auto record = CDefaultPool<CEventHandler>::Instance()->Allocate();
    record->m_Handler = std::move(handler);
    record->m_Params = std::move(paramArr);
    record->m_ActiveId = 0;
    return record;
}

CEventMgr* CEventMgr::Instance() { return InstanceOf<CEventMgr>(s_Instance, "CEventMgr"); }

void CEventMgr::Init() {
    m_EventKeyMap.clear();
    m_EventMap.clear();
    m_EventUniqueId = 0;
    CVandrelAnalyticsSDK::CustomEvent(MilestoneEvent(20, "CEventMgr 初始化完成"));
}

int CEventMgr::RegisterEvent(int eventKey, EventCallback action, ObjectArray param) {
    auto handler = CEventHandler::Allocate(std::move(action), std::move(param));
    // The id is given out even when the registration is parked, so a handler can register and
    // remove it again within the same broadcast.
    const int id = ++m_EventUniqueId;
    if (isLocked()) m_Parked.push_back({eventKey, id, std::move(handler)});
    else Add(eventKey, id, std::move(handler));
    return id;
}

void CEventMgr::Add(int eventKey, int uniqueId, std::shared_ptr<CEventHandler> handler) {
    auto& set = m_EventKeyMap[eventKey];
    if (!set) set = std::make_shared<IdSet>();
    handler->m_ActiveId = uniqueId;
    handler->m_EventKey = eventKey;
    set->push_back({uniqueId, handler});
    m_EventMap[uniqueId] = std::move(handler);
}

void CEventMgr::Unlist(int eventKey, int uniqueId) {
    auto it = m_EventKeyMap.find(eventKey);
    if (it == m_EventKeyMap.end()) return;
    std::shared_ptr<IdSet>& set = it->second;
    // The extra owner is a broadcast's local pointer. Erasing in place would invalidate its
    // iteration, so the change goes to a copy.
    if (set.use_count() > 1) set = std::make_shared<IdSet>(*set);  // a broadcast walks the old list
    std::erase_if(*set, [uniqueId](const Registration& r) { return r.id == uniqueId; });
    if (set->empty()) m_EventKeyMap.erase(it);
}

void CEventMgr::Update() {
    if (isLocked() || m_Parked.empty()) return;
    for (Parked& p : m_Parked) Add(p.eventKey, p.id, std::move(p.handler));
    m_Parked.clear();
}

void CEventMgr::RemoveByUniqueId(int uniqueId) {
    if (auto it = m_EventMap.find(uniqueId); it != m_EventMap.end()) {
        auto handler = std::move(it->second);
        m_EventMap.erase(it);
        Unlist(handler->m_EventKey, uniqueId);
        handler->m_ActiveId = 0;
        HandBack(std::move(handler));
        return;
    }
    // An id not listed yet may still be parked; an unknown id changes nothing.
    std::erase_if(m_Parked, [uniqueId](const Parked& p) { return p.id == uniqueId; });
}

void CEventMgr::RemoveByEventKey(int eventKey) {
    if (auto it = m_EventKeyMap.find(eventKey); it != m_EventKeyMap.end()) {
        // The list is taken out and its key erased first, so Unlist, reached through
        // RemoveByUniqueId, finds no key and leaves the list being walked alone.
        const std::shared_ptr<IdSet> set = std::move(it->second);
        m_EventKeyMap.erase(it);
        for (const Registration& r : *set) RemoveByUniqueId(r.id);
    }
    std::erase_if(m_Parked, [eventKey](const Parked& p) { return p.eventKey == eventKey; });
}

void CEventMgr::BroadcastEvent(int eventKey, bool isRemove, const ObjectArray& param) {
    LockScope lock(*this);
    auto it = m_EventKeyMap.find(eventKey);
    if (it == m_EventKeyMap.end()) return;
    const std::shared_ptr<IdSet> set = it->second;
    // Nothing is added to a set while the bus is locked, so the walk sees a fixed list.
    for (const Registration& r : *set)
        if (r.handler->m_ActiveId == r.id) r.handler->DoEvent(param);
    // Still under the lock, so the records are handed back later. Registrations of this key parked
    // by the handlers just called are dropped too.
    if (isRemove) RemoveByEventKey(eventKey);
}

void CEventMgr::Clear() {
    auto handlers = std::move(m_EventMap);
    m_EventMap.clear();
    m_EventKeyMap.clear();
    for (auto& [id, handler] : handlers) {
        handler->m_ActiveId = 0;
        HandBack(std::move(handler));
    }
}

void CEventMgr::HandBack(std::shared_ptr<CEventHandler> handler) {
    if (isLocked()) {
        m_PendingHandBack.push_back(std::move(handler));
        return;
    }
    CDefaultPool<CEventHandler>::Instance()->Recycle(std::move(handler));
}

void CEventMgr::Unlock() noexcept {
    // With nested broadcasts the depth goes from 2 to 1 here and the records keep waiting, because
    // an outer callback is still running.
    if (--m_LockDepth > 0) return;
    // Records removed during the broadcast go back to the pool now that no callback runs.
    auto& pool = *CDefaultPool<CEventHandler>::Instance();
    for (auto& handler : m_PendingHandBack) pool.Recycle(std::move(handler));
    m_PendingHandBack.clear();
}

} // namespace tb
