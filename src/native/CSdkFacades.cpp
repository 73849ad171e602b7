/*
 * Turns facade operations into Java or platform calls. Java calls go through
 * CJavaNativeAccessBridge and its class cache, except GetGaId, which resolves and releases its own
 * handle; language, network state and URLs are left to Platform. The InitSDK variants differ in
 * whether a repeated call keeps the first callback or replaces it and adds a node. Callback and
 * node are static, one set for each facade class.
 */
#include "src/native/CSdkFacades.h"

#include "engine/java/JavaBridge.h"
#include "engine/platform/Platform.h"
#include "src/core/CAppConst.h"
#include "src/native/CJavaNativeAccessBridge.h"

#include <charconv>

namespace tb {

void detail::CallSdk(const char* javaClass, const char* method, const std::optional<std::string>& param) {
    CJavaNativeAccessBridge::CallNativeFunc(javaClass, method, param);
}

void CVandrelLoginSDK::InitSDK(SdkCallback callback) {
    if (m_Go) return;
    luaFunc = std::move(callback);
    MakeNode(true);
}

void CGiftPackSDK::InitSDK(SdkCallback callback) {
    // MakeNode overwrites m_Go and m_This, so after a repeated call they refer to the newest node
    // only.
    MakeNode(true);
    luaFunc = std::move(callback);
}

void CMaxAdSDK::InitSDK(SdkCallback listen) {
    MakeNode(false);
    luaFunc = std::move(listen);
}

void CShakePhoneTools::ShakePhone(std::int64_t milliseconds, float /*intensity*/) {
    detail::CallSdk(NativeActivity, "Vibrate", std::to_string(milliseconds));
}

int CNativeBridgeSDK::GetPhoneTopHeight() {
    std::string text =
        CJavaNativeAccessBridge::CallNativeFuncReturnValue(CAppConst::NATIVE_ACTIVITY, "GetPhoneNotchScreenHeight", std::nullopt);
    int value = 0;
    // The whole text must be a number: "96" gives 96, while "96px" stops early and an empty or
    // overflowing text sets ec, so those give 0.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() ? value : 0;
}

void CNativeBridgeSDK::OpenFeedback(const std::string& userId) {
    CJavaNativeAccessBridge::CallNativeFunc(CAppConst::NATIVE_ACTIVITY, "OpenFeedback", userId);
}

void CNativeBridgeSDK::OpenStarEvaluation() {
    // An empty string is still one argument to the Java method; std::nullopt would call it with
    // none.
    CJavaNativeAccessBridge::CallNativeFunc(CAppConst::NATIVE_ACTIVITY, "OpenStarEvaluation", std::string());
}

void CNativeBridgeSDK::OpenUrl(const std::string& url) { Platform::Current().OpenURL(url); }

int CUtilityNative::GetSystemLanguage() { return int(Platform::Current().systemLanguage()); }

bool CUtilityNative::NetAvailable() {
    return Platform::Current().internetReachability() != NetworkReachability::NotReachable;
}

// The fourth parameter is accepted but not passed on.
void CUtilityNative::CallNativeFunc(const std::string& classPath, const std::string& funcName,
                                    const std::optional<std::string>& param, const std::optional<std::string>&) {
    CJavaNativeAccessBridge::CallNativeFunc(classPath, funcName, param);
}

std::string CUtilityNative::CallNativeFuncReturnValue(const std::string& classPath, const std::string& funcName,
                                                      const std::optional<std::string>& param) {
    return CJavaNativeAccessBridge::CallNativeFuncReturnValue(classPath, funcName, param);
}

void CUtilityNative::NativeCopyText(const std::string& content) {
    CJavaNativeAccessBridge::CallNativeFunc(CAppConst::NATIVE_ACTIVITY, "CopyText", content);
}

std::string CUtilityNative::GetGaId() {
    auto& bridge = JavaBridge::Current();
    JavaClassHandle handle = bridge.ResolveClass(CAppConst::NATIVE_ACTIVITY);
    // The destructor releases the handle after the returned string is made, and also when the call
    // throws.
    struct Release {
        JavaBridge& b;
        JavaClassHandle h;
        ~Release() { b.ReleaseClass(h); }
    } release{bridge, handle};
    return bridge.CallStaticString(handle, "getGaId", std::string());
}

void RegisterNativeBindings();

void RegisterNativeTypes() {
    RegisterNativeBindings();
    // The bridge and the receiver facades are components added to nodes; the plain structs hold
    // only static functions and have nothing to register.
    TypeRegistry::Register<CJavaNativeAccessBridge>();
    TypeRegistry::Register<CVandrelLoginSDK>();
    TypeRegistry::Register<CVandrelPaySDK>();
    TypeRegistry::Register<CVandrelServerSDK>();
    TypeRegistry::Register<CVandrelActivitysSDK>();
    TypeRegistry::Register<CGiftPackSDK>();
    TypeRegistry::Register<CRedeemCodeSDK>();
    TypeRegistry::Register<CMaxAdSDK>();
}

} // namespace tb
