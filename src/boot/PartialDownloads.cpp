#include "src/boot/PartialDownloads.h"

#include "src/io/BootEnv.h"
#include "src/io/FileOps.h"

#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tb {

PartialDownloads PartialDownloads::For(const BootEnv& env) {
    if (!env.dataFolder.empty()) return PartialDownloads(fs::path(env.dataFolder) / "downloads");
    if (env.assetRoot.empty()) return PartialDownloads();
    return PartialDownloads(fs::path(WithoutSlash(env.assetRoot)).parent_path() / "downloads");
}

std::string PartialDownloads::Name(const std::string& md5, std::int64_t size) {
    return md5 + "-" + std::to_string(size) + ".part";
}

fs::path PartialDownloads::PathFor(const std::string& md5, std::int64_t size) const {
    return m_Folder.empty() ? fs::path() : m_Folder / Name(md5, size);
}

std::int64_t PartialDownloads::Held(const std::string& md5, std::int64_t size) const {
    if (m_Folder.empty()) return 0;
    const fs::path path = PathFor(md5, size);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    // A file that has a second name (in a stage, or in a root when a kill cut a
    // commit's clean-up short) may still be read whole, but never written again.
    const bool linked = st.st_nlink != 1;
    if (!S_ISREG(st.st_mode) || st.st_size > size || (linked && st.st_size < size)) {
        Remove(md5, size);
        return 0;
    }
    return st.st_size;
}

fs::path PartialDownloads::StartAfresh(const std::string& md5, std::int64_t size) const {
    fs::create_directories(m_Folder);
    const fs::path path = PathFor(md5, size);
    // A new file, never one written through another name.
    fs::remove(path);
    return path;
}

void PartialDownloads::Remove(const std::string& md5, std::int64_t size) const noexcept {
    if (m_Folder.empty()) return;
    ::unlink(PathFor(md5, size).c_str());
}

void PartialDownloads::Sweep(const std::set<std::string>& keep) const noexcept {
    if (m_Folder.empty()) return;
    std::error_code ec;
    std::vector<fs::path> stale;
    for (const auto& e : fs::directory_iterator(m_Folder, ec))
        if (!keep.contains(e.path().filename().string())) stale.push_back(e.path());
    for (const auto& p : stale) fs::remove_all(p, ec);
}

} // namespace tb
