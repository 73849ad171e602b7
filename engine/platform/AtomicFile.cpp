/*
 * Does whole-file writes and reads directly on POSIX descriptors, turning failed calls into
 * std::system_error through Fail. A write passes through create, WriteAll, fsync, close and rename
 * in that order, and the target's name is not touched until the rename. ReadFile is independent of
 * that path and collects the content in chunks.
 */
#include "engine/platform/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace tb {
namespace {

// Shared by WriteFileAtomic, which builds names with it, and IsAtomicTemporaryName, which searches
// for it, so both change together.
constexpr std::string_view kTempMarker = ".tbtmp-";

[[noreturn]] void Fail(int err, const std::string& what, const std::filesystem::path& path) {
    throw std::system_error(err, std::generic_category(), what + " " + path.string());
}

// Writes everything, retrying short writes and interrupted calls.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A short write only drops the bytes that were accepted; the loop sends the rest.
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

} // namespace

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    auto dir = path.parent_path();
    if (dir.empty()) dir = ".";
    // The process id separates processes and the counter separates calls within one, for example
    // "settings.json.tbtmp-4120-0".
    auto temp = dir / (path.filename().string() + std::string(kTempMarker) + std::to_string(::getpid()) + "-" +
                       std::to_string(counter.fetch_add(1)));

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail(errno, "cannot create", temp);
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        // Saved first because close and unlink may overwrite errno.
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        Fail(err, "cannot write", temp);
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        Fail(err, "cannot close", temp);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        Fail(err, "cannot replace", path);
    }
    // Make the rename itself durable; a failure here does not undo the completed write.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
}

std::string ReadFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail(errno, "cannot open", path);
    std::string out;
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            Fail(err, "cannot read", path);
        }
        // Zero bytes means end of file, so an empty file gives an empty string.
        if (n == 0) break;
        out.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return out;
}

bool IsAtomicTemporaryName(std::string_view fileName) noexcept {
    return fileName.find(kTempMarker) != std::string_view::npos;
}

} // namespace tb
