#pragma once
// Facades of the phone's SDKs that scripts call. Each makes one bridge call per operation;
// those whose SDK answers own a receiver node, to which the Java side sends "ListenCallBack"
// messages that the facade hands to the script callback stored at InitSDK.
#include "engine/core/Node.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tb {

// The script side of an answer: the stored table and function, bound by the Lua layer.
using SdkCallback = std::function<void(const std::string& param)>;

namespace detail {
void CallSdk(const char* javaClass, const char* method, const std::optional<std::string>& param);
}

// Shared receiver behaviour: the stored callback, the node, ListenCallBack.
template <class D> class CSdkReceiver : public Declared<D> {
public:
    static void Declare(TypeBuilder<D>& t) { t.Method("ListenCallBack", &CSdkReceiver::ListenCallBack); }

    void ListenCallBack(const std::string& param) {
        if (luaFunc) luaFunc(param);
    }

    static inline SdkCallback luaFunc;
    static inline Handle<Node> m_Go;
    static inline Handle<D> m_This;

protected:
    static void MakeNode(bool survives) {
        Node* node = Node::Create(D::NodeName);
        if (survives) node->DontDestroyOnLoad();
        m_This = Handle<D>(node->AddComponent<D>());
        m_Go = Handle<Node>(node);
    }
    // Store the callback; create the node only when there is none (pay, server, ...).
    static void InitReplacing(SdkCallback callback) {
        luaFunc = std::move(callback);
        if (!m_Go) MakeNode(true);
    }
    static void Call(const char* method, const std::optional<std::string>& param) {
        detail::CallSdk(D::NativeActivity, method, param);
    }
};

class CVandrelLoginSDK : public CSdkReceiver<CVandrelLoginSDK> {
public:
    static constexpr const char* TypeName = "CVandrelLoginSDK";
    static constexpr const char* NodeName = "~CVandrelLoginSDK";
    static constexpr const char* NativeActivity = "com.sdk.login.LoginBridge";
    // A second call keeps the first table and function.
    static void InitSDK(SdkCallback callback);
    static void Login(const std::string& loginType) { Call("Login", loginType); }
    static void SetCreateRoleTimeStamp(const std::string& timeStamp) { Call("SetCreateRoleTimeStamp", timeStamp); }
    static void BindThirdAccount(const std::string& accountType) { Call("BindThirdAccount", accountType); }
    static void RequestCountryCode() { Call("RequestCountryCode", std::nullopt); }
};

class CVandrelPaySDK : public CSdkReceiver<CVandrelPaySDK> {
public:
    static constexpr const char* TypeName = "CVandrelPaySDK";
    static constexpr const char* NodeName = "~CVandrelPaySDK";
    static constexpr const char* NativeActivity = "com.sdk.purchase.PurchaseBridge";
    static void InitSDK(SdkCallback callback) { InitReplacing(std::move(callback)); }
    static void Pay(const std::string& param) { Call("Pay", param); }
    static void PullPurchaseProducts(const std::string& param) { Call("PullPurchaseProducts", param); }
    static void GetUnconsumeOrderList() { Call("GetUnconsumeOrderList", std::nullopt); }
    static void CostOrder(const std::string& param) { Call("CostOrder", param); }
    static void RequestAghanimDynamicParameter() { Call("RequestAghanimDynamicParameter", std::nullopt); }
    static void RequestAghanimItem() { Call("RequestAghanimItem", std::nullopt); }
    static void AghanimDsPay(const std::string& param) { Call("AghanimDsPay", param); }
    static void CostAghanimItem(const std::string& param) { Call("CostAghanimItem", param); }
};

class CVandrelServerSDK : public CSdkReceiver<CVandrelServerSDK> {
public:
    static constexpr const char* TypeName = "CVandrelServerSDK";
    static constexpr const char* NodeName = "~CVandrelServerSDK";
    static constexpr const char* NativeActivity = "com.sdk.vandrelServer.GameDataBridge";
    static void InitSDK(SdkCallback callback) { InitReplacing(std::move(callback)); }
    static void RequestGameData() { Call("RequestData", std::nullopt); }
    static void UploadGameData(const std::string& gameData) { Call("UploadData", gameData); }
    static void ModifyDiamondData(const std::string& param) { Call("ModifyDiamondData", param); }
    static void DeleteData() { Call("DeleteData", std::nullopt); }
};

class CVandrelActivitysSDK : public CSdkReceiver<CVandrelActivitysSDK> {
public:
    static constexpr const char* TypeName = "CVandrelActivitysSDK";
    static constexpr const char* NodeName = "~CVandrelActivitysSDK";
    static constexpr const char* NativeActivity = "com.sdk.vandrelServer.ActivityBridge";
    static void InitSDK(SdkCallback callback) { InitReplacing(std::move(callback)); }
    static void GetActivitysData(const std::string& param) { Call("RequestActivitysData", param); }
};

class CGiftPackSDK : public CSdkReceiver<CGiftPackSDK> {
public:
    static constexpr const char* TypeName = "CGiftPackSDK";
    static constexpr const char* NodeName = "~CGiftPackSDK";
    static constexpr const char* NativeActivity = "com.sdk.vandrelServer.GiftPackBridge";
    // Every call makes one more receiver node; all of them answer through the last callback.
    static void InitSDK(SdkCallback callback);
    static void RequestGiftPackCfg(const std::string& param) { Call("RequestGiftPackCfg", param); }
};

class CRedeemCodeSDK : public CSdkReceiver<CRedeemCodeSDK> {
public:
    static constexpr const char* TypeName = "CRedeemCodeSDK";
    static constexpr const char* NodeName = "~CRedeemCodeSDK";
    static constexpr const char* NativeActivity = "com.sdk.vandrelServer.RedeemCodeBridge";
    static void InitSDK(SdkCallback callback) { InitReplacing(std::move(callback)); }
    static void Request(const std::string& code) { Call("requestRedeemCodeReward", code); }
};

class CMaxAdSDK : public CSdkReceiver<CMaxAdSDK> {
public:
    static constexpr const char* TypeName = "CMaxAdSDK";
    static constexpr const char* NodeName = "~CMaxAdSDK";
    static constexpr const char* NativeActivity = "com.sdk.ad.VandrelAdBridge";
    // `listen` calls listenCallBack of the table's "this" (bound by the Lua layer). Every call
    // makes one more receiver node, which does not survive scene loads.
    static void InitSDK(SdkCallback listen);
    static void ShowAd(const std::string& param) { Call("ShowAd", param); }
};

struct CVandrelTools {
    static constexpr const char* NativeActivity = "com.sdk.tools.VandrelTools";
    static void ShowPrivacyOption() { detail::CallSdk(NativeActivity, "ShowPrivacyOption", std::nullopt); }
};

struct CShakePhoneTools {
    static constexpr const char* NativeActivity = "com.sdk.tools.ShakePhone";
    // The intensity is not passed on: the phone's vibrator takes a duration only.
    static void ShakePhone(std::int64_t milliseconds, float intensity);
};

struct CNativeBridgeSDK {
    // The screen notch height in pixels; 0 when the answer is not a number.
    static int GetPhoneTopHeight();
    static void OpenFeedback(const std::string& userId);
    static void OpenStarEvaluation();
    static void OpenUrl(const std::string& url);
    static void SetTestCrash() {}
};

// The native-call functions scripts reach as CUtility.*.
struct CUtilityNative {
    static constexpr int GetPlatform() { return 2; }
    static int GetSystemLanguage();
    static bool NetAvailable();
    static void CallNativeFunc(const std::string& classPath, const std::string& funcName,
                               const std::optional<std::string>& param,
                               const std::optional<std::string>& param1 = std::nullopt);
    static std::string CallNativeFuncReturnValue(const std::string& classPath, const std::string& funcName,
                                                 const std::optional<std::string>& param);
    static void NativeCopyText(const std::string& content);
    // Called on the activity class directly, outside the class cache.
    static std::string GetGaId();
    static std::string GetLtvEvents(const std::string&) { return ""; }
};

void RegisterNativeTypes();

} // namespace tb
