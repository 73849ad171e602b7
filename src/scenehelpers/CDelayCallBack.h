#pragma once
// A one-shot delayed call attached to a node: after the delay (scaled time) the call
// runs once with the asset name and the node. The component stays for later calls.
#include "engine/core/Component.h"

#include <functional>
#include <string>

namespace tb {

class CDelayCallBack : public Declared<CDelayCallBack> {
public:
    static constexpr const char* TypeName = "CDelayCallBack";
    static void Declare(TypeBuilder<CDelayCallBack>& t);

    // Receives the asset name and the node (a script binding adds its table in front).
    using Call = std::function<void(const std::string& assetName, Node* go)>;

    // Takes the node's CDelayCallBack (adding one) and replaces any pending call.
    // A delay of 0 or less never fires.
    static CDelayCallBack* AddDelayCallBack(Node& go, float delay, std::string assetName, Call call);

    void Update() override;

    float m_DelayTimer = 0;
    std::string m_AssetName;
    Call m_LuaFunc;
};

} // namespace tb
