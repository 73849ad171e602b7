// Scene-object pools for scripts: CUnityObjectPoolMgr.Instance and the pools it makes.

#include "src/lua/Bind.h"
#include "src/pools/CUnityObjectPool.h"

namespace tb {
namespace {

void BindPools(lua::Binder& b) {
    b.Class<CUnityObjectPool>("CUnityObjectPool")
        .Property<[](const CUnityObjectPool& p) { return p.poolName(); }>("poolName")
        .Property<&CUnityObjectPool::maxCount, &CUnityObjectPool::SetMaxCount>("maxCount");
    b.Class<CUnityObjectPoolMgr>("CUnityObjectPoolMgr")
        .StaticProperty<&CUnityObjectPoolMgr::Instance>("Instance")
        .Method<[](CUnityObjectPoolMgr& m, const std::string& name) { return Handle<Node>(m.CreatePoolRoot(name)); }>(
            "CreatePoolRoot")
        .Method<[](CUnityObjectPoolMgr& m, Node* templateNode, const std::string& name, int maxCount, int initCount) {
            return m.CreateUnityObjectPool(templateNode, name, maxCount, initCount);
        }>("CreateUnityObjectPool")
        .Method<[](CUnityObjectPoolMgr& m, const std::string& name) { return m.Allocate(name); }>("Allocate")
        .Method<[](CUnityObjectPoolMgr& m, const std::string& name, Node* obj) { return m.Recycle(name, obj); }>(
            "Recycle")
        .Method<[](CUnityObjectPoolMgr& m, const std::string& name) { m.ClearUnityObjectPool(name); }>(
            "ClearUnityObjectPool")
        .Method<[](const CUnityObjectPoolMgr& m, const std::string& name) { return m.CheckIsExistPool(name); }>(
            "CheckIsExistPool");
}

} // namespace

void RegisterPoolTypes() { lua::AddBinding("CUnityObjectPoolMgr", &BindPools); }

} // namespace tb
