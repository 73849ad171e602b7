#pragma once
// One bundle being opened in the background, with every request merged into it and the
// tasks it waits for (its dependencies) and that wait for it.
#include <memory>
#include <vector>

#include "engine/bundle/BundleAsync.h"
#include "src/resources/CLoadInfo.h"

namespace tb {

class CAsyncLoadTask : public std::enable_shared_from_this<CAsyncLoadTask> {
public:
    CAsyncLoadTask(int id, std::shared_ptr<CLoadInfo> first);

    [[nodiscard]] int asyncTaskId() const noexcept { return m_AsyncTaskId; }
    [[nodiscard]] const std::shared_ptr<BundleOpenRequest>& assetBundleRequest() const noexcept { return m_AssetBundleRequest; }
    void setAssetBundleRequest(std::shared_ptr<BundleOpenRequest> request) { m_AssetBundleRequest = std::move(request); }
    // In arrival order; the first defines the task's bundle name and path.
    [[nodiscard]] const std::vector<std::shared_ptr<CLoadInfo>>& loadInfoList() const noexcept { return m_LoadInfoList; }
    void AddLoadInfo(std::shared_ptr<CLoadInfo> info) { m_LoadInfoList.push_back(std::move(info)); }
    [[nodiscard]] const std::string& assetBundleName() const noexcept { return m_LoadInfoList.front()->assetBundleName; }
    [[nodiscard]] const std::string& assetBundlePath() const noexcept { return m_LoadInfoList.front()->assetBundlePath; }

    // Each returns the new count of the list it changed.
    int AddParentTask(const std::shared_ptr<CAsyncLoadTask>& task);
    int AddChildTask(const std::shared_ptr<CAsyncLoadTask>& task);
    int RemoveChildTask(const CAsyncLoadTask* task);
    // Every parent loses this child (last parent first); then the parent list is empty.
    void RemoveAllParentTask();
    [[nodiscard]] int parentTaskCount() const noexcept { return static_cast<int>(m_ParentTask.size()); }
    [[nodiscard]] int childTaskCount() const noexcept { return static_cast<int>(m_ChildTask.size()); }
    [[nodiscard]] std::vector<std::shared_ptr<CAsyncLoadTask>> parentTasks() const;
    [[nodiscard]] const std::vector<std::shared_ptr<CAsyncLoadTask>>& childTasks() const noexcept { return m_ChildTask; }

private:
    int m_AsyncTaskId;
    std::shared_ptr<BundleOpenRequest> m_AssetBundleRequest;
    std::vector<std::shared_ptr<CLoadInfo>> m_LoadInfoList;
    // Parents are held weakly so parent and child never keep each other alive.
    std::vector<std::weak_ptr<CAsyncLoadTask>> m_ParentTask;
    std::vector<std::shared_ptr<CAsyncLoadTask>> m_ChildTask;
};

} // namespace tb
