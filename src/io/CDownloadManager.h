#pragma once
// Queued downloads of single files into the asset root, one at a time, each
// tried at most three times. A file is written under a temporary name and moved
// into place only when it arrived whole.
#include "engine/web/WebRequest.h"
#include "src/core/CMgrBase.h"

#include <deque>
#include <memory>
#include <string>

namespace tb {

class CDownloadManager : public Declared<CDownloadManager, CMgrBase> {
public:
    static constexpr const char* TypeName = "CDownloadManager";

    struct DownloadInfo {
        std::string url;
        std::string saveFilePath;
        int downCount = 0;
    };

    // Node "~CDownloadManager" under the manager root, created on first use.
    [[nodiscard]] static CDownloadManager* Instance();

    void AddDownloadInfo(const std::string& url);

    [[nodiscard]] bool isDownloading() const noexcept { return m_www != nullptr; }
    [[nodiscard]] const std::deque<DownloadInfo>& queue() const noexcept { return m_downloadInfos; }

    void OnDestroy() override;

private:
    void DownloadNext();
    Routine DownloadRoutine(DownloadInfo info);

    std::deque<DownloadInfo> m_downloadInfos;
    std::shared_ptr<WebRequest> m_www;
};

} // namespace tb
