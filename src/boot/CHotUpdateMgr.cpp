#include "src/boot/CHotUpdateMgr.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Platform.h"
#include "src/io/BootEnv.h"
#include "src/boot/HotUpdateFormats.h"
#include "src/boot/PartialDownloads.h"
#include "src/boot/Signing.h"
#include "src/io/CUtility.h"
#include "src/io/FileOps.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace tb {
namespace {

Handle<CHotUpdateMgr> s_Instance;

// The file's MD5, or empty when it cannot be read (no file list entry has that).
std::string Md5OfFileOrEmpty(const fs::path& file) {
    try {
        return Md5OfFile(file);
    } catch (const std::exception&) {
        return {};
    }
}

std::string OtherMd5(const std::string& path, const std::string& md5, const std::string& listed) {
    return path + ": MD5 " + md5 + " differs from the list's " + listed;
}

WebRequestOptions SmallFetch(const BootEnv& env, std::int64_t cap) {
    WebRequestOptions o;
    o.timeoutSeconds = env.requestTimeoutSeconds;
    o.maxBytes = cap;
    o.lowSpeedBytesPerSecond = env.lowSpeedBytesPerSecond;
    o.lowSpeedSeconds = env.lowSpeedSeconds;
    return o;
}

// The stored setting with the highest server version a signed control file announced.
constexpr const char* kAcceptedVersionKey = "tamblernAcceptedUpdateVersion";

// "http://h/a/update_control.txt?t=1" -> "http://h/a/update_control.txt.sig?t=1".
std::string SignatureUrl(const std::string& url) {
    const auto query = url.find('?');
    if (query == std::string::npos) return url + ".sig";
    return url.substr(0, query) + ".sig" + url.substr(query);
}

// Why a signed control file cannot be taken: an older version than one accepted
// before (a replayed or stale file), a missing list digest, an expiry passed.
std::string RefuseSignedControl(const std::string& text) {
    const auto lines = SplitKeepEmpty(text, '\n');
    const std::string version = SplitKeepEmpty(lines[0], ',')[0];
    const auto v = ParseVersion(version);
    if (!v) return "the signed control file has no readable version";
    auto* platform = Platform::TryCurrent();
    if (platform && platform->prefs().HasKey(kAcceptedVersionKey)) {
        const std::string accepted = platform->prefs().GetString(kAcceptedVersionKey);
        if (const auto a = ParseVersion(accepted); a && *v < *a)
            return "version " + version + " is older than " + accepted + ", accepted before";
    }
    const auto fields = ControlFileFields(text);
    const auto digest = fields.find("filesSha256");
    if (digest == fields.end() || digest->second.size() != 64) return "the signed control file names no filesSha256";
    if (const auto expires = fields.find("expires"); expires != fields.end()) {
        const auto at = ParseIsoTime(expires->second);
        if (!at) return "expires \"" + expires->second + "\" is not an ISO 8601 time";
        if (std::time(nullptr) > *at) return "the control file expired at " + expires->second;
    }
    return {};
}

void RememberAccepted(const std::string& version) {
    auto* platform = Platform::TryCurrent();
    if (!platform) return;
    auto& prefs = platform->prefs();
    const auto v = ParseVersion(version);
    const auto a = prefs.HasKey(kAcceptedVersionKey) ? ParseVersion(prefs.GetString(kAcceptedVersionKey)) : std::nullopt;
    try {
        if (v && (!a || *a < *v)) prefs.SetString(kAcceptedVersionKey, version);
    } catch (const std::exception& e) {
        Log::Error(std::string("cannot store the accepted update version: ") + e.what());
    }
}

std::optional<std::string> DeclinedVersion() {
    auto* platform = Platform::TryCurrent();
    if (!platform || !platform->prefs().HasKey("UpdateTipVersion")) return std::nullopt;
    return platform->prefs().GetString("UpdateTipVersion");
}

} // namespace

void CHotUpdateMgr::Declare(TypeBuilder<CHotUpdateMgr>& t) {
    t.Field("appStoreUrl", &CHotUpdateMgr::appStoreUrl)
        .Doc("Store page for a new app version, from the control file's fifth line")
        .Field("serverVersionCode", &CHotUpdateMgr::serverVersionCode)
        .Doc("The server's version (\"1.2.3\"); the local one until the control file is read")
        .Field("activeUpdateTag", &CHotUpdateMgr::activeUpdateTag)
        .Doc("True once the server has a newer patch version (last number only): stage it in the background")
        .Field("maxHotUpdateCount", &CHotUpdateMgr::maxHotUpdateCount)
        .Doc("Files to download in this update")
        .Field("curHotUpdateCount", &CHotUpdateMgr::curHotUpdateCount)
        .Doc("Files downloaded so far in this update")
        .Field("hotUpdateResourceSize", &CHotUpdateMgr::hotUpdateResourceSize)
        .Doc("Size of the files that differ, in megabytes");
}

CHotUpdateMgr* CHotUpdateMgr::Instance() {
    if (auto* existing = s_Instance.get()) return existing;
    Node* node = Node::Create("~CHotUpdateMgr");
    node->DontDestroyOnLoad();
    auto* mgr = node->AddComponent<CHotUpdateMgr>();
    s_Instance = mgr;
    return mgr;
}

void CHotUpdateMgr::OnDestroy() {
    if (m_Request) m_Request->Release();
    m_Request.reset();
    ReleaseFetches();
    m_Held.Discard();
}

void CHotUpdateMgr::StartCheckUpdate(Callback callback) { StartRoutine(CheckUpdateRoutine(std::move(callback))); }

Routine CHotUpdateMgr::CheckUpdateRoutine(Callback callback) {
    const BootEnv& env = CurrentBootEnv();
    SendAnalytics("init;{\"init_id\":\"15\",\"init_desc\":\"请求热更版本号\"}");
    m_NeedUpdateFiles.clear();
    m_NeedExpected.clear();
    hotUpdateResourceSize = 0;

    std::string local;
    try {
        local = CUtility::GetLocalVersion();
    } catch (const std::exception& e) {
        // No local version: nothing can be compared, but the flow must still go on.
        Log::Error(std::string("cannot read the local version: ") + e.what());
    }
    serverVersionCode = local;

    m_ListSha256.clear();
    const std::string controlUrl = env.controlFileUrl ? env.controlFileUrl() : std::string();
    if (controlUrl.empty()) {
        // Offline: as when the server does not answer, without asking it.
        NoteOffline("updateUrl");
        SendAnalytics("init;{\"init_id\":\"16\",\"init_desc\":\"请求热更版本号失败\"}");
        co_await NextFrame{};
    } else {
        std::string body, error;
        co_await FetchSmall(controlUrl, env.controlFileMaxBytes, &body, &error);
        if (error.empty() && !env.updatePublicKey.empty()) {
            // Signed content: a control file that fails a check counts as unreachable.
            co_await VerifySignature("update_control.txt", SignatureUrl(controlUrl), &body, &error);
            if (error.empty()) error = RefuseSignedControl(body);
        }
        if (!error.empty()) {
            Log::Error("request update_control.txt : " + error);
            SendAnalytics("init;{\"init_id\":\"16\",\"init_desc\":\"请求热更版本号失败\"}");
        } else {
            ResoveServerInfo(body);
            if (!env.updatePublicKey.empty()) {
                m_ListSha256 = ControlFileFields(body)["filesSha256"];
                RememberAccepted(serverVersionCode);
            }
            SendAnalytics("init;{\"init_id\":\"17\",\"init_desc\":\"请求热更版本号完成\"}");
        }
    }

    Log::Info("本地版本号: " + local);
    Log::Info("服务器版本: " + serverVersionCode);
    const VersionDecision d = DecideVersion(local, serverVersionCode, m_IsForcedUpdate, DeclinedVersion());
    if (d.unreadable) Log::Error("cannot compare versions \"" + local + "\" and \"" + serverVersionCode + "\"");
    if (d.activeUpdateTag) activeUpdateTag = true;
    if (callback) callback(d.outcome);
    co_await NextFrame{};
}

void CHotUpdateMgr::ResoveServerInfo(const std::string& info) {
    if (!info.empty()) {
        try {
            // This desktop reads the lines of the development environment (0, 2, 4).
            const auto lines = SplitKeepEmpty(info, '\n');
            if (lines.size() < 5) throw std::out_of_range("the control file has " + std::to_string(lines.size()) +
                                                          " lines, 5 are needed");
            const auto parts = SplitKeepEmpty(lines[0], ',');
            serverVersionCode = parts[0];
            if (parts.size() < 2) throw std::out_of_range("the version line has no forced flag");
            m_IsForcedUpdate = parts[1].find('1') != std::string::npos;
            std::string res = lines[2];
            std::erase(res, '\r');
            m_HotUpdateResUrl = res;
            m_HotUpdateFilesUrl = res + "/files.txt";
            appStoreUrl = lines[4];
        } catch (const std::exception& e) {
            serverVersionCode = "1.0.0";
            m_IsForcedUpdate = false;
            Log::Error(std::string("解析服务器热更信息文件出错 : ") + e.what());
        }
    }
    Log::Error("热更新地址:" + m_HotUpdateResUrl);
}

void CHotUpdateMgr::StartRequestServerFileInfo(Callback callback, bool isAuto) {
    const BootEnv& env = CurrentBootEnv();
    m_AssetBundleRootPath = isAuto ? env.assetRoot : env.stagingRoot;
    m_hotUpdateFilesCallback = std::move(callback);
    StartRoutine(FileListRoutine());
}

Routine CHotUpdateMgr::FileListRoutine() {
    const BootEnv& env = CurrentBootEnv();
    std::map<std::string, LocalEntry> local;
    try {
        local = LocalFileMap(ReadFile(JoinRoot(env.assetRoot, "files.txt")));
    } catch (const std::exception&) {
        // No local list: every server file is new.
    }
    m_ServerFileInfos.reset();
    m_ServerFilesMd5.clear();
    m_ListFetched = false;
    // Files prepared for an earlier list never go in under this one.
    m_Held.Discard();
    m_Held.SetRoot(m_AssetBundleRootPath);
    RemoveTemporaries(m_AssetBundleRootPath);

    std::string body, error;
    co_await FetchSmall(m_HotUpdateFilesUrl, env.fileListMaxBytes, &body, &error);
    if (error.empty() && !env.updatePublicKey.empty()) {
        // Signed content: the list must carry its own signature and be the one
        // the signed control file names.
        co_await VerifySignature("files.txt", SignatureUrl(m_HotUpdateFilesUrl), &body, &error);
        if (error.empty() && m_ListSha256.empty()) error = "no signed control file names this list";
        else if (error.empty() && Sha256Hex(body) != m_ListSha256)
            error = "files.txt is not the list the signed control file names (SHA-256 differs)";
    }
    if (!error.empty()) {
        Log::Error(m_HotUpdateFilesUrl + " : " + error);
    } else {
        Log::Error(body);
        std::string error;
        // A list is applied whole or not at all, as if it could not be fetched.
        if (auto list = ParseServerFileList(body, error)) {
            for (const auto& entry : list->entries) {
                const auto it = local.find(entry.path);
                if (it != local.end() && SameFile(it->second, entry)) continue;
                m_NeedUpdateFiles.push_back(entry.path);
                m_NeedExpected[entry.path] = {entry.md5, entry.size};
                hotUpdateResourceSize += static_cast<float>(static_cast<double>(entry.size) / 1024 / 1024);
            }
            // Only a list with entries may stand in for the local one without any
            // download (an error page served as text has none).
            m_ListFetched = !list->entries.empty();
            if (m_ListFetched) SweepKept();
            m_ServerFileInfos = std::move(list->lines);
        } else {
            Log::Error(error);
        }
    }
    InitHotUpdate();
}

Routine CHotUpdateMgr::FetchSmall(std::string url, std::int64_t maxBytes, std::string* body, std::string* error) {
    m_Request = WebRequest::Get(url, SmallFetch(CurrentBootEnv(), maxBytes));
    auto request = m_Request;
    co_await WaitFor(*request);
    *error = request->error();
    if (error->empty()) *body = request->text();
    request->Release();
    m_Request.reset();
}

Routine CHotUpdateMgr::VerifySignature(const char* name, std::string url, const std::string* body, std::string* error) {
    std::string signature, fetchError;
    co_await FetchSmall(url, 4096, &signature, &fetchError);
    if (!fetchError.empty()) {
        *error = "no signature at " + url + ": " + fetchError;
        co_return;
    }
    const auto key = ResolvePublicKey(CurrentBootEnv().updatePublicKey, *error);
    if (key && !Verify(*key, *body, signature)) *error = std::string("the signature of ") + name + " does not match the key";
}

void CHotUpdateMgr::InitHotUpdate() {
    if (!m_NeedUpdateFiles.empty()) {
        SendAnalytics("init;{\"init_id\":\"4\",\"init_desc\":\"开始热更\"}");
        DoHotUpdate();
        return;
    }
    // Same files under a new version number: record the version, or every later
    // start would offer the same empty update again.
    if (m_ListFetched && m_ServerFileInfos && ParseVersion(serverVersionCode)) {
        std::string local;
        try {
            local = CUtility::GetLocalVersion(m_AssetBundleRootPath);
        } catch (const std::exception&) {
        }
        if (local != serverVersionCode && m_AssetBundleRootPath == CurrentBootEnv().assetRoot)
            (void)WriteListAndVersion();
    }
    Report(2);
}

void CHotUpdateMgr::DoHotUpdate() {
    m_Held.Discard();
    m_Held.SetRoot(m_AssetBundleRootPath);
    curHotUpdateCount = 0;
    maxHotUpdateCount = static_cast<int>(m_NeedUpdateFiles.size());
    Report(0);
    StartRoutine(DownloadLoop(0));
}

void CHotUpdateMgr::ContinueDownloadFiles() {
    if (m_Downloading) return;
    StartRoutine(DownloadLoop(curHotUpdateCount));
}

void CHotUpdateMgr::Report(int code) {
    if (m_hotUpdateFilesCallback) m_hotUpdateFilesCallback(code);
}

Routine CHotUpdateMgr::DownloadLoop(int start) {
    m_Downloading = true;
    // A loop that a callback of this one started owns the flag from then on.
    const int loop = ++m_Loops;
    struct Clear {
        CHotUpdateMgr& mgr;
        int loop;
        ~Clear() {
            if (mgr.m_Loops == loop) mgr.m_Downloading = false;
        }
    } clear{*this, loop};

    const int count = static_cast<int>(m_NeedUpdateFiles.size());
    if (const std::string lack = LackOfSpace(start); !lack.empty()) {
        Log::Error(lack);
        m_Downloading = false;
        Report(3);
        co_return;
    }
    if (start >= count) {
        // Every file arrived but could not be put in place last time.
        m_Downloading = false;
        Report(HotUpdateFinish() ? 1 : 3);
        co_return;
    }
    // Up to `width` transfers run at once, but their results are taken in list
    // order: the count, the log line of each file and the failure reported are
    // those of one transfer after another, and a retry starts from that failure.
    const int width = std::max(1, CurrentBootEnv().parallelDownloads);
    ReleaseFetches();
    int next = start;     // the next file to start
    int failed = count;   // the first file in list order known to have failed
    for (;;) {
        while (next < count && failed == count && TransfersInFlight() < width) {
            if (next == curHotUpdateCount) Log::Info(m_NeedUpdateFiles[static_cast<std::size_t>(next)]);
            m_Fetches.push_back(StartFetch(next++));
        }
        if (TransfersInFlight() > 0) co_await WaitUntil{[this] {
            return std::any_of(m_Fetches.begin(), m_Fetches.end(),
                               [](const Fetch& f) { return f.request && f.request->isDone(); });
        }};
        for (auto& fetch : m_Fetches) {
            if (fetch.finished || (fetch.request && !fetch.request->isDone())) continue;
            // Content that an earlier file's transfer brings is taken once that
            // transfer ended, and fails with it.
            if (const Fetch* owner = fetch.shared ? Bringer(fetch) : nullptr) {
                if (!owner->finished) continue;
                if (!owner->error.empty()) fetch.error = owner->error;
            }
            if (fetch.error.empty()) fetch.error = FinishFetch(fetch);
            fetch.finished = true;
            if (!fetch.error.empty()) failed = std::min(failed, fetch.index);
        }
        // Transfers past a failure stop; those before it go on, as one of them
        // may fail first. A stopped one is waited for, so that it has let go of
        // its file before a retry writes it again.
        for (auto& fetch : m_Fetches)
            if (fetch.index > failed && fetch.request) fetch.request->Cancel();
        while (!m_Fetches.empty() && m_Fetches.front().finished && m_Fetches.front().index != failed) {
            m_Fetches.pop_front();
            curHotUpdateCount += 1;
            if (curHotUpdateCount == count) {
                m_Downloading = false;
                Report(HotUpdateFinish() ? 1 : 3);
                co_return;
            }
            if (curHotUpdateCount < next) Log::Info(m_NeedUpdateFiles[static_cast<std::size_t>(curHotUpdateCount)]);
        }
        if (!m_Fetches.empty() && m_Fetches.front().index == failed && TransfersInFlight() == 0) {
            // Files past the failure that did arrive are kept downloads: the retry
            // takes them without fetching them again.
            Log::Error(m_Fetches.front().error);
            m_Fetches.clear();
            m_Downloading = false;
            Report(3);
            co_return;
        }
    }
}

const CHotUpdateMgr::Fetch* CHotUpdateMgr::Bringer(const Fetch& fetch) const {
    for (const auto& other : m_Fetches)
        if (!other.shared && other.kept == fetch.kept && other.index < fetch.index) return &other;
    return nullptr;
}

int CHotUpdateMgr::TransfersInFlight() const {
    return static_cast<int>(std::count_if(m_Fetches.begin(), m_Fetches.end(),
                                          [](const Fetch& f) { return f.request != nullptr; }));
}

void CHotUpdateMgr::ReleaseFetches() {
    for (auto& fetch : m_Fetches)
        if (fetch.request) fetch.request->Release();
    m_Fetches.clear();
}

CHotUpdateMgr::Fetch CHotUpdateMgr::StartFetch(int i) {
    const BootEnv& env = CurrentBootEnv();
    const std::string& path = m_NeedUpdateFiles[static_cast<std::size_t>(i)];
    const Expected& expected = m_NeedExpected[path];
    const PartialDownloads kept = PartialDownloads::For(env);
    Fetch fetch;
    fetch.index = i;
    fetch.kept = kept.PathFor(expected.md5, expected.size);
    // Entries of the same content share their kept download: one transfer brings it.
    for (const auto& other : m_Fetches)
        if (other.request && other.kept == fetch.kept) {
            fetch.shared = true;
            return fetch;
        }
    std::int64_t held = kept.Held(expected.md5, expected.size);
    if (held == expected.size) {
        // Complete from an earlier attempt: used without a request once its MD5 matches.
        if (Md5OfFileOrEmpty(fetch.kept) == expected.md5) return fetch;
        kept.Remove(expected.md5, expected.size);
        held = 0;
    }
    try {
        if (held == 0) (void)kept.StartAfresh(expected.md5, expected.size);
    } catch (const std::exception& e) {
        fetch.error = e.what();
        return fetch;
    }
    if (held > 0) Log::Info(path + ": continuing from byte " + std::to_string(held));
    WebRequestOptions o = FileDownloadOptions(env, expected.size, fetch.kept);
    o.computeMd5 = true;
    o.keepPartial = true;
    o.resumeFrom = held;
    fetch.request = WebRequest::Get(m_HotUpdateResUrl + "/" + path, o);
    return fetch;
}

std::string CHotUpdateMgr::FinishFetch(Fetch& fetch) {
    const std::string& path = m_NeedUpdateFiles[static_cast<std::size_t>(fetch.index)];
    const Expected& expected = m_NeedExpected[path];
    std::string error = fetch.error;
    bool arrived = false;  // whole: if it is not as listed, it is of no use
    if (auto request = std::move(fetch.request)) {
        error = request->error();
        const std::int64_t received = request->resumedFrom() + request->bytesReceived();
        arrived = error.empty();
        if (error.empty() && received != expected.size)
            error = path + ": received " + std::to_string(received) + " bytes, the list says " +
                    std::to_string(expected.size);
        else if (error.empty() && request->md5Hex() != expected.md5)
            error = OtherMd5(path, request->md5Hex(), expected.md5);
        request->Release();
    } else if (fetch.shared && error.empty()) {
        arrived = true;
        const std::string md5 = Md5OfFileOrEmpty(fetch.kept);
        if (md5 != expected.md5) error = OtherMd5(path, md5, expected.md5);
    }
    if (!error.empty()) {
        if (arrived) PartialDownloads::For(CurrentBootEnv()).Remove(expected.md5, expected.size);
        return error;
    }
    try {
        // Into the next state of the root, which nothing reads until every file has
        // arrived and the whole state is swapped in. The kept download stays until then.
        m_Held.AddLinked(fetch.kept, path);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// Kept downloads of entries the current list does not need go.
void CHotUpdateMgr::SweepKept() const {
    std::set<std::string> needed;
    for (const auto& [path, e] : m_NeedExpected) needed.insert(PartialDownloads::Name(e.md5, e.size));
    PartialDownloads::For(CurrentBootEnv()).Sweep(needed);
}

// The files still to fetch, plus the largest of them for its way into place,
// against the free space where they go. Empty when they fit.
std::string CHotUpdateMgr::LackOfSpace(int start) const {
    std::int64_t needed = 0, largest = 0;
    const PartialDownloads kept = PartialDownloads::For(CurrentBootEnv());
    for (std::size_t i = static_cast<std::size_t>(std::max(start, 0)); i < m_NeedUpdateFiles.size(); ++i) {
        const auto it = m_NeedExpected.find(m_NeedUpdateFiles[i]);
        if (it == m_NeedExpected.end()) continue;
        const std::int64_t size = it->second.size;
        needed += size - kept.Held(it->second.md5, size);
        largest = std::max(largest, size);
    }
    if (needed == 0) return {};
    needed += largest;
    fs::path at = fs::path(WithoutSlash(m_AssetBundleRootPath));
    std::error_code ec;
    while (!at.empty() && !fs::exists(at, ec) && at.has_parent_path() && at.parent_path() != at) at = at.parent_path();
    const auto space = fs::space(at, ec);
    if (ec) return {};  // unknown: the writes themselves report a full disk
    if (static_cast<std::uintmax_t>(needed) <= space.available) return {};
    char text[160];
    std::snprintf(text, sizeof text, "not enough free space for the update: %.2f MB needed, %.2f MB free",
                  static_cast<double>(needed) / 1048576, static_cast<double>(space.available) / 1048576);
    return text;
}

bool CHotUpdateMgr::HotUpdateFinish() {
    if (!CommitHeldAndLists()) return false;
    SendAnalytics("init;{\"init_id\":\"5\",\"init_desc\":\"热更成功\"}");
    return true;
}

bool CHotUpdateMgr::WriteListAndVersion() { return CommitHeldAndLists(); }

// Swaps in the next state of the root: the held downloads, the new list and
// version, and every other file as it was. A failure leaves the old root whole
// and keeps the downloads for a retry.
bool CHotUpdateMgr::CommitHeldAndLists() {
    if (!m_ServerFileInfos) {
        // Without a fetched server list there is nothing to vouch for: keep the local one.
        Log::Error("no server file list has been read; the local list stays");
        return false;
    }
    std::string list;
    if (m_ServerFileInfos)
        for (const auto& line : *m_ServerFileInfos) list += line + "\n";
    std::string error;
    m_Held.SetRoot(m_AssetBundleRootPath);
    if (m_Held.Commit({{"files.txt", list}, {"version.txt", serverVersionCode}}, error)) {
        // The new root holds them now.
        const PartialDownloads kept = PartialDownloads::For(CurrentBootEnv());
        for (const auto& [path, e] : m_NeedExpected) kept.Remove(e.md5, e.size);
        return true;
    }
    Log::Error("cannot put the downloaded files in place: " + error);
    return false;
}

} // namespace tb
