#pragma once
// Desktop stand-ins for the phone's Java SDK classes. Every call is recorded in a journal
// (optionally written as JSON lines {"class":..,"method":..,"arg":..}); replies configured in an
// answers file are returned and/or delivered to named nodes some frames later.
//
// Answers file: a JSON array of
//   { "class": "com.sdk.login.LoginBridge", "method": "Login",
//     "return": "text",                                   (optional)
//     "messages": [ { "node": "~CVandrelLoginSDK", "method": "ListenCallBack",
//                     "text": "ok", "afterFrames": 2 } ],  (optional)
//     "repeat": true }                                    (optional: answer every call, not once)
#include "engine/java/JavaBridge.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

namespace tb {

struct JavaCall {
    std::string className;
    std::string method;
    std::optional<std::string> arg;
};

class DesktopJavaBridge final : public JavaBridge {
public:
    // Registers the stand-in classes and methods; extra activity class name for the engine's
    // activity calls.
    explicit DesktopJavaBridge(const std::string& activityClass);
    ~DesktopJavaBridge() override;

    // Throws std::runtime_error for an unreadable or malformed file.
    void LoadAnswers(const std::filesystem::path& file);
    void AddAnswers(const nlohmann::json& answers);
    // Every call from now on is appended to this file as one JSON line, flushed at once.
    void OpenJournal(const std::filesystem::path& file);

    void RegisterClass(const std::string& className, std::set<std::string> methods);

    JavaClassHandle ResolveClass(const std::string& className) override;
    void ReleaseClass(JavaClassHandle handle) override;
    void CallStatic(JavaClassHandle handle, const std::string& method, const std::optional<std::string>& arg) override;
    std::string CallStaticString(JavaClassHandle handle, const std::string& method,
                                 const std::optional<std::string>& arg) override;

    // Delivers the messages that are due; the runtime calls it once per frame.
    void Step();

    [[nodiscard]] const std::vector<JavaCall>& journal() const noexcept { return journal_; }
    [[nodiscard]] int resolveCount(const std::string& className) const;
    [[nodiscard]] int liveHandles() const noexcept { return int(handles_.size()); }

private:
    struct Message {
        std::string node, method, text;
        int framesLeft;
    };
    struct Answer {
        std::string className, method;
        std::optional<std::string> returnText;
        std::vector<Message> messages;
        bool repeat = false;
        bool used = false;
    };
    const std::string& ClassOf(JavaClassHandle handle, const std::string& method) const;
    std::optional<std::string> Record(const std::string& className, const std::string& method,
                                      const std::optional<std::string>& arg);

    std::map<std::string, std::set<std::string>> classes_;
    std::map<JavaClassHandle, std::string> handles_;
    std::map<std::string, int> resolves_;
    JavaClassHandle nextHandle_ = 1;
    std::vector<Answer> answers_;
    std::vector<Message> pending_;
    std::vector<JavaCall> journal_;
    std::ofstream journalFile_;
};

} // namespace tb
