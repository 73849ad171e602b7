#pragma once
// What the start-up flow reads from the application's settings: the storage
// folders, the service addresses and the limits that keep a broken or hostile
// server from hanging the start or filling the disk. Tests set it directly.
#include "engine/web/WebRequest.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tb {

struct BootEnv {
    std::string assetRoot;       // the asset root, ends in "/"
    std::string stagingRoot;     // the staged-update folder, ends in "/"
    std::string appContentPath;  // packaged files: a folder or a file:// address, ends in "/"
    std::string dataFolder;      // the writable data folder holding the roots and the settings
    std::function<std::string()> controlFileUrl;  // with its cache-busting query
    std::function<std::string()> dynamicParamUrl;
    std::string appVersion = "1.0.0";  // the application's own version string

    double requestTimeoutSeconds = 8;     // control file, file lists, parameters
    double dynamicParamTimeoutSeconds = 8;
    long lowSpeedBytesPerSecond = 1;      // a fetch slower than this ...
    long lowSpeedSeconds = 30;            // ... for this long is given up
    std::int64_t controlFileMaxBytes = 64 * 1024;
    std::int64_t fileListMaxBytes = 16 * 1024 * 1024;
    std::int64_t dynamicParamMaxBytes = 64 * 1024;
    std::int64_t downloadMaxBytes = 512LL * 1024 * 1024;  // queued downloads have no listed size
    // Every file transfer ends within this many seconds plus its size at this
    // rate, however slowly the server trickles.
    double transferDeadlineSeconds = 30;
    double transferDeadlineBytesPerSecond = 16 * 1024;
    // Files of a hot update transferred at once (1: one after another).
    int parallelDownloads = 1;

    // Ed25519 public key (hex, or a file holding it) that the control file and the
    // server list must be signed with; empty: content is not signed.
    std::string updatePublicKey;

    std::function<void(const std::string&)> analytics;  // one event text
};

// The environment in force: the one set last, else the application's constants
// and settings as they are now.
[[nodiscard]] BootEnv& CurrentBootEnv();
// Fixes it (tests); ClearBootEnv goes back to the application's settings.
void SetBootEnv(BootEnv env);
void ClearBootEnv();

// A download of one file into `saveTo`: the connect time-out and stall limit of the
// environment, capped at `maxBytes`, and a deadline that grows with that size.
[[nodiscard]] WebRequestOptions FileDownloadOptions(const BootEnv& env, std::int64_t maxBytes,
                                                    std::filesystem::path saveTo);
// Seconds a transfer of `bytes` may take in all.
[[nodiscard]] double TransferDeadline(const BootEnv& env, std::int64_t bytes);

// Says once per run, at info level, that the start-up flow runs offline because
// `setting` (dynamicParamHost, updateUrl) is not configured: no request is made.
void NoteOffline(std::string_view setting);

// Sends one analytics event text through the environment's sink.
void SendAnalytics(const std::string& text);

} // namespace tb
