// The host's curve editor (39, "nqcurvegad"): a widget showing the curve object of its
// NqWGA_Model (kept by the widget base, not referenced), with a grid switch and a least width.
#include "nqgad/nqcurvegad.h"

#include <vector>

#include "nqgadstandin.h"
#include "nqobj/nqcurve.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqvalcheck.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqtags.h"

namespace {

struct CurveData {
    NqINT draw_grid;
    NqINT min_width;
};

NqCLASSREG curve_reg;

const NqTAGNAME curve_attrs[] = {
    NqField("DrawGrid", NqCURA_DrawGrid, NqTID_INTEGER, NqIN(CurveData, draw_grid)),
    NqField("MinWidth", NqCURA_MinWidth, NqTID_INTEGER, NqIN(CurveData, min_width)),
    NqTAGNAME{},
};
const CurveData curve_defaults = {1, 0};
const NqATTRCLASS curve_class = {curve_attrs, &curve_defaults, "CurveGadget", nullptr, nullptr, nullptr};

void *curve_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &curve_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&curve_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

namespace {

// The curve a gadget that takes edits shows: NULL for a disabled gadget or one without a curve.
NqOBJ *edited_curve(NqOBJ *widget)
{
    if (!widget || !NqObjectIsOfKind(widget, NqCLID_CURVEGADGET)) return nullptr;
    NqOBJ *curve = nullptr;
    NqINT disabled = 0;
    NqGetAttrs(widget, NqWGA_Model, &curve, NqGA_Disabled, &disabled, NqTAG_END);
    if (disabled || !curve || !NqObjectIsOfKind(curve, NqCLID_CURVE)) return nullptr;
    return curve;
}

void report_curve(NqOBJ *widget, int code)
{
    NqSendMsgA3(widget, NqWGM_DOMAP, NqIntToWord(code), NqIntToWord(NqWGMAPTYPE_VALUE), NULL);
}

} // namespace

int NqHostGadMoveCurvePoint(NqOBJ *widget, int sub, int index, NqFLOAT x, NqFLOAT y)
{
    NqOBJ *curve = edited_curve(widget);
    if (!curve || sub < 0 || sub >= NqCURVE_MAXCURVES || !NqValueOk(x) || !NqValueOk(y)) return 0;
    const NqINT points_tag = NqCURVA_Points + sub, count_tag = NqCURVA_PointCount0 + sub;
    NqVECTOR *points = nullptr;
    NqINT count = 0;
    NqGetAttrs(curve, points_tag, &points, count_tag, &count, NqTAG_END);
    if (!points || index < 0 || index >= count) return 0;
    // The curve keeps its own array: the edit goes through a copy the curve sorts and clamps.
    std::vector<NqVECTOR> moved(points, points + count);
    moved[index].r = x;
    moved[index].s = y;
    NqSetAttrs(curve, count_tag, NqIntToWord(count), points_tag, moved.data(), NqTAG_END);
    report_curve(widget, NqCURCH_MOVED);
    return 1;
}

int NqHostGadClickCurve(NqOBJ *widget, int clicks)
{
    if (!edited_curve(widget) || (clicks != 1 && clicks != 2)) return 0;
    report_curve(widget, clicks == 1 ? NqCURCH_CLICKED : NqCURCH_DOUBLECLICKED);
    return 1;
}

int NqRegisterCurveGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OSGADGET,
                                   NqCLID_CURVEGADGET,
                                   curve_dispatch,
                                   (int)sizeof(CurveData),
                                   "nqcurvegad",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterOSGadgetBase(app) && NqClassRegister(app, &def, &curve_reg);
}
