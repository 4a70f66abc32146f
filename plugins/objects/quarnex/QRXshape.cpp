// The shape record: geometry, display records, settings and box, and its place in scene files.
#include "plugins/objects/quarnex/QRXshape.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Standard_Failure.hxx>

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <atomic>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "oops/nqerror.h"
#include "plugins/objects/quarnex/QRXfile.h"

namespace {

const int END_MARKER = 199;
const int OLD_END_MARKER = 188;
// The B-rep reader keeps a token in a buffer of this many bytes.
const size_t BREP_TOKEN_LIMIT = 255;
// A text too long to take is read past in pieces of this size.
const size_t READ_PIECE = 1 << 20;
// The processor seconds a text may take to parse.
const rlim_t PARSE_SECONDS = 20;

std::atomic<size_t> brep_limit{(size_t)256 << 20};

void report(int line, const char *message)
{
    NqErrPos("QRXshape", line);
    Nq_Error("%s", message);
}

// The shape of a B-rep text; false when the library refuses it or the text ends early.
bool parse_brep(const std::string &bytes, TopoDS_Shape &shape)
{
    try {
        std::istringstream text(bytes);
        text.imbue(std::locale::classic());
        // A read that fails ends the parse: the reader's loops run on what they read, and at
        // the end of a cut or damaged text they would run for ever.
        text.exceptions(std::ios::failbit | std::ios::badbit);
        BRep_Builder builder;
        BRepTools::Read(shape, text, builder);
        // A stored shape never carries a display mesh; one that came with the text is dropped,
        // so that nothing the file says about triangles is used.
        if (!shape.IsNull()) BRepTools::Clean(shape);
        return true;
    } catch (const Standard_Failure &) {
    } catch (const std::exception &) {
    }
    return false;
}

} // namespace

int QrxRunInChild(const std::function<int()> &work, unsigned cpu_seconds)
{
    fflush(NULL);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        const struct rlimit cpu = {(rlim_t)cpu_seconds, (rlim_t)cpu_seconds};
        setrlimit(RLIMIT_CPU, &cpu);
        int code = 1;
        try {
            code = work();
        } catch (...) {
            code = 1;
        }
        _exit(code & 0xff);
    }
    // A child that neither ends nor uses its time (one that waits on a lock another thread of
    // ours held when it was made) is ended when twice its time has passed.
    int status = 0;
    for (long waited_ms = 0;; waited_ms += 2) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0 && errno != EINTR) return -1;
        if (waited_ms > (long)cpu_seconds * 2000) {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
            return -1;
        }
        const struct timespec pause = {0, 2000000};
        nanosleep(&pause, nullptr);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The library's reader trusts what it reads (a damaged text can make it follow a null
// surface), and so does its mesher (an edge with no curve on its face), so a text from a file is
// first parsed and drawn with this object's settings in a child process of its own, with a limit
// on its processor time: only a text the child parsed, drew and left is parsed here.
bool QrxShape::ParsesSafely(const std::string &bytes) const
{
    return QrxRunInChild(
               [&] {
                   TopoDS_Shape parsed;
                   if (!parse_brep(bytes, parsed)) return 1;
                   QrxConvert drawing = convert;
                   QrxWireframes scratch;
                   drawing.AddMesh(scratch, parsed);
                   drawing.AddWire(scratch, parsed);
                   return 0;
               },
               (unsigned)PARSE_SECONDS) == 0;
}

QrxShape::QrxShape() : shape(new TopoDS_Shape()), wireframes(new QrxWireframes()) { box.SetGap(0); }

QrxShape::~QrxShape()
{
    delete wireframes;
    delete shape;
}

void QrxShape::SetBrepLimit(size_t bytes) { brep_limit = bytes; }

size_t QrxShape::BrepLimit() { return brep_limit; }

int QrxShape::UpdateWireframes()
{
    wireframes->NullifyWires();
    convert.AddMesh(*wireframes, *shape);
    convert.AddWire(*wireframes, *shape);
    return 1;
}

int QrxShape::UpdateBoundingBox()
{
    box.SetVoid();
    box.SetGap(0);
    try {
        if (!shape->IsNull()) BRepBndLib::Add(*shape, box, true);
    } catch (const Standard_Failure &) {
        box.SetVoid();
    }
    return 1;
}

int QrxShape::UpdateAll() { return UpdateWireframes() && UpdateBoundingBox(); }

void QrxShape::Copy(QrxShape *from)
{
    if (!from || from == this) return;
    *shape = TopoDS_Shape();
    if (!from->shape->IsNull()) {
        try {
            BRepBuilderAPI_Copy copier(*from->shape, true, false);
            if (copier.IsDone())
                *shape = copier.Shape();
            else
                report(__LINE__, "Error copying shape");
        } catch (const Standard_Failure &) {
            *shape = TopoDS_Shape();
            report(__LINE__, "Error copying shape");
        }
    }
    try {
        wireframes->Copy(*from->wireframes, *shape);
    } catch (const Standard_Failure &) {
        wireframes->NullifyWires();
    }
    convert = from->convert;
    box = from->box;
}

bool QrxShape::IsBrepText(const char *text, size_t size)
{
    size_t at = 0;
    while (at < size && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) at++;
    static const char header[] = "CASCADE Topology V";
    if (size - at < sizeof header - 1 || memcmp(text + at, header, sizeof header - 1) != 0) return false;
    // Tokens: each of fewer than 255 printable characters, between white space.
    std::vector<std::pair<size_t, size_t>> tokens;
    size_t start = 0, length = 0;
    for (size_t i = 0; i <= size; i++) {
        const unsigned char c = i < size ? (unsigned char)text[i] : ' ';
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
        if (!blank && (c < 0x20 || c > 0x7e)) return false;
        if (!blank) {
            if (length++ == 0) start = i;
            if (length >= BREP_TOKEN_LIMIT) return false;
        } else if (length) {
            tokens.emplace_back(start, length);
            length = 0;
        }
    }
    // A table's count at its head: the reader makes that many entries whatever follows, so a
    // count the rest of the text cannot hold (every entry takes a token at least) is refused.
    static const char *const tables[] = {
        "Locations", "Curve2ds",       "Curves", "Polygon3D", "PolygonOnTriangulations",
        "Surfaces",  "Triangulations", "TShapes"};
    for (size_t t = 0; t + 1 < tokens.size(); t++) {
        const char *word = text + tokens[t].first;
        bool table = false;
        for (const char *name : tables)
            if (tokens[t].second == strlen(name) && memcmp(word, name, tokens[t].second) == 0) table = true;
        if (!table) continue;
        const char *count = text + tokens[t + 1].first;
        unsigned long long n = 0;
        for (size_t k = 0; k < tokens[t + 1].second; k++) {
            if (count[k] < '0' || count[k] > '9') return false;
            n = n * 10 + (unsigned)(count[k] - '0');
            if (n > tokens.size()) return false;
        }
        if (n > tokens.size() - (t + 2)) return false;
    }
    return true;
}

int QrxShape::FileBinWrite(QrxFile *f)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    try {
        // The geometry and topology only: a display mesh is never stored.
        BRepTools::Write(*shape, text, Standard_False, Standard_False, TopTools_FormatVersion_CURRENT);
    } catch (const Standard_Failure &) {
        report(__LINE__, "Error creating temporary .brep chunk file.");
        return 0;
    }
    if (!text) {
        report(__LINE__, "Error creating temporary .brep chunk file.");
        return 0;
    }
    const std::string bytes = text.str();
    if (bytes.size() > (size_t)INT32_MAX) {
        report(__LINE__, "Error creating temporary .brep chunk file.");
        return 0;
    }
    if (!f->BinWrite((long)bytes.size())) return 0;
    if (!bytes.empty() && !f->BinWrite(bytes.data(), bytes.size())) return 0;
    if (!convert.FileBinWrite(f)) return 0;
    return f->BinWrite(END_MARKER);
}

int QrxShape::FileBinRead(QrxFile *f) { return FileBinRead(f, nullptr); }

int QrxShape::FileBinRead(QrxFile *f, bool *whole)
{
    if (whole) *whole = false;
    long n = 0;
    if (!f->BinRead(&n)) return 0;
    if (n < 0) return 0;
    const long long left = f->BytesLeft();
    if (left >= 0 && (long long)n > left) return 0;

    // The text, in pieces (a size the file cannot vouch for allocates no more than it brings);
    // one over the limit is read past, not kept.
    const bool keep = (size_t)n <= BrepLimit();
    std::string bytes;
    for (size_t done = 0; done < (size_t)n;) {
        const size_t piece = std::min(READ_PIECE, (size_t)n - done);
        const size_t at = keep ? bytes.size() : 0;
        if (keep)
            bytes.resize(at + piece);
        else
            bytes.resize(piece);
        if (!f->BinRead(static_cast<void *>(&bytes[at]), piece)) return 0;
        done += piece;
    }

    // The settings and the end marker are read either way, so that the stream stays in step;
    // a text that gave no shape still fails the record. The settings come first: the text is
    // tried with them.
    *shape = TopoDS_Shape();
    convert.FileBinRead(f);
    bool parsed = false;
    if (!keep || !IsBrepText(bytes.data(), bytes.size()) || !ParsesSafely(bytes)) {
        report(__LINE__, "Error parsing .brep chunk in nqd file");
    } else if (!parse_brep(bytes, *shape)) {
        *shape = TopoDS_Shape();
        report(__LINE__, "Error parsing .brep chunk in nqd file");
    } else {
        parsed = true;
    }
    bytes.clear();
    bytes.shrink_to_fit();
    UpdateAll();
    int marker = 0;
    if (!f->BinRead(&marker)) return 0;
    if (whole) *whole = true;
    return parsed && (marker == OLD_END_MARKER || marker == END_MARKER) ? 1 : 0;
}
