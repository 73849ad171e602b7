#pragma once
// A real HTTP server on 127.0.0.1 for tests: serves files from a folder (static
// mount) and lets a test add its own handlers for failing, stalling or lying.
// It answers many requests at once (a thread per connection), each after an
// optional delay, like a far-away server. Built with CPPHTTPLIB_OPENSSL_SUPPORT
// it can also serve https.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tb::test {

class LoopbackServer {
public:
    LoopbackServer() : LoopbackServer(std::make_unique<httplib::Server>(), "http") {}
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    // https with the given certificate chain and private key (PEM files).
    LoopbackServer(const std::filesystem::path& cert, const std::filesystem::path& key)
        : LoopbackServer(std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str()), "https") {}
#endif
    ~LoopbackServer() { Stop(); }

    httplib::Server& server() { return *m_Server; }
    // False when an https server could not load its certificate or key.
    [[nodiscard]] bool valid() const { return m_Server->is_valid(); }

    // Serves `folder` under `prefix` (for example "/hot").
    void Mount(const std::string& prefix, const std::filesystem::path& folder) {
        m_Server->set_mount_point(prefix, folder.string());
    }

    void Start() {
        m_Port = m_Server->bind_to_any_port("127.0.0.1");
        m_Thread = std::thread([this] { m_Server->listen_after_bind(); });
        for (int i = 0; i < 500 && !m_Server->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void Stop() {
        if (m_Thread.joinable()) {
            m_Server->stop();
            m_Thread.join();
        }
    }

    [[nodiscard]] int port() const { return m_Port; }
    [[nodiscard]] std::string url(const std::string& path = "") const {
        return m_Scheme + "://127.0.0.1:" + std::to_string(m_Port) + path;
    }
    // Paths requested so far, in arrival order (query strings stripped).
    [[nodiscard]] std::vector<std::string> requests() {
        std::lock_guard lock(m_Mutex);
        return m_Log;
    }
    void clearRequests() {
        std::lock_guard lock(m_Mutex);
        m_Log.clear();
        m_Connections.clear();
        m_MostAtOnce = 0;
    }

    // Every answer waits this long before it is made; a path of its own may
    // wait another time (query strings do not count).
    void SetDelay(std::chrono::milliseconds delay) {
        std::lock_guard lock(m_Mutex);
        m_Delay = delay;
    }
    void SetDelay(const std::string& path, std::chrono::milliseconds delay) {
        std::lock_guard lock(m_Mutex);
        m_PathDelays[path] = delay;
    }
    // Since the last clearRequests: the most requests handled at one time, and
    // the client connections (address and port) they came on.
    [[nodiscard]] int mostAtOnce() {
        std::lock_guard lock(m_Mutex);
        return m_MostAtOnce;
    }
    [[nodiscard]] std::size_t connections() {
        std::lock_guard lock(m_Mutex);
        return m_Connections.size();
    }

private:
    LoopbackServer(std::unique_ptr<httplib::Server> server, std::string scheme)
        : m_Server(std::move(server)), m_Scheme(std::move(scheme)) {
        // Short idle keep-alive: each idle connection holds one of the server's threads.
        m_Server->set_keep_alive_max_count(1000);
        m_Server->set_keep_alive_timeout(1);
        // As a real server does: small answers must not wait on delayed acknowledgements.
        m_Server->set_tcp_nodelay(true);
        // Idle keep-alive connections hold a thread each: room for many clients at once.
        m_Server->new_task_queue = [] { return new httplib::ThreadPool(32); };
        m_Server->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::chrono::milliseconds delay;
            {
                std::lock_guard lock(m_Mutex);
                m_MostAtOnce = std::max(m_MostAtOnce, ++m_AtOnce);
                m_Connections.insert(req.remote_addr + ":" + std::to_string(req.remote_port));
                const auto it = m_PathDelays.find(req.path);
                delay = it != m_PathDelays.end() ? it->second : m_Delay;
            }
            if (delay.count() > 0) std::this_thread::sleep_for(delay);
            return httplib::Server::HandlerResponse::Unhandled;
        });
        m_Server->set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard lock(m_Mutex);
            m_Log.push_back(req.path);
            --m_AtOnce;
        });
    }

    std::unique_ptr<httplib::Server> m_Server;
    std::string m_Scheme;
    std::thread m_Thread;
    int m_Port = 0;
    std::mutex m_Mutex;
    std::vector<std::string> m_Log;
    std::chrono::milliseconds m_Delay{0};
    std::map<std::string, std::chrono::milliseconds> m_PathDelays;
    int m_AtOnce = 0, m_MostAtOnce = 0;
    std::set<std::string> m_Connections;
};

// How ServeFile answers, for resume tests and benchmarks. Shared by the server's
// threads, so it must outlive the server's run.
struct FileServing {
    bool ranges = true;                   // false: a range is ignored, the whole file is sent (200)
    std::int64_t cutAfter = -1;           // hang up after this many bytes of one answer
    std::size_t chunkBytes = 64 * 1024;   // written at a time ...
    std::chrono::microseconds pause{0};   // ... with this pause before each
    std::atomic<std::int64_t> sent{0};    // body bytes written, all answers together
    std::atomic<int> answers{0};          // answers begun
    std::atomic<int> rangeAnswers{0};     // of them, to a request with a Range header
    std::atomic<int> whole{0};            // answers that sent their last byte
};

// Answers a GET with `file` the way a CDN does: with its length, and (httplib's
// own handling) a single range as "206 Partial Content" from that byte on.
inline void ServeFile(const httplib::Request& req, httplib::Response& res, const std::filesystem::path& file,
                      FileServing& how) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        res.status = 404;
        return;
    }
    ++how.answers;
    if (req.has_header("Range")) ++how.rangeAnswers;
    // httplib cuts a provider's body to the request's ranges unless they are gone.
    if (!how.ranges) const_cast<httplib::Request&>(req).ranges.clear();
    auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
    auto sentHere = std::make_shared<std::int64_t>(0);
    res.set_content_provider(size, "application/octet-stream",
                             [in, sentHere, size, &how](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 std::size_t n = std::min(length, how.chunkBytes);
                                 if (how.cutAfter >= 0) {
                                     if (*sentHere >= how.cutAfter) return false;
                                     n = std::min<std::size_t>(n, static_cast<std::size_t>(how.cutAfter - *sentHere));
                                 }
                                 std::string bytes(n, '\0');
                                 in->seekg(static_cast<std::streamoff>(offset));
                                 in->read(bytes.data(), static_cast<std::streamsize>(n));
                                 if (how.pause.count() > 0) std::this_thread::sleep_for(how.pause);
                                 if (!sink.write(bytes.data(), n)) return false;
                                 *sentHere += static_cast<std::int64_t>(n);
                                 how.sent += static_cast<std::int64_t>(n);
                                 if (offset + n == size) ++how.whole;
                                 return true;
                             });
}

// A port on 127.0.0.1 with nothing listening (bound, then closed).
inline int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

} // namespace tb::test
