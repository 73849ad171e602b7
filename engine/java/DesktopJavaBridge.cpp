/*
 * Answers static Java calls from tables instead of a running Java side. RegisterClass fills the
 * set of known classes and methods, ResolveClass hands out a handle for a known class, and both
 * call methods check handle and method through ClassOf before Record journals the call and looks
 * for a matching answer. An answer gives its text back at once, while its messages wait in a queue
 * that Step counts down and delivers. Answers are tried from front to back, so their order decides
 * which reply wins.
 */
#include "engine/java/DesktopJavaBridge.h"

#include "engine/log/Log.h"
#include "engine/platform/AtomicFile.h"

#include <algorithm>

namespace tb {

// Names are matched exactly, case included; a class or method absent from this table ends in a
// JavaError unless RegisterClass adds it later.
DesktopJavaBridge::DesktopJavaBridge(const std::string& activityClass) {
    RegisterClass("com.sdk.analytics.VandrelAnalyticsBridge",
                  {"CustomEvent", "CustomEventErrorCatch", "setDynamicSuperPropertiesDelegate", "setUserTypeProperty",
                   "AdjustEvent"});
    RegisterClass("com.sdk.analytics.AppsflyerAnalytics", {"CustomEvent"});
    RegisterClass("com.sdk.login.LoginBridge", {"Login", "SetCreateRoleTimeStamp", "BindThirdAccount", "RequestCountryCode"});
    RegisterClass("com.sdk.purchase.PurchaseBridge",
                  {"Pay", "PullPurchaseProducts", "GetUnconsumeOrderList", "CostOrder", "RequestAghanimDynamicParameter",
                   "RequestAghanimItem", "AghanimDsPay", "CostAghanimItem"});
    RegisterClass("com.sdk.vandrelServer.GameDataBridge", {"RequestData", "UploadData", "ModifyDiamondData", "DeleteData"});
    RegisterClass("com.sdk.vandrelServer.ActivityBridge", {"RequestActivitysData"});
    RegisterClass("com.sdk.vandrelServer.GiftPackBridge", {"RequestGiftPackCfg"});
    RegisterClass("com.sdk.vandrelServer.RedeemCodeBridge", {"requestRedeemCodeReward"});
    RegisterClass("com.sdk.ad.VandrelAdBridge", {"ShowAd"});
    RegisterClass("com.sdk.tools.VandrelTools", {"ShowPrivacyOption"});
    RegisterClass("com.sdk.tools.ShakePhone", {"Vibrate"});
    RegisterClass(activityClass, {"GetPhoneNotchScreenHeight", "OpenFeedback", "OpenStarEvaluation", "CopyText", "getGaId"});
    // Plausible stand-in replies for the calls that return text.
    answers_.push_back({activityClass, "GetPhoneNotchScreenHeight", "0", {}, true, false});
    answers_.push_back({activityClass, "getGaId", "00000000-0000-0000-0000-000000000000", {}, true, false});
}

DesktopJavaBridge::~DesktopJavaBridge() {
    // Another bridge may have been installed since, and that one must stay, so the global pointer
    // is cleared only while it still points here.
    if (JavaBridge::TryCurrent() == this) JavaBridge::Install(nullptr);
}

void DesktopJavaBridge::RegisterClass(const std::string& className, std::set<std::string> methods) {
    // merge adds to what is already there: registering a class twice gives the union of both
    // method sets.
    classes_[className].merge(methods);
}

void DesktopJavaBridge::LoadAnswers(const std::filesystem::path& file) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(ReadFile(file));
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot read SDK answers " + file.string() + ": " + e.what());
    }
    AddAnswers(doc);
}

void DesktopJavaBridge::AddAnswers(const nlohmann::json& doc) {
    if (!doc.is_array()) throw std::runtime_error("SDK answers must be a JSON array");
    // Entries gather here first, so a bad one throws before answers_ is touched and no part of the
    // document takes effect.
    std::vector<Answer> parsed;
    for (const auto& a : doc) {
        if (!a.is_object() || !a.contains("class") || !a["class"].is_string() || !a.contains("method") ||
            !a["method"].is_string())
            throw std::runtime_error("each SDK answer needs \"class\" and \"method\" texts");
        Answer answer{a["class"].get<std::string>(), a["method"].get<std::string>(), std::nullopt, {}, false, false};
        if (a.contains("return")) {
            if (!a["return"].is_string()) throw std::runtime_error("SDK answer \"return\" must be a text");
            answer.returnText = a["return"].get<std::string>();
        }
        if (a.contains("repeat")) answer.repeat = a["repeat"].is_boolean() && a["repeat"].get<bool>();
        if (a.contains("messages")) {
            if (!a["messages"].is_array()) throw std::runtime_error("SDK answer \"messages\" must be an array");
            for (const auto& m : a["messages"]) {
                if (!m.is_object() || !m.contains("node") || !m["node"].is_string() || !m.contains("text") ||
                    !m["text"].is_string())
                    throw std::runtime_error("each SDK message needs \"node\" and \"text\" texts");
                // Delivered on the n-th frame after the call (the next frame at the soonest).
                int frames = std::max(1, m.value("afterFrames", 1));
                answer.messages.push_back({m["node"].get<std::string>(), m.value("method", std::string("ListenCallBack")),
                                           m["text"].get<std::string>(), frames});
            }
        }
        parsed.push_back(std::move(answer));
    }
    // Configured answers take precedence over the built-in stand-in replies.
    answers_.insert(answers_.begin(), parsed.begin(), parsed.end());
}

void DesktopJavaBridge::OpenJournal(const std::filesystem::path& file) {
    journalFile_.open(file, std::ios::out | std::ios::app);
    if (!journalFile_) throw std::runtime_error("cannot open native log " + file.string());
}

JavaClassHandle DesktopJavaBridge::ResolveClass(const std::string& className) {
    if (!classes_.contains(className)) throw JavaError("java.lang.ClassNotFoundException: " + className);
    ++resolves_[className];
    // Each resolve gets a fresh number, even for the same class, and numbers are not handed out
    // again, so a released handle stays invalid.
    JavaClassHandle handle = nextHandle_++;
    handles_[handle] = className;
    return handle;
}

void DesktopJavaBridge::ReleaseClass(JavaClassHandle handle) { handles_.erase(handle); }

const std::string& DesktopJavaBridge::ClassOf(JavaClassHandle handle, const std::string& method) const {
    auto it = handles_.find(handle);
    if (it == handles_.end()) throw JavaError("invalid or released Java class handle");
    // at finds its entry because ResolveClass stores registered names only and classes are never
    // unregistered.
    const auto& methods = classes_.at(it->second);
    if (!methods.contains(method)) throw JavaError("java.lang.NoSuchMethodError: " + it->second + "." + method);
    return it->second;
}

std::optional<std::string> DesktopJavaBridge::Record(const std::string& className, const std::string& method,
                                                     const std::optional<std::string>& arg) {
    journal_.push_back({className, method, arg});
    if (journalFile_) {
        // arg stays null for a call without an argument, which keeps it distinct from a call with
        // an empty text.
        nlohmann::ordered_json line = {{"class", className}, {"method", method}, {"arg", nullptr}};
        if (arg) line["arg"] = *arg;
        journalFile_ << line.dump() << '\n';
        journalFile_.flush();
    }
    for (auto& answer : answers_) {
        // Spent answers stay in the list but are passed over. Two one-shot entries for the same
        // method thus answer the first and second call in turn, and a third call falls to a later
        // match, such as a built-in reply, if there is one.
        if (answer.used || answer.className != className || answer.method != method) continue;
        if (!answer.repeat) answer.used = true;
        // Queued as copies, so a repeating answer keeps its original frame counts for the next
        // call.
        for (const auto& m : answer.messages) pending_.push_back(m);
        return answer.returnText;
    }
    return std::nullopt;
}

void DesktopJavaBridge::CallStatic(JavaClassHandle handle, const std::string& method,
                                   const std::optional<std::string>& arg) {
    (void)Record(ClassOf(handle, method), method, arg);
}

std::string DesktopJavaBridge::CallStaticString(JavaClassHandle handle, const std::string& method,
                                                const std::optional<std::string>& arg) {
    // No matching answer and an answer without a return text both come back as an empty text.
    return Record(ClassOf(handle, method), method, arg).value_or("");
}

void DesktopJavaBridge::Step() {
    // With framesLeft at 2, a message drops to 1 in the first Step and is due in the second. Due
    // messages are copied out and erased before delivery, because a receiver may call this bridge
    // again and grow pending_, which would break a loop over it; what it queues waits for a later
    // Step.
    std::vector<Message> due;
    for (auto& m : pending_)
        if (--m.framesLeft <= 0) due.push_back(m);
    std::erase_if(pending_, [](const Message& m) { return m.framesLeft <= 0; });
    for (const auto& m : due) DeliverJavaMessage(m.node, m.method, m.text);
}

int DesktopJavaBridge::resolveCount(const std::string& className) const {
    auto it = resolves_.find(className);
    return it == resolves_.end() ? 0 : it->second;
}

} // namespace tb
