#pragma once
// The action manager: steps every running action tree once per frame (driven by CMain).
#include "src/core/ISingleton.h"

namespace tb {

class CActionMgr : public ISingleton {
public:
    [[nodiscard]] static CActionMgr* Instance() { return CSingletonProperty<CActionMgr>::Instance(); }
    void OnSingletonInit() override {}

    // Prepares the lists and pools; sends the start-up milestone 19.
    void Init();
    // Steps all running actions by the frame's time step.
    void Update();

    [[nodiscard]] bool isInited() const noexcept { return m_IsInited; }

private:
    bool m_IsInited = false;
};

} // namespace tb
