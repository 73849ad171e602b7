#pragma once
// Puts a set of new files into a folder as one step that survives a kill at any
// point. The new state is built beside the folder, in its stage
// ("ROOT.tbtmp-stage"): the new files are written there at their own paths, and
// Commit adds the closing files (the list, the version), hard-links every other
// file of the folder in, flushes it all, and exchanges the stage with the folder
// in one rename. Until that rename the folder is untouched; after it, the folder
// is the new state whole. A file can become a folder and a folder a file: the
// stage simply holds the new layout. Whatever a killed run leaves beside the
// folder is removed by RecoverFolder at the next start.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tb {

class ReplaceSet {
public:
    ReplaceSet() = default;
    ReplaceSet(const ReplaceSet&) = delete;
    ReplaceSet& operator=(const ReplaceSet&) = delete;
    ~ReplaceSet() { Discard(); }

    // The folder the set replaces files in; another folder than before discards
    // what was prepared.
    void SetRoot(const std::filesystem::path& root);
    [[nodiscard]] const std::filesystem::path& root() const noexcept { return m_Root; }

    // Where the new file for the list path `rel` must be written (its folders
    // made, anything already there removed). Add it once it is complete and flushed.
    [[nodiscard]] std::filesystem::path Prepare(std::string_view rel);
    void Add(std::string rel);
    // Copies `source` in as the new `rel`; throws on failure.
    void AddCopy(const std::filesystem::path& source, std::string_view rel);
    // Puts `source` in as the new `rel` under a second name (a copy where the file
    // system has no hard links), so `source` stays where it is; throws on failure.
    void AddLinked(const std::filesystem::path& source, std::string_view rel);

    // Writes each closing file (list path, whole text), keeps every other file of
    // the folder, and swaps the new state in. Returns false with `error` set when
    // the folder could not be changed; it then holds its previous state and the
    // prepared files are kept, so Commit can simply be called again.
    [[nodiscard]] bool Commit(const std::vector<std::pair<std::string, std::string>>& closing, std::string& error);

    // Removes the stage and what was prepared in it.
    void Discard() noexcept;
    [[nodiscard]] std::size_t size() const noexcept { return m_Added.size(); }

private:
    void Open();
    std::filesystem::path m_Root, m_Stage;
    bool m_Open = false;  // the stage was made afresh for this set
    std::vector<std::string> m_Added;
};

} // namespace tb
