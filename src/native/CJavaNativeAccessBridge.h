#pragma once
// Static calls into the phone's Java classes, with a cache of resolved class handles that
// drops a class after 30 seconds without use.
#include "engine/core/Node.h"
#include "engine/java/JavaBridge.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tb {

class CJavaNativeAccessBridge : public Declared<CJavaNativeAccessBridge> {
public:
    static constexpr const char* TypeName = "CJavaNativeAccessBridge";
    static constexpr float kIdleSeconds = 30.0f;

    struct AndroidJavaClassInfo {
        std::string name;
        JavaClassHandle javaClass = 0;
        float timer = 0;
        void Dispose();
    };

    // Creates the bridge node "~JavaNativeAccessBridge" once; it survives scene loads.
    static void Init();
    [[nodiscard]] static CJavaNativeAccessBridge* Instance() noexcept { return s_Instance.get(); }

    // A null param calls the method without arguments. Java errors pass on as JavaError.
    static void CallNativeFunc(const std::string& classPath, const std::string& funcName,
                               const std::optional<std::string>& param);
    static std::string CallNativeFuncReturnValue(const std::string& classPath, const std::string& funcName,
                                                 const std::optional<std::string>& param);

    void Update() override;
    void OnDestroy() override;

    [[nodiscard]] const std::map<std::string, AndroidJavaClassInfo>& cache() const noexcept { return m_AndroidJavaCalssInfo; }

private:
    AndroidJavaClassInfo& Entry(const std::string& classPath);
    static CJavaNativeAccessBridge& Require();

    static inline Handle<CJavaNativeAccessBridge> s_Instance;
    std::map<std::string, AndroidJavaClassInfo> m_AndroidJavaCalssInfo;
    std::vector<std::string> m_RemoveList;
};

} // namespace tb
