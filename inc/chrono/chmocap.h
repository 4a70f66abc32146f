// The motion-capture reader: the trajectories of a set of markers sampled at a rate, read from
// one of two text formats. Numbers are separated by blanks (spaces, tabs, line ends); a line
// that begins with '#' is a comment.
//
// "Elite" (format 0): the marker count M, the sample count S and the sample rate, then S rows
// of M triples "x y z", one triple per marker in marker order.
// "AOA" (format 1): lines "frame marker x y z", frames and markers counted from 0; the counts
// are the highest frame and marker plus one, and every frame holds every marker exactly once.
//
// Parse keeps its limits before it allocates anything: at most MAX_MARKERS markers,
// MAX_FRAMES samples, MAX_POINTS points in all and lines of at most MAX_LINE characters; a
// count that disagrees with the data is an error as well. The positions read are multiplied by
// the scale, and only every n-th sample is kept by an undersampling of n.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

#include "chrono/chmath.h"

namespace chrono {

class ChMocap {
  public:
    enum Format { FORMAT_ELITE = 0, FORMAT_AOA = 1 };
    // Parse's results.
    enum Error {
        MOCAP_OK = 0,
        MOCAP_NO_FILE = 1,      // the file cannot be read (missing, no regular file, too long)
        MOCAP_BAD_HEADER = 2,   // the counts or the rate are missing or not numbers
        MOCAP_TOO_LARGE = 3,    // a count goes beyond the limits
        MOCAP_BAD_DATA = 4,     // a value that is no finite number, or the data disagree with the counts
        MOCAP_LINE_TOO_LONG = 5 // a line longer than MAX_LINE
    };
    static constexpr int MAX_MARKERS = 10000;
    static constexpr int MAX_FRAMES = 10000000;
    static constexpr long long MAX_POINTS = 4000000;
    static constexpr int MAX_LINE = 65536;
    // The longest file Parse reads.
    static constexpr size_t MAX_FILE_BYTES = (size_t)1 << 28;

    ChMocap() = default;
    // Refused (false) unless finite and not 0.
    bool Set_ioscale(double scale);
    double Get_ioscale() const { return ioscale; }
    // Refused below 1.
    bool Set_undersample(int n);
    int Get_undersample() const { return undersample; }
    // Refused unless FORMAT_ELITE or FORMAT_AOA.
    bool Set_format(int format);
    int Get_format() const { return format; }
    // Reads the named file; 0 on success, else an Error (the data read before are dropped).
    int Parse(const char *filename);
    // The same on a text in memory.
    int ParseText(const char *text, size_t size);
    int Get_markers() const { return markers; }
    int Get_samples() const { return samples; }
    // Samples per second of the data kept (the file's rate divided by the undersampling).
    double Get_rate() const { return rate; }
    // The position of marker m at sample i, the origin outside the data.
    ChVector<double> Get_mpos(int m, int i) const;

  private:
    int parse_elite(const char *text, size_t size);
    int parse_aoa(const char *text, size_t size);
    double ioscale = 1;
    int undersample = 1;
    int format = FORMAT_ELITE;
    int markers = 0, samples = 0;
    double rate = 0;
    std::vector<ChVector<double>> pos; // sample-major: pos[i * markers + m]
};

} // namespace chrono
