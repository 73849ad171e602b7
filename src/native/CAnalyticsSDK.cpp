/*
 * Forwards analytics calls to static Java methods through CJavaNativeAccessBridge; each struct's
 * own NativeActivity picks the class, so the two CustomEvent methods reach different SDKs.
 * MilestoneEvent only builds text and sends nothing.
 */
#include "src/native/CAnalyticsSDK.h"

#include "src/native/CJavaNativeAccessBridge.h"

#include <nlohmann/json.hpp>

namespace tb {

void CVandrelAnalyticsSDK::CustomEvent(const std::string& str) {
    CJavaNativeAccessBridge::CallNativeFunc(NativeActivity, "CustomEvent", str);
}
void CVandrelAnalyticsSDK::CustomEventErrorCatch(const std::string& str) {
    CJavaNativeAccessBridge::CallNativeFunc(NativeActivity, "CustomEventErrorCatch", str);
}
void CVandrelAnalyticsSDK::SetDynamicSuperPropertiesDelegate(const std::string& str) {
    CJavaNativeAccessBridge::CallNativeFunc(NativeActivity, "setDynamicSuperPropertiesDelegate", str);
}
void CVandrelAnalyticsSDK::SetUserTypeProperty(const std::string& str) {
    CJavaNativeAccessBridge::CallNativeFunc(NativeActivity, "setUserTypeProperty", str);
}
void CVandrelAnalyticsSDK::AdjustEvent(const std::string& token) {
    CJavaNativeAccessBridge::CallNativeFunc(NativeActivity, "AdjustEvent", token);
}
void CAppsFlyerSDK::CustomEvent(const std::string& str) {
    CJavaNativeAccessBridge::CallNativeFunc(NativeActivity, "CustomEvent", str);
}

std::string MilestoneEvent(int id, const std::string& description) {
    // The ordered type keeps init_id first, and the id is written as a string: 24 and "start" give
    // init;{"init_id":"24","init_desc":"start"}. Bytes that are not valid UTF-8 are replaced,
    // where the default handler would throw.
    nlohmann::ordered_json body = {{"init_id", std::to_string(id)}, {"init_desc", description}};
    return "init;" + body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace tb
