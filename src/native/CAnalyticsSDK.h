#pragma once
// Analytics facades: one bridge call per event text, passed through unchanged.
#include <string>

namespace tb {

struct CVandrelAnalyticsSDK {
    static constexpr const char* NativeActivity = "com.sdk.analytics.VandrelAnalyticsBridge";
    static void InitSDK() {}
    static void CustomEvent(const std::string& str);
    static void CustomEventErrorCatch(const std::string& str);
    static void SetDynamicSuperPropertiesDelegate(const std::string& str);
    static void SetUserTypeProperty(const std::string& str);
    static void AdjustEvent(const std::string& token);
};

struct CAppsFlyerSDK {
    static constexpr const char* NativeActivity = "com.sdk.analytics.AppsflyerAnalytics";
    static void InitSDK() {}
    static void CustomEvent(const std::string& str);
};

// The framework's start-up milestone text for an id, e.g. "init;{\"init_id\":\"24\",...}".
[[nodiscard]] std::string MilestoneEvent(int id, const std::string& description);

} // namespace tb
