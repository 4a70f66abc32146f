// Thumbnail of a 4096 x 4096 picture at 128 x 128: the thumbnailer on the picture as a ".nqi"
// image against ImageMagick's `convert -thumbnail 128x128` on the same picture as a PNG file.
// Both run as programs, as a user runs them; measured are the wall time of a run and the peak
// resident memory of the process. Goal: faster than convert, and a peak below twice the
// picture's pixel bytes (4096 x 4096 x 3).
#include <benchmark/benchmark.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "nqdtype/nqrawimage.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "oops/nqvaltype.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSide = 4096;
constexpr double kPixelBytes = double(kSide) * kSide * 3;
// Debian's ImageMagick, named in full so that no other "convert" on the path is measured.
const char *const kConvert = "/usr/bin/convert";

struct Files {
    std::string dir, nqi, png, bin;
    bool ready = false;
    std::string problem;
};

// One run of a program: its exit status, wall time and peak resident memory.
struct RunResult {
    int status = -1;
    double seconds = 0;
    double peak_bytes = 0;
};

RunResult run_program(const std::vector<std::string> &args)
{
    RunResult result;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
        std::vector<char *> argv;
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peak_bytes = double(usage.ru_maxrss) * 1024;
    return result;
}

std::string program_dir()
{
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

// The picture: a diagonal gradient with rings and a grid of discs.
void picture_row(int y, std::vector<unsigned char> &row)
{
    for (int x = 0; x < kSide; ++x) {
        double u = double(x) / kSide, v = double(y) / kSide;
        double ring = 0.5 + 0.5 * sin(hypot(u - 0.5, v - 0.5) * 60);
        bool disc = hypot(fmod(u * 8, 1.0) - 0.5, fmod(v * 8, 1.0) - 0.5) < 0.3;
        unsigned char *p = &row[size_t(x) * 3];
        p[0] = static_cast<unsigned char>(disc ? 240 : 255 * u);
        p[1] = static_cast<unsigned char>(255 * ring);
        p[2] = static_cast<unsigned char>(disc ? 30 : 255 * v);
    }
}

bool write_nqi(const std::string &path)
{
    NqOBJ *file =
        NqObjectCreate(NqCLID_RAWFILE, NqDTFA_FileName, path.c_str(), NqDTFA_Mode, NqIntToWord(NqDTMODE_WRITE),
                       NqDTYPEA_Width, NqIntToWord(kSide), NqDTYPEA_Height, NqIntToWord(kSide), NqTAG_END);
    if (!file) return false;
    NqTAG channel[] = {
        {NqRAWA_Name, (void *)NqRAW_COLORNAME}, {NqDTYPEA_SubCount, NqIntToWord(3)}, {NqTAG_END, nullptr}};
    bool ok = NqSendMsgA3(file, NqRAWM_ADDCHANNEL, NqIntToWord(0), NqIntToWord(NqCLID_COLORCHANNEL), channel) &&
              NqSendMsgA(file, NqDTYPEM_BEGIN, nullptr);
    std::vector<unsigned char> row(size_t(kSide) * 3);
    for (int y = 0; ok && y < kSide; ++y) {
        picture_row(y, row);
        ok = NqSendMsgA3(file, NqDTYPEM_SETROWBYTE, NqIntToWord(y), NqIntToWord(3), row.data()) != nullptr;
    }
    ok = ok && NqSendMsgA(file, NqDTYPEM_END, nullptr);
    NqObjectDelete(file);
    return ok;
}

// Makes the two input files once: the ".nqi" with the raw-file class, the PNG of the same
// pixels by the thumbnailer itself at full size (a 1:1 scale copies the pixels).
Files files;
bool inputs_made = false;

Files &inputs()
{
    if (inputs_made) return files;
    inputs_made = true;
    char pattern[] = "/tmp/nqbenchthumb-XXXXXX";
    if (!mkdtemp(pattern)) {
        files.problem = "no temporary folder";
        return files;
    }
    files.dir = pattern;
    setenv("HOME", files.dir.c_str(), 1);
    files.nqi = files.dir + "/picture.nqi";
    files.png = files.dir + "/picture.png";
    files.bin = program_dir();
    NqAppFormUserFolder(nullptr);
    NqAPP *app =
        NqAppCreate(nullptr, nullptr, NqAA_AppIdentifier, "Nordquil 3D", NqAA_NoThread, NqIntToWord(1), NqTAG_END);
    bool ok = app && NqRegisterRawFileClass(app) && write_nqi(files.nqi);
    NqAppDelete(app);
    if (!ok) {
        files.problem = "the .nqi picture could not be written";
        return files;
    }
    if (run_program({files.bin + "/thumbnailer", "-s", std::to_string(kSide), files.nqi, files.png}).status != 0) {
        files.problem = "the PNG picture could not be written";
        return files;
    }
    if (access(kConvert, X_OK) != 0) {
        files.problem = "ImageMagick (Debian imagemagick) is not installed";
        return files;
    }
    files.ready = true;
    return files;
}

void measure(benchmark::State &state, const std::vector<std::string> &args)
{
    const Files &files = inputs();
    if (!files.ready) {
        state.SkipWithError(files.problem.c_str());
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        RunResult r = run_program(args);
        if (r.status != 0) {
            state.SkipWithError("the program failed");
            return;
        }
        state.SetIterationTime(r.seconds);
        if (r.peak_bytes > peak) peak = r.peak_bytes;
    }
    state.counters["peak_MiB"] = peak / (1024.0 * 1024.0);
    state.counters["peak_per_pixel_bytes"] = peak / kPixelBytes;
}

void BM_Thumbnailer(benchmark::State &state)
{
    const Files &files = inputs();
    measure(state, {files.bin + "/thumbnailer", files.nqi, files.dir + "/thumbnailer.png"});
}

void BM_ConvertThumbnail(benchmark::State &state)
{
    const Files &files = inputs();
    measure(state, {kConvert, files.png, "-thumbnail", "128x128", files.dir + "/convert.png"});
}

BENCHMARK(BM_Thumbnailer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ConvertThumbnail)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Prints the thumbnailer's time and memory against convert's and against the goal.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.error_occurred) continue;
            times_[r.run_name.function_name] = r.GetAdjustedRealTime();
            auto peak = r.counters.find("peak_MiB");
            if (peak != r.counters.end()) peaks_[r.run_name.function_name] = peak->second.value;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const char *a = "BM_Thumbnailer", *b = "BM_ConvertThumbnail";
        if (!times_.count(a) || !times_.count(b) || times_[b] <= 0) return;
        const double limit = 2 * kPixelBytes / (1024.0 * 1024.0);
        printf("\nwall time  thumbnailer %.1f ms, convert %.1f ms: ratio %.3f (goal below 1)\n", times_[a], times_[b],
               times_[a] / times_[b]);
        printf("peak memory thumbnailer %.1f MiB, convert %.1f MiB; goal for the thumbnailer below %.1f MiB\n",
               peaks_[a], peaks_[b], limit);
    }

  private:
    std::map<std::string, double> times_;
    std::map<std::string, double> peaks_;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (inputs_made && !files.dir.empty()) {
        std::error_code ignored;
        fs::remove_all(files.dir, ignored);
    }
    return 0;
}
