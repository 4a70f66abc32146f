// Opens arbitrary bytes as a movie through the movie wrapper and reads its first two frames,
// and the first again (a restart from the beginning). Whatever the file claims (sizes, counts,
// codecs, nested files, other protocols), the reader must refuse it or deliver frames of the
// size it answered, never read or write past them.
#include <stdint.h>

#include <vector>

#include "fuzz_env.h"
#include "plugins/dtype/ffmpeg/nqffmpegav.h"

extern "C" void av_log_set_level(int level);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    nqfuzz::kernel();
    static const bool quiet = [] {
        av_log_set_level(-8); // FFmpeg's own messages stay quiet (AV_LOG_QUIET)
        return true;
    }();
    (void)quiet;
    if (!nqfuzz::writeInput(data, size)) return 0;
    int w = 0, h = 0;
    NqINT frames = 0;
    NqFFMPEG *movie = NqFFMPEGReadBegin(nqfuzz::inputPath().c_str(), &w, &h, &frames);
    if (!movie) return 0;
    std::vector<unsigned char> frame(size_t(w) * size_t(h) * 3);
    NqFFMPEGReadFrame(movie, 0, frame.data());
    NqFFMPEGReadFrame(movie, 1, frame.data());
    NqFFMPEGReadFrame(movie, 0, frame.data());
    NqFFMPEGReadEnd(movie);
    return 0;
}
