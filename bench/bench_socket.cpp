// Loopback throughput of framed socket messages (raw and compressed, 1 KiB and 1 MiB) against
// plain send/recv of the same bytes, and the round trip of an async executor message against
// a thread pool built on a condition variable. Prints the ratios at the end.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "oops/nqapp.h"
#include "oops/nqasync.h"
#include "oops/nqfile.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// Divided by the message size this gives the messages per round: 16384 at 1 KiB and 16 at 1 MiB. A
// size that does not divide 16 MiB evenly would move fewer bytes per round.
constexpr size_t kBytesPerIteration = 16u << 20; // every throughput iteration moves 16 MiB

// ---- the application ----

struct Kernel {
    std::string home;
    NqAPP *app = nullptr;
};

// Built on the first call and kept for the whole process, so benchmarks call it for its side
// effect before they create objects. A failed step aborts, because no benchmark that needs the
// application could run.
Kernel &kernel()
{
    static Kernel k = [] {
        Kernel made;
        // A writable array rather than a literal, because mkdtemp replaces the X characters in
        // place.
        char dir[] = "/tmp/nqbench-socket-XXXXXX";
        if (!mkdtemp(dir)) abort();
        made.home = dir;
        // HOME has to point at the scratch folder before the user folder is formed and the
        // application is created, so that whatever they derive from HOME lands there and main can
        // remove it.
        setenv("HOME", dir, 1);
        NqAppFormUserFolder(nullptr);
        made.app = NqAppCreate(nullptr, nullptr, NqAA_Gui, NqIntToWord(0), NqTAG_END);
        if (!made.app || !NqRegisterAsyncExecutorClass(made.app)) abort();
        return made;
    }();
    return k;
}

// Compressible data is runs of 16 equal bytes whose values cycle through 0 to 9, so the pattern
// repeats every 160 bytes; index 35 holds 35 / 16 = 2. Otherwise each byte is the low byte of a
// generator with a fixed seed, which gives the same data in every run.
std::vector<char> payload(size_t n, bool compressible)
{
    std::vector<char> b(n);
    std::mt19937 gen(11);
    for (size_t i = 0; i < n; ++i) b[i] = compressible ? static_cast<char>((i / 16) % 10) : static_cast<char>(gen());
    return b;
}

// A reader thread that takes `count` messages per round and reports each finished round.
class RoundReader {
  public:
    explicit RoundReader(std::function<bool()> readOne) : readOne_(std::move(readOne)) {}
    ~RoundReader() { stop(); }

    // Call once per object. The count is stored before the thread exists, so the thread can read
    // it without the lock.
    void start(size_t count)
    {
        count_ = count;
        thread_ = std::thread([this] {
            for (;;) {
                {
                    std::unique_lock<std::mutex> lock(m_);
                    // Rounds are counted rather than flagged, so a beginRound that comes before
                    // the thread reaches this wait is not lost: wanted_ is already 1 while done_
                    // is 0.
                    cv_.wait(lock, [this] { return wanted_ > done_ || quit_; });
                    // Quit is looked at only between rounds. A stop during a round still waits
                    // until that round's messages have been read.
                    if (quit_) return;
                }
                // The lock is not held here, so the benchmark thread can go on to write while this
                // thread blocks in a read. A failed read aborts, since waitRound would otherwise
                // never return.
                for (size_t i = 0; i < count_; ++i)
                    if (!readOne_()) abort();
                std::lock_guard<std::mutex> lock(m_);
                ++done_;
                cv_.notify_all();
            }
        });
    }
    void beginRound()
    {
        std::lock_guard<std::mutex> lock(m_);
        ++wanted_;
        cv_.notify_all();
    }
    // Returns once every round begun so far has been read in full, which puts the receiving side
    // inside the timed iteration.
    void waitRound()
    {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return done_ == wanted_; });
    }
    // May be called again: the benchmarks stop the reader themselves and the destructor repeats
    // it, where the joinable test skips the second join.
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_);
            quit_ = true;
            cv_.notify_all();
        }
        if (thread_.joinable()) thread_.join();
    }

  private:
    std::function<bool()> readOne_;
    size_t count_ = 0;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    // Both are guarded by m_. done_ never passes wanted_, and they are equal when the reader is
    // idle.
    long wanted_ = 0, done_ = 0;
    bool quit_ = false;
};

// ---- framed messages between two socket objects ----

void BM_FramedThroughput(benchmark::State &state)
{
    kernel();
    const size_t size = static_cast<size_t>(state.range(0));
    // The second argument selects only the payload; both socket objects are created the same way
    // for 0 and 1.
    const bool compressible = state.range(1) != 0;
    const size_t count = kBytesPerIteration / size;
    std::vector<char> out = payload(size, compressible), in(size);

    NqOBJ *server = static_cast<NqOBJ *>(NqObjectCreate(NqCLID_FILE, NqFIA_Mode, "s", NqTAG_END));
    NqSendMsgA(server, NqFM_OPEN, nullptr);
    int port = 0;
    // The port is read from the opened server and passed to the client, so the open has to come
    // first.
    NqGetAttrs(server, NqFIA_TcpPort, &port, NqTAG_END);
    NqOBJ *client = static_cast<NqOBJ *>(NqObjectCreate(NqCLID_FILE, NqFIA_HostName, "127.0.0.1", NqFIA_TcpPort,
                                                        NqIntToWord(port), NqFIA_Mode, "c", NqTAG_END));
    if (!client || !NqSendMsgA(server, NqFM_ACCEPTSOCKET, nullptr)) {
        state.SkipWithError("no connection");
        return;
    }
    RoundReader reader([&] {
        // Runs on the reader thread and fills the same buffer each time. A null result counts as a
        // failed read and ends the program.
        return NqSendMsg(server, NqFM_READ, NqFIA_Buffer, in.data(), NqFIA_Size,
                         NqIntToWord(static_cast<intptr_t>(size)), NqTAG_END) != nullptr;
    });
    reader.start(count);
    for (auto _ : state) {
        reader.beginRound();
        for (size_t i = 0; i < count; ++i) {
            NqSendMsg(client, NqFM_WRITE, NqFIA_Buffer, out.data(), NqFIA_Size,
                      NqIntToWord(static_cast<intptr_t>(size)), NqTAG_END);
            // Flushing after each write keeps messages separate, so the 1 KiB case pays the
            // per-message cost 16384 times in a round.
            NqSendMsgA(client, NqFM_FLUSH, nullptr);
        }
        reader.waitRound();
    }
    // The reader thread uses the server object, so it has to be joined before the objects are
    // deleted.
    reader.stop();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * size));
    NqObjectDelete(client);
    NqObjectDelete(server);
}

// ---- baseline: plain send/recv of the same bytes ----

bool recvAll(int s, char *p, size_t n)
{
    // recv may return fewer bytes than asked for, so the loop advances until n reaches zero. A
    // result of 0 means the peer has closed and counts as failure, as a short message is of no
    // use.
    while (n) {
        ssize_t r = recv(s, p, n, 0);
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

bool sendAll(int s, const char *p, size_t n)
{
    while (n) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the process.
        ssize_t r = send(s, p, n, MSG_NOSIGNAL);
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// Hands back two connected descriptors that the caller has to close.
void loopbackPair(int *a, int *b)
{
    int l = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in addr is still 0, so the system picks a free one; getsockname then writes the
    // chosen port back into addr for the connect.
    bind(l, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    listen(l, 1);
    socklen_t len = sizeof addr;
    getsockname(l, reinterpret_cast<sockaddr *>(&addr), &len);
    *a = socket(AF_INET, SOCK_STREAM, 0);
    // One thread can connect and then accept, because the system completes the connection in the
    // listen queue before accept is called.
    connect(*a, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    *b = accept(l, nullptr, nullptr);
    // Closing the listener leaves the accepted connection open.
    close(l);
}

void BM_PlainThroughput(benchmark::State &state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    const size_t count = kBytesPerIteration / size;
    std::vector<char> out = payload(size, false), in(size);
    int writer = -1, readerFd = -1;
    loopbackPair(&writer, &readerFd);
    RoundReader reader([&] { return recvAll(readerFd, in.data(), size); });
    reader.start(count);
    for (auto _ : state) {
        reader.beginRound();
        for (size_t i = 0; i < count; ++i) sendAll(writer, out.data(), size);
        reader.waitRound();
    }
    // Join before the descriptors are closed, since the reader's lambda uses readerFd.
    reader.stop();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * size));
    close(writer);
    close(readerFd);
}

// ---- round trips: executor against a condition-variable thread pool ----

// The reply both round trips wait for.
struct Reply {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    void give()
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
        cv.notify_one();
    }
    // Clears the flag on the way out, so one Reply serves any number of round trips as long as
    // each give is followed by one take. A give that arrives before the take is kept in done.
    void take()
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [this] { return done; });
        done = false;
    }
};

Reply reply;
constexpr NqCLID kReplyClass = 9400;
// Works out to 9400000.
constexpr int kReplyMethod = kReplyClass * 1000;

// Answers the one method itself and passes all others to the superclass, which the object needs
// for creation, reference counting and deletion.
void *replyDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == kReplyMethod) {
        reply.give();
        return obj;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void BM_ExecutorRoundTrip(benchmark::State &state)
{
    kernel();
    // Static because the library may call this function several times while it settles on an
    // iteration count, and the class is to be registered only once.
    static bool registered =
        NqClassCreate(NqCLID_ROOT, kReplyClass, replyDispatch, 0, NqRCA_Name, "replier", NqTAG_END) != nullptr;
    if (!registered) {
        state.SkipWithError("no target class");
        return;
    }
    NqOBJ *target = static_cast<NqOBJ *>(NqObjectCreate(kReplyClass, NqTAG_END));
    // This reference is held until after the executor is deleted, so the target outlives any
    // message the executor still has for it.
    NqSendMsgA(target, NqRM_REF, nullptr);
    NqOBJ *exec = static_cast<NqOBJ *>(NqObjectCreate(NqCLID_ASYNCEXECUTOR, NqTAG_END));
    NqTAG none[] = {{NqTAG_END, nullptr}};
    for (auto _ : state) {
        NqSendMsgA3(exec, NqASYNCM_DOMSGA3, target, NqIntToWord(kReplyMethod), none);
        reply.take();
    }
    NqObjectDelete(exec);
    NqSendMsgA(target, NqRM_UNREF, nullptr);
}

class CvPool {
  public:
    CvPool()
        : worker_([this] {
              for (;;) {
                  std::function<void()> job;
                  {
                      std::unique_lock<std::mutex> lock(m_);
                      cv_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
                      // Quitting waits for an empty queue, so jobs posted before the destructor
                      // ran are still carried out.
                      if (quit_ && jobs_.empty()) return;
                      job = std::move(jobs_.front());
                      jobs_.pop();
                  }
                  // Run outside the lock, so a job does not hold up post.
                  job();
              }
          })
    {
    }
    ~CvPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_);
            quit_ = true;
        }
        cv_.notify_one();
        worker_.join();
    }
    void post(std::function<void()> job)
    {
        {
            std::lock_guard<std::mutex> lock(m_);
            jobs_.push(std::move(job));
        }
        cv_.notify_one();
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    std::queue<std::function<void()>> jobs_;
    bool quit_ = false;
    // Declared last on purpose: members are initialised in declaration order, and the thread
    // starts using the mutex, condition and queue as soon as it is constructed.
    std::thread worker_;
};

void BM_CvPoolRoundTrip(benchmark::State &state)
{
    CvPool pool;
    for (auto _ : state) {
        pool.post([] { reply.give(); });
        reply.take();
    }
}

// Real time is used because half of the work happens on the reader thread, which the main thread's
// CPU time would miss. It also adds the "/real_time" suffix that the names in Finalize rely on.
BENCHMARK(BM_PlainThroughput)->Arg(1024)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FramedThroughput)
    ->Args({1024, 0})
    ->Args({1 << 20, 0})
    ->Args({1024, 1})
    ->Args({1 << 20, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CvPoolRoundTrip)->UseRealTime();
BENCHMARK(BM_ExecutorRoundTrip)->UseRealTime();

// Prints throughput ratios (framed / plain, higher is better) and the latency ratio
// (executor / thread pool, lower is better).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the benchmark; otherwise its one run.
        for (const Run &r : runs) {
            // The run name leaves out the aggregate suffix, so single runs and their median share
            // one key.
            std::string name = r.run_name.str();
            bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (median || (r.run_type == Run::RT_Iteration && !medians_.count(name)))
                times_[name] = r.GetAdjustedRealTime();
            // From here on, later single runs of this name no longer replace the median.
            if (median) medians_.insert(name);
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Skips the line when either benchmark did not run, for instance under a filter. Each
        // throughput iteration moves the same bytes, so the inverse of the times is the throughput
        // ratio: 20 ms framed against 15 ms plain prints 0.75. Latency is divided directly, so 6
        // against 5 prints 1.20.
        auto ratio = [&](const char *what, const char *a, const char *b, bool inverse) {
            if (!times_.count(a) || !times_.count(b) || times_[a] <= 0 || times_[b] <= 0) return;
            printf("ratio %-34s = %6.2f\n", what, inverse ? times_[b] / times_[a] : times_[a] / times_[b]);
        };
        printf("\nthroughput framed / plain (goal for raw 1 MiB: >= 0.70)\n");
        ratio("raw 1 KiB", "BM_FramedThroughput/1024/0/real_time", "BM_PlainThroughput/1024/real_time", true);
        ratio("raw 1 MiB", "BM_FramedThroughput/1048576/0/real_time", "BM_PlainThroughput/1048576/real_time", true);
        ratio("compressed 1 KiB", "BM_FramedThroughput/1024/1/real_time", "BM_PlainThroughput/1024/real_time", true);
        ratio("compressed 1 MiB", "BM_FramedThroughput/1048576/1/real_time", "BM_PlainThroughput/1048576/real_time",
              true);
        printf("round-trip latency executor / condition-variable pool\n");
        ratio("executor round trip", "BM_ExecutorRoundTrip/real_time", "BM_CvPoolRoundTrip/real_time", false);
    }

  private:
    std::map<std::string, double> times_;
    std::set<std::string> medians_;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The application goes first, while its home folder still exists.
    if (kernel().app) NqAppDelete(kernel().app);
    std::error_code ignored;
    std::filesystem::remove_all(kernel().home, ignored);
    return 0;
}
