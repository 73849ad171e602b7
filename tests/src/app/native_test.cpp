/*
 * Drives the Java bridge from two sides, by direct C++ calls and by Lua scripts. A test calls a
 * facade, lets frames pass with Ticks when it waits for an answer or for a cached handle to go
 * idle, then checks the journal, the cache or the scene. Scripts hand results back as Lua globals,
 * which Str, Int and Bool read after the script has run.
 */
#include "tests/src/app/AppFixture.h"

#include "src/lua/State.h"

#include <lua.hpp>
#include "src/native/CAnalyticsSDK.h"
#include "src/native/CJavaNativeAccessBridge.h"
#include "src/native/CSdkFacades.h"

#include <gmock/gmock.h>

using namespace tb;
using namespace tb::test;
using ::testing::ElementsAre;

// Results must be globals, since a Lua local ends with its chunk. The Lua state is a member here,
// so it is destroyed before the AppFixture base.
class NativeBridge : public AppFixture {
protected:
    void SetUp() override { CJavaNativeAccessBridge::Init(); }
    void Run(const std::string& source) { lua.DoString(source); }
    // The text is copied before the pop, because the pointer from lua_tostring belongs to Lua and
    // may die once the value leaves the stack. A nil, boolean or table gives a null pointer and
    // reads as "<nil>"; a number is turned into text.
    std::string Str(const char* name) {
        lua_getglobal(lua.Get(), name);
        const char* s = lua_tostring(lua.Get(), -1);
        std::string out = s ? s : "<nil>";
        lua_pop(lua.Get(), 1);
        return out;
    }
    // A global that is nil or cannot be converted to an integer reads as 0.
    long long Int(const char* name) {
        lua_getglobal(lua.Get(), name);
        long long v = lua_tointeger(lua.Get(), -1);
        lua_pop(lua.Get(), 1);
        return v;
    }
    // Follows Lua truth: nil and false are false, while 0 and "" are true.
    bool Bool(const char* name) {
        lua_getglobal(lua.Get(), name);
        bool v = lua_toboolean(lua.Get(), -1);
        lua_pop(lua.Get(), 1);
        return v;
    }
    lua::State lua;
};

TEST_F(NativeBridge, NullParamCallsWithoutArgumentsAndEmptyTextPassesOne) {
    CJavaNativeAccessBridge::CallNativeFunc("com.sdk.tools.VandrelTools", "ShowPrivacyOption", std::nullopt);
    CJavaNativeAccessBridge::CallNativeFunc("com.sdk.tools.VandrelTools", "ShowPrivacyOption", std::string());
    ASSERT_EQ(bridge.journal().size(), 2u);
    EXPECT_FALSE(bridge.journal()[0].arg.has_value());
    // The optional is compared with a string, so this fails both for other text and for a missing
    // argument.
    EXPECT_EQ(bridge.journal()[1].arg, std::string());
}

TEST_F(NativeBridge, ClassHandlesAreCachedAndDroppedAfterThirtyIdleSeconds) {
    const std::string analytics = CVandrelAnalyticsSDK::NativeActivity;
    CVandrelAnalyticsSDK::CustomEvent("a;{}");
    Ticks(100); // 2 s
    CVandrelAnalyticsSDK::CustomEvent("b;{}");
    EXPECT_EQ(bridge.resolveCount(analytics), 1);
    // A frame is 0.02 s, so 1499 frames are 29.98 s. Idle time counts from the latest call:
    // measured from the first one it would already be 1599 frames, or 31.98 s, and the handle
    // would be gone.
    Ticks(1499); // 29.98 s idle: still cached
    EXPECT_EQ(CJavaNativeAccessBridge::Instance()->cache().count(analytics), 1u);
    // Now 1501 frames, or 30.02 s, have passed since the last call.
    Ticks(2);
    EXPECT_EQ(CJavaNativeAccessBridge::Instance()->cache().count(analytics), 0u);
    EXPECT_EQ(bridge.liveHandles(), 0) << "the Java handle is released";
    CVandrelAnalyticsSDK::CustomEvent("c;{}");
    EXPECT_EQ(bridge.resolveCount(analytics), 2);
}

TEST_F(NativeBridge, MissingClassOrMethodIsAnErrorToTheCaller) {
    EXPECT_THROW(CJavaNativeAccessBridge::CallNativeFunc("com.missing.Nope", "X", std::nullopt), JavaError);
    EXPECT_THROW(CJavaNativeAccessBridge::CallNativeFunc("com.sdk.tools.VandrelTools", "Nope", std::nullopt), JavaError);
    // The C++ exception must arrive in Lua as an ordinary error whose value reads as text, so that
    // pcall can catch it.
    Run(R"(ok, err = pcall(CUtility.CallNativeFunc, "com.missing.Nope", "X"))");
    EXPECT_FALSE(Bool("ok"));
    EXPECT_THAT(Str("err"), ::testing::HasSubstr("ClassNotFoundException"));
}

TEST_F(NativeBridge, FacadeCallsFromScripts) {
    Run(R"(
CShakePhoneTools.ShakePhone(250, 0.5)
CVandrelLoginSDK.RequestCountryCode()
CVandrelServerSDK.RequestGameData()
CNativeBridgeSDK.OpenStarEvaluation()
height = CNativeBridgeSDK.GetPhoneTopHeight()
platform = CUtility.GetPlatform()
online = CUtility.NetAvailable
engineOnline = CEngineUtility.NetAvailable
mask = CEngineUtility.MergeLayer({1, 2, 33})
gaid = CUtility.GetGaId()
CNativeBridgeSDK.OpenUrl("https://example.com/store")
)");
    EXPECT_THAT(Calls("Vibrate"), ElementsAre("com.sdk.tools.ShakePhone:250"));
    EXPECT_THAT(Calls("RequestCountryCode"), ElementsAre("com.sdk.login.LoginBridge:<none>"));
    EXPECT_THAT(Calls("RequestData"), ElementsAre("com.sdk.vandrelServer.GameDataBridge:<none>"));
    EXPECT_THAT(Calls("OpenStarEvaluation"), ElementsAre(std::string(CAppConst::NATIVE_ACTIVITY) + ":"));
    EXPECT_EQ(Int("height"), 0);
    EXPECT_EQ(Int("platform"), 2);
    EXPECT_TRUE(Bool("online"));
    EXPECT_TRUE(Bool("engineOnline"));
    // Layers 1 and 2 give 2 + 4 = 6. Layer 33 leaves that unchanged.
    EXPECT_EQ(Int("mask"), 6);
    // NetAvailable is worked out at each read, so a change made after the first script shows in
    // the next one.
    platform().SetInternetReachability(NetworkReachability::NotReachable);
    Run("offline = not CUtility.NetAvailable");
    EXPECT_TRUE(Bool("offline"));
    EXPECT_EQ(Str("gaid").size(), 36u);
    EXPECT_THAT(Calls("getGaId"), ElementsAre(std::string(CAppConst::NATIVE_ACTIVITY) + ":"));
    EXPECT_THAT(platform().openedUrls(), ElementsAre("https://example.com/store"));
}

TEST_F(NativeBridge, AnswersReachTheCallbackByTheInitSdkRules) {
    bridge.AddAnswers(nlohmann::json::parse(R"([
      {"class": "com.sdk.login.LoginBridge", "method": "Login", "repeat": true,
       "messages": [{"node": "~CVandrelLoginSDK", "text": "logged-in", "afterFrames": 2}]},
      {"class": "com.sdk.purchase.PurchaseBridge", "method": "Pay", "repeat": true,
       "messages": [{"node": "~CVandrelPaySDK", "text": "paid"}]},
      {"class": "com.sdk.vandrelServer.GiftPackBridge", "method": "RequestGiftPackCfg",
       "messages": [{"node": "~CGiftPackSDK", "text": "gifts"}]}
    ])"));
    // Each callback records tag, table name and answer, so the summary shows which InitSDK call
    // won and in what order the answers came.
    Run(R"(
got = {}
local function keep(tag) return function(t, param) got[#got + 1] = tag .. ":" .. t.name .. ":" .. param end end
CVandrelLoginSDK.InitSDK({name = "first"}, keep("login1"))
CVandrelLoginSDK.InitSDK({name = "second"}, keep("login2"))
CVandrelPaySDK.InitSDK({name = "first"}, keep("pay1"))
CVandrelPaySDK.InitSDK({name = "second"}, keep("pay2"))
CGiftPackSDK.InitSDK({name = "a"}, keep("gift1"))
CGiftPackSDK.InitSDK({name = "b"}, keep("gift2"))
CVandrelLoginSDK.Login("google")
CVandrelPaySDK.Pay("sku")
CGiftPackSDK.RequestGiftPackCfg("cfg")
)");
    Ticks(1);
    Run("count1 = #got");
    EXPECT_EQ(Int("count1"), 2) << "pay and gift after one frame, login after two";
    Ticks(1);
    Run("summary = table.concat(got, ',')");
    // A second InitSDK replaces the callback for pay, is ignored for login, and for gift adds a
    // second node whose callback gets the answer. Login comes last because its answer waits two
    // frames.
    EXPECT_EQ(Str("summary"), "pay2:second:paid,gift2:b:gifts,login1:first:logged-in");
    int giftNodes = 0;
    for (const auto& root : engine().scene().roots()) giftNodes += root->name() == "~CGiftPackSDK";
    EXPECT_EQ(giftNodes, 2);
    EXPECT_TRUE(Node::FindByName("~CVandrelLoginSDK")->survivesSceneLoad());
}

TEST_F(NativeBridge, AdvertAnswersGoToListenCallBackOfThis) {
    bridge.AddAnswers(nlohmann::json::parse(R"([
      {"class": "com.sdk.ad.VandrelAdBridge", "method": "ShowAd",
       "messages": [{"node": "~CMaxAdSDK", "text": "rewarded"}]}])"));
    // The callback is declared with a colon, so it must be called with ad.this as self and the
    // answer as the second argument.
    Run(R"(
ad = { this = { } }
function ad.this:listenCallBack(param) heard = param end
CMaxAdSDK.InitSDK(ad)
CMaxAdSDK.ShowAd("slot1")
)");
    Ticks(1);
    EXPECT_EQ(Str("heard"), "rewarded");
    EXPECT_FALSE(Node::FindByName("~CMaxAdSDK")->survivesSceneLoad());
}

TEST_F(NativeBridge, AnAnswerBeforeInitSdkIsLost) {
    // The node does not exist before InitSDK, so delivery fails with a warning.
    EXPECT_FALSE(DeliverJavaMessage("~CRedeemCodeSDK", "ListenCallBack", "late"));
    EXPECT_TRUE(Logged("no active node named ~CRedeemCodeSDK", LogLevel::Warning));
}
