#pragma once
// Downloads of the hot update kept across runs, one file per list entry, named
// by the entry's MD5 and size ("<md5>-<size>.part") so that a changed entry
// never continues an old one. The folder lives in the data folder, away from the
// roots and their stages, which every start sweeps. A kept file is trusted only
// for its length: the whole file is checked against the MD5 before it is used.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

namespace tb {

struct BootEnv;

class PartialDownloads {
public:
    explicit PartialDownloads(std::filesystem::path folder = {}) : m_Folder(std::move(folder)) {}

    // "<data folder>/downloads" (beside the asset root when there is no data folder).
    [[nodiscard]] static PartialDownloads For(const BootEnv& env);
    [[nodiscard]] static std::string Name(const std::string& md5, std::int64_t size);

    [[nodiscard]] const std::filesystem::path& folder() const noexcept { return m_Folder; }
    [[nodiscard]] std::filesystem::path PathFor(const std::string& md5, std::int64_t size) const;

    // Bytes kept for the entry that a download may continue or use: 0 when there
    // are none, or when what is there is longer than the entry or is an
    // incomplete file with a second name (such a file is removed).
    [[nodiscard]] std::int64_t Held(const std::string& md5, std::int64_t size) const;
    // Clears the way for a download of the entry from its first byte and returns
    // where it goes. Throws std::filesystem::filesystem_error.
    [[nodiscard]] std::filesystem::path StartAfresh(const std::string& md5, std::int64_t size) const;
    void Remove(const std::string& md5, std::int64_t size) const noexcept;
    // Removes every kept file whose name (see Name) is not in `keep`.
    void Sweep(const std::set<std::string>& keep) const noexcept;

private:
    std::filesystem::path m_Folder;
};

} // namespace tb
