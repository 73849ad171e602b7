// Scene-object pools for scripts: CUnityObjectPoolMgr.Instance and the pools it makes.

#include "src/lua/Bind.h"
#include "src/pools/CUnityObjectPool.h"

namespace tb {
namespace {

// poolName is returned as a copy. Setting maxCount acts at once: lowering it destroys idle copies
// above the new limit.
void BindPools(lua::Binder& b) {
    b.Class<CUnityObjectPool>("CUnityObjectPool")
        .Doc("A pool of inactive copies of one template node")
        .Property<[](const CUnityObjectPool& p) { return p.poolName(); }>("poolName")
        .Doc("The pool's name")
        .Property<&CUnityObjectPool::maxCount, &CUnityObjectPool::SetMaxCount>("maxCount")
        .Doc("Most idle copies kept; extra recycled copies are destroyed");
    // The lambdas take plain Node pointers from scripts and turn them into handles, so the pools
    // notice when a node has been destroyed. A repeated name in CreateUnityObjectPool returns the
    // pool already there, which is also how a script gets hold of an existing pool object, as
    // GetPool is not bound. Recycle returns false for a null or repeated node and for a full pool
    // too, and in the full case the node is gone.
    b.Class<CUnityObjectPoolMgr>("CUnityObjectPoolMgr")
        .Doc("Named pools of scene objects made from template nodes")
        .StaticProperty<&CUnityObjectPoolMgr::Instance>("Instance")
        .Doc("The one pool manager")
        .Method<[](CUnityObjectPoolMgr& m, const std::string& name) { return Handle<Node>(m.CreatePoolRoot(name)); }>(
            "CreatePoolRoot")
        .Doc("The node holding a pool's idle copies, made when missing", "name")
        .Method<[](CUnityObjectPoolMgr& m, Node* templateNode, const std::string& name, int maxCount, int initCount) {
            return m.CreateUnityObjectPool(templateNode, name, maxCount, initCount);
        }>("CreateUnityObjectPool")
        .Doc("Makes a pool of copies of templateNode with initCount made up front", "templateNode, name, maxCount, initCount")
        .Method<[](CUnityObjectPoolMgr& m, const std::string& name) { return m.Allocate(name); }>("Allocate")
        .Doc("Takes an active copy from a pool (made when the pool is empty); nil for an unknown pool", "name")
        .Method<[](CUnityObjectPoolMgr& m, const std::string& name, Node* obj) { return m.Recycle(name, obj); }>(
            "Recycle")
        .Doc("Hands a copy back to its pool; false when the pool is unknown", "name, obj")
        .Method<[](CUnityObjectPoolMgr& m, const std::string& name) { m.ClearUnityObjectPool(name); }>(
            "ClearUnityObjectPool")
        .Doc("Destroys a pool and its idle copies", "name")
        .Method<[](const CUnityObjectPoolMgr& m, const std::string& name) { return m.CheckIsExistPool(name); }>(
            "CheckIsExistPool")
        .Doc("True when a pool of that name exists", "name");
}

} // namespace

// Neither class is a component, so there is no type to register, only the script binding, which
// covers both classes under the manager's name.
void RegisterPoolTypes() { lua::AddBinding("CUnityObjectPoolMgr", &BindPools); }

} // namespace tb
