/*
 * Opens bundle files on a few background threads and hands each result back through a shared
 * request. OpenBundleAsync queues the request, a reader pops it and calls Run, and Open fills in
 * the bundle or the error before it sets the done flag. The claimed flag settles which thread does
 * the open, so a synchronous caller can take over a request no reader has started.
 */
#include "engine/bundle/BundleAsync.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace tb {

namespace {

class ReaderPool {
public:
    ReaderPool() {
        // hardware_concurrency may return 0 when the count is unknown; the clamp still gives 2
        // readers, while 16 cores give 4.
        const unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
        for (unsigned i = 0; i < n; ++i) m_threads.emplace_back([this] { Work(); });
    }
    ~ReaderPool() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_queue.clear();
        }
        m_wake.notify_all();
        for (auto& t : m_threads) t.join();
    }
    ReaderPool(const ReaderPool&) = delete;
    ReaderPool& operator=(const ReaderPool&) = delete;

    void Push(std::shared_ptr<BundleOpenRequest> request) {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(request));
        }
        m_wake.notify_one();
    }
    [[nodiscard]] unsigned Size() const noexcept { return static_cast<unsigned>(m_threads.size()); }
    void SetPaused(bool paused) {
        {
            std::lock_guard lock(m_mutex);
            m_paused = paused;
        }
        m_wake.notify_all();
    }

private:
    void Work() {
        for (;;) {
            std::shared_ptr<BundleOpenRequest> job;
            {
                std::unique_lock lock(m_mutex);
                // The stop flag is tested ahead of the pause, so a paused pool can still be joined
                // at shutdown.
                m_wake.wait(lock, [this] { return m_stop || (!m_paused && !m_queue.empty()); });
                if (m_stop) return;
                job = std::move(m_queue.front());
                m_queue.pop_front();
            }
            // Runs with the mutex released, so a slow file read doesn't hold up Push or the other
            // readers.
            job->Run();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<BundleOpenRequest>> m_queue;
    bool m_stop = false;
    bool m_paused = false;
    std::vector<std::thread> m_threads;
};

ReaderPool& Pool() {
    static ReaderPool pool;
    return pool;
}

} // namespace

void BundleOpenRequest::Run() noexcept {
    if (!m_claimed.exchange(true, std::memory_order_acq_rel)) Open();
}

// A request opened here may still sit in the queue; the reader that pops it later finds it claimed
// and Run returns at once.
void BundleOpenRequest::RunHereOrWait() noexcept {
    if (!m_claimed.exchange(true, std::memory_order_acq_rel)) Open();
    else Wait();
}

void BundleOpenRequest::Open() noexcept {
    try {
        auto result = Bundle::OpenFile(m_path);
        m_bundle = std::move(result.bundle);
        m_error = std::move(result.error);
    } catch (const std::exception& e) {
        m_bundle.reset();
        m_error = "Unable to open bundle \"" + m_path.string() + "\": " + e.what();
    } catch (...) {
        m_bundle.reset();
        m_error = "Unable to open bundle \"" + m_path.string() + "\"";
    }
    // Must follow the writes to m_bundle and m_error: the release store publishes them to a thread
    // whose acquire load sees true.
    m_done.store(true, std::memory_order_release);
    m_done.notify_all();
}

std::unique_ptr<Bundle> BundleOpenRequest::TakeBundle() noexcept {
    if (!IsDone()) return nullptr;
    return std::move(m_bundle);
}

const std::string& BundleOpenRequest::Error() const noexcept {
    static const std::string kPending;
    return IsDone() ? m_error : kPending;
}

std::shared_ptr<BundleOpenRequest> OpenBundleAsync(std::filesystem::path path) {
    auto request = std::make_shared<BundleOpenRequest>(std::move(path));
    Pool().Push(request);
    return request;
}

unsigned BundleReaderThreads() noexcept { return Pool().Size(); }

void PauseBundleReaders(bool paused) { Pool().SetPaused(paused); }

} // namespace tb
