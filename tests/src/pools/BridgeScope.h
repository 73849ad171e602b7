#pragma once
#include "engine/java/DesktopJavaBridge.h"
#include "src/core/CAppConst.h"

#include <string>

namespace tb::test {

// The desktop stand-in for the phone's Java side, installed while it lives; its journal
// shows the analytics events the managers send.
class BridgeScope {
public:
    BridgeScope() : bridge(CAppConst::NATIVE_ACTIVITY) { JavaBridge::Install(&bridge); }
    ~BridgeScope() { JavaBridge::Install(nullptr); }
    BridgeScope(const BridgeScope&) = delete;
    BridgeScope& operator=(const BridgeScope&) = delete;

    [[nodiscard]] bool Sent(const std::string& method, const std::string& arg) const {
        for (const auto& call : bridge.journal())
            if (call.method == method && call.arg && *call.arg == arg) return true;
        return false;
    }

    DesktopJavaBridge bridge;
};

} // namespace tb::test
