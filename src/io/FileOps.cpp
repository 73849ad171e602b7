/*
 * Replaces files and folders by renaming, so that a reader sees the old content or the new one.
 * New content is prepared under a temporary name beside the target and then renamed over it, and
 * the parent folder is synced so that the rename survives a power loss. Leftovers of an
 * interrupted run carry a common marker in their names, by which the recovery and sweep functions
 * find them. Those sweeps must not run while a stage or temporary file is still in use.
 */
#include "src/io/FileOps.h"

#include "engine/platform/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <memory>
#include <system_error>
#include <vector>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tb {
namespace {

[[noreturn]] void Fail(int err, const std::string& what, const fs::path& path) {
    throw std::system_error(err, std::generic_category(), what + " " + path.string());
}

void (*s_StepHook)() = nullptr;

std::filesystem::path FolderPath(const fs::path& folder) { return fs::path(WithoutSlash(folder.string())); }

// The slash has to go first: the file name of "data/res/" is empty, and the suffix would land
// inside the folder. Without it the result is "data/res.tbtmp-old", next to the folder.
fs::path Sibling(const fs::path& folder, const char* suffix) {
    const fs::path f = FolderPath(folder);
    return f.parent_path() / (f.filename().string() + suffix);
}

} // namespace

void SetCommitStepHook(void (*hook)()) noexcept { s_StepHook = hook; }
// Called just before a swap's forward renames. The function is noexcept, so a hook that throws
// ends the program.
void CommitStep() noexcept {
    if (s_StepHook) s_StepHook();
}

fs::path StageFolderFor(const fs::path& folder) { return Sibling(folder, ".tbtmp-stage"); }

// Returns where the previous content now lies, for the caller to remove, or an empty path when
// there was none. Both folders must be on one file system, because rename cannot cross between
// two.
fs::path SwapFolderIn(const fs::path& nextIn, const fs::path& folderIn) {
    const fs::path next = FolderPath(nextIn), folder = FolderPath(folderIn);
    const fs::path parent = folder.parent_path().empty() ? fs::path(".") : folder.parent_path();
    CommitStep();
    // The exchange is one atomic step, so the folder's name never goes missing; afterwards the old
    // content sits under the next name.
    if (::renameat2(AT_FDCWD, next.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) == 0) {
        SyncFolder(parent);
        return next;
    }
    const int err = errno;
    std::error_code ec;
    // ENOENT can also mean that the new folder is missing, so the target is checked. A dangling
    // link still counts as existing because symlink_status does not follow it.
    if (err == ENOENT && !fs::exists(fs::symlink_status(folder, ec))) {
        if (::rename(next.c_str(), folder.c_str()) != 0) Fail(errno, "cannot move into place", folder);
        SyncFolder(parent);
        return {};
    }
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP) Fail(err, "cannot move into place", folder);
    // No exchange here: two renames, the first undone by RecoverFolder if the second never happens.
    const fs::path old = Sibling(folder, ".tbtmp-old");
    // A leftover from an earlier swap would block the rename below, which cannot replace a folder
    // that is not empty.
    fs::remove_all(old, ec);
    if (::rename(folder.c_str(), old.c_str()) != 0) Fail(errno, "cannot move aside", folder);
    SyncFolder(parent);
    CommitStep();
    if (::rename(next.c_str(), folder.c_str()) != 0) {
        // Saved before the rename back, which may overwrite errno.
        const int again = errno;
        ::rename(old.c_str(), folder.c_str());
        Fail(again, "cannot move into place", folder);
    }
    SyncFolder(parent);
    return old;
}

// Meant for a time when no swap is being prepared: the stage folder carries the same prefix and is
// deleted too. If the folder and its old copy both exist, the swap got through and the old copy
// goes.
void RecoverFolder(const fs::path& folderIn) noexcept {
    const fs::path folder = FolderPath(folderIn);
    const fs::path old = Sibling(folder, ".tbtmp-old");
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(folder, ec)) && fs::is_directory(old, ec)) {
        // A swap cut short between its two renames: the previous folder is the whole one.
        fs::rename(old, folder, ec);
        SyncFolder(folder.parent_path());
    }
    const std::string prefix = folder.filename().string() + ".tbtmp-";
    // Collected first and deleted afterwards, so the folder does not change while it is being
    // listed.
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(folder.parent_path().empty() ? fs::path(".") : folder.parent_path(), ec))
        if (e.path().filename().string().starts_with(prefix)) found.push_back(e.path());
    for (const auto& p : found) fs::remove_all(p, ec);
}

// Best effort: errors are ignored. An empty path stands for the current folder, which is what
// parent_path gives for a bare name.
void SyncFolder(const fs::path& dir) noexcept {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// A target "a.txt" in process 412 first gives "a.txt.tbtmp-412-c0". The process id separates
// programs and the atomic counter separates threads, and staying in the same folder lets a rename
// put the file in place.
fs::path TemporaryNameFor(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    // The same marker WriteFileAtomic uses, so one sweep and one checker find both.
    return target.parent_path() / (target.filename().string() + ".tbtmp-" + std::to_string(::getpid()) + "-c" +
                                   std::to_string(counter.fetch_add(1)));
}

// Uses up the temporary file either way: it is renamed or deleted. Only the folder entry is synced
// here, so the data must be flushed beforehand, as CopyToTemporary does.
void CommitFile(const fs::path& temp, const fs::path& target) {
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        Fail(err, "cannot replace", target);
    }
    SyncFolder(target.parent_path());
}

void CopyFileAtomic(const fs::path& source, const fs::path& target) { CommitFile(CopyToTemporary(source, target), target); }

// On success the caller owns the returned file and must commit or delete it; on failure nothing is
// left behind but the exception.
fs::path CopyToTemporary(const fs::path& source, const fs::path& target) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) Fail(errno, "cannot open", source);
    const fs::path temp = TemporaryNameFor(target);
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        Fail(err, "cannot create", temp);
    }
    constexpr std::size_t kChunk = 1 << 18;
    auto buffer = std::make_unique<char[]>(kChunk);
    int err = 0;
    std::string what;
    for (;;) {
        const ssize_t n = ::read(in, buffer.get(), kChunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno, what = "cannot read " + source.string();
            break;
        }
        if (n == 0) break;
        // A write may take less than it was given. If 100000 of 262144 bytes go out, the next turn
        // writes the remaining 162144.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.get() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                err = errno, what = "cannot write " + temp.string();
                break;
            }
            done += w;
        }
        if (err) break;
    }
    ::close(in);
    // Flushed before any rename, or a power loss could leave the final name on incomplete data.
    if (!err && ::fsync(out) != 0) err = errno, what = "cannot write " + temp.string();
    // Closing can report a late write error, but it must not replace an earlier one.
    if (::close(out) != 0 && !err) err = errno, what = "cannot close " + temp.string();
    if (err) {
        ::unlink(temp.c_str());
        throw std::system_error(err, std::generic_category(), what);
    }
    return temp;
}

void RemoveTemporaries(const fs::path& root) noexcept {
    std::error_code ec;
    std::vector<fs::path> found;
    // A listing error ends the walk, yet whatever was found by then is still removed. Entries
    // inside a folder already deleted do no harm, since remove_all accepts a missing path.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (IsAtomicTemporaryName(it->path().filename().string())) found.push_back(it->path());
    for (const auto& p : found) fs::remove_all(p, ec);
}

} // namespace tb
