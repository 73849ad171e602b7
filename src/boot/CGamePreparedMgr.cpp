/*
 * Runs the start-up flow of the app and ends by launching the game. Start repairs interrupted
 * folder changes, loads the panel texts and asks for the server addresses; after that the packaged
 * files are extracted if needed, a staged update is applied if it fits, and CHotUpdateMgr is asked
 * for a newer version. Each step hands on to the next by a direct call or a routine, and most
 * failures are only logged so the flow still goes forward. m_PreparedState is the link to the
 * screen: the steps change it and their counters, and Update redraws the panel from them.
 */
#include "src/boot/CGamePreparedMgr.h"

#include "engine/loop/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Platform.h"
#include "engine/web/WebPacing.h"
#include "src/boot/CHotUpdateMgr.h"
#include "src/boot/HotUpdateFormats.h"
#include "src/core/CAppConst.h"
#include "src/io/BootEnv.h"
#include "src/io/CUtility.h"
#include "src/io/FileOps.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace tb {
namespace {

// The function-local static is built on first use, so SetLauncher works at any point of program
// start, even from another static initializer.
std::function<void()>& Launcher() {
    static std::function<void()> launcher;
    return launcher;
}

// Beside the root, never inside it: the extraction is built here before it is
// swapped in whole.
std::string ExtractFolderFor(const std::string& root) { return WithoutSlash(root) + ".tbtmp-extract/"; }

// Null when there is no current platform. Callers test for it, and the flow then goes on without
// saved settings.
PlayerPrefs* Prefs() {
    auto* p = Platform::TryCurrent();
    return p ? &p->prefs() : nullptr;
}

} // namespace

// The reply is JSON inside JSON: "data" is a string that must be parsed a second time, as in
// {"data":"{\"updateUrl\":\"u\",\"gameServerUrl\":\"g\"}"}. Bad JSON, a missing address or an
// empty updateUrl throws; only reviewVersion may be absent and then becomes empty.
DynamicParams ParseDynamicParams(const std::string& body) {
    const auto text = nlohmann::json::parse(body);
    const auto param = nlohmann::json::parse(text.at("data").get<std::string>());
    DynamicParams p;
    p.reviewVersion = param.value("reviewVersion", std::string());
    p.updateUrl = param.at("updateUrl").get<std::string>();
    p.gameServerUrl = param.at("gameServerUrl").get<std::string>();
    if (p.updateUrl.empty()) throw std::runtime_error("updateUrl is empty");
    return p;
}

// Two decimals with a comma between groups of three digits: 1234567.891 becomes "1,234,567.89".
// The sign is taken off before grouping and put back at the end, so it never counts as a digit.
std::string FormatN(double value) {
    char buffer[64];
    // Values that would round to zero are made exactly zero first; otherwise -0.004 would print as
    // "-0.00".
    std::snprintf(buffer, sizeof buffer, "%.2f", std::fabs(value) < 0.005 ? 0.0 : value);
    std::string s = buffer;
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) s.erase(0, 1);
    const auto dot = s.find('.');
    std::string whole = s.substr(0, dot);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: in "1234567"
        // that is at i = 1 (six left) and i = 4 (three left). The i > 0 test prevents a leading
        // comma for "123".
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    return (negative ? "-" : "") + grouped + s.substr(dot);
}

void CGamePreparedMgr::Declare(TypeBuilder<CGamePreparedMgr>& t) {
    t.Field("languageJson", &CGamePreparedMgr::languageJson)
        .Doc("Start-up texts as JSON: key to language tag to text (\"{}\" when empty)")
        .Field("isRussian", &CGamePreparedMgr::isRussian)
        .Doc("Shows the Russian texts whatever the device language (also sets CAppConst.isRussian)")
        .Field("m_PreparedState", &CGamePreparedMgr::m_PreparedState)
        .Doc("Step of the start-up flow it is at (see PreparedState)")
        .Field("m_CurCopyFileCount", &CGamePreparedMgr::m_CurCopyFileCount)
        .Doc("Packaged files extracted so far")
        .Field("m_MaxCopyFileCount", &CGamePreparedMgr::m_MaxCopyFileCount)
        .Doc("Packaged files to extract")
        .Field("m_CopyFileCountByStep", &CGamePreparedMgr::m_CopyFileCountByStep)
        .Doc("Files extracted at once, batch after batch (default 15)");
}

// Replaces any launcher set before. LaunchGame looks it up only when it runs, so it must be set by
// then.
void CGamePreparedMgr::SetLauncher(std::function<void()> launcher) { Launcher() = std::move(launcher); }

// Both roots are recovered before any temporaries are swept. With a data folder, one sweep of it
// takes the place of the sweeps of the two roots; empty paths are skipped.
void RecoverInterruptedChanges(const BootEnv& env) {
    for (const std::string* folder : {&env.assetRoot, &env.stagingRoot})
        if (!folder->empty()) RecoverFolder(*folder);
    if (!env.dataFolder.empty()) {
        RemoveTemporaries(env.dataFolder);
        return;
    }
    for (const std::string* folder : {&env.assetRoot, &env.stagingRoot})
        if (!folder->empty()) RemoveTemporaries(*folder);
}

// The order matters: folders are repaired before anything reads them, the language table is loaded
// before InitLanguageTag looks into it, and the tag is chosen before the panel asks for its first
// texts.
void CGamePreparedMgr::Start() {
    RecoverInterruptedChanges(CurrentBootEnv());
    CAppConst::isRussian = isRussian;
    // Numbers on the panel are formatted as en-US by FormatN, whatever the locale.
    try {
        // An ordered_json keeps the keys as written, which makes "the first language of an entry"
        // in InitLanguageTag mean the first one in the text. An unreadable table becomes an empty
        // object, so lookups give empty strings instead of throwing.
        m_languageDic = nlohmann::ordered_json::parse(languageJson.empty() ? std::string("{}") : languageJson);
        if (!m_languageDic.is_object()) throw std::runtime_error("not a JSON object");
    } catch (const std::exception& e) {
        Log::Error(std::string("start-up language table unreadable: ") + e.what());
        m_languageDic = nlohmann::ordered_json::object();
    }
    InitLanguageTag();
    m_UIGamePreparedPanel = std::make_unique<CUIGamePreparedPanel>();
    m_UIGamePreparedPanel->Show(*node(), GetLanguageStr("1009"), GetLanguageStr("1010"));
    m_PreparedState = PreparedState::None;
    // Zero means no hook is installed. The test stops a second hook from being added, and
    // OnDestroy relies on the same value.
    if (auto* engine = Engine::TryCurrent(); engine && m_PaceHook == 0) m_PaceHook = InstallWebPacing(*engine);
    StartRoutine(DynamicParamRoutine());
    SendAnalytics("init;{\"init_id\":\"1\",\"init_desc\":\"启动游戏\"}");
}

// Gives back what may still be pending when the object goes away in mid-flow: the frame hook,
// requests whose routines have not finished, and staged copies that were not committed.
void CGamePreparedMgr::OnDestroy() {
    if (auto* engine = Engine::TryCurrent(); engine && m_PaceHook != 0) engine->RemoveFrameHook(m_PaceHook);
    m_PaceHook = 0;
    for (auto& r : m_Requests) r->Release();
    m_Requests.clear();
    m_Staged.Discard();
}

// Looks up key, then language tag. A missing key, a missing tag or a value of the wrong type gives
// an empty string, so a gap in the table shows as blank text and never stops the start-up.
std::string CGamePreparedMgr::GetLanguageStr(const std::string& key) const {
    const auto k = m_languageDic.find(key);
    if (k == m_languageDic.end() || !k->is_object()) return "";
    const auto t = k->find(m_languageTag);
    if (t == k->end() || !t->is_string()) return "";
    return t->get<std::string>();
}

// Picks the tag in order of priority: the Russian switch, the saved choice, the device language,
// then "en". The last step can override all of these when the table lacks the chosen language.
void CGamePreparedMgr::InitLanguageTag() {
    if (isRussian) {
        m_languageTag = "ru";
    } else {
        auto* prefs = Prefs();
        m_languageTag = prefs ? prefs->GetString("Quendaryx_hw_language") : std::string();
        if (m_languageTag.empty()) {
            const auto* platform = Platform::TryCurrent();
            // Without a platform the value is -1, which matches no case and ends in "en".
            switch (platform ? static_cast<int>(platform->systemLanguage()) : -1) {
            case 1: m_languageTag = "ar"; break;
            case 14: m_languageTag = "fr"; break;
            case 28: m_languageTag = "prt"; break;
            case 30: m_languageTag = "ru"; break;
            case 34: m_languageTag = "es"; break;
            case 36: m_languageTag = "th"; break;
            case 37: m_languageTag = "tr"; break;
            case 40: m_languageTag = "zh"; break;
            case 41: m_languageTag = "ft"; break;
            default: m_languageTag = "en"; break;
            }
        }
    }
    // Entry "1001" stands in for the whole table: if it has no text for the tag, its first
    // language is used. With tag "ar" and an entry listing "en" then "zh", the tag becomes "en".
    // Other entries are not checked, so each should carry the same languages as "1001".
    const auto ref = m_languageDic.find("1001");
    if (ref != m_languageDic.end() && ref->is_object() && !ref->contains(m_languageTag) && !ref->empty())
        m_languageTag = ref->begin().key();
}

void CGamePreparedMgr::SetStep(const char* key) {
    if (m_UIGamePreparedPanel) m_UIGamePreparedPanel->SetStepDescription(GetLanguageStr(key));
}

// Every outcome, offline, failed, unreadable or good, ends in CheckExtractResource, so an
// unreachable service delays the start but cannot block it.
Routine CGamePreparedMgr::DynamicParamRoutine() {
    const BootEnv& env = CurrentBootEnv();
    if (!env.dynamicParamUrl || env.dynamicParamUrl().empty()) {
        // Offline: as when the service does not answer, without asking it.
        NoteOffline("dynamicParamHost");
        co_await NextFrame{};
        CheckExtractResource();
        co_return;
    }
    WebRequestOptions o;
    o.timeoutSeconds = env.dynamicParamTimeoutSeconds;
    o.maxBytes = env.dynamicParamMaxBytes;
    o.lowSpeedBytesPerSecond = env.lowSpeedBytesPerSecond;
    o.lowSpeedSeconds = env.lowSpeedSeconds;
    auto request = WebRequest::Get(env.dynamicParamUrl ? env.dynamicParamUrl() : std::string(), o);
    // The list keeps the request reachable for OnDestroy while this routine is suspended; the
    // routine takes it out again once it is done.
    m_Requests.push_back(request);
    co_await WaitFor(*request);
    if (request->error().empty()) {
        const std::string body(request->text());
        try {
            // Structured bindings go by position, so these names must follow the order in which
            // DynamicParams declares its fields. Parsing throws before the first assignment below,
            // so a bad reply leaves all the built-in values as they were.
            const auto [reviewVersion, updateUrl, gameServerUrl] = ParseDynamicParams(body);
            CAppConst::REVIEW_STATE = false;
            CAppConst::UPDATE_URL = updateUrl;
            CAppConst::GAME_SERVER_URL = gameServerUrl;
            Log::Info(body);
            Log::Info("Vandrel 提审版本号：" + reviewVersion);
            Log::Info("Vandrel 热更新地址：" + updateUrl);
            Log::Info("Vandrel 游戏服地址：" + gameServerUrl);
        } catch (const std::exception& e) {
            // Not the expected answer: go on with the built-in addresses.
            Log::Error(std::string("dynamic parameters unreadable, keeping the built-in addresses: ") + e.what());
        }
    } else {
        Log::Warning("dynamic parameters not received: " + request->error());
    }
    CheckExtractResource();
    request->Release();
    std::erase(m_Requests, request);
}

// ---- extraction ---------------------------------------------------------------------------

bool CGamePreparedMgr::PackageIsUrl() const {
    return CurrentBootEnv().appContentPath.find("://") != std::string::npos;
}

// Extraction is skipped only if the root, its lua folder and files.txt exist and the stored mark
// equals this app version. A mark of "1.0.3" under app "1.0.4" extracts again even when the files
// are intact, and so does a start without preferences. The paths are plain joins, so assetRoot
// must end in a slash.
void CGamePreparedMgr::CheckExtractResource() {
    const BootEnv& env = CurrentBootEnv();
    const std::string& root = env.assetRoot;
    std::error_code ec;
    auto* prefs = Prefs();
    const bool skip = fs::is_directory(root, ec) && fs::is_directory(root + "lua/", ec) &&
                      fs::is_regular_file(root + "files.txt", ec) && prefs &&
                      prefs->HasKey("shouldCopyPersistent") &&
                      prefs->GetString("shouldCopyPersistent") == env.appVersion;
    if (skip) HotUpdateFolderIsExist();
    else StartRoutine(OnExtractResource());
}

// Fetches one list file to a temporary name and moves it to the target only when complete, so a
// cut transfer never appears under the real name. The result goes through ok, which must stay
// alive until the routine ends; the caller keeps it in its own frame and awaits this.
Routine CGamePreparedMgr::FetchPackaged(std::string name, std::string target, bool* ok) {
    const BootEnv& env = CurrentBootEnv();
    WebRequestOptions o;
    o.timeoutSeconds = env.requestTimeoutSeconds;
    o.lowSpeedBytesPerSecond = env.lowSpeedBytesPerSecond;
    o.lowSpeedSeconds = env.lowSpeedSeconds;
    o.saveTo = TemporaryNameFor(target);
    auto request = WebRequest::Get(env.appContentPath + name, o);
    m_Requests.push_back(request);
    co_await WaitFor(*request);
    *ok = request->error().empty();
    if (*ok) {
        try {
            CommitFile(o.saveTo, target);
        } catch (const std::exception& e) {
            Log::Error(e.what());
            *ok = false;
        }
    } else {
        Log::Error("cannot read packaged " + name + ": " + request->error());
    }
    request->Release();
    std::erase(m_Requests, request);
}

// Fetches the two list files into an empty folder beside the root, leaving the root itself
// untouched. A failure only sets m_ExtractionFailed: the flow still passes through
// CopyInfoFileFinished, and FinishExtraction cleans up and reports.
Routine CGamePreparedMgr::OnExtractResource() {
    const BootEnv& env = CurrentBootEnv();
    m_ExtractRoot = ExtractFolderFor(env.assetRoot);
    m_CopyFailures = 0;
    m_ExtractionFailed = false;
    m_BatchStarts.clear();
    std::error_code ec;
    // Leftovers of an earlier attempt must go first, or stale files could be swapped in with the
    // new ones.
    fs::remove_all(m_ExtractRoot, ec);
    fs::create_directories(m_ExtractRoot, ec);
    if (ec) {
        Log::Error("cannot create " + m_ExtractRoot + ": " + ec.message());
        m_ExtractionFailed = true;
    }
    for (const char* name : {"files.txt", "version.txt"}) {
        if (m_ExtractionFailed) break;
        bool ok = false;
        if (PackageIsUrl()) {
            co_await FetchPackaged(name, m_ExtractRoot + name, &ok);
        } else {
            try {
                CopyFileAtomic(env.appContentPath + name, m_ExtractRoot + name);
                ok = true;
            } catch (const std::exception& e) {
                Log::Error(std::string("cannot copy packaged ") + name + ": " + e.what());
            }
        }
        if (!ok) m_ExtractionFailed = true;
    }
    if (PackageIsUrl()) co_await NextFrame{};
    CopyInfoFileFinished();
}

// Turns files.txt into the list of files to copy. After a failure the list stays empty, so the
// count is 0 and FinishExtraction is called at once.
void CGamePreparedMgr::CopyInfoFileFinished() {
    m_NeedCopyFiles.clear();
    if (!m_ExtractionFailed) {
        try {
            // Blank lines are dropped, so a final newline does not count as a file, and a trailing
            // carriage return is removed so that it cannot become part of a path or field.
            for (auto& line : SplitKeepEmpty(ReadFile(m_ExtractRoot + "files.txt"), '\n')) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (!line.empty()) m_NeedCopyFiles.push_back(std::move(line));
            }
        } catch (const std::exception& e) {
            Log::Error(std::string("cannot read the packaged file list: ") + e.what());
            m_ExtractionFailed = true;
        }
    }
    InitCopyData(static_cast<int>(m_NeedCopyFiles.size()));
    // An empty list has no completion to wait for.
    if (m_MaxCopyFileCount == 0) FinishExtraction();
    else CopyMultipleFiles();
}

void CGamePreparedMgr::InitCopyData(int copyNum) {
    m_PreparedState = PreparedState::Decompression;
    SetStep("1001");
    m_CurCopyFileCount = 0;
    m_MaxCopyFileCount = copyNum;
    SendAnalytics("init;{\"init_id\":\"2\",\"init_desc\":\"开始解压\"}");
}

// Starts one batch of copies that run side by side; CopyFileFinished starts the next. With 40
// files and a step of 15 the batches are 0 to 14, 15 to 29 and 30 to 39. The step must be at least
// 1 and stay the same during the extraction: with 0 no copy would start, and so none could finish.
void CGamePreparedMgr::CopyMultipleFiles() {
    const BootEnv& env = CurrentBootEnv();
    m_BatchStarts.push_back(m_CurCopyFileCount);
    const int end = std::min(m_CurCopyFileCount + m_CopyFileCountByStep, static_cast<int>(m_NeedCopyFiles.size()));
    for (int i = m_CurCopyFileCount; i < end; ++i) {
        const std::string& line = m_NeedCopyFiles[static_cast<std::size_t>(i)];
        const std::string path = line.substr(0, line.find('|'));
        // The path is the text before the first bar, or the whole line without one. A line that
        // does not parse is still copied; its unknown size is replaced by downloadMaxBytes when
        // the time limit is worked out.
        const auto entry = ParseFileListLine(line);
        StartRoutine(Copy1File(path, env.appContentPath + path, m_ExtractRoot + path,
                               entry ? entry->size : env.downloadMaxBytes));
    }
}

// Copies one packaged file into the extraction folder. Parameters are taken by value because the
// routine outlives the loop that starts it. A failure is logged and counted, never thrown, because
// CopyFileFinished must be reached for each file or the batch would never complete.
Routine CGamePreparedMgr::Copy1File(std::string path, std::string infile, std::string outfile, std::int64_t size) {
    const BootEnv& env = CurrentBootEnv();
    // The path comes from the list, so it is checked before any folder or file is created from it.
    if (!IsSafeRelativePath(path)) {
        Log::Error("refused packaged path: " + path);
        ++m_CopyFailures;
        co_await EndOfFrame{};
    } else if (PackageIsUrl()) {
        std::error_code ec;
        fs::create_directories(fs::path(outfile).parent_path(), ec);
        WebRequestOptions o;
        // Connecting has its own limit here, while the limit for the whole transfer depends on the
        // file's size, so a large file is not held to the fixed time used for the small lists.
        o.connectTimeoutSeconds = env.requestTimeoutSeconds;
        o.timeoutSeconds = TransferDeadline(env, size);
        o.lowSpeedBytesPerSecond = env.lowSpeedBytesPerSecond;
        o.lowSpeedSeconds = env.lowSpeedSeconds;
        o.saveTo = TemporaryNameFor(outfile);
        auto request = WebRequest::Get(infile, o);
        m_Requests.push_back(request);
        co_await WaitFor(*request);
        if (!request->error().empty()) {
            Log::Error("cannot read packaged " + path + ": " + request->error());
            ++m_CopyFailures;
        } else {
            try {
                CommitFile(o.saveTo, outfile);
            } catch (const std::exception& e) {
                Log::Error(e.what());
                ++m_CopyFailures;
            }
        }
        co_await EndOfFrame{};
        request->Release();
        std::erase(m_Requests, request);
    } else {
        try {
            fs::create_directories(fs::path(outfile).parent_path());
            CopyFileAtomic(infile, outfile);
        } catch (const std::exception& e) {
            Log::Error("cannot copy packaged " + path + ": " + e.what());
            ++m_CopyFailures;
        }
        co_await EndOfFrame{};
    }
    // Each branch waits for the end of a frame before this call, so the count does not move while
    // CopyMultipleFiles is still starting its batch.
    CopyFileFinished();
}

// Failed files count too. The count reaches a multiple of the step only when the whole batch is
// done, which starts the next one. The end is tested first: with 30 files and a step of 15, the
// 30th finishes the extraction instead of starting an empty batch.
void CGamePreparedMgr::CopyFileFinished() {
    m_CurCopyFileCount += 1;
    if (m_CurCopyFileCount >= m_MaxCopyFileCount) FinishExtraction();
    else if (m_CurCopyFileCount % m_CopyFileCountByStep == 0) CopyMultipleFiles();
}

// A single failed file rejects the whole extraction, so the root never holds a mix of old and new
// packaged files. Success or not, the flow goes on with whatever root is in place.
void CGamePreparedMgr::FinishExtraction() {
    const BootEnv& env = CurrentBootEnv();
    const std::string root = WithoutSlash(env.assetRoot);
    std::error_code ec;
    std::string error;
    if (m_ExtractionFailed || m_CopyFailures > 0) {
        error = std::to_string(m_CopyFailures) + " of " + std::to_string(m_MaxCopyFileCount) +
                " packaged files could not be copied";
    } else {
        // The finished extraction replaces the root in one swap; the old root
        // (earlier extractions and hot updates) is discarded only after that.
        try {
            // The swap returns where the previous root was moved to, or an empty path when there
            // is nothing to delete.
            const fs::path old = SwapFolderIn(m_ExtractRoot, root);
            if (!old.empty()) fs::remove_all(old, ec);
        } catch (const std::exception& e) {
            error = std::string("cannot move the extracted files into place: ") + e.what();
        }
    }
    // After a swap the folder has already moved away and this does nothing; after a failure it
    // removes the partial copy.
    fs::remove_all(m_ExtractRoot, ec);
    if (!error.empty()) {
        // Not marked as done: the next start extracts again. The previous root stays.
        Log::Error("extraction failed, the previous files stay: " + error);
    } else {
        SendAnalytics("init;{\"init_id\":\"3\",\"init_desc\":\"解压完成\"}");
        try {
            // The mark is written only after the swap. If the app stops in between, or storing
            // fails, the next start merely extracts again; the other order could mark files that
            // never arrived.
            if (auto* prefs = Prefs()) prefs->SetString("shouldCopyPersistent", env.appVersion);
        } catch (const std::exception& e) {
            Log::Error(std::string("cannot store the extraction mark: ") + e.what());
        }
    }
    HotUpdateFolderIsExist();
}

// ---- staged update ------------------------------------------------------------------------

int CGamePreparedMgr::CountFiles(const std::string& path) {
    // Gives the total for the progress text. Temporary files are left out, as CopyFolder skips
    // them too; a missing folder counts as 0.
    int n = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!it->is_directory() && !IsAtomicTemporaryName(it->path().filename().string())) ++n;
    return n;
}

// Decides whether an update downloaded earlier into the staging folder can be applied now.
// Whatever the decision, the flow ends up in EnterHotUpdateLogic, directly or after the copy.
void CGamePreparedMgr::HotUpdateFolderIsExist() {
    const BootEnv& env = CurrentBootEnv();
    const std::string& staging = env.stagingRoot;
    std::error_code ec;
    if (!fs::is_directory(staging, ec)) {
        EnterHotUpdateLogic();
        return;
    }
    if (!fs::exists(staging + "version.txt", ec)) {
        fs::remove_all(staging, ec);  // an incomplete background download
        EnterHotUpdateLogic();
        return;
    }
    // Both stay empty unless their version can be read and parsed; the comparison below then fails
    // and the staged files are not applied.
    std::optional<Version> rootV, stagedV;
    std::string stagedText;
    try {
        rootV = ParseVersion(CUtility::GetLocalVersion(env.assetRoot));
        stagedText = CUtility::GetLocalVersion(staging);
        stagedV = ParseVersion(stagedText);
    } catch (const std::exception& e) {
        Log::Error(std::string("cannot compare the staged update: ") + e.what());
    }
    // Applied only when the first two parts are equal and the third is higher: root 1.2.5 takes
    // staged 1.2.7, but neither 1.3.0 nor 1.2.5. A staged folder that is turned down here is left
    // on disk.
    if (rootV && stagedV && (*rootV)[0] == (*stagedV)[0] && (*rootV)[1] == (*stagedV)[1] &&
        (*rootV)[2] < (*stagedV)[2]) {
        StartRoutine(CopyFolderWithProgress(staging, env.assetRoot, stagedText));
        return;
    }
    EnterHotUpdateLogic();
}

// Collects the staged files in m_Staged and puts them in place with one Commit, which is reached
// only if no copy failed. files.txt and version.txt are passed separately as the closing files, so
// the root does not claim the new version before its files are there.
Routine CGamePreparedMgr::CopyFolderWithProgress(std::string source, std::string destination,
                                                 std::string versionCode) {
    m_CopyUpdateTotalFiles = CountFiles(source);
    m_CopyUpdateCopiedFiles = 0;
    m_PreparedState = PreparedState::CopyHotUpdateFiles;
    SetStep("1002");
    // Drops anything left from an earlier use before the new root is set. m_CopyFailures is shared
    // with the extraction, so it is reset here as well.
    m_Staged.Discard();
    m_Staged.SetRoot(destination);
    m_CopyFailures = 0;
    std::error_code ec;
    co_await CopyFolder(source, "");

    std::string error = m_CopyFailures > 0 ? std::to_string(m_CopyFailures) + " staged files could not be copied" : "";
    if (error.empty()) {
        std::vector<std::pair<std::string, std::string>> closing;
        try {
            // The staged list goes in with the version, after every file.
            if (fs::exists(source + "files.txt", ec)) closing.emplace_back("files.txt", ReadFile(source + "files.txt"));
            closing.emplace_back("version.txt", versionCode);
        } catch (const std::exception& e) {
            error = e.what();
        }
        // The returned flag is ignored because the error text decides what happens next: empty
        // means applied.
        if (error.empty()) (void)m_Staged.Commit(closing, error);
    }
    if (error.empty()) {
        Log::Info("文件夹复制完成！");
        // The source is deleted only after a successful commit. After a failure it stays, so a
        // later start can try it again.
        fs::remove_all(source, ec);
    } else {
        m_Staged.Discard();
        Log::Error("staged update not applied, the previous files stay: " + error);
    }
    EnterHotUpdateLogic();
}

// Walks one folder level, then its subfolders. rel is the path below the staging root and grows by
// one name per level: "" then "lua/" then "lua/ui/". A failed file is counted and the walk goes
// on; CopyFolderWithProgress judges the total.
Routine CGamePreparedMgr::CopyFolder(std::string source, std::string rel) {
    std::vector<fs::path> files, folders;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(source, ec)) {
        // A later background download cut short may have left its temporaries here.
        if (IsAtomicTemporaryName(e.path().filename().string())) continue;
        (e.is_directory() ? folders : files).push_back(e.path());
    }
    // Directory iteration has no fixed order, so sorting makes the copy order the same on each
    // run.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const auto& f : files) {
        const std::string name = f.filename().string();
        if (f.string().find("version.txt") == std::string::npos) {
            if (rel.empty() && name == "files.txt") {
                m_CopyUpdateCopiedFiles += 1;  // goes in last, with the version
            } else {
                try {
                    m_Staged.AddCopy(f, rel + name);
                    m_CopyUpdateCopiedFiles += 1;
                } catch (const std::exception& e) {
                    Log::Error(std::string("cannot copy staged file: ") + e.what());
                    ++m_CopyFailures;
                }
            }
        }
        // One file per frame lets Update redraw the progress between copies.
        co_await NextFrame{};
    }
    for (const auto& d : folders) co_await CopyFolder(d.string(), rel + d.filename().string() + "/");
}

// ---- version check, pop-ups, launch -------------------------------------------------------

void CGamePreparedMgr::EnterHotUpdateLogic() {
    m_PreparedState = PreparedState::CheckVersion;
    SetStep("1003");
    // The answer may come after this object is destroyed, so the callback holds a handle and does
    // nothing when it no longer resolves.
    Handle<CGamePreparedMgr> self(this);
    CHotUpdateMgr::Instance()->StartCheckUpdate([self](int code) {
        if (auto* m = self.get()) m->CheckUpdateCallback(code);
    });
}

// The codes are not the pop-up numbers: code 1 opens pop-up 4, which starts the download when
// confirmed. Codes not listed go straight to the launch.
void CGamePreparedMgr::CheckUpdateCallback(int code) {
    switch (code) {
    case 1: OpenPopPanel(4); break;
    case 2: OpenPopPanel(2); break;
    case 3: OpenPopPanel(3); break;
    default: HotUpdateFinish(); break;
    }
}

// Reports from the download: 0 switches the panel to download progress, 1 and 2 go on to the
// launch, 3 offers to continue through pop-up 1. Unlike in CheckUpdateCallback, an unknown code is
// ignored and does not launch.
void CGamePreparedMgr::HotUpdateFileStepCallback(int code) {
    switch (code) {
    case 0:
        m_PreparedState = PreparedState::HotUpdate;
        SetStep("1004");
        break;
    case 1:
    case 2: HotUpdateFinish(); break;
    case 3: OpenPopPanel(1); break;
    default: break;
    }
}

void CGamePreparedMgr::HotUpdateFinish() {
    if (m_PreparedState == PreparedState::Prepared) return;  // launch once
    // Set before the routine starts, because LaunchGame waits first; a second call during that
    // wait is turned away by the test above.
    m_PreparedState = PreparedState::Prepared;
    SetStep("1005");
    StartRoutine(LaunchGame());
}

// The short wait leaves the last step text on screen for a moment. Nothing is awaited after the
// node is hidden, so the launch does not depend on an inactive node resuming its routines.
Routine CGamePreparedMgr::LaunchGame() {
    co_await WaitSeconds{0.1f};
    node()->SetActive(false);
    if (auto& launch = Launcher()) launch();
    else Log::Error("no application root to launch");
}

// Pop-ups 1 and 4 continue or start the download, and 2 and 3 open the store page. Only 2 has a
// second callback, which goes on without the update; 3 passes none. Opening the store does not
// close the pop-up, so it is still there when the player returns.
void CGamePreparedMgr::OpenPopPanel(int type) {
    auto* panel = m_UIGamePreparedPanel.get();
    if (!panel) return;
    Handle<CGamePreparedMgr> self(this);
    auto hotUpdate = [] { return CHotUpdateMgr::Instance(); };
    switch (type) {
    case 1:
        panel->ShowPopupPanel(1, GetLanguageStr("1006"), [self, hotUpdate] {
            auto* m = self.get();
            if (!m) return;
            m->panel()->HidePopupPanel();
            // Switches the panel to download progress before the download resumes. Pop-up 4 leaves
            // this to code 0 of HotUpdateFileStepCallback.
            m->m_PreparedState = PreparedState::HotUpdate;
            hotUpdate()->ContinueDownloadFiles();
        }, nullptr);
        break;
    case 2:
        panel->ShowPopupPanel(2, GetLanguageStr("1007"), [hotUpdate] {
            if (auto* p = Platform::TryCurrent()) p->OpenURL(hotUpdate()->appStoreUrl);
        }, [self, hotUpdate] {
            auto* m = self.get();
            if (!m) return;
            // Stores the server version for which the player chose to go on without the update.
            if (auto* prefs = Prefs()) prefs->SetString("UpdateTipVersion", hotUpdate()->serverVersionCode);
            m->panel()->HidePopupPanel();
            m->HotUpdateFinish();
        });
        break;
    case 3:
        panel->ShowPopupPanel(3, GetLanguageStr("1007"), [hotUpdate] {
            if (auto* p = Platform::TryCurrent()) p->OpenURL(hotUpdate()->appStoreUrl);
        }, nullptr);
        break;
    case 4:
        panel->ShowPopupPanel(4, GetLanguageStr("1008"), [self, hotUpdate] {
            auto* m = self.get();
            if (!m) return;
            m->panel()->HidePopupPanel();
            hotUpdate()->StartRequestServerFileInfo([self](int code) {
                if (auto* mm = self.get()) mm->HotUpdateFileStepCallback(code);
            }, true);
        }, nullptr);
        break;
    default: break;
    }
}

void CGamePreparedMgr::Update() { BindPanelData(); }

// Redraws the bar from the current state, so the routines only change counters and never touch the
// bar. Step texts are set once by SetStep; only the None state clears them here.
void CGamePreparedMgr::BindPanelData() {
    auto* panel = m_UIGamePreparedPanel.get();
    if (!panel) return;
    auto counts = [&](int cur, int max) {
        panel->InitProgressBar(0, static_cast<float>(max));
        panel->SetProgressBarValue(static_cast<float>(cur));
        panel->SetProgressBarDesc(std::to_string(cur) + "/" + std::to_string(max));
    };
    switch (m_PreparedState) {
    case PreparedState::None:
        panel->InitProgressBar(0, 1);
        panel->SetProgressBarValue(1);
        panel->SetProgressBarDesc("");
        panel->SetStepDescription("");
        break;
    case PreparedState::Decompression: counts(m_CurCopyFileCount, m_MaxCopyFileCount); break;
    case PreparedState::CopyHotUpdateFiles: counts(m_CopyUpdateCopiedFiles, m_CopyUpdateTotalFiles); break;
    case PreparedState::CheckVersion:
        panel->InitProgressBar(0, 1);
        panel->SetProgressBarValue(0);
        panel->SetProgressBarDesc("");
        break;
    case PreparedState::HotUpdate: {
        auto* hot = CHotUpdateMgr::Instance();
        const float cur = static_cast<float>(hot->curHotUpdateCount);
        const float max = static_cast<float>(hot->maxHotUpdateCount);
        // The range is set on each pass because the number of files to download can change while
        // this state lasts.
        panel->InitProgressBar(0, max);
        float v = panel->GetProgressBarValue();
        // The bar glides towards the downloaded count at eight times the gap per second, but at
        // least 8 files per second so it does arrive. With cur 10 and frames of 0.05 s it goes 0,
        // 4, 6.4; from 9.5 the minimum applies and gives 9.9, then 10.
        if (v < cur) {
            // Never past the files actually downloaded: the text must not claim more.
            v = std::min(cur, v + Time::deltaTime() * std::max(8 * (cur - v), 8.0f));
            panel->SetProgressBarValue(v);
            v = panel->GetProgressBarValue();
            const double size = hot->hotUpdateResourceSize;
            // The size shown is the bar's share of the total: value 2 of 5 files with size 12.5
            // gives "5.00M/12.50M". It is an estimate by file count, not bytes received. The test
            // on max avoids dividing by zero.
            panel->SetProgressBarDesc(FormatN(max > 0 ? size * v / max : 0) + "M/" + FormatN(size) + "M");
        }
        break;
    }
    case PreparedState::Prepared:
        panel->InitProgressBar(0, 1);
        panel->SetProgressBarValue(1);
        panel->SetProgressBarDesc("");
        break;
    }
}

} // namespace tb
