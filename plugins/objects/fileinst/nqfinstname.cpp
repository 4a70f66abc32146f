// The numbered sequences of scene files: a name's index part, the format of the index, the file
// shown for a frame and the detection of the sequence around a file name.
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "nqfinstprivate.h"
#include "oops/nqfile.h"
#include "oops/nqmodel.h"
#include "oops/nqvalcheck.h"

using namespace nqfinst;

namespace {

// The length must stay below the buffer size, which leaves room for the terminator.
bool fits(const char *text, size_t len) { return text && len < NqFINST_NAMESIZE; }

bool copy_part(char *out, const char *from, size_t len)
{
    if (!fits(from, len)) return false;
    memcpy(out, from, len);
    out[len] = 0;
    return true;
}

// A member of the sequence is there when it is a regular file; probing never opens it (a FIFO
// among the names would wait for a writer).
bool exists(const std::string &name) { return NqIsRegularFile(name.c_str()); }

} // namespace

extern "C" {

// Cuts "shots/img007.ext" into "shots/img", "007" and ".ext"; the extension keeps its dot. Each
// output must hold NqFINST_NAMESIZE bytes. The result is 0 for a part that does not fit and also
// for a name without digits, though in the latter case all three parts are filled in.
int NqFinstSplitName(const char *name, char *prefix, char *digits, char *extension)
{
    if (!name) return 0;
    const size_t n = strlen(name);
    const char *dot = strrchr(name, '.');
    const char *slash = strrchr(name, '/');
    const char *bslash = strrchr(name, '\\');
    size_t end = n; // the end of the part before the extension
    // A dot counts only after the last separator of either kind, so "v1.2/img007" has no
    // extension.
    if (dot && (!slash || dot > slash) && (!bslash || dot > bslash)) end = (size_t)(dot - name);
    size_t start = end;
    while (start > 0 && isdigit((unsigned char)name[start - 1])) start--;
    if (!copy_part(prefix, name, start) || !copy_part(digits, name + start, end - start) ||
        !copy_part(extension, name + end, n - end))
        return 0;
    return end > start;
}

int NqFinstFormatOk(const char *format)
{
    // One integer conversion: no length modifier, '*', 's', 'n' ...
    return NqFormatOneConversion(format, "diuxXo", NqFINST_MAX_FORMATDIGITS);
}

// Joins prefix, formatted index and extension, and refuses a result that would be cut. The format
// is checked on every call because it is handed to snprintf as it stands.
int NqFinstComposeName(char *out, size_t size, const char *prefix, const char *format, long index,
                       const char *extension)
{
    if (!out || !size || !prefix || !extension || !NqFinstFormatOk(format)) return 0;
    char number[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int len = snprintf(number, sizeof number, format, (int)index); // checked: one integer conversion
#pragma GCC diagnostic pop
    if (len < 0 || (size_t)len >= sizeof number) return 0;
    const int all = snprintf(out, size, "%s%s%s", prefix, number, extension);
    if (all < 0 || (size_t)all >= size) {
        // A cut name could be that of another file, so nothing of it is left in the buffer.
        out[0] = 0;
        return 0;
    }
    return 1;
}

// Maps a frame to an offset k from 0 to n - 1 and then adds the base index. Pingpong matters only
// together with repeat; without repeat, frames before the start or past the end hold the first or
// last file.
long NqFinstSequenceIndex(long frame, long numframes, long baseindex, int repeat, int pingpong, int reverse)
{
    const long n = numframes < 1 ? 1 : numframes; // an unset count stands for one file
    long k;
    if (repeat && pingpong) {
        // A round trip visits the two end files once: with n = 4 the period is 6 and frames 0 to 5
        // give 0, 1, 2, 3, 2, 1. A single file would make the period 0, hence the test before the
        // division.
        const long p = 2 * n - 2;
        k = 0;
        if (n > 1) {
            k = frame % p;
            if (k < 0) k += p;
        }
        if (k >= n) k = p - k;
    } else if (repeat) {
        const long r = frame % n;
        // The remainder of a negative frame is negative in C++, so it is shifted up: frame -1 of 4
        // files gives 3.
        k = r < 0 ? n + r : r;
    } else {
        k = frame < 0 ? 0 : (frame < n - 1 ? frame : n - 1);
    }
    // Mirrors the offset after wrapping or clamping, so it stays in range; with 4 files offset 0
    // becomes 3.
    if (reverse) k = n - 1 - k;
    return k + baseindex;
}

// Sums the characters in three interleaved lanes and adds the lanes shifted by 0, 8 and 16 bits:
// "abc" gives 97 + 98 * 256 + 99 * 65536 = 6513249. Unsigned arithmetic lets long names wrap
// harmlessly. Different names can share a key.
NqINT NqFinstNameKey(const char *name)
{
    if (!name || !*name) return 0;
    NqUINT h[3] = {(NqUINT)(int)(signed char)name[0], 0, 0};
    for (size_t j = 1; name[j]; j++) h[j % 3] += (NqUINT)(int)(signed char)name[j];
    return (NqINT)(h[0] + (h[1] << 8) + (h[2] << 16));
}

// Rebuilds the format from the digit count, which is first forced into its range: 4 gives "%04d"
// and 0 gives "%d". The previous format string is freed.
void NqDefaultFormat(NqOBJ *obj)
{
    Data *d = data_of(obj);
    if (!d) return;
    if (d->formatdigits > NqFINST_MAX_FORMATDIGITS) d->formatdigits = NqFINST_MAX_FORMATDIGITS;
    if (d->formatdigits < 0) d->formatdigits = 0;
    char text[16];
    if (d->formatdigits == 0)
        snprintf(text, sizeof text, "%%d");
    else
        snprintf(text, sizeof text, "%%0%dd", (int)d->formatdigits);
    free(d->format);
    d->format = strdup(text);
}

// Returns 1 only when the current name really changed; an unchanged name and a refused one both
// give 0.
int NqUpdateCurrentName(NqCLASS *, NqOBJ *obj)
{
    Data *d = data_of(obj);
    if (!d) return 0;
    char name[NqFINST_NAMESIZE];
    if (d->animationtype == NqFINSTANIM_NONE) {
        const char *f = d->filename ? d->filename : "";
        if (strlen(f) >= NqFINST_NAMESIZE) return 0; // refused, never cut
        snprintf(name, sizeof name, "%s", f);
    } else {
        if (!d->filename || !*d->filename) return 0; // the current name stays as it was
        char prefix[NqFINST_NAMESIZE], digits[NqFINST_NAMESIZE], extension[NqFINST_NAMESIZE];
        // The result is not needed: a name without digits still yields its parts, and the index
        // then goes in front of the extension. Names too long to split are turned away by the next
        // test.
        NqFinstSplitName(d->filename, prefix, digits, extension);
        if (!fits(d->filename, strlen(d->filename))) return 0;
        const long index = NqFinstSequenceIndex(d->frame, d->numframes, d->baseindex, (d->flags & F_REPEAT) != 0,
                                                (d->flags & F_PINGPONG) != 0, (d->flags & F_REVERSE) != 0);
        if (!NqFinstComposeName(name, NqFINST_NAMESIZE, prefix, d->format, index, extension)) return 0;
    }
    if (strcmp(name, d->currentname) == 0) return 0;
    memcpy(d->currentname, name, sizeof d->currentname);
    return 1;
}

// Works out the format from the digits in the file name, then probes neighbouring files for the
// first and last index. Without a usable index it returns 0 and leaves the settings alone.
int NqFindIndexRange(NqCLASS *, NqOBJ *obj)
{
    Data *d = data_of(obj);
    if (!d || !d->filename) return 0;
    char prefix[NqFINST_NAMESIZE], digits[NqFINST_NAMESIZE], extension[NqFINST_NAMESIZE];
    if (!NqFinstSplitName(d->filename, prefix, digits, extension)) return 0;
    const size_t count = strlen(digits);
    if (count > 9) return 0; // an index beyond the integers' range is no index
    const long first = strtol(digits, NULL, 10);
    d->frame = (NqINT)first;
    d->formattype = 0;
    const std::string pre(prefix), ext(extension);
    bool probe_found = false, probed = false;
    // Decides between plain and zero-padded numbers. For "img7" an existing "img10" shows plain
    // numbering, and for "img12" an existing "img1" does. Several digits with a leading zero, as
    // in "img007", are padded without probing.
    if (count == 1) {
        probed = true;
        probe_found = exists(pre + "10" + ext);
    } else if (digits[0] != '0') {
        probed = true;
        probe_found = exists(pre + "1" + ext);
    }
    if (probed && probe_found) {
        free(d->format);
        d->format = strdup("%d");
        d->formattype = 1;
    } else {
        d->formatdigits = (NqINT)count;
        NqDefaultFormat(obj);
    }
    auto file_for = [&](long index, std::string *out) {
        char name[NqFINST_NAMESIZE];
        if (!NqFinstComposeName(name, sizeof name, prefix, d->format, index, extension)) return false;
        *out = name;
        return true;
    };
    auto present = [&](long index) {
        std::string name;
        // The bounds keep every probed index within an int, which the name is formatted with; an
        // index outside them counts as absent and ends the search.
        return index >= 0 && index <= 999999999L && file_for(index, &name) && exists(name);
    };
    // Strides of ten save file checks, and the first miss switches to single steps for good. From
    // 0 with files up to 25 it hits 10 and 20, misses 30, walks 21 to 25 and ends at 26. Gaps
    // inside a stride go unnoticed.
    long cur = first, step = 10, end;
    for (;;) {
        const long c = cur + step;
        if (present(c)) {
            cur = c;
        } else if (step == 1) {
            end = c;
            break;
        } else {
            step = 1;
        }
    }
    long low = first;
    if (first > 0) {
        // Downwards the stride is at most the starting index, and each hit restores the long
        // stride. From 12 it reaches 2, then 1 and 0 by single steps, as long strides would fall
        // below zero.
        const long big = first < 10 ? first : 10;
        long s = big;
        for (;;) {
            const long c = low - s;
            if (c >= 0 && present(c)) {
                low = c;
                s = big;
            } else if (s == 1 || low - 1 < 0) {
                break;
            } else {
                s = 1;
            }
        }
    }
    d->baseindex = (NqINT)low;
    // end is the first absent index, so files 0 to 25 give 26. The starting file is counted
    // without a check, which keeps the count at 1 or more.
    d->numframes = (NqINT)(end - low);
    NqSendMsg(obj, NqMM_CHANGED, NqFINSTA_NumFrames, 0, NqFINSTA_FormatType, 0, NqFINSTA_FormatDigits, 0,
              NqFINSTA_BaseIndex, 0, NqTAG_END);
    return 1;
}

} // extern "C"
