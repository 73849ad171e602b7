#pragma once
// Puts a set of prepared files into place as one step: each new file waits under
// a temporary name beside its target; Commit moves them all in, then writes the
// closing files (the list, then the version). Any failure puts back what was
// there before and keeps the prepared files, so the step can simply be retried.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tb {

class ReplaceSet {
public:
    ReplaceSet() = default;
    ReplaceSet(const ReplaceSet&) = delete;
    ReplaceSet& operator=(const ReplaceSet&) = delete;
    ~ReplaceSet() { Discard(); }

    // Takes over a flushed temporary that will replace `target`; an earlier one
    // for the same target is dropped.
    void Add(std::filesystem::path temp, std::filesystem::path target);
    // Copies `source` to a temporary beside `target` and adds it; throws on failure.
    void AddCopy(const std::filesystem::path& source, const std::filesystem::path& target);

    // Moves every file in, then writes each closing file whole. Returns false with
    // `error` set after restoring the previous state.
    [[nodiscard]] bool Commit(const std::vector<std::pair<std::filesystem::path, std::string>>& closing,
                              std::string& error);

    // Removes the prepared temporaries.
    void Discard() noexcept;
    [[nodiscard]] std::size_t size() const noexcept { return m_Pending.size(); }

private:
    struct Pending {
        std::filesystem::path temp, target;
    };
    std::vector<Pending> m_Pending;
};

} // namespace tb
