// The library function on a host curve.
#include "plugins/objects/movira/CHfunctionNqD.h"

#include "nqobj/nqcurve.h"
#include "oops/nqerror.h"
#include "oops/nqpersist.h"
#include "plugins/objects/movira/CHstreamNqD.h"

namespace chrono {

namespace {

// The host file of a library stream on a host file; any other stream is refused.
template <class Stream>
NqOBJ *host_file_of(Stream &s)
{
    ChStreamNqD *host = dynamic_cast<ChStreamNqD *>(&s);
    if (!host) throw ChException("A curve function is stored only in a host file");
    return host->GetFile();
}

// The copy is a new host object that the caller has to keep or delete; a null curve gives null.
NqOBJ *copy_of(NqOBJ *curve) { return curve ? (NqOBJ *)NqSendMsgA3(curve, NqRM_COPY, NULL, NULL, NULL) : nullptr; }

} // namespace

ChFunction_NqCurve::ChFunction_NqCurve()
{
    NqFLOAT maxx = 1.0, minx = 0.0, maxy = 1.0, miny = 0.0;
    curve = (NqOBJ *)NqObjectCreate(NqCLID_CURVE, NqCURVA_NCurves, 1, NqCURVA_NumPoints, 1, NqCURVA_MaxX, &maxx,
                                    NqCURVA_MinX, &minx, NqCURVA_MaxY, &maxy, NqCURVA_MinY, &miny, NqTAG_END);
    InsertPoint(1.0, 1.0);
}

ChFunction_NqCurve::~ChFunction_NqCurve() { drop_curve(); }

void ChFunction_NqCurve::drop_curve()
{
    if (curve) NqObjectDelete(curve);
    curve = nullptr;
}

ChFunction *ChFunction_NqCurve::new_Duplicate()
{
    // The new function starts with the constructor's default curve, which Copy replaces. When this
    // function has no curve, Copy returns early and the duplicate keeps the default one.
    ChFunction_NqCurve *copy = new ChFunction_NqCurve();
    copy->Copy(this);
    return copy;
}

double ChFunction_NqCurve::Get_y(double x)
{
    if (!curve) return 0;
    NqFLOAT v = x;
    // The message overwrites v, so the same variable carries x in and y out.
    NqSendMsgA3(curve, NqCURVM_TRANSFORM_F, NULL, NULL, &v);
    return v;
}

void ChFunction_NqCurve::Copy(ChFunction_NqCurve *other)
{
    if (!other || other == this || !other->curve) return;
    // Copied before the old curve is dropped. If the host cannot make the copy, this function ends
    // up without a curve and Get_y then answers 0.
    NqOBJ *copy = copy_of(other->curve);
    drop_curve();
    curve = copy;
}

void ChFunction_NqCurve::Set_xcurve(void *given)
{
    // The function takes over the given curve and deletes it later. Setting the curve it already
    // holds must do nothing, as drop_curve would delete the very object being kept; null just
    // empties the function.
    if (given == curve) return;
    drop_curve();
    curve = (NqOBJ *)given;
}

void ChFunction_NqCurve::SetCopy_xcurve(void *given)
{
    // Unlike Set_xcurve this leaves the given curve with the caller. Copying first also makes it
    // work when given is the curve held now.
    NqOBJ *copy = copy_of((NqOBJ *)given);
    drop_curve();
    curve = copy;
}

void ChFunction_NqCurve::InsertPoint(double x, double y)
{
    if (!curve) return;
    NqFLOAT px = x, py = y;
    NqSendMsgA3(curve, NqCURVM_ADDPOINT, (void *)(intptr_t)NqCURVE_ADDSORTED, &px, &py);
}

void ChFunction_NqCurve::SetLimits(double maxx, double minx, double maxy, double miny)
{
    if (!curve) return;
    NqFLOAT a = maxx, b = minx, c = maxy, d = miny;
    NqSetAttrs(curve, NqCURVA_MaxX, &a, NqCURVA_MinX, &b, NqCURVA_MaxY, &c, NqCURVA_MinY, &d, NqTAG_END);
}

void ChFunction_NqCurve::StreamOUT(ChStreamOutAscii &out) { out << "FUNCT_NqCURVE  \n"; }

void ChFunction_NqCurve::StreamOUT(ChStreamOutBinary &out)
{
    // Looked up before anything is written, so a stream that is refused gets no partial record.
    NqOBJ *file = host_file_of(out);
    out.VersionWrite(1);
    ChFunction::StreamOUT(out);
    NqINT code = 0;
    // The order of version, base class data and curve object is the one StreamIN reads back. A
    // failed write is reported but not thrown, after the first two parts are already out.
    if (!curve || !NqSendMsg(curve, NqRM_WRITE, NqRA_FileObject, file, NqRA_Error, &code, NqTAG_END)) {
        NqErrPos("CHfunctionNqD", 154);
        Nq_Error("Error while saving curve function, code %d", (int)code);
    }
}

// A record that holds another kind of object than a curve is not taken: the function keeps
// its curve, as after any failed load.
void ChFunction_NqCurve::StreamIN(ChStreamInBinary &in)
{
    NqOBJ *file = host_file_of(in);
    in.VersionRead();
    ChFunction::StreamIN(in);
    NqINT code = 0;
    NqOBJ *loaded = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, file, NqRA_Error, &code, NqTAG_END);
    if (loaded && !NqObjectIsOfKind(loaded, NqCLID_CURVE)) {
        NqObjectDelete(loaded);
        loaded = nullptr;
    }
    if (!loaded) {
        NqErrPos("CHfunctionNqD", 180);
        Nq_Error("Error while loading curve function, code %d", (int)code);
        return;
    }
    // The old curve goes only now that a loaded one is certain.
    drop_curve();
    curve = loaded;
}

// Exists for its constructor, which registers the class with the library when the plug-in is
// loaded.
static ChClassRegister<ChFunction_NqCurve> register_curve_function;

} // namespace chrono
