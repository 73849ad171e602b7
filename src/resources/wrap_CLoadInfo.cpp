// Load requests, preload pairs and background load tasks as scripts see them.
#include "src/resources/CAsyncLoadTask.h"
#include "src/resources/CLoadInfo.h"
#include "src/resources/LuaAssets.h"

namespace tb {

namespace {

// A script function set as loadCompleted; scripts read it back from the field.
struct ScriptCompleted {
    lua::LuaFunction fn;
    void operator()(const std::string& resName, const std::shared_ptr<Bundle>& bundle, const std::any& other) const {
        const auto* data = std::any_cast<lua::LuaRef>(&other);
        fn.Call(resName, bundle, data ? *data : lua::LuaRef());
    }
};

std::shared_ptr<CLoadInfo> Shared(CLoadInfo* info) {
    if (info == nullptr) throw std::invalid_argument("a load request (CLoadInfo) is required");
    return info->shared_from_this();
}

std::shared_ptr<CAsyncLoadTask> Shared(CAsyncLoadTask* task) {
    if (task == nullptr) throw std::invalid_argument("a task (CAsyncLoadTask) is required");
    return task->shared_from_this();
}

} // namespace

void BindLoadInfo(lua::Binder& b) {
    b.Class<CLoadInfo>("CLoadInfo")
        .Constructor<lua::Args<>>()
        .Field<&CLoadInfo::assetBundleName>("assetBundleName")
        .Field<&CLoadInfo::resName>("resName")
        .Field<&CLoadInfo::assetBundlePath>("assetBundlePath")
        .Property<[](const CLoadInfo& i) -> std::optional<lua::LuaFunction> {
                      if (const auto* s = i.loadCompleted.target<ScriptCompleted>()) return s->fn;
                      return std::nullopt;
                  },
                  [](CLoadInfo& i, std::optional<lua::LuaFunction> fn) {
                      if (fn) i.loadCompleted = ScriptCompleted{std::move(*fn)};
                      else i.loadCompleted = nullptr;
                  }>("loadCompleted")
        .Property<[](const CLoadInfo& i) {
                      const auto* data = std::any_cast<lua::LuaRef>(&i.otherInfo);
                      return data ? *data : lua::LuaRef();
                  },
                  [](CLoadInfo& i, lua::LuaRef data) { i.otherInfo = std::move(data); }>("otherInfo");

    b.Class<CPreloadInfo>("CPreloadInfo")
        .Constructor<lua::Args<>>()
        .Property<[](const CPreloadInfo& p) { return p.loadInfo; },
                  [](CPreloadInfo& p, CLoadInfo* info) { p.loadInfo = info ? info->shared_from_this() : nullptr; }>("loadInfo")
        .Field<&CPreloadInfo::isAsync>("isAsync");

    b.Class<CAsyncLoadTask>("CAsyncLoadTask")
        .Factory<[](int id, CLoadInfo* first) { return std::make_shared<CAsyncLoadTask>(id, Shared(first)); }>()
        .Property<&CAsyncLoadTask::asyncTaskId>("asyncTaskId")
        .Property<&CAsyncLoadTask::loadInfoList>("loadInfoList")
        .Property<[](const CAsyncLoadTask& t) { return t.assetBundleRequest() != nullptr; }>("assetBundleRequest")
        .Property<&CAsyncLoadTask::parentTaskCount>("parentTaskCount")
        .Property<&CAsyncLoadTask::childTaskCount>("childTaskCount")
        .Method<[](CAsyncLoadTask& t, CAsyncLoadTask* p) { return t.AddParentTask(Shared(p)); }>("AddParentTask")
        .Method<[](CAsyncLoadTask& t, CAsyncLoadTask* c) { return t.AddChildTask(Shared(c)); }>("AddChildTask")
        .Method<[](CAsyncLoadTask& t, CAsyncLoadTask* c) { return t.RemoveChildTask(c); }>("RemoveChildTask")
        .Method<&CAsyncLoadTask::RemoveAllParentTask>("RemoveAllParentTask");
}

} // namespace tb
