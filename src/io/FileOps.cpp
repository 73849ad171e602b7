#include "src/io/FileOps.h"

#include "engine/platform/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <memory>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tb {
namespace {

[[noreturn]] void Fail(int err, const std::string& what, const fs::path& path) {
    throw std::system_error(err, std::generic_category(), what + " " + path.string());
}

} // namespace

void SyncFolder(const fs::path& dir) noexcept {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

fs::path TemporaryNameFor(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    // The same marker WriteFileAtomic uses, so one sweep and one checker find both.
    return target.parent_path() / (target.filename().string() + ".tbtmp-" + std::to_string(::getpid()) + "-c" +
                                   std::to_string(counter.fetch_add(1)));
}

void CommitFile(const fs::path& temp, const fs::path& target) {
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        Fail(err, "cannot replace", target);
    }
    SyncFolder(target.parent_path());
}

void CopyFileAtomic(const fs::path& source, const fs::path& target) { CommitFile(CopyToTemporary(source, target), target); }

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
    if (!err && ::fsync(out) != 0) err = errno, what = "cannot write " + temp.string();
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
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (IsAtomicTemporaryName(it->path().filename().string())) found.push_back(it->path());
    for (const auto& p : found) fs::remove_all(p, ec);
}

} // namespace tb
