/*
 * Makes static Java calls through a cache of class handles keyed by class path. A call goes
 * through Require, which supplies the node, and Entry, which finds or resolves the class and
 * restarts its idle timer. Update ages the entries and releases the stale ones, and OnDestroy
 * releases the rest. Erasing an entry does not release its handle, so Dispose must come first.
 */
#include "src/native/CJavaNativeAccessBridge.h"

#include "engine/loop/Engine.h"

namespace tb {

void CJavaNativeAccessBridge::AndroidJavaClassInfo::Dispose() {
    if (javaClass != 0) {
        // With no current bridge the release is skipped, yet the handle is still zeroed, so a
        // second Dispose does nothing.
        if (auto* bridge = JavaBridge::TryCurrent()) bridge->ReleaseClass(javaClass);
        javaClass = 0;
    }
}

void CJavaNativeAccessBridge::Init() {
    if (s_Instance) return;
    Node* node = Node::Create("~JavaNativeAccessBridge");
    node->DontDestroyOnLoad();
    s_Instance = Handle<CJavaNativeAccessBridge>(node->AddComponent<CJavaNativeAccessBridge>());
}

CJavaNativeAccessBridge& CJavaNativeAccessBridge::Require() {
    // Calls before the root opened the bridge open it, rather than fail.
    if (!s_Instance) Init();
    return *s_Instance.get();
}

CJavaNativeAccessBridge::AndroidJavaClassInfo& CJavaNativeAccessBridge::Entry(const std::string& classPath) {
    auto it = m_AndroidJavaCalssInfo.find(classPath);
    if (it == m_AndroidJavaCalssInfo.end()) {
        // Resolved before the insert, so a class that throws here leaves no entry and is tried
        // again on the next call.
        JavaClassHandle handle = JavaBridge::Current().ResolveClass(classPath);
        it = m_AndroidJavaCalssInfo.emplace(classPath, AndroidJavaClassInfo{classPath, handle, 0}).first;
    }
    it->second.timer = 0;
    return it->second;
}

void CJavaNativeAccessBridge::CallNativeFunc(const std::string& classPath, const std::string& funcName,
                                             const std::optional<std::string>& param) {
    auto& entry = Require().Entry(classPath);
    JavaBridge::Current().CallStatic(entry.javaClass, funcName, param);
}

std::string CJavaNativeAccessBridge::CallNativeFuncReturnValue(const std::string& classPath, const std::string& funcName,
                                                               const std::optional<std::string>& param) {
    auto& entry = Require().Entry(classPath);
    return JavaBridge::Current().CallStaticString(entry.javaClass, funcName, param);
}

void CJavaNativeAccessBridge::Update() {
    const float dt = Time::deltaTime();
    m_RemoveList.clear();
    // Names are gathered first because erasing inside this loop would invalidate its iterator.
    for (auto& [name, info] : m_AndroidJavaCalssInfo) {
        info.timer += dt;
        if (info.timer >= kIdleSeconds) m_RemoveList.push_back(name);
    }
    for (const auto& name : m_RemoveList) {
        m_AndroidJavaCalssInfo[name].Dispose();
        m_AndroidJavaCalssInfo.erase(name);
    }
}

void CJavaNativeAccessBridge::OnDestroy() {
    for (auto& [name, info] : m_AndroidJavaCalssInfo) info.Dispose();
    m_AndroidJavaCalssInfo.clear();
}

} // namespace tb
