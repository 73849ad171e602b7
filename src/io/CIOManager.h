#pragma once
// Saved files the game writes often (progress). Each save replaces the file
// atomically, so a crash mid-save never loses the previous save; the manager
// keeps the last saved content of each file so reads of it cost no disk access.
#include "src/core/CMgrBase.h"

#include <map>
#include <string>

namespace tb {

class CIOManager : public Declared<CIOManager, CMgrBase> {
public:
    static constexpr const char* TypeName = "CIOManager";

    // Node "CIOMgr" under the manager root, created on first use.
    [[nodiscard]] static CIOManager* Instance();

    struct SavedFile {
        std::string path;
        std::string bytes;  // UTF-16 little-endian, as on disk
    };

    void SaveFile(const std::string& content, const std::string& folderPath, const std::string& fileName);
    SavedFile& GetOrCreateStream(const std::string& folderPath, const std::string& fileName);
    [[nodiscard]] std::string ReadFile(const std::string& fullPath);
    void ClearAllStreaming();
    void Dispose() { ClearAllStreaming(); }
    [[nodiscard]] std::size_t openCount() const noexcept { return m_streamDic.size(); }

    void OnDestroy() override { ClearAllStreaming(); }
    void OnApplicationQuit() override { ClearAllStreaming(); }

private:
    std::map<std::string, SavedFile> m_streamDic;
};

} // namespace tb
