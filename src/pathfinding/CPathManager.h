#pragma once
// The scripts' entry to grid path finding: maps of cells registered under map numbers,
// walkable cell types, and path requests that run as background jobs (at most ten at
// once, the rest waiting in arrival order). Scripts call Update() every frame; it
// polls the jobs and hands every finished path to its callback on the main thread.

#include "engine/jobs/JobSystem.h"
#include "src/pathfinding/FindPathJob.h"
#include "src/pathfinding/PathMap.h"
#include "src/pathfinding/PathTypes.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tb {

class CPathManager {
public:
    static constexpr std::size_t kMaxRunningJobs = 10;
    // Receives the path, end cell first; the receiver owns it from then on.
    using Callback = std::function<void(std::vector<PathResultItem> path)>;
    // The request's extra walkable types, read when the request starts (a waiting request
    // sees the list as it is then). An exception it throws leaves Update or FindPath.
    using IgnoreListSource = std::function<std::vector<std::int32_t>()>;

    explicit CPathManager(JobSystem& jobs = JobSystem::Shared());
    // Waits for running searches; their results are dropped without a callback.
    ~CPathManager();
    CPathManager(const CPathManager&) = delete;
    CPathManager& operator=(const CPathManager&) = delete;

    // Starts from empty: no maps, no types, no requests. A manager is usable right after
    // construction; Init again drops everything as Clear does.
    void Init();
    // Grid size and key format for requests started afterwards. Throws
    // std::invalid_argument unless size is a positive finite number.
    void SetSizeAndStep(float size, int keyStep);
    // Registers a map; the first cell of a key stays, and a map number already registered
    // keeps its map. Throws std::invalid_argument for a cell whose position is not finite.
    void AddMapData(int mapId, std::span<const LuaPathItem> data, std::span<const std::int32_t> pathType = {});
    void AddPathType(std::int32_t type);
    void AddPathType(std::span<const std::int32_t> types);

    // Starts the request, or queues it while ten run. Throws std::invalid_argument when
    // mapId was never registered or a key is longer than PathKey::kCapacity bytes;
    // nothing is scheduled then.
    void FindPath(int mapId, std::string_view startPosKey, std::string_view endPosKey, Callback callback,
                  std::optional<std::vector<std::int32_t>> ignoreList = std::nullopt);
    void FindPath(int mapId, std::string_view startPosKey, std::string_view endPosKey, Callback callback,
                  IgnoreListSource ignoreList);

    // Delivers finished paths (newest request first), then starts waiting requests.
    void Update();
    void LastUpdate() {}
    // Ends every request now: waiting ones are dropped; running ones are waited for and
    // delivered, or dropped when isClear.
    void RecycleJobItems(bool isClear);
    // RecycleJobItems(true), then removes every map and every walkable type.
    void Clear();

    [[nodiscard]] float GridSize() const noexcept { return m_gridSize; }
    [[nodiscard]] int KeyStep() const noexcept { return m_keyStep; }
    [[nodiscard]] std::size_t RunningCount() const noexcept { return JobItems.size(); }
    [[nodiscard]] std::size_t WaitingCount() const noexcept { return m_waitFindInfo.size(); }
    [[nodiscard]] bool HasMap(int mapId) const { return m_mapData.contains(mapId); }
    [[nodiscard]] const std::unordered_set<std::int32_t>& PathTypes() const noexcept { return m_pathType; }
    // True when every running search has finished (nothing is delivered by asking).
    [[nodiscard]] bool RunningJobsCompleted() const noexcept;

private:
    struct JobItem {
        JobHandle jobHandle;
        // The job's containers live in the request's scratch memory and go with it.
        std::unique_ptr<ScratchArena> scratch;
        std::unique_ptr<FindPathJob> job;
        Callback callback;
        std::int64_t startFrame = 0;  // deterministic runs deliver it at the next frame's poll
    };
    struct WaitFindInfo {
        int mapId = 0;
        PathKey startPosKey;
        PathKey endPosKey;
        Callback callback;
        IgnoreListSource ignoreList;  // empty: none
    };

    void Start(WaitFindInfo request);
    // Finishes item i and takes it out of the list; returns its path and callback.
    std::pair<std::vector<PathResultItem>, Callback> Finish(std::size_t i);
    [[nodiscard]] static bool Due(const JobItem& item);

    JobSystem& m_jobs;
    std::unordered_set<std::int32_t> m_pathType;
    std::map<int, std::shared_ptr<const PathMap>> m_mapData;
    std::vector<JobItem> JobItems;
    std::deque<WaitFindInfo> m_waitFindInfo;
    float m_gridSize = 1;
    int m_keyStep = 3;
};

}  // namespace tb
