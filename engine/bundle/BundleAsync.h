#pragma once
// Background bundle opens. A small pool of reader threads reads and checks the file;
// the request is then polled from the main thread (IsDone), which takes the bundle over.
// Nothing but the file read and its checks runs on the readers.

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/bundle/Bundle.h"

namespace tb {

class BundleOpenRequest {
public:
    explicit BundleOpenRequest(std::filesystem::path path) : m_path(std::move(path)) {}

    [[nodiscard]] const std::filesystem::path& Path() const noexcept { return m_path; }
    [[nodiscard]] bool IsDone() const noexcept { return m_done.load(std::memory_order_acquire); }
    [[nodiscard]] bool isDone() const noexcept { return IsDone(); }
    // Blocks the caller until the reader has finished (a synchronous open taking this one over).
    void Wait() const noexcept { m_done.wait(false, std::memory_order_acquire); }
    [[nodiscard]] float Progress() const noexcept { return IsDone() ? 1.0f : 0.0f; }
    // After IsDone(): the bundle, once (null when the open failed or it was taken).
    [[nodiscard]] std::unique_ptr<Bundle> TakeBundle() noexcept;
    // After IsDone(): why the open failed; empty when it succeeded.
    [[nodiscard]] const std::string& Error() const noexcept;

    // Runs the open on the calling thread unless another thread has taken it; the reader
    // pool calls it.
    void Run() noexcept;
    // For a synchronous open that needs this bundle now: runs the open here if no reader has
    // started it yet, else waits for the reader. Done afterwards.
    void RunHereOrWait() noexcept;

private:
    void Open() noexcept;

    std::filesystem::path m_path;
    std::unique_ptr<Bundle> m_bundle;
    std::string m_error;
    std::atomic<bool> m_claimed{false};
    std::atomic<bool> m_done{false};
};

// Queues the open on the reader pool and returns at once.
[[nodiscard]] std::shared_ptr<BundleOpenRequest> OpenBundleAsync(std::filesystem::path path);
// Number of reader threads (started on the first background open).
[[nodiscard]] unsigned BundleReaderThreads() noexcept;
// While paused, readers take no new work (queued opens wait); for tests that need a read
// to stay in flight across frames.
void PauseBundleReaders(bool paused);

} // namespace tb
