#include "engine/platform/AtomicFile.h"
#include "engine/web/WebRequest.h"
#include "tests/engine/web/LoopbackServer.h"
#include "tests/src/boot/RunProcess.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using tb::WebRequest;
using tb::WebRequestOptions;

namespace {

// The `cert` file serves both sides: a server presents it and a client names it as its authority,
// which works because the certificate is signed with its own key.
struct Pem {
    fs::path cert;
    fs::path key;
};

// A fresh self-signed certificate (its own authority) naming `altNames`, for
// example "IP:127.0.0.1,DNS:localhost"; written as `<name>.pem` and `<name>.key`.
Pem SelfSigned(const fs::path& dir, const std::string& name, const std::string& altNames) {
    Pem out{dir / (name + ".pem"), dir / (name + ".key")};
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* x = X509_new();
    if (!key || !x) throw std::runtime_error("cannot make a key");
    // The version field counts from zero, so 2 means X.509 v3, the version that may carry the
    // extensions added below.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    X509_gmtime_adj(X509_getm_notBefore(x), -60);
    X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
    X509_set_pubkey(x, key);
    X509_NAME* subject = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
    X509_set_issuer_name(x, subject);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is both issuer and subject here. The "hash" value is computed from the
    // subject's public key, so X509_set_pubkey has to come before the loop.
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_basic_constraints, std::string("critical,CA:TRUE")},
                              std::pair{NID_subject_key_identifier, std::string("hash")},
                              std::pair{NID_subject_alt_name, altNames}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
        if (!ext) throw std::runtime_error("bad extension " + value);
        X509_add_ext(x, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers the names, dates, key and extensions; a
    // later change would invalidate it.
    if (!X509_sign(x, key, EVP_sha256())) throw std::runtime_error("cannot sign");
    std::FILE* c = std::fopen(out.cert.c_str(), "w");
    std::FILE* k = std::fopen(out.key.c_str(), "w");
    // The null cipher writes the key unencrypted, so it can be loaded without a password.
    const bool ok = c && k && PEM_write_X509(c, x) && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    if (c) std::fclose(c);
    if (k) std::fclose(k);
    X509_free(x);
    EVP_PKEY_free(key);
    if (!ok) throw std::runtime_error("cannot write " + out.cert.string());
    return out;
}

// The TCP sockets of process `pid` on 127.0.0.1 in /proc/net/tcp's state `state`
// ("0A" listening, "01" established), by their local port.
std::vector<int> SocketsOf(pid_t pid, const std::string& state) {
    // A process's descriptors identify sockets by inode, while /proc/net/tcp lists those of other
    // processes too, so the two are joined on the inode.
    std::set<std::string> inodes;
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = fs::read_symlink(fd.path(), ec).string();
        // "socket:[12345]" has 14 characters; skipping 8 and taking 14 - 9 = 5 leaves "12345". A
        // link that cannot be read gives an empty target and is passed over.
        if (target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
    }
    std::vector<int> ports;
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    std::getline(tcp, line);  // the header
    while (std::getline(tcp, line)) {
        std::istringstream in(line);
        std::string slot, local, remote, st, queues, timer, retransmits, uid, timeout, inode;
        in >> slot >> local >> remote >> st >> queues >> timer >> retransmits >> uid >> timeout >> inode;
        // The column is "address:port" in hex: "0100007F:1F90" gives "1F90", which is 8080.
        if (st == state && inodes.count(inode)) ports.push_back(std::stoi(local.substr(local.find(':') + 1), nullptr, 16));
    }
    return ports;
}

// The 10 s default ends a hanging request before the 20 s that Done waits; a test that wants a
// timeout passes less.
WebRequestOptions Trusting(const fs::path& ca, double timeout = 10) {
    WebRequestOptions o;
    o.caFile = ca;
    o.timeoutSeconds = timeout;
    return o;
}

class WebRequestHttpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tb_https_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        local = SelfSigned(dir, "local", "IP:127.0.0.1,DNS:localhost");
        // Names the same addresses as `local` but has another key, so only the authority check can
        // tell them apart. `elsewhere` is the reverse: it can serve as its own authority but does
        // not name 127.0.0.1.
        other = SelfSigned(dir, "other", "IP:127.0.0.1,DNS:localhost");
        elsewhere = SelfSigned(dir, "elsewhere", "IP:127.0.0.2,DNS:example.invalid");
    }
    void TearDown() override {
        // Releases a /stall handler that is still sleeping before its server is stopped; it could
        // otherwise go on for up to 1000 * 5 ms = 5 s.
        gate = true;
        for (auto& s : servers) s->Stop();
        fs::remove_all(dir);
    }

    // An https server on 127.0.0.1 presenting `pem`, with the handlers the tests use.
    tb::test::LoopbackServer& Serve(const Pem& pem) {
        // Held by pointer, so the returned reference stays valid when a second Serve call makes
        // the vector grow.
        auto& ls = *servers.emplace_back(std::make_unique<tb::test::LoopbackServer>(pem.cert, pem.key));
        EXPECT_TRUE(ls.valid()) << pem.cert;
        auto& s = ls.server();
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure hello", "text/plain"); });
        s.Get("/404", [](const httplib::Request&, httplib::Response& res) { res.status = 404; res.set_content("gone", "text/plain"); });
        s.Get("/short", [](const httplib::Request&, httplib::Response& res) {
            // Promises 1000 bytes, sends 100, then hangs up.
            res.set_content_provider(1000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;
                sink.write(std::string(100, 'z').data(), 100);
                return true;
            });
        });
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 1000 && !gate; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.set_content("late", "text/plain");
        });
        ls.Start();
        return ls;
    }
    static std::shared_ptr<WebRequest> Done(std::shared_ptr<WebRequest> r) {
        EXPECT_TRUE(r->WaitBlocking(20)) << r->url();
        return r;
    }

    fs::path dir;
    Pem local, other, elsewhere;
    std::atomic<bool> gate{false};
    std::vector<std::unique_ptr<tb::test::LoopbackServer>> servers;
};

TEST_F(WebRequestHttpsTest, TrustedAuthorityGivesTheBody) {
    auto& s = Serve(local);
    auto r = Done(WebRequest::Get(s.url("/ok"), Trusting(local.cert)));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "secure hello");
    // The same authority as the process-wide default serves requests that name none.
    WebRequest::SetDefaultCaFile(local.cert);
    auto byDefault = Done(WebRequest::Get(s.url("/ok")));
    // The default is shared by the whole process, so it is cleared again. The last request then
    // has no authority of its own and no default, and must fail although the two before it reached
    // the same server.
    WebRequest::SetDefaultCaFile({});
    EXPECT_EQ(byDefault->text(), "secure hello") << byDefault->error();
    EXPECT_NE(Done(WebRequest::Get(s.url("/ok")))->error().find("certificate"), std::string::npos);
}

// Each case follows a successful request to the same server, so a connection
// or session kept from that one must not let an untrusted request through.
TEST_F(WebRequestHttpsTest, CertificateProblemsAreErrors) {
    auto& s = Serve(local);
    auto& wrongName = Serve(elsewhere);
    struct Case { const char* what; std::string url; WebRequestOptions options; };
    WebRequestOptions systemStore;
    systemStore.timeoutSeconds = 10;
    const Case cases[] = {
        {"system store only", s.url("/ok"), systemStore},
        {"another authority", s.url("/ok"), Trusting(other.cert)},
        {"name does not match", wrongName.url("/ok"), Trusting(elsewhere.cert)},
        {"authority file missing", s.url("/ok"), Trusting(dir / "none.pem")},
        {"authority file not a certificate", s.url("/ok"), Trusting(local.key)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto fine = Done(WebRequest::Get(s.url("/ok"), Trusting(local.cert)));
        ASSERT_EQ(fine->error(), "");
        auto r = Done(WebRequest::Get(c.url, c.options));
        EXPECT_NE(r->error().find("certificate"), std::string::npos) << r->error();
        EXPECT_TRUE(r->text().empty()) << r->text();
        EXPECT_EQ(r->responseCode(), 0) << "no answer may be read from an unverified server";
    }
}

TEST_F(WebRequestHttpsTest, FailuresOverHttpsAreErrors) {
    auto& s = Serve(local);
    auto missing = Done(WebRequest::Get(s.url("/404"), Trusting(local.cert)));
    EXPECT_EQ(missing->error(), "HTTP error 404");
    EXPECT_EQ(missing->responseCode(), 404);

    auto cut = Done(WebRequest::Get(s.url("/short"), Trusting(local.cert)));
    EXPECT_FALSE(cut->error().empty()) << "a body cut short must be an error";

    // The client gives up after 0.5 s while the handler holds the answer for up to 5 s, so the
    // time limit ends the request.
    auto stalled = Done(WebRequest::Get(s.url("/stall"), Trusting(local.cert, 0.5)));
    EXPECT_NE(stalled->error().find("timed out"), std::string::npos) << stalled->error();
}

// Transfers started together to a server that speaks HTTP/2 share one connection.
TEST_F(WebRequestHttpsTest, TransfersAtOnceShareOneHttp2Connection) {
    if (!fs::exists("/usr/sbin/nghttpd")) GTEST_SKIP() << "no HTTP/2 server (nghttp2-server) here";
    fs::create_directories(dir / "h2");
    for (int i = 0; i < 8; ++i) tb::WriteFileAtomic(dir / "h2" / ("f" + std::to_string(i)), "file " + std::to_string(i));
    // Port "0" lets the system choose a free port, which is read back below from the listening
    // socket.
    tb::test::Child server = tb::test::Spawn(
        {"/usr/sbin/nghttpd", "-a", "127.0.0.1", "-d", (dir / "h2").string(), "0", local.key.string(), local.cert.string()},
        dir / "nghttpd.log");
    ASSERT_GT(server.pid, 0);
    // Kills the child on each way out of the test, including the early return of a failed ASSERT.
    struct Stop {
        tb::test::Child& c;
        ~Stop() { tb::test::Kill(c); }
    } stop{server};
    std::vector<int> listening;
    // Waits at most 2000 * 5 ms = 10 s, less if Poll returns true or a listening socket appears.
    for (int i = 0; i < 2000 && !tb::test::Poll(server) && (listening = SocketsOf(server.pid, "0A")).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(listening.size(), 1u) << "nghttpd did not start listening";
    const std::string base = "https://127.0.0.1:" + std::to_string(listening[0]);

    std::vector<std::shared_ptr<WebRequest>> requests;
    // All eight are started before the first wait, so they can overlap; waiting inside this loop
    // would run them one after another.
    for (int i = 0; i < 8; ++i) requests.push_back(WebRequest::Get(base + "/f" + std::to_string(i), Trusting(local.cert)));
    for (int i = 0; i < 8; ++i) {
        Done(requests[i]);
        EXPECT_EQ(requests[i]->error(), "");
        EXPECT_EQ(requests[i]->text(), "file " + std::to_string(i));
    }
    // The finished transfers' connection stays open for the next request.
    EXPECT_EQ(SocketsOf(server.pid, "01").size(), 1u);
}

} // namespace
