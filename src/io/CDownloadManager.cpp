/*
 * Works through a queue of addresses with one request in flight, saving each file in the asset
 * root. Adding an address prods DownloadNext, which starts a routine for the first entry whose
 * file does not exist yet. The routine ends by calling DownloadNext again, so the queue drains by
 * itself. m_www doubles as the busy flag: while it is set, DownloadNext takes nothing from the
 * queue.
 */
#include "src/io/CDownloadManager.h"

#include "engine/log/Log.h"
#include "src/io/BootEnv.h"
#include "src/io/FileOps.h"

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace tb {
namespace {

Handle<CDownloadManager> s_Instance;

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

CDownloadManager* CDownloadManager::Instance() { return InstanceOf(s_Instance, "~CDownloadManager"); }

void CDownloadManager::OnDestroy() {
    if (m_www) m_www->Release();
    m_www.reset();
}

void CDownloadManager::AddDownloadInfo(const std::string& url) {
    // Only the part after the last slash is kept: "a/b.zip" is saved as "b.zip". Addresses that
    // share this part share one target file.
    const auto slash = url.rfind('/');
    const std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
    // The name becomes a file in the asset root: never a folder, never outside it.
    if (!IsSafeRelativePath(name)) {
        Log::Error("refused download address (no usable file name): " + url);
        return;
    }
    m_downloadInfos.push_back({url, CurrentBootEnv().assetRoot + name, 0});
    DownloadNext();
}

void CDownloadManager::DownloadNext() {
    while (!m_downloadInfos.empty() && !m_www) {
        DownloadInfo info = std::move(m_downloadInfos.front());
        m_downloadInfos.pop_front();
        std::error_code ec;
        // An existing file is not fetched again, whatever it contains, so a duplicate address is
        // skipped once the first has been saved.
        if (fs::exists(info.saveFilePath, ec)) continue;
        SendAnalytics("download;{\"operation_type\":\"1\",\"desc\":\"开始下载\",\"time\":\"0\",\"name\":\"" + info.url +
                      "\",}");
        StartRoutine(DownloadRoutine(std::move(info)));
        return;
    }
}

Routine CDownloadManager::DownloadRoutine(DownloadInfo info) {
    const BootEnv& env = CurrentBootEnv();
    const std::int64_t start = NowSeconds();
    std::string error;
    fs::path temp;
    try {
        fs::create_directories(env.assetRoot);
        temp = TemporaryNameFor(info.saveFilePath);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (error.empty()) {
        m_www = WebRequest::Get(info.url, FileDownloadOptions(env, env.downloadMaxBytes, temp));
        // This second owner keeps the request alive across the wait even if OnDestroy resets m_www
        // meanwhile.
        auto request = m_www;
        co_await WaitFor(*request);
        error = request->error();
        if (error.empty()) {
            try {
                CommitFile(temp, info.saveFilePath);
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        request->Release();
    }
    const std::string elapsed = std::to_string(NowSeconds() - start);
    if (error.empty()) {
        SendAnalytics("download;{\"operation_type\":\"2\",\"desc\":\"下载成功\",\"time\":\"" + elapsed +
                      "\",\"name\":\"" + info.url + "\",}");
    } else {
        std::error_code ec;
        // The name is still empty when creating the folder failed.
        if (!temp.empty()) fs::remove(temp, ec);
        info.downCount += 1;
        // The first and second failures raise downCount to 1 and 2 and put the entry at the back
        // of the queue; the third makes it 3 and the entry is dropped.
        if (info.downCount <= 2) m_downloadInfos.push_back(info);
        Log::Error(error);
        SendAnalytics("download;{\"operation_type\":\"1\",\"desc\":\"失败下载\",\"time\":\"" + elapsed +
                      "\",\"name\":\"" + info.url + "\",}");
    }
    // Cleared before the pause, so an address added during that second can start at once. The
    // DownloadNext below then finds m_www set and leaves the queue alone.
    m_www.reset();
    co_await WaitSeconds{1.0f};
    DownloadNext();
}

} // namespace tb
