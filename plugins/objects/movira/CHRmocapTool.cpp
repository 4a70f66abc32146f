// The motion-capture tool.
#include "plugins/objects/movira/CHRmocapTool.h"

#include <vector>

#include "chrono/chmocap.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqmx.h"
#include "plugins/objects/movira/CHRconsTool.h"
#include "plugins/objects/movira/CHRiaEdit.h"
#include "plugins/objects/movira/CHRmarker.h"

namespace {

// apply hands the position of the chosen entry to Set_format as a plain number, so the entries
// must stay in the order of the reader's format numbers. NULL closes the list.
const char *const formats[] = {"Elite", "AOA", NULL};

// The five gadget pointers are filled by controls and read back by apply. The tool table takes its
// size from sizeof(Record), so a new field needs no second number changed.
struct Record {
    chcons::Head head;
    NqOBJ *scale, *file, *undersample, *format, *marker;
};

Record *rec(NqCLASS *cl, NqOBJ *obj) { return (Record *)NqCL_IADDR(cl, obj); }

// All five gadgets are attempted before the test at the end, so after a false answer some fields
// may hold objects and others NULL.
bool controls(NqCLASS *cl, NqOBJ *obj, NqOBJ *parent, chcons::Head *head)
{
    Record *r = rec(cl, obj);
    NqOBJ *column = head->columns[0];
    r->scale = chcons::Float(parent, column, "Scale factor", 0.0001,
                             "Rescale the motion-captured coordinates if using too large lenght units");
    r->format = chcons::Cycle(parent, column, "format", formats, "choose the format of the motion-capture stream file");
    r->file = chcons::Browse(parent, column, "File", NULL, "Select the motion capture file");
    r->undersample = chcons::Slider(parent, column, "undersample", 1, 1, 10,
                                    "If 'n' higher than 1, create control point only every 'n' frames");
    r->marker = chcons::Check(parent, column, "create marker", true, "creates a marker object and map it to the line");
    return r->scale && r->format && r->file && r->undersample && r->marker;
}

// The polyline of marker m's trajectory, in the layer; NULL when it cannot be made.
NqOBJ *trajectory(const chrono::ChMocap &mocap, int m, NqOBJ *layer)
{
    const int samples = mocap.Get_samples();
    std::vector<NqVECTOR4> points((size_t)samples);
    for (int i = 0; i < samples; i++) {
        // Positions come out already scaled and undersampled, because apply gives those settings
        // to the reader before it parses.
        const chrono::ChVector<double> p = mocap.Get_mpos(m, i);
        points[(size_t)i] = {p.x, p.y, p.z, 1.0};
    }
    // A NURBS needs count + order knots, here samples + 2. Four samples give the knots 0 to 5, and
    // the order-2 curve then runs from knot 1 to knot 4, one unit for each straight piece between
    // neighbouring samples.
    std::vector<NqFLOAT> knots((size_t)samples + 2);
    for (size_t i = 0; i < knots.size(); i++) knots[i] = (NqFLOAT)i;
    NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, NqIntToWord(2), NqNUA_Count, NqIntToWord(samples),
                                           NqNUA_Knots, knots.data(), NqNUA_Points, points.data(), NqTAG_END);
    if (!curve) return NULL;
    NqHeld held(curve);
    // An inserted curve is left to the layer; a refused one has no owner and must be deleted here.
    if (!NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, curve)) {
        NqObjectDelete(curve);
        return NULL;
    }
    NqSendMsgA(curve, NqPRIMM_NORMALIZESPACE, NULL);
    return curve;
}

// A Marker at the start of the curve.
void marker_at_start(NqOBJ *curve, NqOBJ *layer)
{
    NqVECTOR u = {0, 0, 0}, at = {0, 0, 0};
    // Parameter 0 is the start of the curve. It is evaluated in absolute space because the result
    // is written to the marker's absolute position; a failed evaluation leaves the curve without a
    // marker.
    if (!NqSendMsgA3(curve, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_ABSOLUTE), &u, &at)) return;
    NqOBJ *marker = (NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END);
    if (!marker) return;
    NqHeld held(marker);
    NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, marker);
    double p[3] = {at.r, at.s, at.t};
    NqSetAttrs(marker, ChMARKERA_AbsPos, p, NqTAG_END);
}

// Answers 0 only when there is no layer. A refused setting or file is reported through Nq_Error
// and still answers 1.
void *apply(NqCLASS *cl, NqOBJ *obj, NqOBJ *layer)
{
    if (!layer) return NqIntToWord(0);
    Record *r = rec(cl, obj);
    const double scale = chcons::FloatOf(r->scale);
    const NqINT format = chcons::IntOf(r->format, NqMXGA_Active), n = chcons::IntOf(r->undersample, NqGSLA_Level);
    const bool markers = chcons::IntOf(r->marker, NqGCBA_Checked) != 0;
    char file[CH_MOCAP_FILEMAX];
    // The buffer's size includes the closing zero, which is why the message gives CH_MOCAP_FILEMAX
    // - 1 as the longest name.
    if (!chcons::StringOf(r->file, file, sizeof file)) {
        NqErrPos("CHRmocapTool", __LINE__);
        Nq_Error("cannot import this mocap file: its name is longer than %d characters", CH_MOCAP_FILEMAX - 1);
        return NqIntToWord(1);
    }
    NqHeld held(layer);
    chrono::ChMocap mocap;
    const chcons::Progress progress(layer);
    progress.Info("Creating motion capture file ...");
    // The settings must be in place before Parse reads the file. The chain stops at the first one
    // refused.
    if (!mocap.Set_ioscale(scale) || !mocap.Set_undersample((int)n) || !mocap.Set_format((int)format)) {
        NqErrPos("CHRmocapTool", __LINE__);
        Nq_Error("cannot import this mocap file: the scale %g, undersampling %d or format %d is refused", scale, (int)n,
                 (int)format);
        return NqIntToWord(1);
    }
    if (const int e = mocap.Parse(file)) {
        NqErrPos("CHRmocapTool", __LINE__);
        Nq_Error("cannot import this mocap file, error code: %d", e);
        return NqIntToWord(1);
    }
    const int count = mocap.Get_markers();
    // Created only after the file has parsed, so a refused import returns before the edit begins.
    // Its scope then covers the curves and markers made below.
    chrono::chr::ChIaEdit edit(layer);
    progress.Begin(count);
    for (int m = 0; m < count; m++) {
        // A trajectory that cannot be made is skipped and the remaining markers are still
        // imported.
        if (NqOBJ *curve = trajectory(mocap, m, layer))
            if (markers) marker_at_start(curve, layer);
        progress.To(m);
    }
    progress.End();
    progress.Info("Done!");
    progress.To(0);
    return NqIntToWord(1);
}

chcons::Tool tool = {ChCLID_MOCAPTOOL, "Mocap insert", "Mocap import", (int)sizeof(Record),
                     "ico-mocap.bmp",  controls,       nullptr,        apply,
                     nullptr,          nullptr};

} // namespace

extern "C" int ChrRegisterMocapToolClass(NqAPP *app) { return chcons::Register(app, &tool); }
