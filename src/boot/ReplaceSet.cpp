/*
 * Builds a folder's next state in a stage beside it and swaps the two once that state is complete.
 * Prepare, AddCopy and AddLinked fill the stage; m_Open records that the stage belongs to this
 * set, and m_Added holds the finished paths that size() counts. Commit writes the closing files,
 * fills the gaps from the live folder, syncs the folders and swaps. The helpers report failure by
 * throwing; Commit alone turns that into false and a message.
 */
#include "src/boot/ReplaceSet.h"

#include "engine/platform/AtomicFile.h"
#include "src/io/FileOps.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tb {
namespace {

[[noreturn]] void Fail(int err, const std::string& what, const fs::path& path) {
    throw std::system_error(err, std::generic_category(), what + " " + path.string());
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// A fresh file (never written through a link into the live folder), flushed.
void WriteNew(const fs::path& path, std::string_view bytes) {
    CommitStep();
    ::unlink(path.c_str());
    // O_EXCL insists on a new inode. Truncating an existing name instead could change a live file
    // that shares its inode through a hard link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) Fail(errno, "cannot create", path);
    // write may accept only part of the bytes, so the view shrinks by what was taken until nothing
    // is left.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close may overwrite errno.
            const int err = errno;
            ::close(fd);
            Fail(err, "cannot write", path);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        Fail(err, "cannot write", path);
    }
    if (::close(fd) != 0) Fail(errno, "cannot close", path);
}

// The same file under a second name; a copy where the file system has no hard links.
void LinkOrCopy(const fs::path& from, const fs::path& to) {
    CommitStep();
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) return;
    const int err = errno;
    // These codes mean that a link cannot be made here, so a copy can stand in. Others, such as a
    // missing source, are real failures.
    if (err != EXDEV && err != EPERM && err != EMLINK && err != ENOTSUP && err != EOPNOTSUPP)
        Fail(err, "cannot keep", from);
    // Copied under a temporary name and then renamed, so `to` never names a half-written file.
    const fs::path temp = CopyToTemporary(from, to);
    if (::rename(temp.c_str(), to.c_str()) != 0) {
        const int again = errno;
        ::unlink(temp.c_str());
        Fail(again, "cannot keep", from);
    }
}

// Everything of `from` that the stage `to` does not replace: a path the stage
// holds (a new file, or a new file or folder in place of an old folder or file)
// wins. Leftover temporaries are not carried over.
void KeepTheRest(const fs::path& from, const fs::path& to) {
    for (const auto& e : fs::directory_iterator(from)) {
        const std::string name = e.path().filename().string();
        if (IsAtomicTemporaryName(name)) continue;
        const fs::path target = to / name;
        // symlink_status does not follow links: a link to a folder is kept as a link and not
        // descended into.
        if (e.symlink_status().type() == fs::file_type::directory) {
            std::error_code ec;
            const auto there = fs::symlink_status(target, ec).type();
            if (there == fs::file_type::not_found) {
                CommitStep();
                if (::mkdir(target.c_str(), 0755) != 0) Fail(errno, "cannot create", target);
            } else if (there != fs::file_type::directory) {
                continue;  // a file took the folder's place
            }
            // Merges level by level: if the stage holds only a/new.txt and the folder has
            // a/old.txt, the stage's "a" stays and old.txt is linked into it.
            KeepTheRest(e.path(), target);
        } else if (!Exists(target)) {
            LinkOrCopy(e.path(), target);
        }
    }
}

// Syncs the folders, whose entries hold the new names; file contents must already be flushed by
// whoever wrote them.
void SyncTree(const fs::path& dir) {
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.symlink_status().type() == fs::file_type::directory) SyncFolder(e.path());
    SyncFolder(dir);
}

} // namespace

void ReplaceSet::SetRoot(const fs::path& root) {
    const fs::path folder(WithoutSlash(root.string()));
    if (folder == m_Root) return;
    // Must run before m_Stage changes, since it deletes the stage that m_Stage still names.
    Discard();
    m_Root = folder;
    m_Stage = StageFolderFor(folder);
}

// Clears and creates the stage on the first call for a set; later calls return at once, so
// prepared files survive.
void ReplaceSet::Open() {
    if (m_Root.empty()) throw std::logic_error("ReplaceSet: no folder set");
    if (m_Open) return;
    // Whatever an earlier run left here belongs to no set.
    fs::remove_all(m_Stage);
    fs::create_directories(m_Stage);
    m_Open = true;
}

fs::path ReplaceSet::Prepare(std::string_view rel) {
    if (!IsSafeRelativePath(rel)) throw std::invalid_argument("not a list path: " + std::string(rel));
    Open();
    const fs::path path = m_Stage / rel;
    // Earlier prepared files may stand where this one needs a folder.
    const fs::path relPath(rel);
    fs::path at = m_Stage;
    // Visits the parents only: for "a/b/c.txt" it checks "a" and "a/b" in the stage. A file or
    // link found there is removed so that create_directories can succeed.
    for (auto it = relPath.begin(); std::next(it) != relPath.end(); ++it) {
        at /= *it;
        std::error_code ec;
        const auto type = fs::symlink_status(at, ec).type();
        if (type != fs::file_type::not_found && type != fs::file_type::directory) fs::remove(at);
    }
    fs::create_directories(path.parent_path());
    // remove_all rather than remove, because a whole folder may have been prepared at this path
    // before.
    fs::remove_all(path);
    return path;
}

void ReplaceSet::Add(std::string rel) { m_Added.push_back(std::move(rel)); }

void ReplaceSet::AddCopy(const fs::path& source, std::string_view rel) {
    const fs::path path = Prepare(rel);
    const fs::path temp = CopyToTemporary(source, path);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        Fail(err, "cannot copy to", path);
    }
    Add(std::string(rel));
}

void ReplaceSet::AddLinked(const fs::path& source, std::string_view rel) {
    LinkOrCopy(source, Prepare(rel));
    Add(std::string(rel));
}

void ReplaceSet::Discard() noexcept {
    // A stage this set never opened is left alone.
    if (m_Open) {
        std::error_code ec;
        fs::remove_all(m_Stage, ec);
    }
    m_Open = false;
    m_Added.clear();
}

bool ReplaceSet::Commit(const std::vector<std::pair<std::string, std::string>>& closing, std::string& error) {
    try {
        Open();
        // Written before KeepTheRest, which skips paths the stage already holds; otherwise the old
        // list and version would be linked in first.
        for (const auto& [rel, text] : closing) WriteNew(Prepare(rel), text);
        // On a first install there is no folder yet and nothing to keep.
        if (fs::is_directory(m_Root)) KeepTheRest(m_Root, m_Stage);
        CommitStep();
        // The new names must reach the disk before the swap makes them live.
        SyncTree(m_Stage);
        const fs::path old = SwapFolderIn(m_Stage, m_Root);
        // The stage has become the live folder, so Discard must no longer treat it as ours, and
        // the next Prepare starts a new one.
        m_Open = false;
        m_Added.clear();
        if (!old.empty()) {
            CommitStep();
            std::error_code ec;
            fs::remove_all(old, ec);  // else swept at the next start
        }
        return true;
    } catch (const std::exception& e) {
        // m_Open stays set after a failure before the swap, so a retry reuses the stage: closing
        // files are rewritten and names already linked are skipped.
        error = e.what();
        return false;
    }
}

} // namespace tb
