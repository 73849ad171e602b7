/*
 * Saves text as UTF-16 files and keeps the bytes of each file in a map, from which later reads are
 * answered. A save writes the disk first and the map second, so clearing the map loses no saved
 * text.
 */
#include "src/io/CIOManager.h"

#include "engine/platform/AtomicFile.h"
#include "src/io/CUtility.h"
#include "src/io/TextCodec.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace tb {
namespace {
Handle<CIOManager> s_Instance;
}

CIOManager* CIOManager::Instance() { return InstanceOf(s_Instance, "CIOMgr"); }

CIOManager::SavedFile& CIOManager::GetOrCreateStream(const std::string& folderPath, const std::string& fileName) {
    fs::create_directories(folderPath);
    const std::string full = folderPath + "/" + fileName;
    // The key is the joined path exactly as spelled. ReadFile must be given the same spelling, or
    // it misses the kept copy and reads the disk.
    auto it = m_streamDic.find(full);
    if (it != m_streamDic.end()) return it->second;
    SavedFile f{full, {}};
    std::error_code ec;
    // Qualified because the member ReadFile would hide the free function.
    if (fs::is_regular_file(full, ec)) f.bytes = ::tb::ReadFile(full);
    else WriteFileAtomic(full, {});  // created when missing, as opening for writing would
    return m_streamDic.emplace(full, std::move(f)).first->second;
}

void CIOManager::SaveFile(const std::string& content, const std::string& folderPath, const std::string& fileName) {
    SavedFile& f = GetOrCreateStream(folderPath, fileName);
    std::string bytes = Utf8ToUtf16LE(content);
    WriteFileAtomic(f.path, bytes);  // throws before the kept copy changes
    f.bytes = std::move(bytes);
}

std::string CIOManager::ReadFile(const std::string& fullPath) {
    auto it = m_streamDic.find(fullPath);
    if (it != m_streamDic.end()) return Utf16LEToUtf8(it->second.bytes);
    return CUtility::ReadFile(fullPath);
}

void CIOManager::ClearAllStreaming() { m_streamDic.clear(); }

} // namespace tb
