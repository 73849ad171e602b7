// Script bindings of the Java bridge, the analytics and SDK facades, and CUtility's native calls.
#include "src/lua/Bind.h"
#include "src/native/CAnalyticsSDK.h"
#include "src/native/CJavaNativeAccessBridge.h"
#include "src/native/CSdkFacades.h"

namespace tb {
namespace {

// The script side of an answer: the stored function called with (its table, param).
SdkCallback TableAndFunction(lua::LuaTable table, lua::LuaFunction function) {
    // Both handles are moved into the closure because the parameters are gone by the time an
    // answer arrives. The table is the first argument, so a script function written with a colon
    // receives it as self: InitSDK(t, t.OnAnswer) leads to t.OnAnswer(t, param).
    return [table = std::move(table), function = std::move(function)](const std::string& param) {
        function.Call(table, param);
    };
}

// Adapts a facade whose static InitSDK takes a callback to scripts, which hold a table and a
// function instead. Six facades below bind InitSDK through it. CMaxAdSDK has its own adapter
// because its receiver sits in a table field.
template <class Facade> void InitWithCallback(lua::LuaTable table, lua::LuaFunction function) {
    Facade::InitSDK(TableAndFunction(std::move(table), std::move(function)));
}

// The advert SDK answers through listenCallBack of the table's field "this".
void InitMaxAd(lua::LuaTable table) {
    // Must come before the next statement, which moves the table away. The field is read just
    // once, so a script that assigns another object to "this" after InitSDK still gets its answers
    // on the first one.
    lua::LuaTable self(table.Get<lua::LuaRef>("this"));
    // The closure owns both handles, so the table is held along with the receiver for as long as
    // the callback is kept. Only self takes part in the call.
    CMaxAdSDK::InitSDK([self = std::move(self), table = std::move(table)](const std::string& param) {
        self.CallMethod("listenCallBack", param);
    });
}

// Builds the script view class by class. In a chain, Doc describes the entry just before it, so
// the first Doc after Class belongs to the class itself; its optional second text lists the
// parameter names. The quoted name is what scripts use, while the template argument ties it to the
// C++ function: renaming the C++ side breaks the build, but changing the text breaks only scripts,
// at run time.
void BindNative(lua::Binder& b) {
    // Init has to run before a script uses Instance, which is nil until then. This is the one
    // class here bound with a base. CallNativeFunc hands no result to the script, so a Java method
    // whose text matters needs CallNativeFuncReturnValue.
    b.Class<CJavaNativeAccessBridge>("CJavaNativeAccessBridge")
        .Doc("Static calls into the phone's Java classes")
        .Base<Component>()
        .StaticProperty<&CJavaNativeAccessBridge::Instance>("Instance")
        .Doc("The bridge component (nil before Init)")
        .Static<&CJavaNativeAccessBridge::Init>("Init")
        .Doc("Makes the bridge node once")
        .Static<&CJavaNativeAccessBridge::CallNativeFunc>("CallNativeFunc")
        .Doc("Calls a static Java method (param nil: no argument)", "classPath, funcName, param")
        .Static<&CJavaNativeAccessBridge::CallNativeFuncReturnValue>("CallNativeFuncReturnValue")
        .Doc("Calls a static Java method and returns its text result", "classPath, funcName, param");

    // InitSDK is bound directly, without the adapter, because no callback is stored: events go out
    // and no answer comes back to a script function.
    b.Class<CVandrelAnalyticsSDK>("CVandrelAnalyticsSDK")
        .Doc("Analytics events sent to the phone's SDK")
        .Static<&CVandrelAnalyticsSDK::InitSDK>("InitSDK")
        .Doc("Prepares the SDK")
        .Static<&CVandrelAnalyticsSDK::CustomEvent>("CustomEvent")
        .Doc("Sends an event text", "event")
        .Static<&CVandrelAnalyticsSDK::CustomEventErrorCatch>("CustomEventErrorCatch")
        .Doc("Sends an error report text", "event")
        .Static<&CVandrelAnalyticsSDK::SetDynamicSuperPropertiesDelegate>("SetDynamicSuperPropertiesDelegate")
        .Doc("Sets the properties sent with every event", "properties")
        .Static<&CVandrelAnalyticsSDK::SetUserTypeProperty>("SetUserTypeProperty")
        .Doc("Sets the user type property", "value")
        .Static<&CVandrelAnalyticsSDK::AdjustEvent>("AdjustEvent")
        .Doc("Sends an attribution event by token", "token");
    b.Class<CAppsFlyerSDK>("CAppsFlyerSDK")
        .Doc("Attribution events sent to the phone's SDK")
        .Static<&CAppsFlyerSDK::InitSDK>("InitSDK")
        .Doc("Prepares the SDK")
        .Static<&CAppsFlyerSDK::CustomEvent>("CustomEvent")
        .Doc("Sends an event text", "event");

    // InitSDK comes before Login and the other requests, so that their answers find a stored
    // callback. ListenCallBack is bound with Method and so needs an instance, unlike the static
    // requests around it.
    b.Class<CVandrelLoginSDK>("CVandrelLoginSDK")
        .Doc("Account login through the phone's SDK; answers come to the stored callback")
        .Static<&InitWithCallback<CVandrelLoginSDK>>("InitSDK")
        .Doc("Stores the answer callback fn(table, param) (a second call keeps the first)", "table, fn")
        .Static<&CVandrelLoginSDK::Login>("Login")
        .Doc("Starts a login of a kind", "loginType")
        .Static<&CVandrelLoginSDK::SetCreateRoleTimeStamp>("SetCreateRoleTimeStamp")
        .Doc("Sends the role creation time", "timeStamp")
        .Static<&CVandrelLoginSDK::BindThirdAccount>("BindThirdAccount")
        .Doc("Links a third-party account", "accountType")
        .Static<&CVandrelLoginSDK::RequestCountryCode>("RequestCountryCode")
        .Doc("Asks for the player's country code")
        .Method<&CVandrelLoginSDK::ListenCallBack>("ListenCallBack")
        .Doc("Hands an SDK answer to the stored callback", "param");
    // Every request here shares one callback, which gets only its table and a text. A script can
    // therefore tell a product list from a finished purchase only by what param contains.
    b.Class<CVandrelPaySDK>("CVandrelPaySDK")
        .Doc("Purchases through the phone's SDK; answers come to the stored callback")
        .Static<&InitWithCallback<CVandrelPaySDK>>("InitSDK")
        .Doc("Stores the answer callback fn(table, param)", "table, fn")
        .Static<&CVandrelPaySDK::Pay>("Pay")
        .Doc("Starts a purchase", "param")
        .Static<&CVandrelPaySDK::PullPurchaseProducts>("PullPurchaseProducts")
        .Doc("Asks for the product list", "param")
        .Static<&CVandrelPaySDK::GetUnconsumeOrderList>("GetUnconsumeOrderList")
        .Doc("Asks for orders not yet consumed")
        .Static<&CVandrelPaySDK::CostOrder>("CostOrder")
        .Doc("Consumes an order", "param")
        .Static<&CVandrelPaySDK::RequestAghanimDynamicParameter>("RequestAghanimDynamicParameter")
        .Doc("Asks for the web store's parameters")
        .Static<&CVandrelPaySDK::RequestAghanimItem>("RequestAghanimItem")
        .Doc("Asks for the web store's items")
        .Static<&CVandrelPaySDK::AghanimDsPay>("AghanimDsPay")
        .Doc("Starts a web store purchase", "param")
        .Static<&CVandrelPaySDK::CostAghanimItem>("CostAghanimItem")
        .Doc("Consumes a web store item", "param")
        .Method<&CVandrelPaySDK::ListenCallBack>("ListenCallBack")
        .Doc("Hands an SDK answer to the stored callback", "param");
    // The adapter is instantiated per facade, so a script registers here as well even if it passes
    // the same table and function it gave to the purchase facade.
    b.Class<CVandrelServerSDK>("CVandrelServerSDK")
        .Doc("Saved game data on the server; answers come to the stored callback")
        .Static<&InitWithCallback<CVandrelServerSDK>>("InitSDK")
        .Doc("Stores the answer callback fn(table, param)", "table, fn")
        .Static<&CVandrelServerSDK::RequestGameData>("RequestGameData")
        .Doc("Asks for the saved game data")
        .Static<&CVandrelServerSDK::UploadGameData>("UploadGameData")
        .Doc("Uploads the game data", "gameData")
        .Static<&CVandrelServerSDK::ModifyDiamondData>("ModifyDiamondData")
        .Doc("Changes the diamond balance", "param")
        .Static<&CVandrelServerSDK::DeleteData>("DeleteData")
        .Doc("Deletes the saved data")
        .Method<&CVandrelServerSDK::ListenCallBack>("ListenCallBack")
        .Doc("Hands an SDK answer to the stored callback", "param");
    b.Class<CVandrelActivitysSDK>("CVandrelActivitysSDK")
        .Doc("Live events from the server; answers come to the stored callback")
        .Static<&InitWithCallback<CVandrelActivitysSDK>>("InitSDK")
        .Doc("Stores the answer callback fn(table, param)", "table, fn")
        .Static<&CVandrelActivitysSDK::GetActivitysData>("GetActivitysData")
        .Doc("Asks for the events' data", "param")
        .Method<&CVandrelActivitysSDK::ListenCallBack>("ListenCallBack")
        .Doc("Hands an SDK answer to the stored callback", "param");
    b.Class<CGiftPackSDK>("CGiftPackSDK")
        .Doc("Gift pack offers; answers come to the stored callback")
        .Static<&InitWithCallback<CGiftPackSDK>>("InitSDK")
        .Doc("Stores the answer callback fn(table, param)", "table, fn")
        .Static<&CGiftPackSDK::RequestGiftPackCfg>("RequestGiftPackCfg")
        .Doc("Asks for the gift pack settings", "param")
        .Method<&CGiftPackSDK::ListenCallBack>("ListenCallBack")
        .Doc("Hands an SDK answer to the stored callback", "param");
    b.Class<CRedeemCodeSDK>("CRedeemCodeSDK")
        .Doc("Redeem codes; answers come to the stored callback")
        .Static<&InitWithCallback<CRedeemCodeSDK>>("InitSDK")
        .Doc("Stores the answer callback fn(table, param)", "table, fn")
        .Static<&CRedeemCodeSDK::Request>("Request")
        .Doc("Redeems a code", "code")
        .Method<&CRedeemCodeSDK::ListenCallBack>("ListenCallBack")
        .Doc("Hands an SDK answer to the stored callback", "param");
    // InitSDK takes a single table here, not a table and a function. Letter case matters:
    // ListenCallBack is the bound C++ method, while listenCallBack is the script method that the
    // receiver must provide.
    b.Class<CMaxAdSDK>("CMaxAdSDK")
        .Doc("Adverts; answers go to listenCallBack of the table's `this`")
        .Static<&InitMaxAd>("InitSDK")
        .Doc("Stores the table whose `this` receives the answers", "table")
        .Static<&CMaxAdSDK::ShowAd>("ShowAd")
        .Doc("Shows an advert", "param")
        .Method<&CMaxAdSDK::ListenCallBack>("ListenCallBack")
        .Doc("Hands an SDK answer to the stored receiver", "param");
    b.Class<CVandrelTools>("CVandrelTools")
        .Doc("Privacy settings of the phone's SDK")
        .Static<&CVandrelTools::ShowPrivacyOption>("ShowPrivacyOption")
        .Doc("Opens the privacy options screen");
    // Both arguments stay in the script signature, yet only the first has an effect:
    // ShakePhone(200, 1) and ShakePhone(200, 9) vibrate alike.
    b.Class<CShakePhoneTools>("CShakePhoneTools")
        .Doc("Phone vibration")
        .Static<&CShakePhoneTools::ShakePhone>("ShakePhone")
        .Doc("Vibrates for a time (the intensity is not used)", "milliseconds, intensity");
    // Because an unknown notch height is reported as 0, a script can add the result to a layout
    // offset without a special case.
    b.Class<CNativeBridgeSDK>("CNativeBridgeSDK")
        .Doc("Phone screen and store helpers")
        .Static<&CNativeBridgeSDK::GetPhoneTopHeight>("GetPhoneTopHeight")
        .Doc("The screen notch height in pixels (0 when unknown)")
        .Static<&CNativeBridgeSDK::OpenFeedback>("OpenFeedback")
        .Doc("Opens the feedback screen", "userId")
        .Static<&CNativeBridgeSDK::OpenStarEvaluation>("OpenStarEvaluation")
        .Doc("Opens the store rating prompt")
        .Static<&CNativeBridgeSDK::OpenUrl>("OpenUrl")
        .Doc("Opens a web address", "url")
        .Static<&CNativeBridgeSDK::SetTestCrash>("SetTestCrash")
        .Doc("Does nothing (crash reporting test hook)");

    // CUtility's native calls; the rest of CUtility is bound beside its own code.
    b.Class<CUtilityNative>("CUtility")
        .Doc("Files of the data folder, text encodings, hashes, layers and phone calls")
        .StaticProperty<&CUtilityNative::NetAvailable>("NetAvailable")
        .Doc("True when the network is reachable");
    // From here on, functions are bound one by one under a dotted name instead of in the class
    // chain. The part before the dot must match the class name given above, CUtility, although the
    // C++ owner is CUtilityNative.
    b.Function<&CUtilityNative::GetPlatform>("CUtility.GetPlatform")
        .Doc("The platform code");
    b.Function<&CUtilityNative::GetSystemLanguage>("CUtility.GetSystemLanguage")
        .Doc("The system language code");
    // Takes one argument more than the function of the same name on CJavaNativeAccessBridge. The
    // two are separate C++ functions, so a change to one binding does not carry over to the other.
    b.Function<&CUtilityNative::CallNativeFunc>("CUtility.CallNativeFunc")
        .Doc("Calls a static Java method with up to two arguments", "classPath, funcName, param, param1");
    b.Function<&CUtilityNative::CallNativeFuncReturnValue>("CUtility.CallNativeFuncReturnValue")
        .Doc("Calls a static Java method and returns its text result", "classPath, funcName, param, param1");
    b.Function<&CUtilityNative::NativeCopyText>("CUtility.NativeCopyText")
        .Doc("Copies text to the clipboard", "content");
    b.Function<&CUtilityNative::GetGaId>("CUtility.GetGaId")
        .Doc("The advertising id");
    // Callers have to accept an empty result whatever param they pass.
    b.Function<&CUtilityNative::GetLtvEvents>("CUtility.GetLtvEvents")
        .Doc("Lifetime value events (empty here)", "param");
}

} // namespace

// Hands over only the address of BindNative under the name "native"; nothing is bound by this line
// itself. BindNative has internal linkage, so this function is the way to reach it from other
// source files.
void RegisterNativeBindings() { lua::AddBinding("native", &BindNative); }

} // namespace tb
