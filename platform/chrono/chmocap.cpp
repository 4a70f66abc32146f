// The motion-capture reader.
#include "chrono/chmocap.h"

#include <errno.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>

#include "oops/nqfile.h"
#include "oops/nqmem.h"

namespace chrono {

namespace {

// Numbers of a text, read one by one, with the lines' length checked and comments skipped.
class Scanner {
  public:
    // The scanner keeps pointers into the caller's text and copies nothing, so the text must
    // outlive it. end_ is one past the last character.
    Scanner(const char *text, size_t size) : p_(text), end_(text + size) {}
    // False at the end of the text (no error) or on an error (error() tells).
    bool number(double &v)
    {
        if (!skip()) return false;
        char buf[64];
        size_t n = 0;
        while (p_ < end_ && !blank(*p_)) {
            // One byte of buf is kept for the terminator strtod needs: a token of 63 characters
            // fits, the 64th is refused.
            if (n + 1 >= sizeof buf) return fail(ChMocap::MOCAP_BAD_DATA);
            buf[n++] = *p_++;
            if (++col_ > ChMocap::MAX_LINE) return fail(ChMocap::MOCAP_LINE_TOO_LONG);
        }
        buf[n] = 0;
        char *stop = nullptr;
        v = strtod(buf, &stop);
        // The whole token must be a number: "1.5x" leaves stop at the x and is refused. Text such
        // as "nan", or a value that overflows to infinity, fails the isfinite test.
        if (stop == buf || *stop || !std::isfinite(v)) return fail(ChMocap::MOCAP_BAD_DATA);
        return true;
    }
    // The number, which must be a whole number within [lo, hi].
    bool whole(long long &v, long long lo, long long hi, int too_large)
    {
        double d = 0;
        if (!number(d)) return false;
        // A whole number may be written as a decimal: 3.0 passes as 3, 2.5 is refused.
        if (d != std::floor(d)) return fail(ChMocap::MOCAP_BAD_DATA);
        if (d < (double)lo) return fail(ChMocap::MOCAP_BAD_DATA);
        // The range is tested on the double, before the cast below, since casting a value outside
        // the range of long long is undefined. Too large has its own code, given by the caller.
        if (d > (double)hi) return fail(too_large);
        v = (long long)d;
        return true;
    }
    int error() const { return error_; }
    // The line number of the next number (counted from 1), after the blanks before it.
    long line() { return skip() ? line_ : -1; }

  private:
    static bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
    bool skip()
    {
        while (p_ < end_) {
            const char c = *p_;
            if (c == '\n') {
                // The column count restarts here, so MAX_LINE bounds the characters since the last
                // newline, blanks and comments included.
                p_++, line_++, col_ = 0, start_of_line_ = true;
                continue;
            }
            if (blank(c)) {
                p_++;
                if (++col_ > ChMocap::MAX_LINE) return fail(ChMocap::MOCAP_LINE_TOO_LONG);
                continue;
            }
            // A '#' opens a comment only when nothing but blanks stands before it on the line.
            // After a number it is read as a token and refused by number().
            if (c == '#' && start_of_line_) {
                while (p_ < end_ && *p_ != '\n') {
                    p_++;
                    if (++col_ > ChMocap::MAX_LINE) return fail(ChMocap::MOCAP_LINE_TOO_LONG);
                }
                continue;
            }
            start_of_line_ = false;
            return true;
        }
        return false;
    }
    bool fail(int e)
    {
        // The first error wins. Moving p_ to the end makes later reads return false at once, so a
        // caller may test error() after a series of reads.
        if (!error_) error_ = e;
        p_ = end_;
        return false;
    }
    const char *p_, *end_;
    long line_ = 1;
    long col_ = 0;
    bool start_of_line_ = true;
    int error_ = 0;
};

} // namespace

bool ChMocap::Set_ioscale(double scale)
{
    // A negative scale is accepted and mirrors the points; zero would fold them all into the
    // origin.
    if (!std::isfinite(scale) || scale == 0) return false;
    ioscale = scale;
    return true;
}

bool ChMocap::Set_undersample(int n)
{
    if (n < 1) return false;
    undersample = n;
    return true;
}

bool ChMocap::Set_format(int f)
{
    if (f != FORMAT_ELITE && f != FORMAT_AOA) return false;
    format = f;
    return true;
}

ChVector<double> ChMocap::Get_mpos(int m, int i) const
{
    if (m < 0 || m >= markers || i < 0 || i >= samples) return ChVector<double>();
    // Points lie frame after frame: with 3 markers, marker 1 of sample 2 is at 2 * 3 + 1 = 7.
    return pos[(size_t)i * markers + m];
}

int ChMocap::Parse(const char *filename)
{
    markers = samples = 0, rate = 0;
    pos.clear();
    size_t size = 0;
    void *block = filename ? NqReadFileWhole(filename, MAX_FILE_BYTES, &size) : nullptr;
    if (!block) return MOCAP_NO_FILE;
    const int e = ParseText((const char *)block, size);
    // The block is released with the size it has, one byte more than the text length reported in
    // size.
    NqFreeMem(block, size + 1);
    return e;
}

int ChMocap::ParseText(const char *text, size_t size)
{
    markers = samples = 0, rate = 0;
    pos.clear();
    if (!text) return MOCAP_NO_FILE;
    const int e = format == FORMAT_AOA ? parse_aoa(text, size) : parse_elite(text, size);
    // The parsers fill pos as they go, so a failure midway leaves points behind; they are dropped
    // here and the reader is left empty.
    if (e) {
        markers = samples = 0, rate = 0;
        pos.clear();
        pos.shrink_to_fit();
    }
    return e;
}

int ChMocap::parse_elite(const char *text, size_t size)
{
    Scanner in(text, size);
    long long m = 0, s = 0;
    double r = 0;
    // Text that ends inside the header gives no scanner error, and comes out as MOCAP_BAD_HEADER
    // like any other malformed count.
    if (!in.whole(m, 1, MAX_MARKERS, MOCAP_TOO_LARGE) || !in.whole(s, 1, MAX_FRAMES, MOCAP_TOO_LARGE) || !in.number(r))
        return in.error() == MOCAP_TOO_LARGE || in.error() == MOCAP_LINE_TOO_LONG ? in.error() : MOCAP_BAD_HEADER;
    if (!(r > 0)) return MOCAP_BAD_HEADER;
    if (m * s > MAX_POINTS) return MOCAP_TOO_LARGE;
    // Each point takes at least three numbers and their blanks: a count the text cannot hold is
    // refused before anything is allocated for it.
    if ((unsigned long long)(m * s) > size / 6) return MOCAP_BAD_DATA;
    // Rounded up because frame 0 is kept: 10 frames with undersample 3 keep frames 0, 3, 6 and 9,
    // and (10 + 2) / 3 = 4.
    const long long kept = (s + undersample - 1) / undersample;
    pos.reserve((size_t)(kept * m));
    for (long long i = 0; i < s; i++)
        for (long long k = 0; k < m; k++) {
            double c[3];
            for (double &v : c)
                if (!in.number(v)) return in.error() ? in.error() : MOCAP_BAD_DATA;
            // Frames left out are still read in full, which keeps the scanner in step and checks
            // their numbers too.
            if (i % undersample == 0) pos.emplace_back(c[0] * ioscale, c[1] * ioscale, c[2] * ioscale);
        }
    double extra = 0;
    if (in.number(extra)) return MOCAP_BAD_DATA; // more data than the counts say
    if (in.error()) return in.error();
    // The counts are set only once the whole text has passed. A rate of 100 with undersample 4
    // becomes 25.
    markers = (int)m, samples = (int)kept, rate = r / undersample;
    return MOCAP_OK;
}

int ChMocap::parse_aoa(const char *text, size_t size)
{
    struct Row {
        long long frame, marker;
        ChVector<double> p;
    };
    std::vector<Row> rows;
    Scanner in(text, size);
    long long max_frame = -1, max_marker = -1;
    for (;;) {
        long long f = 0, mk = 0;
        // The loop ends here both at the end of the text and on an error; the test after the loop
        // tells them apart.
        if (!in.whole(f, 0, MAX_FRAMES - 1, MOCAP_TOO_LARGE)) break;
        // Once a frame number is read the rest of its row must follow, so an end of text from here
        // on is bad data.
        if (!in.whole(mk, 0, MAX_MARKERS - 1, MOCAP_TOO_LARGE)) return in.error() ? in.error() : MOCAP_BAD_DATA;
        double c[3];
        for (double &v : c)
            if (!in.number(v)) return in.error() ? in.error() : MOCAP_BAD_DATA;
        if ((long long)rows.size() >= MAX_POINTS) return MOCAP_TOO_LARGE;
        rows.push_back({f, mk, ChVector<double>(c[0], c[1], c[2]) * ioscale});
        max_frame = std::max(max_frame, f);
        max_marker = std::max(max_marker, mk);
    }
    if (in.error()) return in.error();
    if (rows.empty()) return MOCAP_BAD_HEADER;
    const long long m = max_marker + 1, s = max_frame + 1;
    if (m * s > MAX_POINTS) return MOCAP_TOO_LARGE;
    // With as many rows as points and no point given twice (checked below), each point is present
    // exactly once. The rows themselves may come in any order.
    if ((long long)rows.size() != m * s) return MOCAP_BAD_DATA;
    std::vector<char> seen((size_t)(m * s), 0);
    const long long kept = (s + undersample - 1) / undersample;
    pos.assign((size_t)(kept * m), ChVector<double>());
    for (const Row &r : rows) {
        char &was = seen[(size_t)(r.frame * m + r.marker)];
        if (was) return MOCAP_BAD_DATA; // a point given twice
        was = 1;
        // Frame 4 with undersample 2 is sample 2; with 3 markers its marker 1 goes to 2 * 3 + 1 =
        // 7.
        if (r.frame % undersample == 0) pos[(size_t)(r.frame / undersample * m + r.marker)] = r.p;
    }
    markers = (int)m, samples = (int)kept;
    // The format has no rate: one sample per unit of time.
    rate = 1.0 / undersample;
    return MOCAP_OK;
}

} // namespace chrono
