/*
 * Keeps idle copies of a template node for reuse, in named pools owned by one manager. Recycle
 * deactivates a copy, parks it under the pool's root and notes its instance id; Allocate takes the
 * newest live copy back out, or makes one when none is left. The id list goes along with the cache
 * so that a second hand-back of the same node is refused. The manager finds pools by name and puts
 * their roots under a shared "Pools" node.
 */
#include "src/pools/CUnityObjectPool.h"

#include <algorithm>

namespace tb {
namespace {

Node* NewResetNode(const std::string& name, Node* parent) {
    Node* node = Node::Create(name, parent);
    node->transform().SetPosition({0, 0, 0});
    node->transform().SetLocalScale({1, 1, 1});
    return node;
}

} // namespace

Handle<Node> CUnityObjectFactory::Create() {
    Node* original = m_Template.get();
    if (original == nullptr) return nullptr;
    return Node::Instantiate(*original);
}

// The root and the limit must be set before the loop, because Recycle uses both. With maxCount 5
// and initCount 8, five copies are made; a maxCount of 0 or less makes none up front. Without a
// live template each Create gives null, which Recycle logs and refuses.
CUnityObjectPool::CUnityObjectPool(Handle<Node> templateNode, std::string poolName, int maxCount, int initCount)
    : m_PoolName(std::move(poolName)) {
    m_Factory = std::make_unique<CUnityObjectFactory>(templateNode);
    m_PoolRoot = CUnityObjectPoolMgr::Instance()->CreatePoolRoot(m_PoolName);
    SetMaxCount(maxCount);
    const int n = std::min(maxCount, initCount);
    for (int i = 0; i < n; ++i) Recycle(m_Factory->Create());
}

Handle<Node> CUnityObjectPool::Allocate() {
    Handle<Node> obj;
    // A cached object destroyed by someone else is skipped rather than handed out.
    while (!m_CacheStack.empty() && obj == nullptr) {
        obj = m_CacheStack.back();
        m_CacheStack.pop_back();
        if (Node* n = obj.get()) Forget(n->GetInstanceID());
    }
    if (obj == nullptr) obj = m_Factory->Create();
    // A node in use must not stay under the pool root, which Clear destroys.
    if (Node* n = obj.get()) n->SetParent(nullptr);
    return obj;
}

// False does not mean the node is untouched: when the cache is full the node is destroyed, so the
// caller must not use it afterwards. A null or already cached node is only logged.
bool CUnityObjectPool::Recycle(Handle<Node> obj) {
    Node* n = obj.get();
    if (n == nullptr || std::find(m_UniqueIdList.begin(), m_UniqueIdList.end(), n->GetInstanceID()) !=
                            m_UniqueIdList.end()) {
        Log::Error(kRepeatRecycleMessage);
        return false;
    }
    if (m_MaxCount > 0 && count() >= m_MaxCount) {
        Node::Destroy(n);
        return false;
    }
    n->SetActive(false);
    n->SetParent(m_PoolRoot.get());
    m_CacheStack.push_back(obj);
    m_UniqueIdList.push_back(n->GetInstanceID());
    return true;
}

// Copies currently handed out are left alone. The factory forgets its template here, so a later
// Allocate on this pool returns null.
void CUnityObjectPool::Clear() {
    while (!m_CacheStack.empty()) {
        if (Node* n = m_CacheStack.back().get()) Node::Destroy(n);
        m_CacheStack.pop_back();
    }
    m_UniqueIdList.clear();
    if (Node* root = m_PoolRoot.get()) Node::Destroy(root);
    m_PoolRoot = nullptr;
    m_Factory->Clear();
}

// Trims from the newest end: with four cached and a value of 2, the last two are destroyed. A
// value of 0 or less empties the cache and then lifts the limit.
void CUnityObjectPool::SetMaxCount(int value) {
    const int keep = value <= 0 ? 0 : value;
    while (count() > keep) {
        Handle<Node> obj = m_CacheStack.back();
        m_CacheStack.pop_back();
        if (Node* n = obj.get()) {
            Forget(n->GetInstanceID());
            Node::Destroy(n);
        }
    }
    m_MaxCount = value;
}

void CUnityObjectPool::Forget(int instanceId) {
    auto it = std::find(m_UniqueIdList.begin(), m_UniqueIdList.end(), instanceId);
    if (it != m_UniqueIdList.end()) m_UniqueIdList.erase(it);
}

CUnityObjectPoolMgr::CUnityObjectPoolMgr() { m_PoolMgrRoot(); }

// Looked up through the handle each time, so a destroyed root is replaced on the next call.
Node* CUnityObjectPoolMgr::m_PoolMgrRoot() {
    if (Node* root = m_Root.get()) return root;
    Node* root = NewResetNode("Pools", nullptr);
    root->DontDestroyOnLoad();
    m_Root = root;
    return root;
}

// Makes a new node on each call, even for a name used before.
Node* CUnityObjectPoolMgr::CreatePoolRoot(const std::string& poolName) {
    return NewResetNode(poolName, m_PoolMgrRoot());
}

std::shared_ptr<CUnityObjectPool> CUnityObjectPoolMgr::CreateUnityObjectPool(Handle<Node> templateNode,
                                                                             const std::string& poolName, int maxCount,
                                                                             int initCount) {
    // The existing pool wins: the template and counts passed with a repeated name are ignored.
    if (auto it = m_Pools.find(poolName); it != m_Pools.end()) {
        Log::Warning("repeat create pool -> " + poolName);
        return it->second;
    }
    auto pool = std::make_shared<CUnityObjectPool>(templateNode, poolName, maxCount, initCount);
    m_Pools.emplace(poolName, pool);
    return pool;
}

Handle<Node> CUnityObjectPoolMgr::Allocate(const std::string& poolName) {
    auto it = m_Pools.find(poolName);
    if (it == m_Pools.end()) {
        Log::Error("the pool is null -> " + poolName);
        return nullptr;
    }
    return it->second->Allocate();
}

bool CUnityObjectPoolMgr::Recycle(const std::string& poolName, Handle<Node> obj) {
    auto it = m_Pools.find(poolName);
    // An unknown name returns false without a log, and the node is left as it was.
    return it != m_Pools.end() && it->second->Recycle(obj);
}

void CUnityObjectPoolMgr::ClearUnityObjectPool(const std::string& poolName) {
    auto it = m_Pools.find(poolName);
    if (it == m_Pools.end()) return;
    // Erasing alone would not destroy the nodes, and a script may still share the pool, so it is
    // emptied first.
    it->second->Clear();
    m_Pools.erase(it);
}

bool CUnityObjectPoolMgr::CheckIsExistPool(const std::string& poolName) const { return m_Pools.contains(poolName); }

std::shared_ptr<CUnityObjectPool> CUnityObjectPoolMgr::GetPool(const std::string& poolName) const {
    auto it = m_Pools.find(poolName);
    return it == m_Pools.end() ? nullptr : it->second;
}

} // namespace tb
