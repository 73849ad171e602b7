/*
 * Implements the containers that decide when child actions are stepped, restarted and handed back
 * to their pools. Each call to OnExecute passes one time step down the tree, and the returned true
 * travels up to tell the parent to move on. Reset makes a finished subtree ready for another
 * round, and Dispose hands back the children before the container itself.
 */
#include "src/actions/CContainers.h"

#include "engine/log/Log.h"

namespace tb {
namespace {

// A null action gives false for every type, so null passes the checks below and is dealt with
// separately.
template <class T> bool Is(const ActionPtr& a) { return dynamic_cast<const T*>(a.get()) != nullptr; }

} // namespace

std::shared_ptr<CSequenceContainer> CSequenceContainer::Allocate() {
    return CDefaultPool<CSequenceContainer>::Instance()->Allocate();
}

// An endless repeat is refused because it never reports an end, so the children after it would
// never be reached. Null is ignored.
CSequenceContainer* CSequenceContainer::Append(ActionPtr ac) {
    if (Is<CRepeatForeverContainer>(ac)) {
        Log::Error("CSequenceContainer Error : dont allow append CRepeatForeverContainer");
        return this;
    }
    if (ac) m_Actions.push_back(std::move(ac));
    return this;
}

// Steps at most one child per call and compares the index read before the step, so the end shows
// one call late: two children that each finish in one step give false, false, true. An empty
// sequence returns true at once.
bool CSequenceContainer::OnExecute(float t) {
    const int i = m_Index;
    const int n = static_cast<int>(m_Actions.size());
    if (i < n && m_Actions[static_cast<std::size_t>(i)]->OnExecute(t)) ++m_Index;
    return i >= n;
}

void CSequenceContainer::Reset() {
    m_Index = 0;
    for (auto& a : m_Actions) a->Reset();
}

void CSequenceContainer::Dispose() {
    // Children hand only themselves back; this list is emptied by our own hand-back last.
    for (std::size_t i = 0; i < m_Actions.size(); ++i) m_Actions[i]->Dispose();
    HandBack<CSequenceContainer>();
}

std::shared_ptr<CSpawnContainer> CSpawnContainer::Allocate() {
    return CDefaultPool<CSpawnContainer>::Instance()->Allocate();
}

CSpawnContainer* CSpawnContainer::Append(ActionPtr ac) {
    if (Is<CRepeatForeverContainer>(ac)) {
        Log::Error("CSpawnNodeContainer Error :dont allow append CRepeatForeverContainer");
        return this;
    }
    if (ac) {
        m_Actions.push_back(std::move(ac));
        // Kept the same length as m_Actions, as both are indexed together.
        m_ActionState.push_back(1);
    }
    return this;
}

// Returns true only on a call in which no child was stepped. If two children finish on calls 1 and
// 3, calls 1 to 3 return false and call 4 returns true.
bool CSpawnContainer::OnExecute(float t) {
    bool result = true;
    for (std::size_t i = 0; i < m_Actions.size(); ++i) {
        if (m_ActionState[i] != 1) continue;
        if (m_Actions[i]->OnExecute(t)) m_ActionState[i] = 0;
        result = false;  // stepped this frame: the group stays open for this frame
    }
    return result;
}

void CSpawnContainer::Reset() {
    for (std::size_t i = 0; i < m_Actions.size(); ++i) {
        m_Actions[i]->Reset();
        m_ActionState[i] = 1;
    }
}

void CSpawnContainer::Dispose() {
    for (std::size_t i = 0; i < m_Actions.size(); ++i) m_Actions[i]->Dispose();
    HandBack<CSpawnContainer>();
}

// Only the outermost type is checked: a sequence that contains a repeat is accepted. A null action
// is accepted too, and counts as finished when run.
std::shared_ptr<CRepeatContainer> CRepeatContainer::Allocate(ActionPtr action, int count) {
    if (Is<CRepeatForeverContainer>(action)) {
        Log::Error("CRepeatContainer Error :dont allow allocate CRepeatForeverContainer");
        return nullptr;
    }
    if (Is<CRepeatContainer>(action)) {
        Log::Error("CRepeatContainer Error :dont allow allocate CRepeatContainer");
        return nullptr;
    }
    auto r = CDefaultPool<CRepeatContainer>::Instance()->Allocate();
    r->m_RepeatMaxCount = count;
    r->m_RepeatCount = 0;
    r->m_Action = std::move(action);
    return r;
}

// Unlike a sequence, it reports the end in the same call as the last run. With count 2 and a child
// that finishes in one step, the first call resets the child and returns false, the second returns
// true. A count of 0 or less ends without stepping the child.
bool CRepeatContainer::OnExecute(float t) {
    if (m_RepeatCount >= m_RepeatMaxCount) return true;
    if (!m_Action) return true;  // nothing to repeat
    if (!m_Action->OnExecute(t)) return false;
    ++m_RepeatCount;
    if (m_RepeatCount >= m_RepeatMaxCount) return true;  // the child stays finished
    m_Action->Reset();
    return false;
}

void CRepeatContainer::Dispose() {
    // The child is moved out first, so the container no longer refers to it while it goes back to
    // its pool; OnRecycle does not clear m_Action for this class.
    if (ActionPtr child = std::move(m_Action)) child->Dispose();
    m_Action = nullptr;
    HandBack<CRepeatContainer>();
}

std::shared_ptr<CRepeatForeverContainer> CRepeatForeverContainer::Allocate(ActionPtr action) {
    if (Is<CRepeatForeverContainer>(action)) {
        Log::Error("CRepeatForeverContainer Error :dont allow allocate CRepeatForeverContainer");
        return nullptr;
    }
    if (Is<CRepeatContainer>(action)) {
        Log::Error("CRepeatForeverContainer Error :dont allow allocate CRepeatContainer");
        return nullptr;
    }
    auto r = CDefaultPool<CRepeatForeverContainer>::Instance()->Allocate();
    r->m_Action = std::move(action);
    return r;
}

bool CRepeatForeverContainer::OnExecute(float t) {
    // The child is reset in the call in which it finishes and starts its next round on the
    // following call.
    if (m_Action && m_Action->OnExecute(t)) m_Action->Reset();
    return false;  // only StopAction ends it
}

void CRepeatForeverContainer::Reset() { Log::Error("CRepeatForeverContainer Error : dont allow call 'Reset'"); }

void CRepeatForeverContainer::Dispose() {
    if (m_Action) m_Action->Dispose();
    HandBack<CRepeatForeverContainer>();
}

} // namespace tb
