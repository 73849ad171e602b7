#pragma once
// Keeps the asset root in step with the hot-update server: fetches the control
// file, compares versions, compares file lists by MD5 and size, downloads changed
// files (one at a time, or parallelDownloads at once, reported in list order; each
// checked against its listed MD5 and size), and swaps the new files, list and
// version in as one step only after every file arrived.
#include "engine/core/Component.h"
#include "engine/web/WebRequest.h"
#include "src/boot/ReplaceSet.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tb {

class CHotUpdateMgr : public Declared<CHotUpdateMgr> {
public:
    static constexpr const char* TypeName = "CHotUpdateMgr";
    static void Declare(TypeBuilder<CHotUpdateMgr>& t);

    using Callback = std::function<void(int)>;

    // Created on first use on its own node "~CHotUpdateMgr", which survives scene loads.
    [[nodiscard]] static CHotUpdateMgr* Instance();

    // Version check; the callback gets -1, 1, 2 or 3.
    void StartCheckUpdate(Callback callback);
    // File-list comparison and download into the asset root (isAuto) or the
    // staging folder; the callback gets 0 (begins), 1 (done), 2 (nothing), 3 (failed).
    void StartRequestServerFileInfo(Callback callback, bool isAuto);
    void DoHotUpdate();
    // Retry from the file that failed.
    void ContinueDownloadFiles();
    // Parses the control file text into the fields below.
    void ResoveServerInfo(const std::string& info);

    std::string appStoreUrl;
    std::string serverVersionCode;
    bool activeUpdateTag = false;
    int maxHotUpdateCount = 0;
    int curHotUpdateCount = 0;
    float hotUpdateResourceSize = 0;

    [[nodiscard]] const std::string& hotUpdateResUrl() const noexcept { return m_HotUpdateResUrl; }
    [[nodiscard]] const std::string& hotUpdateFilesUrl() const noexcept { return m_HotUpdateFilesUrl; }
    [[nodiscard]] bool isForcedUpdate() const noexcept { return m_IsForcedUpdate; }
    [[nodiscard]] const std::vector<std::string>& needUpdateFiles() const noexcept { return m_NeedUpdateFiles; }
    [[nodiscard]] bool isDownloading() const noexcept { return m_Downloading; }

    void OnDestroy() override;

private:
    struct Expected {
        std::string md5;
        std::int64_t size = 0;
    };
    // One file of the list on its way into the held set.
    struct Fetch {
        int index = 0;
        std::filesystem::path kept;            // its kept download (see PartialDownloads)
        std::shared_ptr<WebRequest> request;   // the transfer, until it is finished
        std::string error;                     // why it could not start, or failed
        bool shared = false;                   // an earlier fetch of the same content brings it
        bool finished = false;                 // checked against the list
    };
    Routine CheckUpdateRoutine(Callback callback);
    Routine FileListRoutine();
    Routine DownloadLoop(int start);
    // Starts the transfer of file `i` of the list into its kept download: none
    // when a complete one passes its MD5 check, a range request to continue a
    // partial one, else from its first byte.
    [[nodiscard]] Fetch StartFetch(int i);
    // Checks the finished transfer of `fetch` against the list: empty once the
    // file is held, else why it cannot be. A transfer cut short keeps what
    // arrived for the next attempt; a whole file that is wrong is removed.
    [[nodiscard]] std::string FinishFetch(Fetch& fetch);
    void SweepKept() const;
    // The fetch whose transfer brings the content of a shared one, while it is listed.
    [[nodiscard]] const Fetch* Bringer(const Fetch& fetch) const;
    [[nodiscard]] int TransfersInFlight() const;
    void ReleaseFetches();
    // Fetches the detached signature at `url` and checks `body` against the
    // configured key; `error` says which check failed.
    // Fetches a small text file: its body, or the request's error.
    Routine FetchSmall(std::string url, std::int64_t maxBytes, std::string* body, std::string* error);
    Routine VerifySignature(const char* name, std::string url, const std::string* body, std::string* error);
    [[nodiscard]] std::string LackOfSpace(int start) const;
    void InitHotUpdate();
    bool HotUpdateFinish();
    bool WriteListAndVersion();
    bool CommitHeldAndLists();

    void Report(int code);

    std::string m_HotUpdateFilesUrl;
    std::vector<std::string> m_NeedUpdateFiles;
    std::map<std::string, Expected> m_NeedExpected;
    std::optional<std::vector<std::string>> m_ServerFileInfos;
    std::map<std::string, std::string> m_ServerFilesMd5;
    bool m_IsForcedUpdate = false;
    std::string m_ListSha256;  // of the list the last signed control file names
    std::string m_HotUpdateResUrl;
    std::string m_AssetBundleRootPath;
    Callback m_hotUpdateFilesCallback;
    bool m_Downloading = false;
    int m_Loops = 0;  // download loops started, so an ended one knows it is not the last
    bool m_ListFetched = false;
    ReplaceSet m_Held;  // the next state of the target folder; verified downloads wait there
    std::shared_ptr<WebRequest> m_Request;  // a small fetch in flight, released on destroy
    std::deque<Fetch> m_Fetches;            // file transfers in list order, released on destroy
};

} // namespace tb
