/*
 * Keeps the links between bundle loading tasks that wait for each other. A task owns its children
 * and only observes its parents, and both lists refuse duplicates. Each add changes one side only,
 * so the caller links parent and child with two calls.
 */
#include "src/resources/CAsyncLoadTask.h"

#include <algorithm>

namespace tb {

CAsyncLoadTask::CAsyncLoadTask(int id, std::shared_ptr<CLoadInfo> first) : m_AsyncTaskId(id) {
    m_LoadInfoList.push_back(std::move(first));
}

int CAsyncLoadTask::AddParentTask(const std::shared_ptr<CAsyncLoadTask>& task) {
    const bool present = std::any_of(m_ParentTask.begin(), m_ParentTask.end(),
                                     [&](const std::weak_ptr<CAsyncLoadTask>& p) { return p.lock() == task; });
    if (!present) m_ParentTask.push_back(task);
    // The count includes parents that have since been destroyed; parentTasks leaves those out.
    return parentTaskCount();
}

int CAsyncLoadTask::AddChildTask(const std::shared_ptr<CAsyncLoadTask>& task) {
    if (std::find(m_ChildTask.begin(), m_ChildTask.end(), task) == m_ChildTask.end()) m_ChildTask.push_back(task);
    return childTaskCount();
}

int CAsyncLoadTask::RemoveChildTask(const CAsyncLoadTask* task) {
    const auto it = std::find_if(m_ChildTask.begin(), m_ChildTask.end(),
                                 [&](const std::shared_ptr<CAsyncLoadTask>& c) { return c.get() == task; });
    if (it != m_ChildTask.end()) m_ChildTask.erase(it);
    return childTaskCount();
}

// The parents may hold the last owning pointers to this task, so the caller must keep one of its
// own during the call.
void CAsyncLoadTask::RemoveAllParentTask() {
    for (auto it = m_ParentTask.rbegin(); it != m_ParentTask.rend(); ++it)
        if (auto parent = it->lock()) parent->RemoveChildTask(this);
    m_ParentTask.clear();
}

std::vector<std::shared_ptr<CAsyncLoadTask>> CAsyncLoadTask::parentTasks() const {
    std::vector<std::shared_ptr<CAsyncLoadTask>> out;
    for (const auto& p : m_ParentTask)
        if (auto t = p.lock()) out.push_back(std::move(t));
    return out;
}

} // namespace tb
