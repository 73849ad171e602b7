// Script bindings of the Java bridge, the analytics and SDK facades, and CUtility's native calls.
#include "src/lua/Bind.h"
#include "src/native/CAnalyticsSDK.h"
#include "src/native/CJavaNativeAccessBridge.h"
#include "src/native/CSdkFacades.h"

namespace tb {
namespace {

// The script side of an answer: the stored function called with (its table, param).
SdkCallback TableAndFunction(lua::LuaTable table, lua::LuaFunction function) {
    return [table = std::move(table), function = std::move(function)](const std::string& param) {
        function.Call(table, param);
    };
}

template <class Facade> void InitWithCallback(lua::LuaTable table, lua::LuaFunction function) {
    Facade::InitSDK(TableAndFunction(std::move(table), std::move(function)));
}

// The advert SDK answers through listenCallBack of the table's field "this".
void InitMaxAd(lua::LuaTable table) {
    lua::LuaTable self(table.Get<lua::LuaRef>("this"));
    CMaxAdSDK::InitSDK([self = std::move(self), table = std::move(table)](const std::string& param) {
        self.CallMethod("listenCallBack", param);
    });
}

void BindNative(lua::Binder& b) {
    b.Class<CJavaNativeAccessBridge>("CJavaNativeAccessBridge")
        .Base<Component>()
        .StaticProperty<&CJavaNativeAccessBridge::Instance>("Instance")
        .Static<&CJavaNativeAccessBridge::Init>("Init")
        .Static<&CJavaNativeAccessBridge::CallNativeFunc>("CallNativeFunc")
        .Static<&CJavaNativeAccessBridge::CallNativeFuncReturnValue>("CallNativeFuncReturnValue");

    b.Class<CVandrelAnalyticsSDK>("CVandrelAnalyticsSDK")
        .Static<&CVandrelAnalyticsSDK::InitSDK>("InitSDK")
        .Static<&CVandrelAnalyticsSDK::CustomEvent>("CustomEvent")
        .Static<&CVandrelAnalyticsSDK::CustomEventErrorCatch>("CustomEventErrorCatch")
        .Static<&CVandrelAnalyticsSDK::SetDynamicSuperPropertiesDelegate>("SetDynamicSuperPropertiesDelegate")
        .Static<&CVandrelAnalyticsSDK::SetUserTypeProperty>("SetUserTypeProperty")
        .Static<&CVandrelAnalyticsSDK::AdjustEvent>("AdjustEvent");
    b.Class<CAppsFlyerSDK>("CAppsFlyerSDK")
        .Static<&CAppsFlyerSDK::InitSDK>("InitSDK")
        .Static<&CAppsFlyerSDK::CustomEvent>("CustomEvent");

    b.Class<CVandrelLoginSDK>("CVandrelLoginSDK")
        .Static<&InitWithCallback<CVandrelLoginSDK>>("InitSDK")
        .Static<&CVandrelLoginSDK::Login>("Login")
        .Static<&CVandrelLoginSDK::SetCreateRoleTimeStamp>("SetCreateRoleTimeStamp")
        .Static<&CVandrelLoginSDK::BindThirdAccount>("BindThirdAccount")
        .Static<&CVandrelLoginSDK::RequestCountryCode>("RequestCountryCode")
        .Method<&CVandrelLoginSDK::ListenCallBack>("ListenCallBack");
    b.Class<CVandrelPaySDK>("CVandrelPaySDK")
        .Static<&InitWithCallback<CVandrelPaySDK>>("InitSDK")
        .Static<&CVandrelPaySDK::Pay>("Pay")
        .Static<&CVandrelPaySDK::PullPurchaseProducts>("PullPurchaseProducts")
        .Static<&CVandrelPaySDK::GetUnconsumeOrderList>("GetUnconsumeOrderList")
        .Static<&CVandrelPaySDK::CostOrder>("CostOrder")
        .Static<&CVandrelPaySDK::RequestAghanimDynamicParameter>("RequestAghanimDynamicParameter")
        .Static<&CVandrelPaySDK::RequestAghanimItem>("RequestAghanimItem")
        .Static<&CVandrelPaySDK::AghanimDsPay>("AghanimDsPay")
        .Static<&CVandrelPaySDK::CostAghanimItem>("CostAghanimItem")
        .Method<&CVandrelPaySDK::ListenCallBack>("ListenCallBack");
    b.Class<CVandrelServerSDK>("CVandrelServerSDK")
        .Static<&InitWithCallback<CVandrelServerSDK>>("InitSDK")
        .Static<&CVandrelServerSDK::RequestGameData>("RequestGameData")
        .Static<&CVandrelServerSDK::UploadGameData>("UploadGameData")
        .Static<&CVandrelServerSDK::ModifyDiamondData>("ModifyDiamondData")
        .Static<&CVandrelServerSDK::DeleteData>("DeleteData")
        .Method<&CVandrelServerSDK::ListenCallBack>("ListenCallBack");
    b.Class<CVandrelActivitysSDK>("CVandrelActivitysSDK")
        .Static<&InitWithCallback<CVandrelActivitysSDK>>("InitSDK")
        .Static<&CVandrelActivitysSDK::GetActivitysData>("GetActivitysData")
        .Method<&CVandrelActivitysSDK::ListenCallBack>("ListenCallBack");
    b.Class<CGiftPackSDK>("CGiftPackSDK")
        .Static<&InitWithCallback<CGiftPackSDK>>("InitSDK")
        .Static<&CGiftPackSDK::RequestGiftPackCfg>("RequestGiftPackCfg")
        .Method<&CGiftPackSDK::ListenCallBack>("ListenCallBack");
    b.Class<CRedeemCodeSDK>("CRedeemCodeSDK")
        .Static<&InitWithCallback<CRedeemCodeSDK>>("InitSDK")
        .Static<&CRedeemCodeSDK::Request>("Request")
        .Method<&CRedeemCodeSDK::ListenCallBack>("ListenCallBack");
    b.Class<CMaxAdSDK>("CMaxAdSDK")
        .Static<&InitMaxAd>("InitSDK")
        .Static<&CMaxAdSDK::ShowAd>("ShowAd")
        .Method<&CMaxAdSDK::ListenCallBack>("ListenCallBack");
    b.Class<CVandrelTools>("CVandrelTools").Static<&CVandrelTools::ShowPrivacyOption>("ShowPrivacyOption");
    b.Class<CShakePhoneTools>("CShakePhoneTools").Static<&CShakePhoneTools::ShakePhone>("ShakePhone");
    b.Class<CNativeBridgeSDK>("CNativeBridgeSDK")
        .Static<&CNativeBridgeSDK::GetPhoneTopHeight>("GetPhoneTopHeight")
        .Static<&CNativeBridgeSDK::OpenFeedback>("OpenFeedback")
        .Static<&CNativeBridgeSDK::OpenStarEvaluation>("OpenStarEvaluation")
        .Static<&CNativeBridgeSDK::OpenUrl>("OpenUrl")
        .Static<&CNativeBridgeSDK::SetTestCrash>("SetTestCrash");

    // CUtility's native calls; the rest of CUtility is bound beside its own code.
    b.Class<CUtilityNative>("CUtility").StaticProperty<&CUtilityNative::NetAvailable>("NetAvailable");
    b.Function<&CUtilityNative::GetPlatform>("CUtility.GetPlatform");
    b.Function<&CUtilityNative::GetSystemLanguage>("CUtility.GetSystemLanguage");
    b.Function<&CUtilityNative::CallNativeFunc>("CUtility.CallNativeFunc");
    b.Function<&CUtilityNative::CallNativeFuncReturnValue>("CUtility.CallNativeFuncReturnValue");
    b.Function<&CUtilityNative::NativeCopyText>("CUtility.NativeCopyText");
    b.Function<&CUtilityNative::GetGaId>("CUtility.GetGaId");
    b.Function<&CUtilityNative::GetLtvEvents>("CUtility.GetLtvEvents");
}

} // namespace

void RegisterNativeBindings() { lua::AddBinding("native", &BindNative); }

} // namespace tb
