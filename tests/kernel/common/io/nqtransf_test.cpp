// URL transfers against a small HTTP server of the test on 127.0.0.1: a file, an empty body,
// no Content-Length, a 404, a cancel from the progress object, a server that goes away in the
// middle and a refused connection; file:// URLs and an unknown host; the user agent and its
// contact setting, the error texts and the progress object's references.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

#include "nqcode/nqcodestandin.h"
#include "support/app_fixture.h"
#include "nqcode/nqprogress.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqtransf.h"
#include "support/write_path_cases.h"

namespace fs = std::filesystem;

namespace {

// The letters a to z over and over: byte 25 is z and byte 26 is a again. Any body is the start of
// each longer one, so a cut body differs from the full one in its length.
std::string body(size_t n)
{
    std::string s(n, 0);
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

const std::string kFileBody = body(200000);

// One request per connection; the answer depends on the path.
class HttpServer {
  public:
    // The socket is bound and listening before the thread starts, so url() is right and connects
    // are queued as soon as the constructor returns. The thread is started in the body, when the
    // members declared after it, such as stop_ and the mutex, already exist.
    HttpServer()
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        listen(listener_, 8);
        socklen_t len = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~HttpServer()
    {
        // The order is fixed: the flag ends the loop within one poll of 50 ms, or at the next
        // check inside a slow answer, and the listener is closed after the join because the thread
        // polls it until then.
        stop_ = true;
        thread_.join();
        close(listener_);
    }

    std::string url(const std::string &path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Locked because the server's thread stores the text while the test's thread asks for it; the
    // copy is made under the lock.
    std::string agent()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return agent_;
    }
    // The progress object that /cancel cancels half-way.
    std::atomic<NqOBJ *> progress{nullptr};

  private:
    void serve()
    {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // The short time-out is what lets the loop look at stop_ when no request comes.
            // Connections are answered one after the other on this thread, so a slow path holds up
            // later requests.
            if (poll(&p, 1, 50) <= 0) continue;
            int c = accept(listener_, nullptr, nullptr);
            if (c < 0) continue;
            answer(c, readRequest(c));
            close(c);
        }
    }

    std::string readRequest(int c)
    {
        std::string request;
        char buffer[4096];
        // The blank line ends the headers of a request, and it may arrive in pieces. A client that
        // closes early ends the loop with what there is.
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t r = recv(c, buffer, sizeof buffer, 0);
            if (r <= 0) break;
            request.append(buffer, static_cast<size_t>(r));
        }
        size_t at = request.find("User-Agent: ");
        if (at != std::string::npos) {
            std::lock_guard<std::mutex> lock(mutex_);
            // 12 is the length of "User-Agent: ", and the text runs to the end of that line. A
            // request without the header leaves the text of the one before in place.
            agent_ = request.substr(at + 12, request.find("\r\n", at) - at - 12);
        }
        // The path stands between the first two spaces: in "GET /file HTTP/1.1" it starts at 4,
        // and the next space at 9 gives 5 characters. Without a space, npos + 1 wraps to 0, so an
        // empty request gives an empty path and ends in the 404 answer.
        size_t start = request.find(' ') + 1;
        return request.substr(start, request.find(' ', start) - start);
    }

    // False once the client has closed the connection, which ends the loop of /cancel;
    // MSG_NOSIGNAL keeps that from raising a signal.
    static bool put(int c, const std::string &s)
    {
        return send(c, s.data(), s.size(), MSG_NOSIGNAL) == ssize_t(s.size());
    }

    void answer(int c, const std::string &path)
    {
        if (path == "/file") {
            put(c, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kFileBody.size()) +
                       "\r\nConnection: close\r\n\r\n" + kFileBody);
        } else if (path == "/empty") {
            put(c, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        } else if (path == "/nolength") {
            // Without a length the body ends where the connection does, so the close in serve() is
            // what completes this answer.
            put(c, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body(5000));
        } else if (path == "/dies") {
            // The server goes away with a quarter of the body sent.
            put(c, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kFileBody.size()) +
                       "\r\nConnection: close\r\n\r\n" + kFileBody.substr(0, kFileBody.size() / 4));
        } else if (path == "/stall") {
            // Half the body, then nothing until the client gives up (or the server stops).
            put(c, "HTTP/1.1 200 OK\r\nContent-Length: 2000\r\nConnection: close\r\n\r\n" + body(1000));
            // At most 100 polls of 50 ms, five seconds. A closing client makes its socket
            // readable, which ends the wait early; the test of the stall time relies on being done
            // well before the five seconds.
            for (int i = 0; i < 100 && !stop_; ++i) {
                pollfd p{c, POLLIN, 0};
                if (poll(&p, 1, 50) > 0) break; // the client closed
            }
        } else if (path == "/cancel") {
            put(c, "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\nConnection: close\r\n\r\n" + body(100000));
            // The pause lets the client take the first 100,000 bytes, so that the cancel meets a
            // running transfer. It is set from the server's thread while the test's thread is
            // inside the download.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (NqOBJ *p = progress.load()) NqSetAttrs(p, NqPROGREA_Cancel, nqw(1), NqTAG_END);
            // The remaining 900,000 bytes go out in 90 pieces with 20 ms between them. That is
            // nearly two seconds in which the client can notice the cancel; when it closes, put
            // fails and the loop ends.
            for (int i = 0; i < 90 && !stop_ && put(c, body(10000)); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else {
            put(c, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot here\n");
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string agent_;
};

class TransferTest : public AppFixture {
  protected:
    // As a member the server runs before SetUp and until after TearDown, so no test has to start
    // or stop it.
    HttpServer server;
    NqOBJ *transfer = nullptr;
    NqOBJ *progress = nullptr;
    std::string dir, local;

    void SetUp() override
    {
        // Nothing but the test's own server is ever contacted.
        for (const char *v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(v);
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterTransferClass(app));
        ASSERT_TRUE(NqRegisterProgressClass(app));
        progress = static_cast<NqOBJ *>(NqObjectCreate(NqCLID_PROGRE, NqTAG_END));
        // A new progress object starts without references, so this makes one and the transfer
        // object's makes two. Without it, deleting the transfer would drop the last reference
        // while the tests still use the object.
        NqSendMsgA(progress, NqRM_REF, nullptr); // the test's own reference
        transfer =
            static_cast<NqOBJ *>(NqObjectCreate(NqCLID_TRANSFER, NqTRANSFERA_ProgressModel, progress, NqTAG_END));
        ASSERT_NE(transfer, nullptr);
        dir = home.path() + "/downloads";
        fs::create_directories(dir);
        local = dir + "/tile.bin";
        // The target exists beforehand with a known text, so a failed download can be shown to
        // have left it as it was.
        std::ofstream(local) << "old";
        server.progress = progress;
    }

    void TearDown() override
    {
        // The transfer goes first and drops its reference, then the test's own one is given back.
        // The pointer is NULL when a test has deleted the transfer itself.
        if (transfer) NqObjectDelete(transfer);
        NqSendMsgA(progress, NqRM_UNREF, nullptr);
        AppFixture::TearDown();
    }

    bool download(const std::string &url)
    {
        return NqSendMsgA3(transfer, NqTRANSFM_DOWNLOAD, const_cast<char *>(local.c_str()), nullptr,
                           const_cast<char *>(url.c_str())) != nullptr;
    }

    // Starts at -1 so that an attribute the object does not answer cannot pass for a 0.
    int progressValue(NqINT tag)
    {
        int v = -1;
        NqGetAttrs(progress, tag, &v, NqTAG_END);
        return v;
    }

    std::string localText() const
    {
        std::ifstream in(local, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Counts whatever lies in the folder. The target is there from SetUp on, so 1 means that no
    // temporary file was left beside it.
    size_t filesInDir() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }
};

} // namespace

TEST_F(TransferTest, DownloadReplacesTheFileAndMovesTheProgress)
{
    ASSERT_TRUE(download(server.url("/file")));
    EXPECT_TRUE(localText() == kFileBody);
    EXPECT_EQ(filesInDir(), 1u); // no temporary file left
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(progressValue(NqPROGREA_Begins), 1);
    EXPECT_EQ(progressValue(NqPROGREA_Ends), 1);
    EXPECT_EQ(progressValue(NqPROGREA_Range), 100);
    // The position runs to the range of 100, so it is a percentage of the announced length and not
    // a count of the 200,000 bytes.
    EXPECT_EQ(progressValue(NqPROGREA_Position), 100);
    EXPECT_EQ(progressValue(NqPROGREA_Active), 0);
    EXPECT_EQ(server.agent(), std::string("Nordquil3D 8.1 contact ") + NqTRANSFER_CONTACT);
}

// Only the web is fetched: a URL naming a local file or another protocol reads nothing.
TEST_F(TransferTest, OnlyHttpAndHttpsAreFetched)
{
    const std::string source = home.path() + "/source.bin";
    // The file exists and is readable, so a failure can come just from the refused protocol. It
    // lies outside the download folder and does not disturb the count there.
    std::ofstream(source, std::ios::binary) << kFileBody;
    for (const std::string &url :
         {"file://" + source, std::string("ftp://127.0.0.1/x"), std::string("dict://127.0.0.1/x")}) {
        SCOPED_TRACE(url);
        clearErrors();
        EXPECT_FALSE(download(url));
        EXPECT_EQ(localText(), "old");
        EXPECT_EQ(filesInDir(), 1u);
        EXPECT_TRUE(reported("used a protocol that this libcurl does not support"));
    }
}

// A server that stops sending ends the transfer after the stall time, and nothing is kept.
TEST_F(TransferTest, StalledTransfersEndAfterTheStallTime)
{
    NqINT stall = 0;
    NqGetAttrs(transfer, NqTRANSFERA_StallSeconds, &stall, NqTAG_END);
    EXPECT_EQ(stall, 60);
    // The values lie just outside the accepted range at both ends, 0 and the maximum plus 1, with
    // a negative one besides. A refused value must leave the 60 in place, which the next question
    // checks.
    for (intptr_t refused : {0, -3, NqTRANSFER_MAXSTALL + 1}) {
        clearErrors();
        NqSetAttrs(transfer, NqTRANSFERA_StallSeconds, nqw(refused), NqTAG_END);
        EXPECT_TRUE(reported("StallSeconds refuses"));
    }
    NqGetAttrs(transfer, NqTRANSFERA_StallSeconds, &stall, NqTAG_END);
    EXPECT_EQ(stall, 60);
    NqSetAttrs(transfer, NqTRANSFERA_StallSeconds, nqw(1), NqTAG_END);
    clearErrors();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(download(server.url("/stall")));
    // The server holds the connection for up to five seconds. Being done in less than four shows
    // that the client gave up by itself after its one second and did not just see the server
    // close.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_EQ(localText(), "old");
    EXPECT_EQ(filesInDir(), 1u);
    EXPECT_TRUE(reported("Operation timeout"));
}

TEST_F(TransferTest, WithoutATotalSizeOnlyTheFirstStepIsShown)
{
    ASSERT_TRUE(download(server.url("/nolength")));
    EXPECT_EQ(localText(), body(5000));
    // Without a total there is no percentage to work out, so no step follows the first, yet the
    // progress is still ended properly.
    EXPECT_EQ(progressValue(NqPROGREA_Steps), 1); // the 0 sent at the start
    EXPECT_EQ(progressValue(NqPROGREA_Ends), 1);
}

TEST_F(TransferTest, FailedDownloadsKeepTheFileThatWasThere)
{
    int closedPort = 0;
    {
        HttpServer gone;
        closedPort = std::stoi(gone.url("").substr(strlen("http://127.0.0.1:")));
    }
    struct Case {
        std::string url;
        const char *report; // NULL: nothing reported
    };
    // An empty body counts as a failure although nothing is reported. /dies sends 50,000 of the
    // announced 200,000 bytes. The order matters as well: the case after /cancel must report its
    // own error, so the cancel may not carry over to the next download.
    const Case cases[] = {
        {server.url("/empty"), nullptr},
        {server.url("/missing"), "This is returned if CURLOPT_FAILONERROR is set TRUE"},
        {server.url("/cancel"), "Aborted by callback"},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/file", "Failed to connect() to host or proxy."},
        {"http://nq-no-such-host.invalid/file", "Couldn't resolve host. The given remote host was not resolved."},
        {server.url("/dies"), "A file transfer was shorter or larger than expected."},
        {"file://" + dir + "/no-such-file", "used a protocol that this libcurl does not support"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        clearErrors();
        EXPECT_FALSE(download(c.url));
        EXPECT_EQ(localText(), "old");
        EXPECT_EQ(filesInDir(), 1u);
        if (c.report) {
            EXPECT_TRUE(reported(c.report));
        } else {
            EXPECT_TRUE(errors().empty());
        }
        // A failed download has to end its progress too, or it would still count as active.
        EXPECT_EQ(progressValue(NqPROGREA_Active), 0);
    }
}

// A download is written as every file is, through the kernel's write path.
TEST_F(TransferTest, DownloadsGoThroughTheWritePath)
{
    // The writer's own arguments are ignored: the target is the fixture's `local` and the URL
    // stays the same, so what varies is the state of the file and folder that the shared cases set
    // up.
    const nqtest::WriterCase downloader = {
        "a download", [this] { return local; },
        [this](const std::string &, uid_t) { return download(server.url("/file")); }};
    nqtest::check_writer(downloader, {[] { clearErrors(); }, [] { return !errors().empty(); }});
}

TEST_F(TransferTest, ContactAddressIsASetting)
{
    void *key = NqAppCreateRegistry(app, NqREG_USER, NqTRANSFER_REGKEY);
    ASSERT_NE(key, nullptr);
    // The transfer object was created in SetUp, before this value is written. The new contact can
    // reach the server just because the setting is looked up after the creation.
    ASSERT_TRUE(NqAppWriteRegistryString(app, key, NqTRANSFER_REGCONTACT, "maps@example.org"));
    NqAppCloseRegistry(app, key);
    ASSERT_TRUE(download(server.url("/file")));
    EXPECT_EQ(server.agent(), "Nordquil3D 8.1 contact maps@example.org");
}

TEST_F(TransferTest, ErrorTexts)
{
    // Code 0 is success and reports nothing. Code 20 has no text of its own and gets the general
    // one with its number, while 60 and 6 have theirs; the list below also checks that reports
    // keep their order.
    NqSendMsgA3(transfer, NqTRANSFM_SHOWERROR, nullptr, nullptr, nqw(0));
    EXPECT_TRUE(errors().empty());
    NqSendMsgA3(transfer, NqTRANSFM_SHOWERROR, nullptr, nullptr, nqw(20));
    NqSendMsgA3(transfer, NqTRANSFM_SHOWERROR, nullptr, nullptr, nqw(60));
    NqSendMsgA3(transfer, NqTRANSFM_SHOWERROR, nullptr, nullptr, nqw(6));
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "Unknown server error 20",
                            "The remote server's SSL certificate or SSH md5 fingerprint was deemed not OK. ",
                            "Couldn't resolve host. The given remote host was not resolved."}));
}

TEST_F(TransferTest, ProgressObjectIsReferencedWhileHeld)
{
    auto refs = [](NqOBJ *o) { return static_cast<NqOBJECT *>(o)->ref_count; };
    EXPECT_EQ(refs(progress), 2u); // the test's and the transfer's
    NqOBJ *other = static_cast<NqOBJ *>(NqObjectCreate(NqCLID_PROGRE, NqTAG_END));
    NqSendMsgA(other, NqRM_REF, nullptr);
    // Setting another object must release the old one and take a reference to the new one:
    // `progress` goes from 2 to 1, `other` from the test's 1 to 2.
    EXPECT_EQ(NqSetAttrs(transfer, NqTRANSFERA_ProgressModel, other, NqTAG_END), 0);
    EXPECT_EQ(refs(progress), 1u);
    EXPECT_EQ(refs(other), 2u);
    NqOBJ *held = nullptr;
    NqGetAttrs(transfer, NqTRANSFERA_ProgressModel, &held, NqTAG_END);
    EXPECT_EQ(held, other);

    // A folder name beyond 255 characters is refused, not cut (a cut name names another folder).
    NqSetAttrs(transfer, NqTRANSFERA_DownloadsDir, "tiles", NqTAG_END);
    // 300 characters against a limit of 255. The short name set before must survive the refusal
    // unchanged.
    std::string longDir(300, 'd');
    clearErrors();
    NqSetAttrs(transfer, NqTRANSFERA_DownloadsDir, longDir.c_str(), NqTAG_END);
    char *downloads = nullptr;
    NqGetAttrs(transfer, NqTRANSFERA_DownloadsDir, &downloads, NqTAG_END);
    EXPECT_EQ(std::string(downloads), "tiles");
    EXPECT_TRUE(reported("refuses a text of 300 characters, longer than 255"));

    // Deleting the transfer gives its reference to `other` back, from 2 to 1. The pointer is
    // cleared so that TearDown does not delete it again, and the test's own reference to `other`
    // is dropped last.
    NqObjectDelete(transfer);
    transfer = nullptr;
    EXPECT_EQ(refs(other), 1u);
    NqSendMsgA(other, NqRM_UNREF, nullptr);
}
