// Frames and movies for the movie tests: a smooth test picture that changes with the frame,
// the PSNR between two frames, and ffprobe / ffmpeg as the independent reader.
#pragma once

#include <math.h>
#include <stdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "plugins/dtype/ffmpeg/nqffmpegav.h"

namespace movie {

using Frame = std::vector<unsigned char>;

// Frame `f` of the test sequence: packed RGB, w x h.
inline Frame picture(int w, int h, int f)
{
    Frame out(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char *p = &out[(size_t(y) * w + x) * 3];
            p[0] = (unsigned char)(128 + 100 * sin((x + 4.0 * f) / 9.0));
            p[1] = (unsigned char)(128 + 100 * cos((y + 3.0 * f) / 7.0));
            p[2] = (unsigned char)(40 + 17 * (f % 10) + (x + y) / 4);
        }
    return out;
}

// Peak signal-to-noise ratio in dB (1000 for equal frames).
inline double psnr(const Frame &a, const Frame &b)
{
    if (a.size() != b.size() || a.empty()) return 0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    if (sum == 0) return 1000;
    return 10 * log10(255.0 * 255.0 / (sum / double(a.size())));
}

inline std::string run(const std::string &command)
{
    std::string out;
    FILE *p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

inline std::string quoted(const std::string &s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// One entry of ffprobe's first video stream ("codec_name", "nb_read_frames", ...), counting
// the frames by decoding them.
inline std::string probe(const std::string &file, const std::string &entry)
{
    std::string out = run("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=" + entry +
                          " -of default=noprint_wrappers=1:nokey=1 " + quoted(file));
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// Every frame ffmpeg decodes of the movie, as packed RGB of w x h.
inline std::vector<Frame> decoded(const std::string &file, int w, int h)
{
    const std::string raw = run("ffmpeg -v error -i " + quoted(file) + " -f rawvideo -pix_fmt rgb24 -");
    std::vector<Frame> frames;
    const size_t size = size_t(w) * h * 3;
    for (size_t at = 0; size && at + size <= raw.size(); at += size)
        frames.emplace_back(raw.begin() + long(at), raw.begin() + long(at + size));
    return frames;
}

inline bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Writes `count` frames of the test sequence; true when the movie was finished.
inline bool write(const std::string &file, int w, int h, const char *format, const char *codec, int pix, int fps,
                  int kbps, int count)
{
    NqFFMPEG *m = NqFFMPEGWriteBegin(file.c_str(), w, h, format, codec, pix, fps, kbps);
    if (!m) return false;
    bool ok = true;
    for (int f = 0; f < count; ++f) ok = NqFFMPEGWriteFrame(m, 1000 - f, picture(w, h, f).data()) && ok;
    return NqFFMPEGWriteEnd(m) && ok;
}

} // namespace movie
