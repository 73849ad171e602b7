#pragma once
// Runs action trees: each running container is stepped once per frame until it
// finishes, and then the whole tree goes back to its pools.
#include "src/actions/CActions.h"
#include "src/actions/CContainers.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tb {

class CActionMgr {
public:
    static constexpr int MAX_SIZE = 5;  // the most idle records kept per action kind

    [[nodiscard]] static CActionMgr* Instance();

    void Init();
    // One frame step on the engine's scaled frame time.
    void Update();
    void Update(float deltaTime);
    void RunAction(std::shared_ptr<IActionContainer> action);
    void StopAction(const std::shared_ptr<IActionContainer>& action);

    // Calls `onFinished` once, when the running tree `tree` finishes in a step (before
    // it is disposed). Stopping the tree drops the watch.
    void NotifyWhenFinished(const IAction* tree, std::function<void()> onFinished);

    [[nodiscard]] bool isInited() const noexcept { return m_IsInited; }
    [[nodiscard]] int runningCount() const noexcept { return static_cast<int>(m_ActionNodeList.size()); }
    [[nodiscard]] bool IsRunning(const IAction* action) const noexcept;

private:
    bool m_IsInited = false;
    bool m_IsLocked = false;
    std::vector<ActionPtr> m_ActionNodeList;
    std::vector<ActionPtr> m_InvalidActionList;
    std::vector<std::pair<const IAction*, std::function<void()>>> m_Watches;

    void Finished(const IAction* tree);
    void Unwatch(const IAction* tree);
};

// Registers the component types and the script binding of this module.
void RegisterActionTypes();

} // namespace tb
