// Load requests, preload pairs and background load tasks as scripts see them.
#include "src/resources/CAsyncLoadTask.h"
#include "src/resources/CLoadInfo.h"
#include "src/resources/LuaAssets.h"

namespace tb {

namespace {

// A script function set as loadCompleted; scripts read it back from the field.
struct ScriptCompleted {
    // A named functor holds the function, not a lambda, so that the loadCompleted getter can
    // recognise it with target<ScriptCompleted>() and hand the same function back.
    lua::LuaFunction fn;
    void operator()(const std::string& resName, const std::shared_ptr<Bundle>& bundle, const std::any& other) const {
        // The pointer form of any_cast gives null for an empty value or another type, where the
        // reference form would throw. The script then receives a default LuaRef as its third
        // argument.
        const auto* data = std::any_cast<lua::LuaRef>(&other);
        fn.Call(resName, bundle, data ? *data : lua::LuaRef());
    }
};

// Turns the raw pointer a binding receives into shared ownership, so the request can outlive the
// script's own reference. Nil is refused with an error before the member call, which would be
// undefined on null.
std::shared_ptr<CLoadInfo> Shared(CLoadInfo* info) {
    if (info == nullptr) throw std::invalid_argument("a load request (CLoadInfo) is required");
    return info->shared_from_this();
}

// The same rule for tasks. AddParentTask and AddChildTask go through it, while RemoveChildTask
// passes its raw pointer straight on because it takes no ownership.
std::shared_ptr<CAsyncLoadTask> Shared(CAsyncLoadTask* task) {
    if (task == nullptr) throw std::invalid_argument("a task (CAsyncLoadTask) is required");
    return task->shared_from_this();
}

} // namespace

// Plain data members are bound as fields; those whose C++ type scripts cannot use directly, such
// as std::function and std::any, go through getter and setter pairs that convert.
void BindLoadInfo(lua::Binder& b) {
    b.Class<CLoadInfo>("CLoadInfo")
        .Doc("One load request: which asset, and what to call when it has loaded")
        .Constructor<lua::Args<>>()
        .Doc("An empty request")
        .Field<&CLoadInfo::assetBundleName>("assetBundleName")
        .Doc("Bundle name")
        .Field<&CLoadInfo::resName>("resName")
        .Doc("Asset name inside the bundle")
        .Field<&CLoadInfo::assetBundlePath>("assetBundlePath")
        .Doc("Bundle file path (filled by the manager)")
        .Property<[](const CLoadInfo& i) -> std::optional<lua::LuaFunction> {
                      // Only a function set by a script is recognised. With no callback, or one
                      // set from C++, target returns null and the field reads as nil.
                      if (const auto* s = i.loadCompleted.target<ScriptCompleted>()) return s->fn;
                      return std::nullopt;
                  },
                  [](CLoadInfo& i, std::optional<lua::LuaFunction> fn) {
                      // Assigning replaces whatever callback was there, including one set from
                      // C++; nil leaves the std::function empty.
                      if (fn) i.loadCompleted = ScriptCompleted{std::move(*fn)};
                      else i.loadCompleted = nullptr;
                  }>("loadCompleted")
        .Doc("Called with (resName, bundle, otherInfo) when loaded (nil for none)")
        .Property<[](const CLoadInfo& i) {
                      // Data that C++ code stored under another type is not converted: the script
                      // reads a default LuaRef. Writing from a script replaces it with a LuaRef.
                      const auto* data = std::any_cast<lua::LuaRef>(&i.otherInfo);
                      return data ? *data : lua::LuaRef();
                  },
                  [](CLoadInfo& i, lua::LuaRef data) { i.otherInfo = std::move(data); }>("otherInfo")
        .Doc("Any value handed back to loadCompleted");

    // Unlike the task bindings, nil is allowed for loadInfo and clears it. Otherwise the entry
    // shares the request, so later changes to that request show through the entry too.
    b.Class<CPreloadInfo>("CPreloadInfo")
        .Doc("A request for the preload list, with how to load it")
        .Constructor<lua::Args<>>()
        .Doc("An empty preload entry")
        .Property<[](const CPreloadInfo& p) { return p.loadInfo; },
                  [](CPreloadInfo& p, CLoadInfo* info) { p.loadInfo = info ? info->shared_from_this() : nullptr; }>("loadInfo")
        .Doc("The request")
        .Field<&CPreloadInfo::isAsync>("isAsync")
        .Doc("Whether it loads in the background");

    // A task cannot be made without a request, since Shared throws on nil before the constructor
    // runs. The counts and the list have no setters; links change only through the methods. The
    // bundle request itself is not exposed, only whether it exists, as true or false.
    b.Class<CAsyncLoadTask>("CAsyncLoadTask")
        .Doc("One bundle opening in the background, with the requests merged into it")
        .Factory<[](int id, CLoadInfo* first) { return std::make_shared<CAsyncLoadTask>(id, Shared(first)); }>()
        .Doc("A task for a first request", "id, loadInfo")
        .Property<&CAsyncLoadTask::asyncTaskId>("asyncTaskId")
        .Doc("The task's id")
        .Property<&CAsyncLoadTask::loadInfoList>("loadInfoList")
        .Doc("The requests waiting on this bundle, in arrival order")
        .Property<[](const CAsyncLoadTask& t) { return t.assetBundleRequest() != nullptr; }>("assetBundleRequest")
        .Doc("True once the bundle's opening has started")
        .Property<&CAsyncLoadTask::parentTaskCount>("parentTaskCount")
        .Doc("Tasks this one waits for")
        .Property<&CAsyncLoadTask::childTaskCount>("childTaskCount")
        .Doc("Tasks waiting for this one")
        .Method<[](CAsyncLoadTask& t, CAsyncLoadTask* p) { return t.AddParentTask(Shared(p)); }>("AddParentTask")
        .Doc("Adds a task this one waits for; returns the new count", "task")
        .Method<[](CAsyncLoadTask& t, CAsyncLoadTask* c) { return t.AddChildTask(Shared(c)); }>("AddChildTask")
        .Doc("Adds a task waiting for this one; returns the new count", "task")
        .Method<[](CAsyncLoadTask& t, CAsyncLoadTask* c) { return t.RemoveChildTask(c); }>("RemoveChildTask")
        .Doc("Removes a waiting task; returns the new count", "task")
        .Method<&CAsyncLoadTask::RemoveAllParentTask>("RemoveAllParentTask")
        .Doc("Detaches from every task it waits for");
}

} // namespace tb
