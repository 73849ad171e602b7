#include "src/pathfinding/CPathManager.h"

#include <cmath>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/loop/Engine.h"

namespace tb {

CPathManager::CPathManager(JobSystem& jobs) : m_jobs(jobs) {}

CPathManager::~CPathManager() {
    m_waitFindInfo.clear();
    // Jobs write into containers this manager owns: they must end before it does.
    for (JobItem& item : JobItems) {
        try {
            item.jobHandle.Complete();
        } catch (...) {
        }
    }
}

void CPathManager::Init() { Clear(); }

void CPathManager::SetSizeAndStep(float size, int keyStep) {
    if (!(size > 0) || !std::isfinite(size)) {
        throw std::invalid_argument("SetSizeAndStep: grid size must be a positive number, got " + std::to_string(size));
    }
    m_gridSize = size;
    m_keyStep = keyStep;
}

void CPathManager::AddMapData(int mapId, std::span<const LuaPathItem> data, std::span<const std::int32_t> pathType) {
    auto map = std::make_shared<const PathMap>(data);  // validates before anything changes
    AddPathType(pathType);
    m_mapData.try_emplace(mapId, std::move(map));
}

void CPathManager::AddPathType(std::int32_t type) { m_pathType.insert(type); }

void CPathManager::AddPathType(std::span<const std::int32_t> types) { m_pathType.insert(types.begin(), types.end()); }

void CPathManager::FindPath(int mapId, std::string_view startPosKey, std::string_view endPosKey, Callback callback,
                            std::optional<std::vector<std::int32_t>> ignoreList) {
    IgnoreListSource source;
    if (ignoreList) source = [list = std::move(*ignoreList)] { return list; };
    FindPath(mapId, startPosKey, endPosKey, std::move(callback), std::move(source));
}

void CPathManager::FindPath(int mapId, std::string_view startPosKey, std::string_view endPosKey, Callback callback,
                            IgnoreListSource ignoreList) {
    if (!m_mapData.contains(mapId)) {
        throw std::invalid_argument("FindPath: map " + std::to_string(mapId) + " is not registered");
    }
    WaitFindInfo request{mapId, PathKey(startPosKey), PathKey(endPosKey), std::move(callback), std::move(ignoreList)};
    if (JobItems.size() >= kMaxRunningJobs) {
        m_waitFindInfo.push_back(std::move(request));
        return;
    }
    Start(std::move(request));
}

void CPathManager::Start(WaitFindInfo request) {
    auto map = m_mapData.find(request.mapId);
    if (map == m_mapData.end()) return;  // maps only go with Clear, which also empties the queue
    JobItem item;
    item.scratch = std::make_unique<ScratchArena>();
    item.job = std::make_unique<FindPathJob>(item.scratch->Resource());
    FindPathJob& job = *item.job;
    job.originalData = map->second;
    job.pathType.insert(m_pathType.begin(), m_pathType.end());
    if (request.ignoreList) {
        const std::vector<std::int32_t> ignore = request.ignoreList();
        job.ignoreList.insert(ignore.begin(), ignore.end());
    }
    job.startPosKey = request.startPosKey;
    job.endPosKey = request.endPosKey;
    job.gridSize = m_gridSize;
    job.keyStep = m_keyStep;
    item.callback = std::move(request.callback);
    if (const Engine* engine = Engine::TryCurrent()) item.startFrame = engine->time().frameCount;
    // Listed before it is scheduled: a running job is always one the manager waits for.
    JobItems.push_back(std::move(item));
    try {
        JobItems.back().jobHandle = m_jobs.Schedule([&job] { job.Execute(); });
    } catch (...) {
        JobItems.pop_back();
        throw;
    }
}

bool CPathManager::RunningJobsCompleted() const noexcept {
    for (const JobItem& item : JobItems) {
        if (!item.jobHandle.IsCompleted()) return false;
    }
    return true;
}

// Real-time runs deliver a search when it is done. Deterministic runs deliver
// it at the first poll after the frame that started it, waiting there if the
// search is still running, so the same input gives the same frames every run.
bool CPathManager::Due(const JobItem& item) {
    const Engine* engine = Engine::TryCurrent();
    if (engine == nullptr || !engine->deterministic()) return item.jobHandle.IsCompleted();
    return engine->time().frameCount > item.startFrame;  // Finish waits for it
}

std::pair<std::vector<PathResultItem>, CPathManager::Callback> CPathManager::Finish(std::size_t i) {
    JobItem item = std::move(JobItems[i]);
    JobItems.erase(JobItems.begin() + static_cast<std::ptrdiff_t>(i));
    // A search that threw (out of memory) delivers an empty path rather than nothing.
    std::vector<PathResultItem> path;
    try {
        item.jobHandle.Complete();
        path = std::move(item.job->path);
    } catch (const std::exception&) {
    }
    return {std::move(path), std::move(item.callback)};
    // The job's working containers and scratch memory are released here.
}

void CPathManager::Update() {
    // Callbacks may start, end or clear requests, so the index is checked against the
    // list as it is after each one.
    for (std::size_t i = JobItems.size(); i-- > 0;) {
        if (i >= JobItems.size()) {
            i = JobItems.size();
            continue;
        }
        if (!Due(JobItems[i])) continue;
        auto [path, callback] = Finish(i);
        // A failing callback costs the other requests nothing.
        try {
            if (callback) callback(std::move(path));
        } catch (const std::exception& e) {
            Log::Failure("CPathManager: path callback", e);
        }
    }
    while (JobItems.size() < kMaxRunningJobs && !m_waitFindInfo.empty()) {
        WaitFindInfo request = std::move(m_waitFindInfo.front());
        m_waitFindInfo.pop_front();
        Start(std::move(request));
    }
}

void CPathManager::RecycleJobItems(bool isClear) {
    m_waitFindInfo.clear();
    for (std::size_t i = JobItems.size(); i-- > 0;) {
        if (i >= JobItems.size()) {
            i = JobItems.size();
            continue;
        }
        auto [path, callback] = Finish(i);
        if (!isClear && callback) callback(std::move(path));
    }
    // A callback may have asked for new paths; those stay.
}

void CPathManager::Clear() {
    RecycleJobItems(true);
    m_mapData.clear();
    m_pathType.clear();
}

}  // namespace tb
