#pragma once
// The framework's event bus: handlers registered under integer keys, broadcasts with an
// optional parameter array, removal by registration id or by key. Registrations made
// while a broadcast runs are parked and take effect on the manager's next frame.
#include "src/core/CMgrBase.h"
#include "src/events/CEventHandler.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tb {

class CEventMgr final : public Declared<CEventMgr, CMgrBase> {
public:
    static constexpr const char* TypeName = "CEventMgr";
    static void Declare(TypeBuilder<CEventMgr>&) {}

    // The manager, made on first use as the node "CEventMgr" under the managers' root.
    [[nodiscard]] static CEventMgr* Instance();

    void Init();
    int RegisterEvent(int eventKey, EventCallback action, ObjectArray param);
    void RemoveByUniqueId(int uniqueId);
    void RemoveByEventKey(int eventKey);
    // An error raised by a handler ends the broadcast and reaches the caller; the
    // bus stays usable (the lock is released on the way out).
    void BroadcastEvent(int eventKey, bool isRemove, const ObjectArray& param);
    void Clear();
    // Applies parked registrations.
    void Update() override;

    [[nodiscard]] bool isLocked() const noexcept { return m_LockDepth > 0; }
    [[nodiscard]] int parkedCount() const noexcept { return static_cast<int>(m_Parked.size()); }
    [[nodiscard]] int handlerCount() const noexcept { return static_cast<int>(m_EventMap.size()); }
    // Registrations a broadcast of the key walks.
    [[nodiscard]] int listedCount(int eventKey) const noexcept {
        auto it = m_EventKeyMap.find(eventKey);
        return it == m_EventKeyMap.end() ? 0 : static_cast<int>(it->second->size());
    }

private:
    struct Registration {
        int id;
        std::shared_ptr<CEventHandler> handler;  // alive while handler->m_ActiveId == id
    };
    // The registrations of a key in the order they were added. Shared so that a broadcast can
    // finish walking a list that its handlers changed: a change while it walks makes a new list.
    using IdSet = std::vector<Registration>;
    struct Parked {
        int eventKey;
        int id;
        std::shared_ptr<CEventHandler> handler;
    };

    // Keeps the bus locked until the outermost broadcast ends, also on an error.
    class LockScope {
    public:
        explicit LockScope(CEventMgr& mgr) noexcept : m_Mgr(mgr) { ++m_Mgr.m_LockDepth; }
        ~LockScope() { m_Mgr.Unlock(); }
        LockScope(const LockScope&) = delete;
        LockScope& operator=(const LockScope&) = delete;

    private:
        CEventMgr& m_Mgr;
    };

    void Add(int eventKey, int uniqueId, std::shared_ptr<CEventHandler> handler);
    // Takes one registration off its key's list.
    void Unlist(int eventKey, int uniqueId);
    // Hands a record back to its pool, after the outermost broadcast when one is running
    // (the record's callback may be the one running).
    void HandBack(std::shared_ptr<CEventHandler> handler);
    void Unlock() noexcept;

    static inline Handle<CEventMgr> s_Instance;

    std::unordered_map<int, std::shared_ptr<CEventHandler>> m_EventMap;
    std::unordered_map<int, std::shared_ptr<IdSet>> m_EventKeyMap;
    int m_EventUniqueId = 0;
    int m_LockDepth = 0;
    std::vector<Parked> m_Parked;  // registered during a broadcast, in order
    std::vector<std::shared_ptr<CEventHandler>> m_PendingHandBack;
};

// Registers the component types and the script binding of this module.
void RegisterEventTypes();

} // namespace tb
