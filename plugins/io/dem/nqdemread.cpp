// The USGS DEM reader: the 1024-character header record, the grid scan that sizes the arrays,
// and the profiles turned into the terrain mesh of quads and closing triangles.
#include <ctype.h>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <charconv>

#include "nqdempriv.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqsubdiv.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "primgad/p3priwir.h"

namespace nqdem {

namespace {

constexpr int kMissing = -32767;
constexpr double kOriginOffset = -0.5; // ORIGIN_OFFSET_X and ORIGIN_OFFSET_Z
// The least a profile takes in the file: four integers of one digit and a blank each, and the
// five 24-character reals.
constexpr int64_t kLeastProfile = 4 * 2 + 5 * 24;

// Formatted reads from the stream as the record layout gives them: a "%Nc" field takes exactly
// N characters, a number first skips blanks and then takes at most its width.
struct In {
    FILE *fp;

    int get() { return getc_unlocked(fp); }
    bool chars(char *out, int n)
    {
        for (int i = 0; i < n; i++) {
            const int c = get();
            if (c == EOF) return false;
            out[i] = (char)c;
        }
        return true;
    }
    bool skip(int n)
    {
        for (int i = 0; i < n; i++)
            if (get() == EOF) return false;
        return true;
    }
    int blanks()
    {
        int c;
        while ((c = get()) != EOF && isspace(c)) {}
        return c;
    }
    // The characters of a number of at most `width` characters that `ok` allows at its place;
    // the first character that is none of them is left in the stream.
    template <typename OK>
    int take(int width, char *text, OK ok)
    {
        int c = blanks(), n = 0;
        while (c != EOF && n < width && ok(c, n)) {
            text[n++] = (char)c;
            c = n < width ? get() : EOF;
        }
        if (c != EOF) ungetc(c, fp);
        text[n] = '\0';
        return n;
    }
    // An integer of at most `width` characters: a sign and digits.
    bool integer(int width, long *v)
    {
        char text[16];
        const int n =
            take(width, text, [](int c, int at) { return isdigit(c) || (at == 0 && (c == '+' || c == '-')); });
        if (n == 0 || !isdigit((unsigned char)text[n - 1])) return false;
        *v = strtol(text, NULL, 10);
        return true;
    }
    // A real of at most `width` characters (digits, sign, point, exponent letters).
    bool real(int width, double *v)
    {
        char text[32];
        const int n = take(width, text, [](int c, int) { return isdigit(c) || strchr("+-.DdEe", c) != NULL; });
        return n > 0 && demReal(text, (size_t)n, v);
    }
    // A 24-character real field.
    bool field(double *v)
    {
        char text[24];
        return chars(text, 24) && demReal(text, 24, v);
    }
};

int64_t bytes_left(FILE *fp)
{
    const long at = ftell(fp);
    if (at < 0 || fseek(fp, 0, SEEK_END) != 0) return 0;
    const long end = ftell(fp);
    fseek(fp, at, SEEK_SET);
    return end > at ? (int64_t)(end - at) : 0;
}

bool fail(const char *line)
{
    NqLog("%s", line);
    return false;
}

// The blanks at both ends of the text removed.
void strip_blanks(char *text)
{
    size_t n = strlen(text);
    while (n > 0 && isspace((unsigned char)text[n - 1])) text[--n] = '\0';
    size_t start = 0;
    while (start < n && isspace((unsigned char)text[start])) start++;
    memmove(text, text + start, n - start + 1);
}

// A profile's four identification integers and five reals.
struct Profile {
    long row, col, m, cols;
    double x, y, datum, min, max;
};

bool profile_head(In &in, Profile &p)
{
    return in.integer(6, &p.row) && in.integer(6, &p.col) && in.integer(6, &p.m) && in.integer(6, &p.cols);
}
bool profile_reals(In &in, Profile &p)
{
    return in.field(&p.x) && in.field(&p.y) && in.field(&p.datum) && in.field(&p.min) && in.field(&p.max);
}

// A profile length the rest of the file can hold (each elevation takes a character at least).
bool length_fits(In &in, long m)
{
    if (m < 0 || m > INT_MAX) return false;
    return m <= bytes_left(in.fp);
}

} // namespace

bool demReal(const char *text, size_t length, double *out)
{
    char buf[40];
    size_t n = 0;
    for (size_t i = 0; i < length && text[i]; i++) {
        const char c = text[i];
        if (isspace((unsigned char)c)) {
            if (n) break; // blanks end the number
            continue;
        }
        if (n + 1 >= sizeof buf) return false;
        buf[n++] = c == 'D' || c == 'd' ? 'E' : c;
    }
    if (!n) return false;
    const char *start = buf, *end = buf + n;
    if (*start == '+') start++;
    double v = 0;
    const auto r = std::from_chars(start, end, v);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

int read_header(nqidata *d)
{
    NqLog("#0");
    if (!d->fp) return 0;
    In in{d->fp};
    long v[6];
    // Step 1: the name, the rest of the first 144 characters, four codes.
    char label[33] = {0};
    if (!in.chars(label, 32) || !in.skip(112) || !in.integer(6, &v[0]) || !in.integer(6, &v[1]) ||
        !in.integer(6, &v[2]) || !in.integer(6, &v[3]))
        return fail("#1");
    strip_blanks(label);
    memset(d->mapLabel, 0, sizeof d->mapLabel);
    strncpy(d->mapLabel, label, 32);
    d->DEMlevel = (NqINT)v[0], d->elevationPattern = (NqINT)v[1], d->groundSystem = (NqINT)v[2];
    d->groundZone = (NqINT)v[3];
    for (double &p : d->projectParams)
        if (!in.field(&p)) return fail("#3");
    if (!in.integer(6, &v[0]) || !in.integer(6, &v[1]) || !in.integer(6, &v[2])) return fail("#4");
    d->planeUnitOfMeasure = (NqINT)v[0], d->elevUnitOfMeasure = (NqINT)v[1], d->polygonSizes = (NqINT)v[2];
    for (auto &corner : d->groundCoords)
        if (!in.field(&corner[0]) || !in.field(&corner[1])) return fail("#5");
    if (!in.field(&d->elevBounds[0])) return fail("#6");
    if (!in.field(&d->elevBounds[1])) return fail("#7");
    if (!in.field(&d->localRotation)) return fail("#8");
    if (!in.integer(1, &v[0]) || !in.real(12, &d->spatialResolution[0]) || !in.real(12, &d->spatialResolution[1]) ||
        !in.real(12, &d->spatialResolution[2]) || !in.integer(6, &v[1]) || !in.integer(6, &v[2]))
        return fail("#9");
    d->accuracyCode = (NqINT)v[0];
    if (v[1] < 0 || v[1] > INT_MAX || v[2] < 0 || v[2] > INT_MAX) return fail("#9");
    d->profileDimension[0] = (NqINT)v[1], d->profileDimension[1] = (NqINT)v[2];
    if (!in.skip(160)) return fail("#10");
    return getGridSize(d);
}

int getGridSize(nqidata *d)
{
    In in{d->fp};
    const long start = ftell(d->fp);
    if (start < 0) return 0;
    d->nrOfPoints = 0;
    d->rowCount = 0;
    d->colCount = d->profileDimension[1];
    // Every profile takes its least size: a count beyond what the file holds is refused unread.
    if ((int64_t)d->colCount > bytes_left(d->fp) / kLeastProfile) return fail("profile count too large!");
    int64_t points = 0;
    for (NqINT col = 0; col < d->colCount; col++) {
        Profile p;
        if (!profile_head(in, p)) return 0;
        NqLog("profile %ld, %ld, %ld, %ld", p.row, p.col, p.m, p.cols);
        if (!in.skip(120) || !length_fits(in, p.m)) return 0;
        if (p.m > d->rowCount) d->rowCount = (NqINT)p.m;
        for (long i = 0; i < p.m; i++) {
            long e;
            if (!in.integer(6, &e)) return 0;
        }
        points += p.m;
        if (points > INT_MAX) return fail("pcount too large!");
    }
    const int64_t faces = 2 * (int64_t)std::max(d->colCount - 1, 0) * (int64_t)std::max(d->rowCount - 1, 0);
    if (faces > INT_MAX) return fail("fcount too large!");
    d->nrOfPoints = (NqINT)points;
    d->nrOfFaces = (NqINT)faces;
    return fseek(d->fp, start, SEEK_SET) == 0 ? 1 : 0;
}

int parseFile(nqidata *d, Terrain &t, void (*progress)(nqidata *d))
{
    In in{d->fp};
    d->pcount = d->fcount = 0;
    if (d->horScale < 0) d->horScale = 1.0;
    if (d->vertScale < 0) d->vertScale = 1.0;
    d->colStr = std::max(d->colStr, 0), d->colEnd = std::max(d->colEnd, 0);
    d->rowStr = std::max(d->rowStr, 0), d->rowEnd = std::max(d->rowEnd, 0);
    d->colInt = std::max(d->colInt, 1), d->rowInt = std::max(d->rowInt, 1);

    const NqINT columns = d->colCount;
    const double resX = d->spatialResolution[0], resY = d->spatialResolution[1], resZ = d->spatialResolution[2];
    const double ratio = resX != 0 ? resY / resX : 1.0;
    const double deltaX = columns < 2 ? d->horScale : d->horScale / (columns - 1);
    // One row's step keeps the grid's aspect: rows lie resY apart where columns lie resX apart.
    const double deltaY = deltaX * ratio;
    const NqINT read = (int64_t)d->colEnd + 1 < columns ? d->colEnd + 1 : columns;
    const double low = d->elevBounds[0], high = d->elevBounds[1];

    t.points.clear(), t.faces.clear(), t.indexes.clear();
    t.points.reserve((size_t)d->nrOfPoints);
    // At most one face per point of a column beyond its first: quads and closing triangles.
    const size_t most_faces = std::min<size_t>((size_t)d->nrOfFaces, (size_t)d->nrOfPoints);
    t.faces.reserve(most_faces);
    t.indexes.reserve(most_faces * 4);
    auto face = [&](std::initializer_list<NqINT> v) {
        if (d->fcount >= d->nrOfFaces) return fail("fcount too large!");
        NqSUBDIVFACE f{};
        f.vcount = (NqINT)v.size();
        f.vertexindices = reinterpret_cast<NqINT *>((uintptr_t)t.indexes.size()); // made a pointer below
        t.indexes.insert(t.indexes.end(), v.begin(), v.end());
        t.faces.push_back(f);
        d->fcount++;
        return true;
    };

    double x0 = 0, y0 = 0;
    NqINT prevStart = 0, prevCount = 0; // the points of the last column kept
    bool prevKept = false;
    for (NqINT col = 0; col < read; col++) {
        if (progress) progress(d);
        Profile p;
        if (!profile_head(in, p) || !profile_reals(in, p) || !length_fits(in, p.m)) return fail("profile unreadable");
        if (col == 0) x0 = p.x, y0 = p.y;
        const double x = resX != 0 ? (p.x - x0) * deltaX / resX + d->horScale * kOriginOffset
                                   : col * deltaX + d->horScale * kOriginOffset;
        const double z =
            resY != 0 ? (p.y - y0) * deltaY / resY + d->horScale * kOriginOffset : d->horScale * kOriginOffset;
        const bool keep = col % d->colInt == 0 && col >= d->colStr && col <= d->colEnd;
        const NqINT start = d->pcount;
        for (long row = 0; row < p.m; row++) {
            long e;
            if (!in.integer(6, &e)) return fail("elevation unreadable");
            if (!keep || row % d->rowInt != 0 || row < d->rowStr || row > d->rowEnd) continue;
            if (e == kMissing) e = 0;
            const double y = high != low ? ((double)e * resZ + p.datum - low) / (high - low) * d->vertScale : 0.0;
            if (d->pcount >= d->nrOfPoints) return fail("pcount too large!");
            t.points.push_back(NqVECTOR{x, y, z + (double)row * deltaY});
            d->pcount++;
        }
        if (!keep) continue;
        const NqINT count = d->pcount - start;
        if (prevKept && prevCount > 0 && count > 0) {
            // Rows are matched by their place in the profile; the longer column is closed
            // with one triangle per point it has beyond the shorter one.
            const NqINT both = std::min(prevCount, count);
            for (NqINT k = 1; k < both; k++)
                if (!face({prevStart + k - 1, prevStart + k, start + k, start + k - 1})) return 0;
            for (NqINT k = both; k < count; k++)
                if (!face({prevStart + prevCount - 1, start + k, start + k - 1})) return 0;
            for (NqINT k = both; k < prevCount; k++)
                if (!face({prevStart + k - 1, prevStart + k, start + count - 1})) return 0;
        }
        prevStart = start, prevCount = count, prevKept = true;
    }
    for (NqSUBDIVFACE &f : t.faces) f.vertexindices = t.indexes.data() + (uintptr_t)f.vertexindices;
    return 1;
}

NqINT subdiv_version()
{
    NqINT version = 0;
    if (NqClassFind(NqCLID_SUBDIVISION)) NqGetClassAttrs(NqCLID_SUBDIVISION, NqRCA_Version, &version, NqTAG_END);
    return version;
}

int makeSubdiv(nqidata *d, Terrain &t)
{
    NqOBJ *sds = (NqOBJ *)NqObjectCreate(
        NqCLID_SUBDIVISION, NqRA_Name, d->mapLabel, NqSUBDIVA_PointCount, NqIntToWord(d->pcount), NqSUBDIVA_Points,
        t.points.data(), NqSUBDIVA_FaceCount, NqIntToWord(d->fcount), NqSUBDIVA_Faces, t.faces.data(), NqSUBDIVA_Type,
        NqIntToWord(NqSUBDIVTYPE_POLYGONAL), NqSUBDIVA_InterpolateBoundary, NqIntToWord(1), NqPRIMA_HideGeometry,
        NqIntToWord(d->hideGeometry ? 1 : 0), NqTAG_END);
    if (!sds) return 0;
    // Into the layer's current level; without one into the scene root, where the scene is saved
    // from, not beside it.
    NqOBJ *current = NULL, *root = NULL;
    if (d->prim_layer) NqGetAttrs(d->prim_layer, NqPLAYA_CurrentLevel, &current, NqPLAYA_Root, &root, NqTAG_END);
    const bool in =
        d->prim_layer && (!current && root ? NqSendMsgA3(d->prim_layer, NqPLAYM_INSERTTO, root, NULL, sds)
                                           : NqSendMsgA3(d->prim_layer, NqPLAYM_RAWINSERT, NULL, NULL, sds));
    if (!in) {
        NqObjectDelete(sds);
        return 0;
    }
    if (subdiv_version() > 14) NqSetAttrs(sds, NqSUBDIVA_PhongShade, NqIntToWord(d->phong ? 1 : 0), NqTAG_END);
    return 1;
}

} // namespace nqdem
