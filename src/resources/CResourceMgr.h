#pragma once
// The resource manager: asset bundles with dependencies and reference counts.
#include "src/core/CMgrBase.h"

namespace tb {

class CResourceMgr : public Declared<CResourceMgr, CMgrBase> {
public:
    static constexpr const char* TypeName = "CResourceMgr";
    [[nodiscard]] static CResourceMgr* Instance() { return InstanceOf(s_Instance, "CResourceMgr"); }

    // Loads the bundle manifest from the asset root; sends no milestone.
    void Init();

private:
    static inline Handle<CResourceMgr> s_Instance;
};

void RegisterResourceTypes();

} // namespace tb
