/*
 * Assembles the start-up panel from a JSON node template and hands back the component that runs
 * its flow. BuildPreparedPanel tries the package's template first, falls back to the built-in one
 * if that is absent or fails, and then supplies a language table if the template brought none.
 * Package files that are absent or cannot be read count as empty text, so neither is required.
 */
#include "src/boot/PreparedPanel.h"

#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/ui/EventSystem.h"
#include "src/boot/CGamePreparedMgr.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace tb {
namespace {

// A text child centred on its parent.
std::string TextNode(const std::string& name, float y, float w, float h, int size) {
    // The name is pasted into the JSON without escaping, so it must not contain quotes or
    // backslashes.
    return R"({"name":")" + name + R"(","components":[{"type":"RectTransform","fields":{"sizeDelta":[)" +
           std::to_string(w) + "," + std::to_string(h) + R"(],"anchoredPosition":[0,)" + std::to_string(y) +
           R"(]}},{"type":"Text","fields":{"fontSize":)" + std::to_string(size) + R"(,"alignment":4}}]})";
}

// The label child has to be called "txt_desc", because CUIGamePreparedPanel looks for the button
// text at that path below each button.
std::string ButtonNode(const std::string& name, float x) {
    return R"({"name":")" + name + R"(","components":[{"type":"RectTransform","fields":{"sizeDelta":[220,90],"anchoredPosition":[)" +
           std::to_string(x) + R"(,-120]}},{"type":"Image"},{"type":"Button"}],"children":[)" +
           TextNode("txt_desc", 0, 220, 90, 36) + "]}";
}

// Node names and nesting here must match the paths in CUIGamePreparedPanel::BindComponent; a
// renamed node leaves its control unbound. Anchors from 0,0 to 1,1 with a zero sizeDelta stretch
// the panel over the whole canvas. The pop-up's buttons start at 120 and -120, the places
// ShowPopupPanel gives them for type 2.
std::string MakeTemplate() {
    return std::string(R"({"name":"UIRoot","components":[{"type":"RectTransform"},{"type":"Canvas"},)") +
           R"({"type":"CanvasScaler","fields":{"uiScaleMode":1,"referenceResolution":[1080,1920]}},)" +
           R"({"type":"GraphicRaycaster"}],"children":[)" +
           R"({"name":"GamePreparedPanel","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}},)" +
           R"({"type":"CGamePreparedMgr"}],"children":[)" + TextNode("txt_versionName", 900, 600, 60, 28) + "," +
           TextNode("txt_stepDesc", -700, 900, 60, 36) + "," +
           R"({"name":"sld_progressBar","components":[{"type":"RectTransform","fields":{"sizeDelta":[900,40],"anchoredPosition":[0,-780]}},)" +
           R"({"type":"Image"},{"type":"Slider"}],"children":[)" + TextNode("txt_desc", 0, 900, 40, 28) + "]}," +
           R"({"name":"nod_versionUpdatePopup","components":[{"type":"RectTransform","fields":{"sizeDelta":[800,500]}},)" +
           R"({"type":"Image"}],"children":[)" + TextNode("txt_versionUpdateTips", 80, 700, 240, 36) + "," +
           ButtonNode("btn_ok", 120) + "," + ButtonNode("btn_cancel", -120) + "]}]}]}";
}

CGamePreparedMgr* Instantiate(const std::string& json) {
    Node* root = NodeTemplate::Parse(json).Instantiate();
    CGamePreparedMgr* mgr = root->GetComponentInChildren<CGamePreparedMgr>(true);
    if (!mgr) {
        // The tree already exists at this point, so it is destroyed before the throw; otherwise
        // the rejected panel would stay beside the built-in one that replaces it.
        Node::DestroyImmediate(root);
        throw TemplateError("the start-up panel template has no CGamePreparedMgr");
    }
    return mgr;
}

// Gives empty text for an absent file, silently, and for one that fails to read, with a logged
// error. A folder containing "://" is an address rather than a file system path, so it is treated
// as having no such file.
std::string ReadOptional(const std::string& folder, const char* name) {
    if (folder.empty() || folder.find("://") != std::string::npos) return {};
    const fs::path p = fs::path(folder) / name;
    std::error_code ec;
    // The error_code overload makes a failed check count as an absent file instead of throwing.
    if (!fs::is_regular_file(p, ec)) return {};
    try {
        return ReadFile(p);
    } catch (const std::exception& e) {
        Log::Error(std::string("cannot read ") + p.string() + ": " + e.what());
        return {};
    }
}

} // namespace

const std::string& BuiltInPanelTemplate() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::string t = MakeTemplate();
    return t;
}

const std::string& BuiltInLanguageTable() {
    // The "json" delimiter is needed: text 1001 contains a closing parenthesis followed by a
    // quote, which would end a plain raw string in the middle of the table.
    static const std::string t = R"json({
"1001": {"en": "Unpacking resources (no data used)", "zh": "正在解压资源（不消耗流量）", "ru": "Распаковка ресурсов"},
"1002": {"en": "Applying update", "zh": "正在应用更新", "ru": "Применение обновления"},
"1003": {"en": "Checking version", "zh": "正在检查版本", "ru": "Проверка версии"},
"1004": {"en": "Downloading update", "zh": "正在下载更新", "ru": "Загрузка обновления"},
"1005": {"en": "Ready", "zh": "准备完成", "ru": "Готово"},
"1006": {"en": "Download failed. Please check your network and retry.", "zh": "下载失败，请检查网络后重试", "ru": "Ошибка загрузки. Повторите попытку."},
"1007": {"en": "A new version is available in the store.", "zh": "商店有新版本可用", "ru": "В магазине доступна новая версия."},
"1008": {"en": "New content is available. Download now?", "zh": "有新的资源可以下载，是否下载？", "ru": "Доступен новый контент. Загрузить?"},
"1009": {"en": "OK", "zh": "确定", "ru": "ОК"},
"1010": {"en": "Cancel", "zh": "取消", "ru": "Отмена"}
})json";
    return t;
}

CGamePreparedMgr* BuildPreparedPanel(const std::string& packageFolder) {
    if (!Scene::Current().FindActive("EventSystem")) Node::Create("EventSystem")->AddComponent<EventSystem>();
    CGamePreparedMgr* mgr = nullptr;
    const std::string custom = ReadOptional(packageFolder, "startup_panel.json");
    if (!custom.empty()) {
        // Covers malformed JSON as well as a template without the component; either way `mgr`
        // stays null and the built-in panel is built below.
        try {
            mgr = Instantiate(custom);
        } catch (const std::exception& e) {
            Log::Error(std::string("startup_panel.json unusable, using the built-in panel: ") + e.what());
        }
    }
    // Stands outside the try block, so a failure of the built-in template reaches the caller.
    if (!mgr) mgr = Instantiate(BuiltInPanelTemplate());
    // A template can set languageJson itself, and that table wins over startup_language.json,
    // which in turn wins over the built-in one.
    if (mgr->languageJson.empty()) {
        const std::string table = ReadOptional(packageFolder, "startup_language.json");
        mgr->languageJson = table.empty() ? BuiltInLanguageTable() : table;
    }
    return mgr;
}

} // namespace tb
