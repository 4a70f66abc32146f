// The angle measure (2579, "nqanglemeasure"): a vertex and the ends of two legs, drawn as the
// legs, an arc around the vertex reaching 18 degrees past both legs, and the angle written
// beside the first leg. Its three points are its handles.
#include "plugins/objects/measure/nqmsrangle.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <atomic>

#include "nqmsrclass.h"
#include "nqmsrdist_common.h"
#include "nqraytr/nqrender.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqattrtable.h"
#include "oops/nqpersist.h"
#include "plugins/objects/measure/nqmsrtable.h"

namespace {

NqLOCALE angle_texts[] = {{(char *)"AngleMeasure", (char *)"Angle Measure", 0}};

NqCLASSREG angle_reg;
nqmsr::ClassIcon class_icon;
nqmsr::WireBinding wire;
std::atomic<int> instance_counter{0}; // numbers the default names

// The newest record layout this class reads.
const int RECORD_VERSION = 1;
const int ARC_POINTS = 32;
const NqFLOAT ARC_OVERSHOOT = 0.3141592653589793; // before the first leg and past the second

const char *const icon_xpm[] = {
    "16 16 3 1",        "  c black",        ". c none",         "X c red",          "................",
    "......X...  ....", ".......X  ......", "...... X........", "....  ..X.......", "..  ....X.......",
    "  ......X.......", "..  ....X.......", "....  ..X.......", "...... X........", ".......X  ......",
    "......X...  ....", "................", "................", "................", "................",
};
const void *const icon_data[] = {"nqmeasure2/clanglemeasure", icon_xpm};

nqanglemeasuredata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqanglemeasuredata *)NqCL_IADDR(cl, obj); }

NqFLOAT abs_angle(NqOBJ *obj, const nqanglemeasuredata *d)
{
    const NqVECTOR a = nqmsr::abs_direction(obj, d->points[0], d->points[1]);
    const NqVECTOR b = nqmsr::abs_direction(obj, d->points[0], d->points[2]);
    return acos(fmax(-1.0, fmin(1.0, PMul(&a, &b))));
}

// The unit direction across the unit leg `a` in the plane of the legs, for legs that are
// parallel: across a towards the object's X axis, or (a along that axis) a's perpendicular
// `which` (0 the first of VGetPerpVect, 1 the second).
NqVECTOR across_parallel(NqOBJ *obj, const NqVECTOR &a, int which)
{
    NqVECTOR x = {1, 0, 0}, c;
    nqmsr::convert(obj, NqPRIMM_POINTTOABSSPACEL, &x);
    VCross(&c, &x, &a);
    if (VLen(&c) >= 1e-8) {
        VNorm(&c);
        return c;
    }
    NqVECTOR h, v;
    VGetPerpVect(&a, &h, &v);
    return which ? v : h;
}

// The unit direction across the unit leg `a` towards `b` in the plane of the legs.
NqVECTOR across(NqOBJ *obj, const NqVECTOR &a, const NqVECTOR &b, int which)
{
    NqVECTOR c;
    VOrt(&c, &b, &a);
    if (VLen(&c) < 1e-8) return across_parallel(obj, a, which);
    VNorm(&c);
    return c;
}

// Turns the second leg about the vertex in the plane of the legs to `angle`, keeping its length.
void set_angle(NqOBJ *obj, nqanglemeasuredata *d, NqFLOAT angle)
{
    NqVECTOR a = nqmsr::abs_direction(obj, d->points[0], d->points[1]), b;
    VSub(&b, &d->points[0], &d->points[2]);
    nqmsr::convert(obj, NqPRIMM_POINTTOABSSPACEL, &b);
    const NqFLOAT lb = VNorm(&b);
    const NqVECTOR c = across(obj, a, b, 0);
    AngleToVec(&b, &a, &c, angle);
    VFMul(&b, lb);
    nqmsr::convert(obj, NqPRIMM_POINTTOOBJSPACEL, &b);
    VAdd(&d->points[2], &d->points[0], &b);
}

// The vertex as origin, the first leg as normal, the second leg's side as horizontal axis.
void default_space(const nqanglemeasuredata *d, NqCOORDSYS *cs)
{
    NqVECTOR second;
    cs->origin = d->points[0];
    VSub(&cs->norm, &d->points[0], &d->points[1]);
    VNorm(&cs->norm);
    VSub(&second, &d->points[0], &d->points[2]);
    VCross(&cs->hor, &second, &cs->norm);
    if (VLen(&cs->hor) < 1e-8) {
        VGetPerpVect(&cs->norm, &cs->hor, &cs->vert);
        return;
    }
    VNorm(&cs->hor);
    NormCross(&cs->vert, &cs->norm, &cs->hor);
}

int angle_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = abs_angle(obj, idata(cl, obj));
    return 1;
}
int angle_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_angle(obj, idata(cl, obj), *(const NqFLOAT *)v);
    return 1;
}
int space_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    default_space(idata(cl, obj), (NqCOORDSYS *)v);
    return 1;
}

// The public table is the angle, the threshold and the points; the record (version 1) the
// points and the threshold. The rest is what the host asks of a primitive with three points.
const std::vector<NqTAGNAME> angle_attrs = nqmsr::point_table<&nqanglemeasuredata::selected>(
    {
        NqAccess("Angle", NqAMEA_Angle, NqTID_FLOAT, angle_get, angle_set),
        NqField("Threshold", NqAMEA_Threshold, NqTID_FLOAT, NqIN(nqanglemeasuredata, threshold)).animated().saved(2),
        nqmsr::points_row(NqIN(nqanglemeasuredata, points)).saved(1),
        NqAccess("DefaultObjectSpace", NqPRIMA_DefaultObjectSpace, NqTID_COORDSYS, space_get, nullptr).hidden(),
        NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, nqmsr::icon_get<&class_icon, icon_data>, nullptr).hidden(),
    },
    3);

const nqanglemeasuredata angle_defaults = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0.95, {0, 0, 0}};

// A change of the angle or the points is a change of the geometry; the threshold is animated.
void angle_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why != NqACH_READ) nqmsr::point_table_changed(obj, taken, NqAMEA_Angle);
}

const NqATTRCLASS angle_class = {angle_attrs.data(), &angle_defaults, "Angle Measure", nullptr,
                                 angle_changed,      wire.rows};

// Version 0 was written before the measure base class existed: its record is not there, and
// the text size sat among this class's fields.
void *angle_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nqmsr::record_file(tags, true, "nqanglemeasure");
    if (!file) return NULL;
    const int version = NqVersionForClid(NqCLID_ANGLEMEASURE, tags);
    if (version > RECORD_VERSION)
        NqFAIL(NULL, "nqanglemeasure: record version %d is newer than %d", version, RECORD_VERSION);
    NqCLASS *reader = version < 1 ? cl->super : cl; // skips the base class for old records
    nqmsr::BaseFieldsGuard base(cl, obj);
    if (!NqDoSuperA3(reader, obj, NqRM_READ, p1, p2, tags)) return NULL;
    nqmsr::RecordReader record(cl, obj, file, version, &angle_class);
    NqFLOAT textsize = 0;
    if (version >= 1) {
        if (!record.saved_rows()) return NULL;
    } else if (!record.row(NqPRIMA_Points) || !nqmsr::skip_byte(file) || !nqmsr::read_float(file, &textsize) ||
               !record.row(NqAMEA_Threshold)) {
        return NULL;
    }
    record.keep();
    base.keep();
    if (version < 1) nqmsr::old_text_size(cl, obj, textsize);
    return (void *)1;
}

// Not drawn when the view sees the plane of the legs nearly edge-on.
bool seen_edge_on(NqOBJ *obj, const nqanglemeasuredata *d, NqTAG *tags)
{
    const NqCOORDSYS *view = (const NqCOORDSYS *)NqTagVal(tags, NqPRIMA_ObjectSpace, NULL);
    if (!view) return false;
    const NqVECTOR a = nqmsr::abs_direction(obj, d->points[0], d->points[1]);
    const NqVECTOR b = nqmsr::abs_direction(obj, d->points[0], d->points[2]);
    NqVECTOR n;
    VCross(&n, &a, &b);
    NqFLOAT v;
    if (VLen(&n) >= 1e-8) {
        VNorm(&n);
        v = 1 - fabs(PMul(&view->norm, &n));
    } else {
        v = fabs(PMul(&view->norm, &a));
    }
    return v > d->threshold;
}

// A tube from p along the unit dir for len with a ball at its end, when it has a length.
int render_leg(NqOBJ *rt, NqVECTOR p, NqVECTOR dir, NqFLOAT len, NqVECTOR end, NqFLOAT r, NqTAG *tags)
{
    if (len <= 1e-8) return 1;
    return NqRenderCylinder(rt, &p, &dir, len, r, tags) && NqRenderSphere(rt, &end, r, tags);
}

void *angle_render(NqCLASS *cl, NqOBJ *obj, NqTAG *render_tags, NqTAG *tags)
{
    NqFLOAT textsize = 0, radius = 0, angle = 0;
    NqINT flags = 0;
    NqGetAttrs(obj, NqMSRBASEA_TextSize, &textsize, NqMSRBASEA_Radius, &radius, NqMSRBASEA_Flags, &flags, NqAMEA_Angle,
               &angle, NqTAG_END);
    if (!(flags & nqmsr::RENDER_SWITCHES)) return (void *)1;
    const NqFLOAT ts = textsize * 0.001;
    NqFLOAT r = radius * 0.001;
    NqOBJ *rt = (NqOBJ *)NqTagVal(render_tags, NqPRIMA_RenderEngine, NULL);
    if (!rt) NqFAIL(NULL, "nqanglemeasure: rendering without a render engine");
    NqOBJ *converter = (NqOBJ *)NqTagVal(render_tags, NqPRIMA_UnitConverter, NULL);
    const NqMATRIX *V = (const NqMATRIX *)NqTagVal(render_tags, NqPRIMA_Matrix, NULL);
    const NqCOORDSYS *view = (const NqCOORDSYS *)NqTagVal(render_tags, NqPRIMA_ObjectSpace, NULL);

    const nqanglemeasuredata *d = idata(cl, obj);
    NqMATRIX M;
    nqmsr::abs_matrix(obj, M);
    NqVECTOR P[3], a, b, mid;
    for (int i = 0; i < 3; i++) NqMxTransform(&P[i], M, &d->points[i]);
    VSub(&a, &P[0], &P[1]);
    const NqFLOAT la = VNorm(&a);
    VSub(&b, &P[0], &P[2]);
    const NqFLOAT lb = VNorm(&b);
    VMid(&mid, &P[0], &P[1]);

    char text[256];
    nqmsr::value_text(converter, 1, angle, text);
    nqrendercurvedata cd;
    memset(&cd, 0, sizeof cd);
    cd.rt = rt;
    cd.tags = tags;
    cd.flags = flags;
    nqmsr::layout_text(&cd, M, V, view, P[0], P[1], mid, a, ts, (int)strlen(text), &r, NULL, 0);
    cd.radius = r;
    if (!nqmsr::draw_text(text, &cd)) return NULL;

    // The arc: a quarter of the shorter leg around the vertex, in the plane of the legs.
    NqVECTOR e1 = a, e2 = across(obj, a, b, 1);
    const NqFLOAT R = fmin(la, lb) * 0.25;
    VFMul(&e1, R);
    VFMul(&e2, R);
    NqVECTOR arc[ARC_POINTS];
    for (int i = 0; i < ARC_POINTS; i++) {
        const NqFLOAT t = -ARC_OVERSHOOT + i * (angle + 2 * ARC_OVERSHOOT) / (ARC_POINTS - 1);
        arc[i] = nqmsr::along(nqmsr::along(P[0], e1, cos(t)), e2, sin(t));
    }

    if (flags & NqMEF_RENDERRAYTRACE) {
        if (!NqRenderSphere(rt, &P[0], r, tags) || !render_leg(rt, P[0], a, la, P[1], r, tags) ||
            !render_leg(rt, P[0], b, lb, P[2], r, tags) || !NqRenderSphere(rt, &arc[0], r, tags))
            return NULL;
        for (int i = 0; i + 1 < ARC_POINTS; i++) {
            NqVECTOR step;
            VSub(&step, &arc[i], &arc[i + 1]);
            const NqFLOAT len = VNorm(&step);
            if (!NqRenderCylinder(rt, &arc[i], &step, len, r, tags) || !NqRenderSphere(rt, &arc[i + 1], r, tags))
                return NULL;
        }
    }
    if (flags & (NqMEF_RENDERSCANLINE | NqMEF_RENDERPOSTPR)) {
        const NqVECTOR legs[3] = {P[1], P[0], P[2]};
        if (!nqmsr::particle_line(rt, legs, 3, 5, r, r, flags, tags) ||
            !nqmsr::particle_line(rt, arc, ARC_POINTS, ARC_POINTS + 2, r, r, flags, tags))
            return NULL;
    }
    return (void *)1;
}

void *angle_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE)
        return nqmsr::create_numbered(cl, obj, p1, p2, p3, NqClassRegText(&angle_reg, 0), instance_counter++,
                                      &angle_class);
    if (method == NqRM_READ) return angle_read(cl, obj, p1, p2, (NqTAG *)p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &angle_class, &answer)) return answer;
    if ((NqOBJ *)cl != obj) {
        nqanglemeasuredata *d = idata(cl, obj);
        if (nqmsr::handle_method(obj, method, p1, p2, d->selected, 3, &answer) ||
            nqmsr::point_table_method(cl, obj, method, p1, p2, p3, d->points, d->selected, 3, &answer))
            return answer;
    }
    if (nqmsr::class_release_method(cl, obj, method, p1, p2, p3, class_icon, &wire, &angle_reg, &answer)) return answer;
    switch (method) {
    case NqRM_ASSIGN:
        if (p3) *idata(cl, obj) = *idata(cl, (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_EVALUATE: {
        // From the first end to the vertex, then on to the second end.
        const nqanglemeasuredata *d = idata(cl, obj);
        if (!p2 || !p3) return NULL;
        const NqFLOAT u = ((NqVECTOR *)p2)->r;
        if (u < 0.5)
            VInterpolate((NqVECTOR *)p3, &d->points[1], &d->points[0], 2 * u);
        else
            VInterpolate((NqVECTOR *)p3, &d->points[0], &d->points[2], 2 * (u - 0.5));
        return nqmsr::evaluated(obj, NqWordToInt(p1), (NqVECTOR *)p3);
    }
    case NqPRIMM_RENDER:
    case NqPRIMM_RENDERSURFACES:
        if (seen_edge_on(obj, idata(cl, obj), (NqTAG *)p3)) return (void *)1;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_BEGINRENDERSURFACES: return angle_render(cl, obj, (NqTAG *)p1, (NqTAG *)p3);
    case NqPRIMM_ENDRENDERSURFACES: return (void *)1;
    case NqPRIMM_WIREFOROBJECT: return wire.wire_for(obj, p1, p2);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterAngleMeasureClass(NqAPP *app)
{
    static NqTAG version[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_MEASUREBASE,
                                   NqCLID_ANGLEMEASURE,
                                   angle_dispatch,
                                   (int)sizeof(nqanglemeasuredata),
                                   "nqanglemeasure",
                                   "nqmeasure",
                                   angle_texts,
                                   1,
                                   version,
                                   NULL};
    return nqmsr::register_measure_class(app, def, &angle_reg);
}
