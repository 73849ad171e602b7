/*
 * Keeps the one process-wide bridge pointer and routes texts from Java into the current scene,
 * where a failed lookup or a missing receiver ends in a warning and false.
 */
#include "engine/java/JavaBridge.h"

#include "engine/core/Scene.h"
#include "engine/log/Log.h"

namespace tb {
namespace {
// Not owned: it must be removed before the bridge dies, as DesktopJavaBridge's destructor does.
JavaBridge* g_bridge = nullptr;
}

JavaBridge& JavaBridge::Current() {
    if (g_bridge == nullptr) throw std::logic_error("no Java bridge installed");
    return *g_bridge;
}

JavaBridge* JavaBridge::TryCurrent() noexcept { return g_bridge; }

void JavaBridge::Install(JavaBridge* bridge) noexcept { g_bridge = bridge; }

bool DeliverJavaMessage(const std::string& nodeName, const std::string& method, const std::string& text) {
    Scene* scene = Scene::TryCurrent();
    // Node names are plain names here: a name with "/" must not be read as a path.
    Node* node = nullptr;
    // Without a scene, or with a name like "a/b", node stays null and the warning below covers it.
    if (scene != nullptr && nodeName.find('/') == std::string::npos) node = scene->FindActive(nodeName);
    if (node == nullptr) {
        Log::Warning("SendMessage: no active node named " + nodeName + " for " + method);
        return false;
    }
    if (!node->SendMessage(method, text)) {
        Log::Warning("SendMessage " + method + " has no receiver on " + nodeName);
        return false;
    }
    return true;
}

} // namespace tb
