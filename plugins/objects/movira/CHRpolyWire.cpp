// The line wireframes of the physics objects: up to eight points in the object's space, joined by
// segments. The Forces' and the Placers' take their points from the object at each update and are
// drawn as one polyline; the Bodies' and the Markers' axes take theirs from the class's axis length
// when made (for the hit test) and are drawn at its length of the moment, one line an axis. One
// dispatcher, a row of the table below for each class.
#include "plugins/objects/movira/CHRpolyWire.h"

#include "core/nqcolor.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirecolor.h"
#include "oops/nqattrtable.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRforce.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRplacer.h"
#include "plugins/objects/movira/CHRutils.h"

namespace {

constexpr int kMaxPoints = 8;

struct PolyData {
    NqVECTOR points[kMaxPoints];
};

// The points of a force (a line along X with fins in the XY and XZ planes) and of a torque (rising
// along Y and turning about X, with its arrow head).
const NqVECTOR force_points[8] = {{0, 0, 0},   {0.1, 0, 0},     {0.08, 0.01, 0},  {0.08, -0.01, 0},
                                  {0.1, 0, 0}, {0.08, 0, 0.01}, {0.08, 0, -0.01}, {0.1, 0, 0}};
const NqVECTOR torque_points[8] = {{0, 0, 0},         {0, 0.1, 0},       {0, 0.093, -0.035}, {0, 0.077, -0.065},
                                   {0, 0.05, -0.087}, {0, 0.07, -0.082}, {0, 0.058, -0.065}, {0, 0.05, -0.087}};

// The Force's mode picks its set; another mode keeps the points.
void force_update(NqOBJ *object, NqVECTOR *points)
{
    NqINT mode = -1;
    NqGetAttrs(object, ChFORCEA_Mode, &mode, NqTAG_END);
    const NqVECTOR *set = mode == 0 ? force_points : mode == 1 ? torque_points : nullptr;
    if (set)
        for (int i = 0; i < 8; i++) points[i] = set[i];
}

// The Placer's line ends at its distance along X.
void placer_update(NqOBJ *object, NqVECTOR *points)
{
    double dist = points[1].r;
    NqGetAttrs(object, ChPLACERA_Dist, &dist, NqTAG_END);
    points[0] = {0, 0, 0};
    points[1] = {dist, 0, 0};
}

// The axes of a class of axis length `length_attr`: origin, X, Y, Z ends.
template <NqCLID Object, NqINT Length>
void axes_points(NqOBJ *, NqVECTOR *points)
{
    double L = 0;
    NqGetClassAttrs(Object, Length, &L, NqTAG_END);
    points[0] = {0, 0, 0};
    points[1] = {L, 0, 0};
    points[2] = {0, L, 0};
    points[3] = {0, 0, L};
}

// Segment i of a polyline from point i to point i + 1; the axes from the origin.
const int chain[kMaxPoints - 1][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}};
const int axes[3][2] = {{0, 1}, {0, 2}, {0, 3}};

struct PolyKind {
    NqCLID clid;
    const char *name;
    int count; // points
    const int (*segments)[2];
    int nsegments;
    NqFLOAT param_scale;     // the hit parameter: (segment + parameter along it) times this; 0: the parameter alone
    NqFLOATCOLOR drawn[3];   // the colour of each axis (a polyline is drawn in its class's colour)
    NqWIRECOLOR class_color; // the class's colour
    void (*made)(NqOBJ *object, NqVECTOR *points);   // the points at creation
    void (*update)(NqOBJ *object, NqVECTOR *points); // at each update (NULL: kept); for the axes, drawn
    bool axes;                                       // drawn one line a segment, from `update`'s points
    int (*register_object)(NqAPP *);
    NqCLASSREG reg;
};

PolyKind kinds[] = {
    {ChCLID_FORCEWIRE,
     "CHRforceWire",
     8,
     chain,
     7,
     0.125,
     {},
     {{1.0, 0.8, 0.0}, 1},
     force_update,
     force_update,
     false,
     ChrRegisterForceClass,
     {}},
    {ChCLID_PLACERWIRE,
     "CHRplacerWire",
     2,
     chain,
     1,
     0.5,
     {},
     {{1.0, 0.7, 0.7}, 1},
     placer_update,
     placer_update,
     false,
     ChrRegisterPlacerClass,
     {}},
    {ChCLID_BODYWIRE,
     "CHRbodyWire",
     4,
     axes,
     3,
     0,
     {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}},
     {{1.0, 0.8, 0.0}, 1},
     axes_points<ChCLID_BODY, ChBODYCA_AxisLength>,
     axes_points<ChCLID_BODY, ChBODYCA_AxisLength>,
     true,
     ChrRegisterBodyClass,
     {}},
    {ChCLID_MARKERWIRE,
     "CHRmarkerWire",
     4,
     axes,
     3,
     0,
     {{0, 1, 1, 1}, {0, 1, 1, 1}, {0, 1, 1, 1}},
     {{0.0, 1.0, 1.0}, 1},
     axes_points<ChCLID_MARKER, ChMARKERCA_AxisLength>,
     axes_points<ChCLID_MARKER, ChMARKERCA_AxisLength>,
     true,
     ChrRegisterMarkerClass,
     {}},
};
constexpr int kKinds = (int)(sizeof(kinds) / sizeof(kinds[0]));
NqWIRECOLOR colors[kKinds] = {kinds[0].class_color, kinds[1].class_color, kinds[2].class_color, kinds[3].class_color};

PolyKind *kind_of(NqCLASS *cl)
{
    for (PolyKind &k : kinds)
        if (k.reg.cl == cl) return &k;
    return nullptr;
}
NqWIRECOLOR *color_of(NqCLASS *cl)
{
    PolyKind *k = kind_of(cl);
    return k ? &colors[k - kinds] : nullptr;
}
const NqATTRCLASS *wire_class() { return NqWireColorClass<color_of>("Polyline wire"); }

PolyData *data_of(NqCLASS *cl, NqOBJ *obj) { return (PolyData *)NqCL_IADDR(cl, obj); }

// The points from the object (`object` the wire's, read from the wire when NULL); the axes keep
// theirs.
void *update(const PolyKind &k, NqCLASS *cl, NqOBJ *obj, NqOBJ *object = nullptr)
{
    if (k.axes) return obj;
    if (!object) NqGetAttrs(obj, NqWIREA_Object, &object, NqTAG_END);
    if (object) k.update(object, data_of(cl, obj)->points);
    return obj;
}

void *draw(const PolyKind &k, NqCLASS *cl, NqOBJ *obj, NqOBJ *dc)
{
    if (!dc) return NqIntToWord(1);
    if (!k.axes) {
        const NqFLOATCOLOR3 &c = colors[&k - kinds].color;
        const NqFLOATCOLOR line = {c.red, c.green, c.blue, 1.0};
        NqSendMsgA3(dc, NqWFDCM_SETCOLOR, NULL, NULL, (void *)&line);
        NqSendMsgA3(dc, NqWFDCM_DRAWPOLY, NqIntToWord(k.count), NULL, data_of(cl, obj)->points);
        return NqIntToWord(1);
    }
    NqVECTOR points[kMaxPoints];
    k.update(nullptr, points);
    for (int i = 0; i < k.nsegments; i++) {
        NqSendMsgA3(dc, NqWFDCM_SETCOLOR, NULL, NULL, (void *)&k.drawn[i]);
        NqVECTOR line[2] = {points[k.segments[i][0]], points[k.segments[i][1]]};
        NqSendMsgA3(dc, NqWFDCM_DRAWPOLY, NqIntToWord(2), NULL, line);
    }
    return NqIntToWord(1);
}

// The first segment the hit meets: 0, with its parameter written where the tags ask; -1 for none.
void *hit(const PolyKind &k, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqFLOAT t = 0;
    const int i = chrono::chr::hit_segments(cl, obj, data_of(cl, obj)->points, k.count, k.segments, k.nsegments, p1, p2,
                                            tags, &t);
    if (i < 0) return NqIntToWord(-1);
    if (NqFLOAT *param = (NqFLOAT *)NqTagVal(tags, NqWIREA_HitParam, NULL)) {
        param[0] = 0;
        param[1] = k.param_scale ? (i + t) * k.param_scale : t;
    }
    return NqIntToWord(0);
}

void *poly_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    PolyKind *k = kind_of(cl);
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        if (k) {
            colors[k - kinds] = k->class_color;
            NqClassRegFree(&k->reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (method == NqRM_CREATE && k) {
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, wire_class());
        NqOBJ *object = (NqOBJ *)NqTagVal((NqTAG *)p3, NqWIREA_Object, NULL);
        if (o && (object || k->axes)) k->made(object, data_of(cl, o)->points);
        return o;
    }
    void *answer;
    if ((NqOBJ *)cl != obj && k) switch (method) {
        case NqRM_UPDATE:
        case NqWIREM_DOUPDATE: return update(*k, cl, obj);
        case NqWIREM_RENDERGEOMETRY: return draw(*k, cl, obj, (NqOBJ *)p2);
        case NqWIREM_HITCURVEU: return hit(*k, cl, obj, p1, p2, (NqTAG *)p3);
        default: break;
        }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, wire_class(), &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int register_kind(NqAPP *app, PolyKind &k)
{
    if (k.reg.cl) return 1;
    if (!k.register_object(app) || !NqRegisterWireClass(app)) return 0;
    const NqCLASSDEF def = {NqCLID_WIRE, k.clid, poly_dispatch, (int)sizeof(PolyData), k.name, "movira", NULL,
                            0,           NULL,   "Nordquil"};
    return NqClassRegister(app, &def, &k.reg);
}

} // namespace

int ChrRegisterForceWireClass(NqAPP *app) { return register_kind(app, kinds[0]); }
int ChrRegisterPlacerWireClass(NqAPP *app) { return register_kind(app, kinds[1]); }
int ChrRegisterBodyWireClass(NqAPP *app) { return register_kind(app, kinds[2]); }
int ChrRegisterMarkerWireClass(NqAPP *app) { return register_kind(app, kinds[3]); }
