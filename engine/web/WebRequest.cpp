#include "engine/web/WebRequest.h"

#include <curl/curl.h>
#include <nettle/md5.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace tb {
namespace detail {

// The frame gate (see WebRequest::OpenFrameGate): main-thread state, atomics only so
// that tools reading from other threads stay well-defined.
std::atomic<int> g_GateOpen{0};
std::atomic<std::uint64_t> g_GateFrame{0};

struct Transfer {
    std::string url;
    WebRequestOptions options;
    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string body;
    std::FILE* file = nullptr;
    md5_ctx md5{};
    std::string writeError;  // set by the write callback when it refuses data
    std::atomic<std::int64_t> received{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    bool local = false;  // a file address: no network timing in it
    // Resuming or keeping a partial file: the answer's status decides what the
    // file receives before its first byte is written (Begin).
    bool resume = false;        // a range is asked for
    bool begun = false;
    bool discardBody = false;   // an error answer, never written into the file
    bool rangeRefused = false;
    std::int64_t kept = 0;      // bytes of the file that are continued
    std::string contentRange;   // of the latest answer's headers
    // Written by the worker before `done` is released, read after by the main thread.
    std::string error;
    long code = 0;
    std::string md5Hex;
};

namespace {

std::string Hex(const std::uint8_t* bytes, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    return out;
}

bool PartialMode(const Transfer& t) { return t.file && (t.resume || t.options.keepPartial); }

std::string WriteError(const Transfer& t) { return "cannot write " + t.options.saveTo.string() + ": " + std::strerror(errno); }

// Feeds the first `bytes` of the kept file into the digest, read afresh from disk.
bool HashPrefix(Transfer& t, std::int64_t bytes) {
    std::FILE* in = std::fopen(t.options.saveTo.c_str(), "rb");
    if (!in) {
        t.writeError = "cannot read " + t.options.saveTo.string() + ": " + std::strerror(errno);
        return false;
    }
    std::vector<std::uint8_t> buffer(1 << 20);
    while (bytes > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(bytes, std::ssize(buffer)));
        const std::size_t got = std::fread(buffer.data(), 1, want, in);
        if (got == 0) break;
        md5_update(&t.md5, got, buffer.data());
        bytes -= static_cast<std::int64_t>(got);
    }
    std::fclose(in);
    if (bytes > 0) t.writeError = "cannot read " + t.options.saveTo.string() + ": shorter than the part kept";
    return bytes == 0;
}

// Empties the file to be written from its start again.
bool EmptyFile(Transfer& t) {
    if (std::fflush(t.file) == 0 && ::ftruncate(::fileno(t.file), 0) == 0 && std::fseek(t.file, 0, SEEK_SET) == 0)
        return true;
    t.writeError = WriteError(t);
    return false;
}

// "bytes 100-999/1000" -> 100; -1 when unreadable.
std::int64_t RangeStart(const std::string& value) {
    long long start = -1;
    if (std::sscanf(value.c_str(), " bytes %lld-", &start) != 1) return -1;
    return start;
}

// The answer's status is known: an error page is dropped, a range from the asked
// byte continues the file, and any other success starts it again from zero. A
// refused range, or another one than asked, is marked for StartAgain.
bool Begin(Transfer& t) {
    t.begun = true;
    long code = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    if (code >= 400) {
        t.discardBody = true;
        t.rangeRefused = t.resume && code == 416;
        return true;
    }
    if (!t.resume) return true;
    if (code == 206) {
        if (RangeStart(t.contentRange) != t.options.resumeFrom) {
            t.rangeRefused = true;
            t.writeError = "the server answered the range \"" + t.contentRange + "\" for bytes " +
                           std::to_string(t.options.resumeFrom) + "-";
            return false;
        }
        if (t.options.computeMd5 && !HashPrefix(t, t.options.resumeFrom)) return false;
        t.kept = t.options.resumeFrom;
        return true;
    }
    // The server sends the whole file: what is kept goes.
    return EmptyFile(t);
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) t->contentRange.clear();  // a new answer (after a redirect)
    constexpr std::string_view name = "content-range:";
    if (line.size() > name.size() &&
        std::equal(name.begin(), name.end(), line.begin(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
        t->contentRange = line.substr(name.size());
    return n;
}

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t->cancel.load(std::memory_order_relaxed)) {
        t->writeError = "request released";
        return 0;
    }
    if (PartialMode(*t) && !t->begun && !Begin(*t)) return 0;
    if (t->discardBody) return n;
    const auto total = t->kept + t->received.load(std::memory_order_relaxed) + static_cast<std::int64_t>(n);
    if (t->options.maxBytes >= 0 && total > t->options.maxBytes) {
        t->writeError = "response larger than " + std::to_string(t->options.maxBytes) + " bytes";
        return 0;
    }
    if (t->file) {
        if (std::fwrite(data, 1, n, t->file) != n) {
            t->writeError = WriteError(*t);
            return 0;
        }
    } else {
        t->body.append(data, n);
    }
    if (t->options.computeMd5) md5_update(&t->md5, n, reinterpret_cast<const std::uint8_t*>(data));
    t->received.store(total - t->kept, std::memory_order_relaxed);
    return n;
}

// Closes the sink; on success the bytes must be on disk before the caller renames
// the file into place, so a crash right after cannot leave a torn file. A partial
// kept for a resume is flushed too: a later run trusts its length.
void CloseFile(Transfer& t, bool keep) {
    if (!t.file) return;
    if (!keep && t.options.keepPartial) {
        (void)std::fflush(t.file);
        (void)::fsync(::fileno(t.file));
        std::fclose(t.file);
        t.file = nullptr;
        return;
    }
    bool ok = keep;
    if (keep) {
        if (std::fflush(t.file) != 0) ok = false;
        else if (::fsync(::fileno(t.file)) != 0 && errno != EINVAL && errno != EROFS) ok = false;
        if (!ok && t.error.empty())
            t.error = WriteError(t);
    }
    if (std::fclose(t.file) != 0 && ok) {
        ok = false;
        t.error = WriteError(t);
    }
    t.file = nullptr;
    if (!ok) {
        std::error_code ec;
        // Only our own regular file: the sink may be a device such as /dev/null.
        if (std::filesystem::is_regular_file(t.options.saveTo, ec)) std::filesystem::remove(t.options.saveTo, ec);
    }
}

// The server would not give the range: the same request once more without it,
// into the file emptied. False when the file cannot be emptied.
bool StartAgain(Transfer& t) {
    t.resume = false;
    t.begun = t.discardBody = t.rangeRefused = false;
    t.kept = 0;
    t.received.store(0, std::memory_order_relaxed);
    t.writeError.clear();
    t.contentRange.clear();
    t.errorBuffer[0] = 0;
    if (t.options.computeMd5) md5_init(&t.md5);
    curl_easy_setopt(t.easy, CURLOPT_RANGE, nullptr);
    return EmptyFile(t);
}

void Finish(Transfer& t, CURLcode rc) {
    if (rc != CURLE_OK) {
        if (!t.writeError.empty()) t.error = t.writeError;
        else if (rc == CURLE_FILESIZE_EXCEEDED)
            t.error = "response larger than " + std::to_string(t.options.maxBytes) + " bytes";
        else if (t.errorBuffer[0]) t.error = t.errorBuffer;
        else t.error = curl_easy_strerror(rc);
    }
    if (t.easy) {
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.code);
        if (t.error.empty() && t.code >= 400) t.error = "HTTP error " + std::to_string(t.code);
    }
    CloseFile(t, t.error.empty());
    if (t.options.computeMd5 && t.error.empty()) {
        std::uint8_t digest[MD5_DIGEST_SIZE];
        md5_digest(&t.md5, MD5_DIGEST_SIZE, digest);
        t.md5Hex = Hex(digest, MD5_DIGEST_SIZE);
    }
    if (t.easy) curl_easy_cleanup(t.easy);
    t.easy = nullptr;
}

// The one background thread that moves bytes for every request.
class Worker {
public:
    Worker() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_Multi = curl_multi_init();
        // Several transfers to one host share HTTP/2 connections where the server
        // offers it, and idle keep-alive connections stay for the next request even
        // while few transfers are added (the cache would otherwise shrink with them).
        curl_multi_setopt(m_Multi, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
        curl_multi_setopt(m_Multi, CURLMOPT_MAXCONNECTS, 32L);
    }
    ~Worker() {
        {
            std::lock_guard lock(m_Mutex);
            m_Stop = true;
        }
        if (m_Thread.joinable()) {
            curl_multi_wakeup(m_Multi);
            m_Thread.join();
        }
        for (auto& [easy, t] : m_Active) {
            curl_multi_remove_handle(m_Multi, easy);
            t->error = "request released";
            Finish(*t, CURLE_ABORTED_BY_CALLBACK);
            t->done.store(true, std::memory_order_release);
        }
        for (auto& t : m_Pending) {
            t->error = "request released";
            Finish(*t, CURLE_ABORTED_BY_CALLBACK);
            t->done.store(true, std::memory_order_release);
        }
        curl_multi_cleanup(m_Multi);
    }

    void Add(std::shared_ptr<Transfer> t) {
        {
            std::lock_guard lock(m_Mutex);
            ++m_InFlight;
            if (t->local) ++m_LocalInFlight;
            m_Pending.push_back(std::move(t));
            if (!m_Thread.joinable()) m_Thread = std::thread([this] { Run(); });
        }
        curl_multi_wakeup(m_Multi);
    }

    void Wake() { curl_multi_wakeup(m_Multi); }

    int InFlight() {
        std::lock_guard lock(m_Mutex);
        return m_InFlight;
    }

    void WaitForAny(double seconds) {
        std::unique_lock lock(m_Mutex);
        if (m_InFlight == 0) return;
        const auto seen = m_Completions;
        m_DoneCv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_Completions != seen; });
    }

    void WaitForLocal(double seconds) {
        std::unique_lock lock(m_Mutex);
        m_DoneCv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_LocalInFlight == 0; });
    }

    bool Wait(const Transfer& t, double seconds) {
        std::unique_lock lock(m_Mutex);
        return m_DoneCv.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [&] { return t.done.load(std::memory_order_acquire); });
    }

private:
    void Run() {
        for (;;) {
            std::vector<std::shared_ptr<Transfer>> adds;
            {
                std::lock_guard lock(m_Mutex);
                if (m_Stop) return;
                adds.swap(m_Pending);
            }
            for (auto& t : adds) {
                m_Active.emplace(t->easy, t);
                curl_multi_add_handle(m_Multi, t->easy);
            }
            std::vector<CURL*> cancelled;
            for (auto& [easy, t] : m_Active)
                if (t->cancel.load(std::memory_order_relaxed)) cancelled.push_back(easy);
            for (CURL* easy : cancelled) Complete(easy, CURLE_ABORTED_BY_CALLBACK, "request released");

            int running = 0;
            curl_multi_perform(m_Multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(m_Multi, &left))
                if (msg->msg == CURLMSG_DONE) Complete(msg->easy_handle, msg->data.result, {});
            curl_multi_poll(m_Multi, nullptr, 0, 200, nullptr);
        }
    }

    void Complete(CURL* easy, CURLcode rc, const char* forcedError) {
        auto it = m_Active.find(easy);
        if (it == m_Active.end()) return;
        auto t = it->second;
        m_Active.erase(it);
        curl_multi_remove_handle(m_Multi, easy);
        if (forcedError) {
            t->writeError = forcedError;
        } else {
            // An answer with no body still decides what the kept file holds.
            if (rc == CURLE_OK && PartialMode(*t) && !t->begun && !Begin(*t)) rc = CURLE_WRITE_ERROR;
            if (t->rangeRefused) {
                if (StartAgain(*t)) {
                    m_Active.emplace(easy, t);
                    curl_multi_add_handle(m_Multi, easy);
                    return;
                }
                rc = CURLE_WRITE_ERROR;
            }
        }
        Finish(*t, rc);
        {
            std::lock_guard lock(m_Mutex);
            t->done.store(true, std::memory_order_release);
            --m_InFlight;
            if (t->local) --m_LocalInFlight;
            ++m_Completions;
        }
        m_DoneCv.notify_all();
    }

    CURLM* m_Multi = nullptr;
    std::mutex m_Mutex;
    std::condition_variable m_DoneCv;
    std::vector<std::shared_ptr<Transfer>> m_Pending;
    std::unordered_map<CURL*, std::shared_ptr<Transfer>> m_Active;  // worker thread only
    std::thread m_Thread;
    bool m_Stop = false;
    int m_InFlight = 0;
    int m_LocalInFlight = 0;
    std::uint64_t m_Completions = 0;
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

// Opens saveTo: afresh, or to continue after its first resumeFrom bytes (what lies
// beyond them is not trusted). Returns the error, if any.
std::string OpenSink(Transfer& t) {
    if (!t.resume) {
        t.file = std::fopen(t.options.saveTo.c_str(), "wb");
        return t.file ? std::string() : WriteError(t);
    }
    t.file = std::fopen(t.options.saveTo.c_str(), "r+b");
    if (!t.file) return WriteError(t);
    struct stat st {};
    if (::fstat(::fileno(t.file), &st) == 0 && st.st_size < t.options.resumeFrom) errno = EINVAL;
    else if (::ftruncate(::fileno(t.file), t.options.resumeFrom) == 0 && std::fseek(t.file, 0, SEEK_END) == 0) return {};
    std::string error = WriteError(t);
    std::fclose(t.file);
    t.file = nullptr;
    return error;
}

void FailAtOnce(Transfer& t, std::string error) {
    t.error = std::move(error);
    if (t.easy) curl_easy_cleanup(t.easy);
    t.easy = nullptr;
    t.done.store(true, std::memory_order_release);
}

const std::string kReleased = "request released";
const std::string kEmpty;

} // namespace
} // namespace detail

namespace {
std::filesystem::path& DefaultCaFile() {
    static std::filesystem::path file;
    return file;
}
} // namespace

void WebRequest::SetDefaultCaFile(std::filesystem::path file) { DefaultCaFile() = std::move(file); }

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, WebRequestOptions options) {
    if (options.caFile.empty()) options.caFile = DefaultCaFile();
    auto& worker = detail::TheWorker();
    auto t = std::make_shared<detail::Transfer>();
    t->url = url;
    t->local = url.size() >= 5 && std::equal(url.begin(), url.begin() + 5, "file:", [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == b;
               });
    t->options = std::move(options);
    std::shared_ptr<WebRequest> request(new WebRequest(url, t));
    request->m_StartFrame = detail::g_GateFrame.load(std::memory_order_relaxed);
    const auto& o = t->options;
    if (o.computeMd5) md5_init(&t->md5);

    t->easy = curl_easy_init();
    if (!t->easy) {
        detail::FailAtOnce(*t, "cannot start a web request");
        return request;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A server may move us to another web address, never onto a local file.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &detail::OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_USERAGENT, "tamblern");
    // Wait for a connection that is still being made when it may carry this
    // transfer too (HTTP/2), rather than opening one more.
    curl_easy_setopt(e, CURLOPT_PIPEWAIT, 1L);
    // Larger reads mean fewer callbacks for big files; small answers are unaffected.
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024);
    if (o.timeoutSeconds > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(o.timeoutSeconds * 1000));
    if (o.connectTimeoutSeconds > 0)
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeoutSeconds * 1000));
    if (o.maxBytes >= 0) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
    if (!o.caFile.empty()) {
        curl_easy_setopt(e, CURLOPT_CAINFO, o.caFile.c_str());
        // Only the given authorities: the system's folder of certificates stays out.
        curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    if (o.lowSpeedSeconds > 0) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, o.lowSpeedBytesPerSecond > 0 ? o.lowSpeedBytesPerSecond : 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, o.lowSpeedSeconds);
    }
    // A local read is cheap to repeat: it never resumes.
    t->resume = o.resumeFrom > 0 && !o.saveTo.empty() && !t->local;
    if (t->resume) {
        curl_easy_setopt(e, CURLOPT_RANGE, (std::to_string(o.resumeFrom) + "-").c_str());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &detail::OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    }
    if (!o.saveTo.empty()) {
        if (std::string error = detail::OpenSink(*t); !error.empty()) {
            detail::FailAtOnce(*t, std::move(error));
            return request;
        }
    }
    worker.Add(t);
    return request;
}

WebRequest::~WebRequest() { Release(); }

bool WebRequest::ended() const noexcept { return m_Released || m_Transfer->done.load(std::memory_order_acquire); }

bool WebRequest::isDone() const noexcept {
    if (!ended()) return false;
    if (m_Released || detail::g_GateOpen.load(std::memory_order_relaxed) == 0) return true;
    return detail::g_GateFrame.load(std::memory_order_relaxed) > m_StartFrame;
}

void WebRequest::OpenFrameGate() noexcept { detail::g_GateOpen.fetch_add(1, std::memory_order_relaxed); }
void WebRequest::CloseFrameGate() noexcept { detail::g_GateOpen.fetch_sub(1, std::memory_order_relaxed); }
void WebRequest::NextFrame() noexcept { detail::g_GateFrame.fetch_add(1, std::memory_order_relaxed); }

const std::string& WebRequest::error() const noexcept {
    if (m_Released) return detail::kReleased;
    return ended() ? m_Transfer->error : detail::kEmpty;
}

long WebRequest::responseCode() const noexcept { return !m_Released && ended() ? m_Transfer->code : 0; }

std::string_view WebRequest::text() const noexcept {
    if (m_Released || !ended()) return {};
    return m_Transfer->body;
}

std::string WebRequest::takeText() noexcept {
    if (m_Released || !ended()) return {};
    return std::move(m_Transfer->body);
}

const std::string& WebRequest::md5Hex() const noexcept {
    return !m_Released && ended() ? m_Transfer->md5Hex : detail::kEmpty;
}

std::int64_t WebRequest::resumedFrom() const noexcept { return !m_Released && ended() ? m_Transfer->kept : 0; }

std::int64_t WebRequest::bytesReceived() const noexcept {
    return m_Released ? 0 : m_Transfer->received.load(std::memory_order_relaxed);
}

void WebRequest::Release() noexcept {
    if (m_Released) return;
    m_Released = true;
    if (!m_Transfer->done.load(std::memory_order_acquire)) {
        m_Transfer->cancel.store(true, std::memory_order_relaxed);
        detail::TheWorker().Wake();
    }
    m_Transfer.reset();  // the worker drops its share when the transfer ends
}

void WebRequest::Cancel() noexcept {
    if (ended()) return;
    m_Transfer->cancel.store(true, std::memory_order_relaxed);
    detail::TheWorker().Wake();
}

int WebRequest::InFlight() noexcept { return detail::TheWorker().InFlight(); }

void WebRequest::WaitForAny(double seconds) { detail::TheWorker().WaitForAny(seconds); }

void WebRequest::WaitForLocal(double seconds) { detail::TheWorker().WaitForLocal(seconds); }

bool WebRequest::WaitBlocking(double seconds) const {
    if (ended()) return true;
    return detail::TheWorker().Wait(*m_Transfer, seconds);
}

} // namespace tb
