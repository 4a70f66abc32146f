// The distance measure wire (2576, "nqwimeasure"): the wire base draws the measure's line; this
// class adds an arrow head at each end and the length above the middle. A view looking along
// the line draws nothing of it.
#include "plugins/objects/measure/nqmsrdistwire.h"

#include <math.h>

#include "nqmsrwire.h"
#include "plugins/objects/measure/nqmsrdist.h"

using namespace msrwire;

static void *wimeasure_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

static WireClass wimeasure = {
    NqCLID_WIMEASURE,
    NqCLID_MEASURE,
    NqWIMEASUREM_WIREFOROBJECT,
    "nqwimeasure",
    "Measuring Line Wire",
    {{NqWIREA_IsopCurveU, NqIntToWord(1)},
     {NqWIREA_IsopCurveV, NqIntToWord(1)},
     {NqWIREA_DensityU, NqIntToWord(2)},
     {NqWIREA_DensityV, NqIntToWord(1)},
     {NqWIREA_DontDrawV, NqIntToWord(1)},
     {NqTAG_END, NULL}},
    {},
    NqWIRECOLOR_START,
};

static void *render_geometry(NqCLASS *cl, NqOBJ *wire, void *p1, NqOBJ *dc, NqTAG *tags)
{
    NqOBJ *object = drawn_object(cl, wire);
    if (!object || !dc) return NqDoSuperA3(cl, wire, NqWIREM_RENDERGEOMETRY, p1, dc, tags); // nothing of its own
    NqOBJ *converter = unit_converter(tags);
    NqVECTOR *points = NULL;
    NqFLOAT arrowsize = 0, textsize = 0, threshold = 1;
    NqGetAttrs(object, NqPRIMA_Points, &points, NqMEASUREA_ArrowSize, &arrowsize, NqMSRBASEA_TextSize, &textsize,
               NqMEASUREA_Threshold, &threshold, NqTAG_END);
    if (!points) return NqDoSuperA3(cl, wire, NqWIREM_RENDERGEOMETRY, p1, dc, tags);
    NqVECTOR start = points[0], end = points[1];

    NqVECTOR d;
    VSub(&d, &start, &end); // end - start
    NqSendMsgA3(object, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, &d);
    const NqFLOAT length = VLen(&d);
    VNorm(&d);
    if (NqOBJ *vcam = view_camera(dc)) {
        NqCOORDSYS cs = {};
        NqGetAttrs(vcam, NqVCA_CoordSys, &cs, NqTAG_END);
        if (fabs(PMul(&cs.norm, &d)) > threshold) return NqIntToWord(1); // seen along the line
    }

    if (!NqDoSuperA3(cl, wire, NqWIREM_RENDERGEOMETRY, p1, dc, tags)) return NULL;
    const std::string text = float_text(converter, NqUNIT_LENGTH, length);
    draw_string(dc, &start, &end, ">", &arrowsize, 0, 0, NULL); // the arrow head at the start
    draw_string(dc, &end, &start, ">", &arrowsize, 0, 0, NULL); // and at the end
    draw_string(dc, &start, &end, text.c_str(), &textsize, 1, -1, &textsize);
    return NqIntToWord(1);
}

static void *wimeasure_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    bool handled;
    void *answer = dispatch_common<wimeasure>(cl, obj, method, p1, p2, p3, &handled);
    if (handled) return answer;
    switch (method) {
    case NqWIREM_RENDERGEOMETRY: return render_geometry(cl, obj, p1, (NqOBJ *)p2, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) free_class(wimeasure);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterWiMeasureClass(NqAPP *app)
{
    return register_class<wimeasure>(app, wimeasure_dispatch, NqRegisterMeasureClass);
}
