// The imports of the exchange formats: the library reads and translates the file in a child
// process, which hands the shapes back in the library's binary form; here they become shape
// objects of the format object's primitive layer, all of them one undo step.
#include <BRepBuilderAPI_Sewing.hxx>
#include <BinTools.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <StlAPI_Reader.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3IO.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRXconvert.h"
#include "plugins/objects/quarnex/QRXwireframes.h"
#include "plugins/objects/quarnex/QRXshape.h"
#include "plugins/objects/quarnex/QRXspaces.h"

namespace {

std::atomic<size_t> import_limit{QRX3IO_DEFAULT_IMPORT_LIMIT};

// The processor seconds the child may take to read, translate and draw one file.
const unsigned kReadSeconds = 300;

// What the child answers (its exit code); a crash or a kill answers -1.
enum ChildCode {
    kVoid = 0,     // the reader found nothing to load
    kDone = 1,     // shapes handed back (possibly none for a shape mode that inserts nothing)
    kError = 2,    // the file cannot be parsed
    kFail = 3,     // the file failed to load
    kOther = 4,    // another reader status: nothing more
    kNoShapes = 5, // read, but no shapes translated
    kBroken = 6,   // the library failed (an exception) or the shapes could not be handed back
};

void report(const char *source, const char *text)
{
    NqErrPos(source, __LINE__);
    Nq_Error("%s", text);
}

bool write_all(int fd, const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

// The shapes of a translator's roots: one shape of them all, sewn for IGES on request, or each
// root on its own.
template <class Reader>
int translated(Reader &reader, const QrxImport &how, std::vector<TopoDS_Shape> &out)
{
    reader.PrintCheckLoad(Standard_False, IFSelect_ItemsByEntity);
    reader.NbRootsForTransfer();
    reader.PrintCheckTransfer(Standard_False, IFSelect_ItemsByEntity);
    reader.TransferRoots();
    const int n = reader.NbShapes();
    if (n <= 0) return kNoShapes;
    if (how.shape_mode == 0) {
        TopoDS_Shape one = reader.OneShape();
        if (how.reader == QRX_READ_IGES && how.sewing) {
            BRepBuilderAPI_Sewing sewing;
            sewing.Add(one);
            sewing.Perform();
            one = sewing.SewedShape();
        }
        out.push_back(one);
    } else if (how.shape_mode == 1) {
        for (int i = 1; i <= n; i++) out.push_back(reader.Shape(i));
    }
    return kDone;
}

void set_unit(int unit)
{
    if (unit == 1) Interface_Static::SetCVal("xstep.cascade.unit", "M");
    if (unit == 0) Interface_Static::SetCVal("xstep.cascade.unit", "MM");
}

// The child's work: read, translate, draw each shape as a new object will, and write the
// shapes into `fd` as one compound.
int read_in_child(const char *file, const QrxImport &how, const QrxConvert &settings, int fd)
{
    std::vector<TopoDS_Shape> shapes;
    int code = kBroken;
    try {
        if (how.reader == QRX_READ_STEP) {
            STEPControl_Reader reader;
            set_unit(how.unit);
            const IFSelect_ReturnStatus status = reader.ReadFile(file);
            if (status != IFSelect_RetDone) return status <= IFSelect_RetFail ? (int)status : kOther;
            code = translated(reader, how, shapes);
        } else if (how.reader == QRX_READ_IGES) {
            IGESControl_Reader reader;
            set_unit(how.unit);
            const IFSelect_ReturnStatus status = reader.ReadFile(file);
            if (status != IFSelect_RetDone) return status <= IFSelect_RetFail ? (int)status : kOther;
            code = translated(reader, how, shapes);
        } else {
            TopoDS_Shape shape;
            StlAPI_Reader reader;
            if (!reader.Read(shape, file) || shape.IsNull()) return kFail;
            shapes.push_back(shape);
            code = kDone;
        }
        if (code != kDone) return code;
        TopoDS_Compound all;
        TopoDS_Builder builder;
        builder.MakeCompound(all);
        for (const TopoDS_Shape &s : shapes) {
            // Drawn here first with the new objects' settings: the mesher trusts the geometry as
            // the readers do. The triangles go back with the shape, so the object's own drawing
            // reuses them.
            QrxWireframes scratch;
            QrxConvert drawing = settings;
            drawing.AddMesh(scratch, s, true);
            drawing.AddWire(scratch, s);
            builder.Add(all, s);
        }
        std::ostringstream bytes;
        BinTools::Write(all, bytes);
        return write_all(fd, bytes.str()) ? kDone : kBroken;
    } catch (const Standard_Failure &) {
    } catch (const std::exception &) {
    }
    return kBroken;
}

// The shapes the child wrote; false when they cannot be taken back.
bool shapes_back(FILE *tmp, std::vector<TopoDS_Shape> &out)
{
    struct stat st;
    if (fstat(fileno(tmp), &st) != 0 || st.st_size <= 0) return false;
    std::string bytes((size_t)st.st_size, '\0');
    if (fseek(tmp, 0, SEEK_SET) != 0 || fread(&bytes[0], 1, bytes.size(), tmp) != bytes.size()) return false;
    try {
        std::istringstream in(bytes);
        TopoDS_Shape all;
        BinTools::Read(all, in);
        if (all.IsNull()) return false;
        for (TopoDS_Iterator it(all); it.More(); it.Next()) out.push_back(it.Value());
        return true;
    } catch (const Standard_Failure &) {
    } catch (const std::exception &) {
    }
    return false;
}

// A binary STL file holds an 80-byte header, a 32-bit triangle count n and 50 bytes per
// triangle; one whose size says otherwise is refused. A text file (one starting with "solid"
// whose size is not that of a binary file) is left to the reader.
bool stl_size_fits(FILE *f, long long size, const char *source)
{
    unsigned char head[84];
    if (fseek(f, 0, SEEK_SET) != 0) return false;
    const size_t got = fread(head, 1, sizeof head, f);
    const bool text = got >= 5 && memcmp(head, "solid", 5) == 0;
    if (got < sizeof head) {
        if (text) return true;
        report(source, "File loading failed. STL file not valid?");
        return false;
    }
    const unsigned long long n = (unsigned long long)head[80] | (unsigned long long)head[81] << 8 |
                                 (unsigned long long)head[82] << 16 | (unsigned long long)head[83] << 24;
    if (84 + 50 * n == (unsigned long long)size) return true;
    if (text) return true;
    NqErrPos(source, __LINE__);
    Nq_Error("File loading failed. STL file not valid? (%llu triangles do not fill %lld bytes)", n, size);
    return false;
}

// The file, checked before anything reads it: a regular file within the limit.
bool file_fits(NqOBJ *io, const char *name, const QrxImport &how)
{
    FILE *f = QrxIOFile(io);
    struct stat st;
    if (!f || fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        NqErrPos(how.source, __LINE__);
        Nq_Error("File loading failed. '%s' is not a file that can be read", NqShown(name).text);
        return false;
    }
    if ((unsigned long long)st.st_size > (unsigned long long)import_limit.load()) {
        NqErrPos(how.source, __LINE__);
        Nq_Error("File loading failed. '%s' is larger than %zu bytes", NqShown(name).text, import_limit.load());
        return false;
    }
    return how.reader != QRX_READ_STL || stl_size_fits(f, (long long)st.st_size, how.source);
}

// Reads the file through the child; the shapes it gave, reported when there are none.
bool read_shapes(NqOBJ *io, const char *name, const QrxImport &how, std::vector<TopoDS_Shape> &shapes)
{
    if (!file_fits(io, name, how)) return false;
    std::unique_ptr<FILE, int (*)(FILE *)> tmp(tmpfile(), fclose);
    if (!tmp) {
        report(how.source, "File loading failed. No room for reading the file");
        return false;
    }
    const int fd = fileno(tmp.get());
    // The settings a new shape object draws with.
    QrxConvert settings;
    if (NqOBJ *probe = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END)) {
        if (QrxShape *r = QrxSpaces::ShapeOf(probe)) settings = r->convert;
        NqObjectDelete(probe);
    }
    const int code = QrxRunInChild([&] { return read_in_child(name, how, settings, fd); }, kReadSeconds);
    char text[128];
    switch (code) {
    case kVoid: report(how.source, "Nothing to load."); return false;
    case kError:
        snprintf(text, sizeof text, "File cannot be parsed, %s file not valid?", how.format);
        report(how.source, text);
        return false;
    case kDone:
        if (shapes_back(tmp.get(), shapes)) return true;
        break;
    case kOther: return false;
    case kNoShapes:
        snprintf(text, sizeof text, "No shapes in %s file. No objects inserted", how.format);
        report(how.source, text);
        return false;
    default: break;
    }
    snprintf(text, sizeof text, "File loading failed. %s file not valid?", how.format);
    report(how.source, text);
    return false;
}

// A new shape object holding `shape`, placed where the shape's location says, in the layer.
void insert_shape(NqOBJ *layer, const TopoDS_Shape &shape)
{
    NqOBJ *obj = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END);
    QrxShape *record = obj ? QrxSpaces::ShapeOf(obj) : nullptr;
    if (!record) {
        if (obj) NqObjectDelete(obj);
        return;
    }
    *record->shape = shape;
    QrxSpaces::Sync_TopoDS_2_NqDobj(obj);
    QrxSpaces::Normalize_TopoDS(obj);
    record->UpdateAll();
    NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, obj);
}

} // namespace

void QrxSetImportLimit(size_t bytes) { import_limit = bytes; }

size_t QrxImportLimit(void) { return import_limit; }

int QrxImportFile(NqOBJ *io, const QrxImport &how, int replace)
{
    NqOBJ *layer = QrxIOPrimLayer(io);
    const char *name = QrxIOFileName(io);
    if (!layer || !name) {
        report(how.source, "File loading failed. There is no layer to load into");
        return 1;
    }
    NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    if (replace) NqSendMsgA3(layer, NqOLAYM_DELETEALL, NULL, NULL, NULL);
    std::vector<TopoDS_Shape> shapes;
    if (read_shapes(io, name, how, shapes)) {
        // The new objects go into the layer's current level, the scene's root when it has none.
        NqOBJ *current = nullptr, *root = nullptr;
        const bool prims = NqObjectIsOfKind(layer, NqCLID_PRIMLAYER) != 0;
        if (prims) NqGetAttrs(layer, NqPLAYA_CurrentLevel, &current, NqPLAYA_Root, &root, NqTAG_END);
        if (prims && !current && root) NqSetAttrs(layer, NqPLAYA_CurrentLevel, root, NqTAG_END);
        for (const TopoDS_Shape &s : shapes) insert_shape(layer, s);
        if (prims && !current && root) NqSetAttrs(layer, NqPLAYA_CurrentLevel, NULL, NqTAG_END);
    }
    NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    return 1;
}
