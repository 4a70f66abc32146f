// The axes wireframes of the Bodies and the Markers: one dispatcher, a row of the table below for
// each class.
#include "plugins/objects/movira/CHRaxesWire.h"

#include "core/nqcolor.h"
#include "core/nqmatrix.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirecolor.h"
#include "oops/nqattrtable.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRmarker.h"

namespace {

// A wire's record: the axes' end points (origin, X, Y, Z) when it was made, for its hit test.
struct AxesData {
    // axes_points fills these in local coordinates; hit works on a copy, so a transformed hit test
    // leaves them as they are.
    NqVECTOR points[4];
};

struct AxesKind {
    NqCLID clid, object;
    const char *name;
    NqINT length_attr;       // the object class's axis length
    NqFLOATCOLOR axis[3];    // the colours of the X, Y and Z axes
    NqWIRECOLOR class_color; // the class's colour
    int (*register_object)(NqAPP *);
    NqCLASSREG reg;
};

// The order matters: colors uses the same indices, and the two register functions at the end name
// their rows by number. A Body gets red, green and blue axes, a Marker three cyan ones.
AxesKind kinds[] = {
    {ChCLID_BODYWIRE,
     ChCLID_BODY,
     "CHRbodyWire",
     ChBODYCA_AxisLength,
     {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}},
     {{1.0, 0.8, 0.0}, 1},
     ChrRegisterBodyClass,
     {}},
    {ChCLID_MARKERWIRE,
     ChCLID_MARKER,
     "CHRmarkerWire",
     ChMARKERCA_AxisLength,
     {{0, 1, 1, 1}, {0, 1, 1, 1}, {0, 1, 1, 1}},
     {{0.0, 1.0, 1.0}, 1},
     ChrRegisterMarkerClass,
     {}},
};
// The working copies of the class colours, which color_of hands to the wire colour code. The
// originals in kinds stay untouched, so that freeing a class can put its colour back.
NqWIRECOLOR colors[2] = {kinds[0].class_color, kinds[1].class_color};

AxesKind *kind_of(NqCLASS *cl)
{
    for (AxesKind &k : kinds)
        if (k.reg.cl == cl) return &k;
    return nullptr;
}
NqWIRECOLOR *color_of(NqCLASS *cl)
{
    for (int i = 0; i < 2; i++)
        if (kinds[i].reg.cl == cl) return &colors[i];
    return nullptr;
}
const NqATTRCLASS *wire_class() { return NqWireColorClass<color_of>("Axes wire"); }

// The length is a class attribute of the object class, so that class must be registered before a
// wire is made or drawn. L stays 0 if the query writes nothing.
double axis_length(const AxesKind &k)
{
    double L = 0;
    NqGetClassAttrs(k.object, k.length_attr, &L, NqTAG_END);
    return L;
}

// With L = 0.02 the points are the origin, (0.02, 0, 0), (0, 0.02, 0) and (0, 0, 0.02); point i +
// 1 is the end of axis i.
void axes_points(double L, NqVECTOR points[4])
{
    points[0] = {0, 0, 0};
    points[1] = {L, 0, 0};
    points[2] = {0, L, 0};
    points[3] = {0, 0, L};
}

void *draw(const AxesKind &k, NqOBJ *dc)
{
    // Without a drawing context there is nothing to draw, and the call still counts as done.
    if (!dc) return NqIntToWord(1);
    NqVECTOR points[4];
    axes_points(axis_length(k), points);
    for (int i = 0; i < 3; i++) {
        NqSendMsgA3(dc, NqWFDCM_SETCOLOR, NULL, NULL, (void *)&k.axis[i]);
        NqVECTOR line[2] = {points[0], points[i + 1]};
        NqSendMsgA3(dc, NqWFDCM_DRAWPOLY, NqIntToWord(2), NULL, line);
    }
    return NqIntToWord(1);
}

// The first axis the hit meets: 0, with the parameter along it written where the tags ask; -1 for
// none.
void *hit(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqFLOAT *param = (NqFLOAT *)NqTagVal(tags, NqWIREA_HitParam, NULL);
    NqWORD *box = (NqWORD *)NqTagVal(tags, NqWIREA_HitBox, NULL);
    NqVECTOR points[4];
    for (int i = 0; i < 4; i++) points[i] = ((AxesData *)NqCL_IADDR(cl, obj))->points[i];
    NqMATRIX M;
    // When the parent class supplies a matrix, the end points are moved by it before the lines are
    // tested; otherwise they are tested as stored.
    if (NqDoSuperA3(cl, obj, NqWIREM_MATRIXFORWIREHIT, M, NULL, tags))
        for (NqVECTOR &p : points) {
            NqVECTOR moved;
            NqMxTransform(&moved, M, &p);
            p = moved;
        }
    // The axes are tried in the order X, Y, Z and the first one met wins, even if a later one
    // would be met too. The answer is 0 whichever axis it was; only the parameter along the line
    // is passed on, as the second number.
    for (int i = 1; i <= 3; i++) {
        NqWIREHITLINE line = {(NqOBJ *)p2, box, (NqVECTOR *)p1, 0};
        if (!NqDoSuperA3(cl, obj, NqWIREM_HITLINE, &points[0], &points[i], &line)) continue;
        if (param) {
            param[0] = 0;
            param[1] = line.param;
        }
        return NqIntToWord(0);
    }
    return NqIntToWord(-1);
}

void *axes_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // This is null for a class that has no row, and then the messages go on to the attribute
    // handler and the parent class.
    AxesKind *k = kind_of(cl);
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        if (k) {
            // The colour goes back to the table's value, so a class registered again starts with
            // its default.
            colors[k - kinds] = k->class_color;
            NqClassRegFree(&k->reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    void *answer;
    if ((NqOBJ *)cl != obj && k) switch (method) {
        case NqRM_CREATE: {
            NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, wire_class());
            // The end points can be stored only once the object exists, and a failed creation
            // returns null without touching a record.
            if (o) axes_points(axis_length(*k), ((AxesData *)NqCL_IADDR(cl, o))->points);
            return o;
        }
        case NqRM_UPDATE: return obj;
        case NqWIREM_RENDERGEOMETRY: return draw(*k, (NqOBJ *)p2);
        case NqWIREM_HITCURVEU: return hit(cl, obj, p1, p2, (NqTAG *)p3);
        default: break;
        }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, wire_class(), &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int register_kind(NqAPP *app, AxesKind &k)
{
    // A second call finds the class in place and succeeds at once. Otherwise the object class and
    // the parent wire class must both be registered first; if either fails, this class is not
    // registered.
    if (k.reg.cl) return 1;
    if (!k.register_object(app) || !NqRegisterWireClass(app)) return 0;
    const NqCLASSDEF def = {NqCLID_WIRE, k.clid, axes_dispatch, (int)sizeof(AxesData), k.name, "movira", NULL,
                            0,           NULL,   "Nordquil"};
    return NqClassRegister(app, &def, &k.reg);
}

} // namespace

int ChrRegisterBodyWireClass(NqAPP *app) { return register_kind(app, kinds[0]); }
int ChrRegisterMarkerWireClass(NqAPP *app) { return register_kind(app, kinds[1]); }
