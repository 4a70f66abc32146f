// The angle interactor 2582 ("nqiaanglemeasure", an n-point interactor): two clicks give the
// base line from the vertex, a third click (or a typed angle and accept) the angle. Before the
// first click the preview is an open wedge at the pointer; once the base line is fixed the
// angle is announced on every move.
#include <math.h>

#include "nqia/nqianp.h"
#include "nqmsria_util.h"
#include "plugins/objects/measure/nqmsrangle.h"

namespace {

enum Entry { E_START, E_ANGLE, E_READY, E_COUNT };

NqLOCALE texts[E_COUNT] = {
    {(char *)"P0", (char *)"Define the base line with two mouse clicks", 0},
    {(char *)"P1", (char *)"Define the angle", 0},
    {(char *)"Ready", (char *)"Angle measure created", 0},
};

NqCLASSREG ia_reg;

NqIAANGLEMEASUREDATA *idata(NqCLASS *cl, NqOBJ *obj) { return (NqIAANGLEMEASUREDATA *)NqCL_IADDR(cl, obj); }

void update_preview(NqIAANGLEMEASUREDATA *d)
{
    const NqVECTOR points[3] = {d->p0, d->p1, d->p2};
    msria::update_preview(d->ilayer, points);
}

void show_preview(NqOBJ *obj, NqIAANGLEMEASUREDATA *d)
{
    msria::insert_preview(obj, &d->ilayer, NqCLID_ANGLEMEASURE);
    update_preview(d);
}

// The angle at the vertex between the legs, in [0, pi]; a zero leg counts as along x.
NqFLOAT angle_from_points(const NqIAANGLEMEASUREDATA *d)
{
    NqVECTOR a, b;
    VSub(&a, &d->p0, &d->p1);
    VSub(&b, &d->p0, &d->p2);
    VNorm(&a);
    VNorm(&b);
    NqFLOAT c = PMul(&a, &b);
    return acos(c < -1 ? -1 : c > 1 ? 1 : c);
}

// Turns the second leg about the vertex to `angle`, keeping its length, in the plane of the
// legs (or, while they are collinear, the plane of the base line and the construction plane's
// normal).
void angle_to_points(NqOBJ *obj, NqIAANGLEMEASUREDATA *d, NqFLOAT angle)
{
    const NqCOORDSYS cs = msria::coord_sys(obj);
    NqVECTOR a, b, c;
    VSub(&a, &d->p0, &d->p1);
    VNorm(&a);
    VSub(&b, &d->p0, &d->p2);
    const NqFLOAT r = VLen(&b);
    VNorm(&b);
    VOrt(&c, &b, &a);
    if (VNorm(&c) < 1e-8) {
        VCross(&c, &cs.norm, &a);
        if (VNorm(&c) < 1e-8) {
            const NqFLOAT h = a.r * a.r + a.t * a.t;
            if (h > 1e-50)
                VSet(&c, a.t / sqrt(h), 0, -a.r / sqrt(h));
            else
                VSet(&c, 1, 0, 0);
        }
    }
    d->p2 = d->p0;
    VFAdd(&d->p2, VFMul(&a, r * cos(angle)));
    VFAdd(&d->p2, VFMul(&c, r * sin(angle)));
}

int angle_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = angle_from_points(idata(cl, obj));
    return 1;
}
int angle_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqIAANGLEMEASUREDATA *d = idata(cl, obj);
    angle_to_points(obj, d, *(const NqFLOAT *)v);
    update_preview(d);
    return 1;
}

// The points and the angle, for the numeric gadget; the class publishes no table of them.
const NqTAGNAME ia_attrs[] = {
    NqAccess("Angle", NqIAAMEA_Angle, NqTID_FLOAT, angle_get, angle_set).hidden(),
    NqField("P0", NqIAAMEA_P0, NqTID_VECTOR, NqIN(NqIAANGLEMEASUREDATA, p0)).hidden(),
    NqField("P1", NqIAAMEA_P1, NqTID_VECTOR, NqIN(NqIAANGLEMEASUREDATA, p1)).hidden(),
    NqField("P2", NqIAAMEA_P2, NqTID_VECTOR, NqIN(NqIAANGLEMEASUREDATA, p2)).hidden(),
    NqTAGNAME{},
};

const NqATTRCLASS ia_class = {ia_attrs, nullptr, "iaanglemeasure", nullptr, nullptr, nullptr};

void *ia_move(NqCLASS *cl, NqOBJ *obj, const NqVECTOR *pos)
{
    NqDoSuperA3(cl, obj, NqIAM_MOVE, NULL, NULL, (void *)pos);
    NqIAANGLEMEASUREDATA *d = idata(cl, obj);
    const NqINT k = msria::get_int(obj, NqIANPA_PointCount);
    const NqVECTOR *P = msria::get_points(obj, NqIANPA_Points);
    if (k == 0 && pos) {
        const NqCOORDSYS cs = msria::coord_sys(obj);
        d->p0 = d->p1 = d->p2 = *pos;
        NqVECTOR h = cs.hor, vh;
        VAdd(&vh, &cs.vert, &cs.hor);
        VNorm(&vh);
        VFAdd(&d->p1, VFMul(&h, 0.5));
        VFAdd(&d->p2, VFMul(&vh, 0.5));
    } else if (k == 1 && P) {
        d->p2 = P[1]; // the point under the pointer
        d->p1 = d->p2;
    } else if (k == 2 && P) {
        d->p2 = P[2];
        msria::changed_up(cl, obj, NqIAAMEA_Angle);
    }
    show_preview(obj, d);
    return NqIntToWord(1);
}

void *ia_enter(NqCLASS *cl, NqOBJ *obj, void *m1, void *m2, void *m3)
{
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ENTER, m1, m2, m3);
    msria::send(obj, NqIAM_UPDATESTATUS);
    NqIAANGLEMEASUREDATA *d = idata(cl, obj);
    const NqINT k = msria::get_int(obj, NqIANPA_PointCount);
    const NqVECTOR *P = msria::get_points(obj, NqIANPA_Points);
    if (!P) return NqIntToWord((NqINT)NqWordToInt(answer));
    if (k > 2) {
        // The third click fixes the angle: the input is complete. A click after the accept
        // makes no second measure.
        if (d->done) return NqIntToWord((NqINT)NqWordToInt(answer));
        const NqVECTOR last = P[2];
        return msria::send(obj, NqIAM_ACCEPT, (void *)&last);
    }
    if (k < 2) {
        d->p0 = d->p1 = d->p2 = P[0];
    } else {
        d->p2 = P[1]; // the base line is fixed
        d->p1 = d->p2;
    }
    show_preview(obj, d);
    return NqIntToWord((NqINT)NqWordToInt(answer));
}

void *ia_accept(NqCLASS *cl, NqOBJ *obj, const NqVECTOR *pos)
{
    NqIAANGLEMEASUREDATA *d = idata(cl, obj);
    NqVECTOR points[3] = {d->p0, d->p1, pos ? *pos : d->p2};
    if (VDist(&points[0], &points[1]) < 1e-8) points[1].r += 0.5;
    if (VDist(&points[0], &points[2]) < 1e-8) points[2].s += 0.5;
    return msria::accept(cl, obj, d, NqCLID_ANGLEMEASURE, points, pos);
}

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer = NULL;
    if (method == NqRM_CREATE) return msria::create_named(cl, obj, p1, p2, p3, "Angle measuring tool", &ia_class);
    if (method == NqRM_COPY) return msria::copy<NqIAANGLEMEASUREDATA>(cl, obj);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ia_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) return msria::class_message(&ia_reg, cl, obj, method, p1, p2, p3);
    NqIAANGLEMEASUREDATA *d = idata(cl, obj);
    if (msria::common_method(cl, obj, method, p3, d, &answer)) return answer;
    switch (method) {
    case NqIAM_MOVE: return ia_move(cl, obj, (const NqVECTOR *)p3);
    case NqIAM_ENTER: return ia_enter(cl, obj, p1, p2, p3);
    case NqIAM_ACCEPT: return ia_accept(cl, obj, (const NqVECTOR *)p3);
    case NqIAM_UPDATESTATUS: {
        const int entry = d->done ? E_READY : msria::get_int(obj, NqIANPA_PointCount) < 2 ? E_START : E_ANGLE;
        return msria::show_status(obj, &ia_reg, entry);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaAngleMeasureClass(NqAPP *app)
{
    if (ia_reg.cl) return 1;
    if (!NqRegisterIaNpClass(app) || !NqRegisterAngleMeasureClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_IANP,
                                   NqCLID_IAANGLEMEASURE,
                                   ia_dispatch,
                                   (int)sizeof(NqIAANGLEMEASUREDATA),
                                   "nqiaanglemeasure",
                                   "nqmeasure",
                                   texts,
                                   E_COUNT,
                                   NULL,
                                   NULL};
    return NqClassRegister(app, &def, &ia_reg);
}
