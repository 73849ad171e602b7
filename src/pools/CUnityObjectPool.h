#pragma once
// Pools of scene objects copied from a template: handed-back objects are parked
// inactive under the pool's root node (inside "Pools") and handed out again.
#include "engine/core/Node.h"
#include "src/core/ISingleton.h"
#include "src/pools/CPool.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tb {

class CUnityObjectFactory final : public IObjectFactory<Handle<Node>> {
public:
    explicit CUnityObjectFactory(Handle<Node> templateNode) : m_Template(templateNode) {}
    // A full copy of the template; null once the template is gone or forgotten.
    Handle<Node> Create() override;
    // Forgets the template (the template itself stays).
    void Clear() override { m_Template = nullptr; }

private:
    Handle<Node> m_Template;
};

class CUnityObjectPool final : public CPool<Handle<Node>> {
public:
    CUnityObjectPool(Handle<Node> templateNode, std::string poolName, int maxCount, int initCount);

    Handle<Node> Allocate() override;
    bool Recycle(Handle<Node> obj) override;
    void Clear() override;

    [[nodiscard]] const std::string& poolName() const noexcept { return m_PoolName; }
    [[nodiscard]] int maxCount() const noexcept { return m_MaxCount; }
    void SetMaxCount(int value);
    [[nodiscard]] Node* poolRoot() const noexcept { return m_PoolRoot.get(); }

private:
    void Forget(int instanceId);

    std::string m_PoolName;
    std::vector<int> m_UniqueIdList;
    Handle<Node> m_PoolRoot;
};

class CUnityObjectPoolMgr final : public ISingleton {
public:
    CUnityObjectPoolMgr();
    [[nodiscard]] static CUnityObjectPoolMgr* Instance() {
        return CSingletonProperty<CUnityObjectPoolMgr>::Instance();
    }
    void OnSingletonInit() override {}

    Node* CreatePoolRoot(const std::string& poolName);
    // Pools are shared so that a script holding one after it was cleared holds a
    // harmless, empty pool rather than a dangling one.
    std::shared_ptr<CUnityObjectPool> CreateUnityObjectPool(Handle<Node> templateNode, const std::string& poolName,
                                                            int maxCount, int initCount);
    Handle<Node> Allocate(const std::string& poolName);
    bool Recycle(const std::string& poolName, Handle<Node> obj);
    void ClearUnityObjectPool(const std::string& poolName);
    [[nodiscard]] bool CheckIsExistPool(const std::string& poolName) const;
    [[nodiscard]] std::shared_ptr<CUnityObjectPool> GetPool(const std::string& poolName) const;

    // The "Pools" node (made again if a scene reset destroyed it).
    Node* m_PoolMgrRoot();

private:
    std::map<std::string, std::shared_ptr<CUnityObjectPool>> m_Pools;
    Handle<Node> m_Root;
};

// Registers the component types and the script binding of this module.
void RegisterPoolTypes();

} // namespace tb
