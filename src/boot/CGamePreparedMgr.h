#pragma once
// The first game component to run: picks the start-up language, shows the
// panel, asks the dynamic-parameter service for the addresses, extracts the
// packaged files on a new application version, applies a staged update, runs
// the version check and the download with their pop-ups, then launches the
// framework.
#include "engine/core/Component.h"
#include "engine/web/WebRequest.h"
#include "src/boot/CUIGamePreparedPanel.h"
#include "src/boot/ReplaceSet.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tb {

// The dynamic-parameter service's answer: {"data": "<JSON text>"} whose inner object
// names the update and game-server addresses. Throws for any other shape.
struct DynamicParams {
    std::string reviewVersion;
    std::string updateUrl;
    std::string gameServerUrl;
};
[[nodiscard]] DynamicParams ParseDynamicParams(const std::string& body);

class CGamePreparedMgr : public Declared<CGamePreparedMgr> {
public:
    static constexpr const char* TypeName = "CGamePreparedMgr";
    static void Declare(TypeBuilder<CGamePreparedMgr>& t);

    enum class PreparedState : std::int32_t {
        None = 0, Decompression = 1, CopyHotUpdateFiles = 2, CheckVersion = 3, HotUpdate = 4, Prepared = 5
    };

    // What LaunchGame calls at the end (the application root's Init); set by the
    // start scene. An exception from it ends the launch routine and is logged.
    static void SetLauncher(std::function<void()> launcher);

    void Start() override;
    void Update() override;

    [[nodiscard]] std::string GetLanguageStr(const std::string& key) const;
    void InitLanguageTag();
    void EnterHotUpdateLogic();
    void CheckUpdateCallback(int code);
    void HotUpdateFileStepCallback(int code);
    void HotUpdateFinish();
    void OpenPopPanel(int type);
    void BindPanelData();

    // Extraction and the staged update.
    void CheckExtractResource();
    void HotUpdateFolderIsExist();
    [[nodiscard]] static int CountFiles(const std::string& path);

    PreparedState m_PreparedState = PreparedState::None;
    std::string languageJson;  // the start-up language table (JSON text)
    bool isRussian = false;
    std::string m_languageTag;
    int m_CurCopyFileCount = 0;
    int m_MaxCopyFileCount = 0;
    int m_CopyFileCountByStep = 15;
    std::vector<std::string> m_NeedCopyFiles;
    int m_CopyUpdateTotalFiles = 0;
    int m_CopyUpdateCopiedFiles = 0;

    [[nodiscard]] CUIGamePreparedPanel* panel() noexcept { return m_UIGamePreparedPanel.get(); }
    // Where each extraction batch started (for the panel's tests and logs).
    [[nodiscard]] const std::vector<int>& batchStarts() const noexcept { return m_BatchStarts; }
    [[nodiscard]] int extractionFailures() const noexcept { return m_CopyFailures; }

    void OnDestroy() override;

private:
    Routine DynamicParamRoutine();
    Routine OnExtractResource();
    Routine FetchPackaged(std::string name, std::string target, bool* ok);
    Routine Copy1File(std::string path, std::string infile, std::string outfile, std::int64_t size);
    Routine CopyFolderWithProgress(std::string source, std::string destination, std::string versionCode);
    // Copies `source` into the root's next state under the list path prefix `rel`.
    Routine CopyFolder(std::string source, std::string rel);
    Routine LaunchGame();
    void CopyInfoFileFinished();
    void InitCopyData(int copyNum);
    void CopyMultipleFiles();
    void CopyFileFinished();
    void FinishExtraction();
    void SetStep(const char* key);
    [[nodiscard]] bool PackageIsUrl() const;

    std::unique_ptr<CUIGamePreparedPanel> m_UIGamePreparedPanel;
    nlohmann::ordered_json m_languageDic = nlohmann::ordered_json::object();
    std::string m_ExtractRoot;  // where the extraction is built before it replaces the root
    std::vector<int> m_BatchStarts;
    int m_CopyFailures = 0;
    bool m_ExtractionFailed = false;
    ReplaceSet m_Staged;        // staged files waiting to replace the root's
    std::vector<std::shared_ptr<WebRequest>> m_Requests;
    int m_PaceHook = 0;
};

struct BootEnv;
// What a run killed in the middle of a change left: folders swapped halfway are
// put back, stages and temporaries of the roots and of the data folder go. The
// start-up component runs it before anything reads the asset root.
void RecoverInterruptedChanges(const BootEnv& env);

// "{0:N}" as en-US writes it: two decimals, comma grouping ("12,345.50").
[[nodiscard]] std::string FormatN(double value);

} // namespace tb
