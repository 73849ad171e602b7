#pragma once
// Web requests for the main thread: GET of http, https and file addresses.
// Transfers run on one background thread that drives a libcurl multi handle; a
// request only hands its result over once it is done, so the main thread polls
// `isDone()` (a routine waits with `WaitUntil{[r]{ return r->isDone(); }}`) and
// never blocks.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tb {

struct WebRequestOptions {
    double timeoutSeconds = 0;          // whole transfer; 0 means no limit
    double connectTimeoutSeconds = 0;   // 0 means the library default
    std::int64_t maxBytes = -1;         // a larger body is an error; -1 means no cap
    long lowSpeedBytesPerSecond = 0;    // give up when slower than this ...
    long lowSpeedSeconds = 0;           // ... for this long (0 switches the check off)
    // When set the body streams into this file (created or truncated) instead of
    // memory; the file is flushed to disk on success and removed on failure.
    std::filesystem::path saveTo;
    bool computeMd5 = false;            // digest of the body while it arrives
    // Resuming into saveTo: its first `resumeFrom` bytes are kept and the rest is
    // asked for with a range request (http and https only). A 206 answer from
    // that very byte appends; any other success starts the file again from zero,
    // and so does, in a second request, a refused range (416) or another range.
    // The digest then covers the whole file. A file address reads whole.
    std::int64_t resumeFrom = 0;
    // On failure the bytes received so far stay in saveTo, flushed to disk, for a
    // later resume, instead of the file being removed. An error answer's body is
    // never written into it.
    bool keepPartial = false;
    // PEM file of the certificate authorities https servers are checked against,
    // in place of the system's store (empty: the default set with SetDefaultCaFile,
    // else the system's store). Peer and host name are always verified.
    std::filesystem::path caFile;
};

namespace detail { struct Transfer; }

class WebRequest {
public:
    // Starts the request at once. Never throws for a bad address or an
    // unreachable host: those end as a done request with an error text.
    [[nodiscard]] static std::shared_ptr<WebRequest> Get(std::string url, WebRequestOptions options = {});
    // The authorities every request trusts unless it names its own (the runtime's
    // "caBundle" setting); empty: the system's store. Main thread, like Get.
    static void SetDefaultCaFile(std::filesystem::path file);

    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

    [[nodiscard]] const std::string& url() const noexcept { return m_Url; }
    [[nodiscard]] bool isDone() const noexcept;  // see OpenFrameGate
    // Empty on success. A network error, a time-out, a stall, a body over the cap
    // and an HTTP status of 400 or more are errors. Valid once done.
    [[nodiscard]] const std::string& error() const noexcept;
    [[nodiscard]] long responseCode() const noexcept;
    // The body as bytes (held in memory unless saveTo was given). Valid once done.
    [[nodiscard]] std::string_view text() const noexcept;
    [[nodiscard]] std::string takeText() noexcept;
    // Lower-case hexadecimal MD5 of the body when computeMd5 was set; once done.
    [[nodiscard]] const std::string& md5Hex() const noexcept;
    // Bytes received so far; safe to read at any time for progress.
    [[nodiscard]] std::int64_t bytesReceived() const noexcept;
    // Bytes of saveTo that were kept and continued (0 when the whole body came
    // anew); the file holds resumedFrom() + bytesReceived() bytes. Once done.
    [[nodiscard]] std::int64_t resumedFrom() const noexcept;
    // Cancels a transfer in flight and frees the body. The request then reads as
    // done with the error "request released".
    void Release() noexcept;
    // Asks a transfer in flight to stop. Unlike Release the request stays: it turns
    // done (error "request released") only once the transfer has let go of its
    // file, so the same file can then be written again safely.
    void Cancel() noexcept;
    [[nodiscard]] bool isReleased() const noexcept { return m_Released; }

    // Blocks until the transfer ended or until `seconds` of wall time passed; for
    // tools and tests only, never for frame code. Returns whether it ended (the
    // results are then readable, even where isDone() still waits for a frame).
    bool WaitBlocking(double seconds) const;

    // Fixed-step runs: while a frame gate is open (counted), a request reads as done
    // only from the frame after the one that started it, however fast it ended, so
    // every run sees it in the same frame. The frame loop calls NextFrame at the start
    // of each frame, after waiting for the reads that must land in it.
    static void OpenFrameGate() noexcept;
    static void CloseFrameGate() noexcept;
    static void NextFrame() noexcept;

    // Number of requests not yet done.
    [[nodiscard]] static int InFlight() noexcept;
    // Blocks until some request finishes or `seconds` passed; returns at once when
    // none is in flight. A fixed-step frame loop calls it so that a frame is never
    // shorter in wall time than the transfers it waits on (see PaceFramesWhileLoading).
    static void WaitForAny(double seconds);
    // Blocks until no file-address request is in flight or `seconds` passed. A fixed-step
    // frame loop calls it so that a local read is delivered at the next frame's poll, the
    // same frame in every run.
    static void WaitForLocal(double seconds);

private:
    WebRequest(std::string url, std::shared_ptr<detail::Transfer> t)
        : m_Url(std::move(url)), m_Transfer(std::move(t)) {}
    std::string m_Url;
    [[nodiscard]] bool ended() const noexcept;  // released or transferred, frames aside
    std::shared_ptr<detail::Transfer> m_Transfer;
    bool m_Released = false;
    std::uint64_t m_StartFrame = 0;
};

} // namespace tb
