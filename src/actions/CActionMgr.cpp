#include "src/actions/CActionMgr.h"

#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "src/native/CAnalyticsSDK.h"

#include <algorithm>
#include <exception>
#include <string>

namespace tb {
namespace {

constexpr const char* kNotInit = "CActionMgr Error : not init";

template <class... T> void InitPools() { (CDefaultPool<T>::Instance()->Init(CActionMgr::MAX_SIZE, 0), ...); }

} // namespace

CActionMgr* CActionMgr::Instance() {
    static CActionMgr* instance = new CActionMgr();  // lives for the whole run
    return instance;
}

void CActionMgr::Init() {
    m_ActionNodeList.clear();
    m_InvalidActionList.clear();
    InitPools<CSequenceContainer, CSpawnContainer, CRepeatContainer, CRepeatForeverContainer, CDelayAction,
              CEventAction, CMoveAction, CScaleAction, CAlphaAction, CRotateAction>();
    m_IsInited = true;
    CVandrelAnalyticsSDK::CustomEvent(MilestoneEvent(19, "CActionMgr 初始化完成"));
}

void CActionMgr::Update() { Update(Time::deltaTime()); }

void CActionMgr::Update(float deltaTime) {
    if (!m_IsInited) {
        Log::Error(kNotInit);
        return;
    }
    if (m_IsLocked) return;  // a callback cannot step the trees from inside a step
    m_IsLocked = true;
    // Backwards, over the trees running when the step began: a tree started by a
    // callback is first stepped next frame.
    for (int i = static_cast<int>(m_ActionNodeList.size()) - 1; i >= 0; --i) {
        const ActionPtr action = m_ActionNodeList[static_cast<std::size_t>(i)];
        bool finished;
        try {
            finished = action->OnExecute(deltaTime);
        } catch (const std::exception& e) {
            // A failing callback ends its own tree; the other trees still step.
            Log::Failure("CActionMgr: action callback", e);
            finished = true;
        }
        if (!finished) continue;
        m_ActionNodeList.erase(m_ActionNodeList.begin() + i);
        // A tree stopped during this walk that finished anyway is disposed here, once: its
        // record may be handed out again before the walk ends.
        std::erase(m_InvalidActionList, action);
        if (!m_Watches.empty()) Finished(action.get());
        action->Dispose();
    }
    m_IsLocked = false;
    auto invalid = std::move(m_InvalidActionList);
    m_InvalidActionList.clear();
    for (const ActionPtr& action : invalid) {
        auto it = std::find(m_ActionNodeList.begin(), m_ActionNodeList.end(), action);
        if (it == m_ActionNodeList.end()) continue;  // stopped twice: disposed already
        m_ActionNodeList.erase(it);
        Unwatch(action.get());
        action->Dispose();
    }
}

void CActionMgr::NotifyWhenFinished(const IAction* tree, std::function<void()> onFinished) {
    if (tree != nullptr && onFinished) m_Watches.emplace_back(tree, std::move(onFinished));
}

void CActionMgr::Finished(const IAction* tree) {
    for (std::size_t i = 0; i < m_Watches.size(); ++i) {
        if (m_Watches[i].first != tree) continue;
        auto callback = std::move(m_Watches[i].second);
        m_Watches.erase(m_Watches.begin() + static_cast<std::ptrdiff_t>(i));
        callback();
        return;
    }
}

void CActionMgr::Unwatch(const IAction* tree) {
    std::erase_if(m_Watches, [tree](const auto& w) { return w.first == tree; });
}

void CActionMgr::RunAction(std::shared_ptr<IActionContainer> action) {
    if (!m_IsInited) {
        Log::Error(kNotInit);
        return;
    }
    if (action) m_ActionNodeList.push_back(std::move(action));
}

void CActionMgr::StopAction(const std::shared_ptr<IActionContainer>& action) {
    if (!m_IsInited) {
        Log::Error(kNotInit);
        return;
    }
    const ActionPtr target = action;
    auto it = std::find(m_ActionNodeList.begin(), m_ActionNodeList.end(), target);
    if (!action || it == m_ActionNodeList.end()) {
        Log::Error("CActionMgr Error : the action is not included in list");
        return;
    }
    if (!m_IsLocked) {
        m_ActionNodeList.erase(it);  // not disposed: running it again resumes
        Unwatch(target.get());
        return;
    }
    m_InvalidActionList.push_back(target);
}

bool CActionMgr::IsRunning(const IAction* action) const noexcept {
    return std::any_of(m_ActionNodeList.begin(), m_ActionNodeList.end(),
                       [action](const ActionPtr& a) { return a.get() == action; });
}

} // namespace tb
