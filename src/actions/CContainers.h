#pragma once
// Containers: sequence, parallel group, counted repeat and endless repeat. An endless
// repeat can only be the root of a tree, and repeats do not nest directly.
#include "src/actions/IAction.h"

#include <memory>
#include <vector>

namespace tb {

class CSequenceContainer final : public IActionContainer {
public:
    [[nodiscard]] static std::shared_ptr<CSequenceContainer> Allocate();
    // Returns the container, for chaining.
    CSequenceContainer* Append(ActionPtr ac);
    bool OnExecute(float t) override;
    void Reset() override;
    void Dispose() override;
    void OnRecycle() override {
        m_Index = 0;
        m_Actions.clear();
    }

    std::vector<ActionPtr> m_Actions;
    int m_Index = 0;
};

class CSpawnContainer final : public IActionContainer {
public:
    [[nodiscard]] static std::shared_ptr<CSpawnContainer> Allocate();
    CSpawnContainer* Append(ActionPtr ac);
    bool OnExecute(float t) override;
    void Reset() override;
    void Dispose() override;
    void OnRecycle() override {
        m_Actions.clear();
        m_ActionState.clear();
    }

    std::vector<ActionPtr> m_Actions;
    std::vector<int> m_ActionState;  // 1 still running, 0 finished
};

class CRepeatContainer final : public IActionContainer {
public:
    // Null (and an error in the log) for an endless repeat or another repeat.
    [[nodiscard]] static std::shared_ptr<CRepeatContainer> Allocate(ActionPtr action, int count);
    bool OnExecute(float t) override;
    void Reset() override { m_RepeatCount = 0; }
    void Dispose() override;
    void OnRecycle() override {}

    ActionPtr m_Action;
    int m_RepeatMaxCount = 0;
    int m_RepeatCount = 0;
};

class CRepeatForeverContainer final : public IActionContainer {
public:
    [[nodiscard]] static std::shared_ptr<CRepeatForeverContainer> Allocate(ActionPtr action);
    bool OnExecute(float t) override;
    void Reset() override;
    void Dispose() override;
    void OnRecycle() override { m_Action = nullptr; }

    ActionPtr m_Action;
};

} // namespace tb
