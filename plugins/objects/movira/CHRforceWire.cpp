// The wireframe of the Force objects: eight points in the object's space, the force's arrow or the
// torque's curved arrow, drawn as one polyline.
#include "plugins/objects/movira/CHRforceWire.h"

#include "core/nqcolor.h"
#include "core/nqmatrix.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirecolor.h"
#include "oops/nqattrtable.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRforce.h"
#include "plugins/objects/movira/CHRutils.h"

namespace {

constexpr int kPoints = 8;

// The points of a force (a line along X with fins in the XY and XZ planes) and of a torque (rising
// along Y and turning about X, with its arrow head).
const NqVECTOR force_points[kPoints] = {{0, 0, 0},   {0.1, 0, 0},     {0.08, 0.01, 0},  {0.08, -0.01, 0},
                                        {0.1, 0, 0}, {0.08, 0, 0.01}, {0.08, 0, -0.01}, {0.1, 0, 0}};
const NqVECTOR torque_points[kPoints] = {{0, 0, 0},         {0, 0.1, 0},       {0, 0.093, -0.035}, {0, 0.077, -0.065},
                                         {0, 0.05, -0.087}, {0, 0.07, -0.082}, {0, 0.058, -0.065}, {0, 0.05, -0.087}};

struct ForceWireData {
    NqVECTOR points[kPoints];
};

NqCLASSREG forcewire_reg;
const NqWIRECOLOR kColor = {{1.0, 0.8, 0.0}, 1};
NqWIRECOLOR color = kColor;

NqWIRECOLOR *color_of(NqCLASS *cl) { return cl == forcewire_reg.cl ? &color : nullptr; }
const NqATTRCLASS *wire_class() { return NqWireColorClass<color_of>("Force wire"); }

ForceWireData *data_of(NqCLASS *cl, NqOBJ *obj) { return (ForceWireData *)NqCL_IADDR(cl, obj); }

// The points of the object's mode (another mode keeps those it has); `object` the wire's object
// (read from the wire when NULL).
void *update(NqCLASS *cl, NqOBJ *obj, NqOBJ *object = nullptr)
{
    if (!object) NqGetAttrs(obj, NqWIREA_Object, &object, NqTAG_END);
    if (!object) return obj;
    NqINT mode = -1;
    NqGetAttrs(object, ChFORCEA_Mode, &mode, NqTAG_END);
    const NqVECTOR *set = mode == 0 ? force_points : mode == 1 ? torque_points : nullptr;
    if (set)
        for (int i = 0; i < kPoints; i++) data_of(cl, obj)->points[i] = set[i];
    return obj;
}

void *draw(NqCLASS *cl, NqOBJ *obj, NqOBJ *dc)
{
    if (!dc) return NqIntToWord(1);
    const NqFLOATCOLOR c = {1.0, 0.8, 0.0, 1.0}; // the class colour at its start
    NqSendMsgA3(dc, NqWFDCM_SETCOLOR, NULL, NULL, (void *)&c);
    NqSendMsgA3(dc, NqWFDCM_DRAWPOLY, NqIntToWord(kPoints), NULL, data_of(cl, obj)->points);
    return NqIntToWord(1);
}

// Segment i from point i to point i + 1.
const int segments[kPoints - 1][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}};

// The first segment the hit meets: 0, with (segment + its parameter) / 8 written where the tags
// ask; -1 for none.
void *hit(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqFLOAT t = 0;
    const int i =
        chrono::chr::hit_segments(cl, obj, data_of(cl, obj)->points, kPoints, segments, kPoints - 1, p1, p2, tags, &t);
    if (i < 0) return NqIntToWord(-1);
    if (NqFLOAT *param = (NqFLOAT *)NqTagVal(tags, NqWIREA_HitParam, NULL)) {
        param[0] = 0;
        param[1] = (i + t) * 0.125;
    }
    return NqIntToWord(0);
}

void *forcewire_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        color = kColor;
        NqClassRegFree(&forcewire_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (method == NqRM_CREATE) {
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, wire_class());
        if (o) update(cl, o, (NqOBJ *)NqTagVal((NqTAG *)p3, NqWIREA_Object, NULL));
        return o;
    }
    void *answer;
    if ((NqOBJ *)cl != obj) switch (method) {
        case NqRM_UPDATE:
        case NqWIREM_DOUPDATE: return update(cl, obj);
        case NqWIREM_RENDERGEOMETRY: return draw(cl, obj, (NqOBJ *)p2);
        case NqWIREM_HITCURVEU: return hit(cl, obj, p1, p2, (NqTAG *)p3);
        default: break;
        }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, wire_class(), &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int ChrRegisterForceWireClass(NqAPP *app)
{
    if (forcewire_reg.cl) return 1;
    if (!ChrRegisterForceClass(app) || !NqRegisterWireClass(app)) return 0;
    const NqCLASSDEF def = {NqCLID_WIRE,
                            ChCLID_FORCEWIRE,
                            forcewire_dispatch,
                            (int)sizeof(ForceWireData),
                            "CHRforceWire",
                            "movira",
                            NULL,
                            0,
                            NULL,
                            "Nordquil"};
    return NqClassRegister(app, &def, &forcewire_reg);
}
