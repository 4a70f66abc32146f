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
#include "oops/nqpersist.h"

namespace {

// Keeps a vertex and two leg ends, from which the angle is computed whenever it is asked for;
// setting the angle turns the second leg. Attribute calls run through hand-written set and get
// loops, which pass unknown tags to the superclass one by one. Changes to the points are bracketed
// by a prepare and a changed call, with one refresh after the whole tag list. Records are read
// into a copy that replaces the data only when complete. Rendering first tests the view, then
// draws text, legs and arc in absolute space.
NqLOCALE angle_texts[] = {{(char *)"AngleMeasure", (char *)"Angle Measure", 0}};

NqCLASSREG angle_reg;
nqmsr::ClassIcon class_icon;
nqmsr::WireBinding wire;
std::atomic<int> instance_counter{0}; // numbers the default names

// Read in two ways by seen_edge_on: 0.95 hides the measure when the plane of the legs is within
// about 3 degrees of edge-on, or, for parallel legs, when the leg is within about 18 degrees of
// the view's normal.
const NqFLOAT DEFAULT_THRESHOLD = 0.95;
// The newest record layout this class reads.
const int RECORD_VERSION = 1;
// Points, not pieces: 32 points make 31 straight pieces, hence the divisor ARC_POINTS - 1 in the
// drawing.
const int ARC_POINTS = 32;
// In radians, a tenth of pi. Added at both ends, it makes the arc of a right angle span 126
// degrees.
const NqFLOAT ARC_OVERSHOOT = 0.3141592653589793; // before the first leg and past the second

// The angle has no instance offset, because no field holds it. The empty entry at the end closes
// the table.
const NqTAGNAME angle_attrs[] = {
    NqTagDescr("Angle", NqAMEA_Angle, NqTID_FLOAT),
    NqTagDescr("Threshold", NqAMEA_Threshold, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(nqanglemeasuredata, threshold)),
    [] {
        NqTAGNAME d =
            NqTagDescr("Points", NqPRIMA_Points, NqTID_VECTOR, NqTNF_ANIMATEABLE | NqTNF_ARRAY | NqTNF_PERPOINT,
                       NqTN_INSTANCE(nqanglemeasuredata, points));
        // These name the attributes that give the array's length, the size of an item and the
        // selection. angle_get answers them with 3, the size of a vector and the selected array.
        d.arraysize_tag = NqPRIMA_PointCount;
        d.itemsize_tag = NqPRIMA_PointSize;
        d.selection_tag = NqPRIMA_PointsSelection;
        return d;
    }(),
    NqTAGNAME{},
};

const char *const icon_xpm[] = {
    "16 16 3 1",        "  c black",        ". c none",         "X c red",          "................",
    "......X...  ....", ".......X  ......", "...... X........", "....  ..X.......", "..  ....X.......",
    "  ......X.......", "..  ....X.......", "....  ..X.......", "...... X........", ".......X  ......",
    "......X...  ....", "................", "................", "................", "................",
};
const void *const icon_data[] = {"nqmeasure2/clanglemeasure", icon_xpm};

nqanglemeasuredata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqanglemeasuredata *)NqCL_IADDR(cl, obj); }

// Passes on one changed attribute with its value. angle_set leaves it out during creation.
void announce(NqOBJ *obj, NqTAG *t) { NqSendMsg(obj, NqMM_CHANGED, t->ident, t->value, NqTAG_END); }

// Gives radians from 0 to pi, because the cosine cannot tell on which side the second leg lies: an
// angle set to 270 degrees is read back as 90.
NqFLOAT abs_angle(NqOBJ *obj, const nqanglemeasuredata *d)
{
    const NqVECTOR a = nqmsr::abs_direction(obj, d->points[0], d->points[1]);
    const NqVECTOR b = nqmsr::abs_direction(obj, d->points[0], d->points[2]);
    // Rounding can push the product of two unit vectors slightly past 1, where acos would give no
    // number; the clamp makes that 0 or pi.
    return acos(fmax(-1.0, fmin(1.0, PMul(&a, &b))));
}

// The unit direction across the unit leg `a` in the plane of the legs, for legs that are
// parallel: across a towards the object's X axis, or (a along that axis) a's perpendicular
// `which` (0 the first of VGetPerpVect, 1 the second).
NqVECTOR across_parallel(NqOBJ *obj, const NqVECTOR &a, int which)
{
    NqVECTOR x = {1, 0, 0}, c;
    nqmsr::convert(obj, NqPRIMM_POINTTOABSSPACEL, &x);
    // The cross product stands at right angles to both a and the X axis. In an object that is not
    // rotated, a leg along Y gives a direction along Z.
    VCross(&c, &x, &a);
    if (VLen(&c) >= 1e-8) {
        VNorm(&c);
        return c;
    }
    // A leg along X makes the product vanish, leaving nothing to normalize, so a perpendicular is
    // chosen without reference to X.
    NqVECTOR h, v;
    VGetPerpVect(&a, &h, &v);
    return which ? v : h;
}

// The unit direction across the unit leg `a` towards `b` in the plane of the legs.
NqVECTOR across(NqOBJ *obj, const NqVECTOR &a, const NqVECTOR &b, int which)
{
    NqVECTOR c;
    // Leaves the part of b at right angles to a. It vanishes for legs that point the same way and
    // for legs that point opposite ways, and both cases go to across_parallel.
    VOrt(&c, &b, &a);
    if (VLen(&c) < 1e-8) return across_parallel(obj, a, which);
    VNorm(&c);
    return c;
}

// Turns the second leg about the vertex in the plane of the legs to `angle`, keeping its length.
void set_angle(NqOBJ *obj, nqanglemeasuredata *d, NqFLOAT angle)
{
    NqVECTOR a = nqmsr::abs_direction(obj, d->points[0], d->points[1]), b;
    // Unlike a, this leg is first taken at full length: VNorm returns that length in absolute
    // space, and it is put back after the turn.
    VSub(&b, &d->points[0], &d->points[2]);
    nqmsr::convert(obj, NqPRIMM_POINTTOABSSPACEL, &b);
    const NqFLOAT lb = VNorm(&b);
    // Must be found before b is overwritten, as it decides to which side the leg opens.
    const NqVECTOR c = across(obj, a, b, 0);
    // With legs (1, 0, 0) and (0, 2, 0) from a vertex at the origin, a is (1, 0, 0) and c is (0,
    // 1, 0). An angle of pi gives b = (-1, 0, 0), which the length of 2 turns into an end at (-2,
    // 0, 0).
    AngleToVec(&b, &a, &c, angle);
    VFMul(&b, lb);
    nqmsr::convert(obj, NqPRIMM_POINTTOOBJSPACEL, &b);
    VAdd(&d->points[2], &d->points[0], &b);
}

// Tags take effect in list order: an angle after new points turns those points, while points after
// an angle replace its result. The return value is the last tag the superclass accepted, or NULL;
// tags handled here do not count towards it.
void *angle_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqanglemeasuredata *d = idata(cl, obj);
    void *result = NULL;
    bool geometry = false;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqAMEA_Angle:
            // A missing or refused value skips the tag before anything is prepared or changed, and
            // the loop goes on with the next one.
            if (!t->value || NqRefuseValue("nqanglemeasure", "Angle", *(NqFLOAT *)t->value)) break;
            nqmsr::prepare_points(obj, false);
            set_angle(obj, d, *(NqFLOAT *)t->value);
            if (!creating) announce(obj, t);
            nqmsr::points_changed(obj);
            geometry = true;
            break;
        case NqAMEA_Threshold:
            if (!t->value || NqRefuseValue("nqanglemeasure", "Threshold", *(NqFLOAT *)t->value)) break;
            // Sent before the field changes, with its counterpart after the change. The new value
            // has to be stored between the two messages.
            NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(t->ident), NqTAG_END);
            d->threshold = *(NqFLOAT *)t->value;
            if (!creating) announce(obj, t);
            NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(t->ident));
            break;
        case NqPRIMA_Points:
            // Nine numbers are checked, three for each of the three points, so one bad coordinate
            // refuses the whole set.
            if (!t->value || NqRefuseValues("nqanglemeasure", "Points", (const NqFLOAT *)t->value, 9)) break;
            nqmsr::prepare_points(obj, false);
            memcpy(d->points, t->value, sizeof d->points);
            nqmsr::points_changed(obj);
            geometry = true;
            break;
        default:
            // During creation these tags are not passed on, because create_numbered was already
            // given the same list.
            if (!creating) {
                // A list of one, so that the superclass sees neither the tags handled here nor the
                // rest of the list, and its answer belongs to this tag.
                NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
                if (NqDoSuperA(cl, obj, NqRM_SET, one)) result = t;
            }
        }
    }
    // Done once after the loop, so a list with both points and an angle updates the wire a single
    // time, with the final points.
    if (geometry) {
        nqmsr::refresh_geometry_flags(obj);
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
    }
    return result;
}

// The vertex as origin, the first leg as normal, the second leg's side as horizontal axis.
void default_space(const nqanglemeasuredata *d, NqCOORDSYS *cs)
{
    NqVECTOR second;
    cs->origin = d->points[0];
    VSub(&cs->norm, &d->points[0], &d->points[1]);
    VNorm(&cs->norm);
    VSub(&second, &d->points[0], &d->points[2]);
    // This axis stands at right angles to the plane of the legs, which puts the vertical axis
    // inside it. The default points give a horizontal axis along Z and a vertical axis of (0, 1,
    // 0), along the second leg.
    VCross(&cs->hor, &second, &cs->norm);
    // Parallel legs span no plane, so the axes around the first leg are picked freely.
    if (VLen(&cs->hor) < 1e-8) {
        VGetPerpVect(&cs->norm, &cs->hor, &cs->vert);
        return;
    }
    VNorm(&cs->hor);
    NormCross(&cs->vert, &cs->norm, &cs->hor);
}

// As in angle_set, the result reports only what the superclass accepted. Values are written
// straight through the tag's pointer, so each tag must carry a valid address of the matching type.
void *angle_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    nqanglemeasuredata *d = idata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqAMEA_Angle: *(NqFLOAT *)t->value = abs_angle(obj, d); break;
        case NqAMEA_Threshold: *(NqFLOAT *)t->value = d->threshold; break;
        // Hands out the address of the measure's own array, not a copy. Writing through it would
        // bypass the prepare and changed calls made by angle_set.
        case NqPRIMA_Points: *(NqVECTOR **)t->value = d->points; break;
        case NqPRIMA_PointsSelection: *(NqUBYTE **)t->value = d->selected; break;
        case NqPRIMA_HasGeometry:
        case NqPRIMA_Dimensions:
        case NqPRIMA_DegreeV: *(NqINT *)t->value = 1; break;
        case NqPRIMA_DegreeU:
        case NqPRIMA_ComplexityU: *(NqINT *)t->value = 2; break;
        case NqPRIMA_PointCount: *(NqINT *)t->value = 3; break;
        case NqPRIMA_PointSize: *(NqINT *)t->value = (NqINT)sizeof(NqVECTOR); break;
        case NqPRIMA_DefaultObjectSpace: default_space(d, (NqCOORDSYS *)t->value); break;
        case NqRA_Icon: *(NqOBJ **)t->value = class_icon.get(icon_data); break;
        default: {
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA(cl, obj, NqRM_GET, one)) result = t;
        }
        }
    }
    return result;
}

// Version 0 was written before the measure base class existed: its record is not there, and
// the text size sat among this class's fields.
void *angle_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nqmsr::record_file(tags, true, "nqanglemeasure");
    if (!file) return NULL;
    const int version = NqVersionForClid(NqCLID_ANGLEMEASURE, tags);
    if (version > RECORD_VERSION)
        NqFAIL(NULL, "nqanglemeasure: record version %d is newer than %d", version, RECORD_VERSION);
    // The super call starts above the class it is given, so cl->super moves the read up one level.
    NqCLASS *reader = version < 1 ? cl->super : cl; // skips the base class for old records
    nqmsr::BaseFieldsGuard base(cl, obj);
    if (!NqDoSuperA3(reader, obj, NqRM_READ, p1, p2, tags)) return NULL;
    // Fields are read into this copy, so a record that breaks off leaves the points and threshold
    // as they were. Starting from the current data also carries over the selection, which is not
    // in the record.
    nqanglemeasuredata r = *idata(cl, obj);
    NqUBYTE ignored_byte = 0;
    NqFLOAT textsize = 0;
    auto read_float = [&](NqFLOAT *v) { return NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, v) != NULL; };
    for (NqVECTOR &p : r.points)
        if (!NqVectorRead(&p, file)) return NULL;
    // In version 0 a byte and the text size lie between the points and the threshold. Both must be
    // consumed there to reach the threshold.
    if (version < 1 && (!NqSendMsgA3(file, NqFM_READBYTE, NULL, NULL, &ignored_byte) || !read_float(&textsize)))
        return NULL;
    if (!read_float(&r.threshold)) return NULL;
    // Non-finite points or threshold in the record leave the values the measure had.
    const nqanglemeasuredata &had = *idata(cl, obj);
    // Points are replaced as a set: one refused coordinate brings back all three old points, while
    // the threshold is judged by itself.
    if (NqRefuseValues("nqanglemeasure", "Points", &r.points[0].r, 9)) memcpy(r.points, had.points, sizeof r.points);
    if (NqRefuseValue("nqanglemeasure", "Threshold", r.threshold)) r.threshold = had.threshold;
    *idata(cl, obj) = r;
    // Reached only after every read has succeeded; the earlier returns leave without it.
    base.keep();
    if (version < 1) {
        // Sent to the superclass, which owns the text size now, and only after the guard has been
        // told to keep the base fields.
        NqTAG size[] = {{NqMSRBASEA_TextSize, &textsize}, {NqTAG_END, NULL}};
        NqDoSuperA(cl, obj, NqRM_SET, size);
    }
    return (void *)1;
}

void *angle_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nqmsr::record_file(tags, false, "nqanglemeasure");
    if (!file) return NULL;
    // The superclass writes first, then come points and threshold, the order in which angle_read
    // takes a version 1 record. A change here needs a new version and a matching branch there.
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    nqanglemeasuredata *d = idata(cl, obj);
    for (const NqVECTOR &p : d->points)
        if (!NqVectorWrite(&p, file)) return NULL;
    return NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &d->threshold) ? (void *)1 : NULL;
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
        // The product is near 0 when the plane is seen edge-on, so it is subtracted from 1 to grow
        // towards that case. A plane 2 degrees from edge-on gives about 0.965 and is hidden at
        // 0.95; at 10 degrees it gives about 0.83 and is drawn.
        v = 1 - fabs(PMul(&view->norm, &n));
    } else {
        // Without a plane the legs look like one line, so the test is whether the view looks along
        // it.
        v = fabs(PMul(&view->norm, &a));
    }
    return v > d->threshold;
}

// A tube from p along the unit dir for len with a ball at its end, when it has a length.
int render_leg(NqOBJ *rt, NqVECTOR p, NqVECTOR dir, NqFLOAT len, NqVECTOR end, NqFLOAT r, NqTAG *tags)
{
    // A leg without length has no usable direction. It counts as success so that the caller goes
    // on with the remaining parts.
    if (len <= 1e-8) return 1;
    return NqRenderCylinder(rt, &p, &dir, len, r, tags) && NqRenderSphere(rt, &end, r, tags);
}

void *angle_render(NqCLASS *cl, NqOBJ *obj, NqTAG *render_tags, NqTAG *tags)
{
    NqFLOAT textsize = 0, radius = 0, angle = 0;
    NqINT flags = 0;
    // The angle is asked for as an attribute, so it comes from abs_angle and the text agrees with
    // what other callers read.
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
    // The middle of the first leg, not of the arc: the text is laid out along that leg.
    VMid(&mid, &P[0], &P[1]);

    char text[256];
    nqmsr::value_text(converter, 1, angle, text);
    nqrendercurvedata cd;
    memset(&cd, 0, sizeof cd);
    cd.rt = rt;
    cd.tags = tags;
    cd.flags = flags;
    // No arrow heads here, hence NULL and 0 at the end. r is passed by address and may change, so
    // cd.radius is set after the call.
    nqmsr::layout_text(&cd, M, V, view, P[0], P[1], mid, a, ts, (int)strlen(text), &r, NULL, 0);
    cd.radius = r;
    if (!nqmsr::draw_text(text, &cd)) return NULL;

    // The arc: a quarter of the shorter leg around the vertex, in the plane of the legs.
    NqVECTOR e1 = a, e2 = across(obj, a, b, 1);
    // Legs of 1 and 2 give a radius of 0.25, so the arc stays within the shorter leg.
    const NqFLOAT R = fmin(la, lb) * 0.25;
    VFMul(&e1, R);
    VFMul(&e2, R);
    NqVECTOR arc[ARC_POINTS];
    for (int i = 0; i < ARC_POINTS; i++) {
        // For a right angle t runs from -0.314 to 1.885 in steps of about 0.071. At t = 0 the arc
        // crosses the first leg, and at t = angle the second.
        const NqFLOAT t = -ARC_OVERSHOOT + i * (angle + 2 * ARC_OVERSHOOT) / (ARC_POINTS - 1);
        arc[i] = nqmsr::along(nqmsr::along(P[0], e1, cos(t)), e2, sin(t));
    }

    if (flags & NqMEF_RENDERRAYTRACE) {
        // The vertex ball is drawn once here, since render_leg puts a ball only at the far end.
        // The ball at arc[0] is the one the loop below does not draw.
        if (!NqRenderSphere(rt, &P[0], r, tags) || !render_leg(rt, P[0], a, la, P[1], r, tags) ||
            !render_leg(rt, P[0], b, lb, P[2], r, tags) || !NqRenderSphere(rt, &arc[0], r, tags))
            return NULL;
        // Each piece is a tube with a ball at its far end, which closes the gap where two tubes
        // meet at an angle.
        for (int i = 0; i + 1 < ARC_POINTS; i++) {
            NqVECTOR step;
            VSub(&step, &arc[i], &arc[i + 1]);
            const NqFLOAT len = VNorm(&step);
            if (!NqRenderCylinder(rt, &arc[i], &step, len, r, tags) || !NqRenderSphere(rt, &arc[i + 1], r, tags))
                return NULL;
        }
    }
    if (flags & (NqMEF_RENDERSCANLINE | NqMEF_RENDERPOSTPR)) {
        // Listed from end to end over the vertex, so that one line covers both legs.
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
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, angle_attrs, &answer)) return answer;
    // The class object and an object still to be created have no points or selection to hand over,
    // so both skip these helpers.
    if (method != NqRM_CREATE && (NqOBJ *)cl != obj) {
        nqanglemeasuredata *d = idata(cl, obj);
        if (nqmsr::handle_method(obj, method, p1, p2, d->selected, 3, &answer) ||
            nqmsr::point_table_method(cl, obj, method, p1, p2, p3, d->points, d->selected, 3, &answer))
            return answer;
    }
    if (nqmsr::class_release_method(cl, obj, method, p1, p2, p3, class_icon, &wire, &angle_reg, &answer)) return answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = nqmsr::create_numbered(cl, obj, p1, p2, p3, NqClassRegText(&angle_reg, 0), instance_counter++);
        if (!o) return NULL;
        nqanglemeasuredata *d = idata(cl, o);
        // Defaults are stored before the caller's tags are applied, so a tag can build on them: an
        // angle of pi alone turns the default second leg to (-1, 0, 0).
        d->points[0] = {0, 0, 0};
        d->points[1] = {1, 0, 0};
        d->points[2] = {0, 1, 0};
        d->threshold = DEFAULT_THRESHOLD;
        memset(d->selected, 0, sizeof d->selected);
        angle_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_SETCLATTR:
    case NqRM_GETCLATTR: return wire.class_attrs(cl, obj, method, (NqTAG *)p3);
    case NqRM_SET: return angle_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return angle_get(cl, obj, (NqTAG *)p3);
    case NqRM_READ: return angle_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return angle_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_ASSIGN:
        // Takes over points, threshold and selection together; the superclass then handles its own
        // part.
        if (p3) *idata(cl, obj) = *idata(cl, (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_EVALUATE: {
        // From the first end to the vertex, then on to the second end.
        const nqanglemeasuredata *d = idata(cl, obj);
        if (!p2 || !p3) return NULL;
        const NqFLOAT u = ((NqVECTOR *)p2)->r;
        // Each half of the range covers one leg: 0.25 is the middle of the first, 0.75 the middle
        // of the second. At 0.5 the second branch starts at the vertex, where the first one ends,
        // so there is no jump.
        if (u < 0.5)
            VInterpolate((NqVECTOR *)p3, &d->points[1], &d->points[0], 2 * u);
        else
            VInterpolate((NqVECTOR *)p3, &d->points[0], &d->points[2], 2 * (u - 0.5));
        return nqmsr::evaluated(obj, NqWordToInt(p1), (NqVECTOR *)p3);
    }
    case NqPRIMM_RENDER:
    case NqPRIMM_RENDERSURFACES:
        // A hidden measure answers 1, so that it does not look like a failed render.
        if (seen_edge_on(obj, idata(cl, obj), (NqTAG *)p3)) return (void *)1;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_BEGINRENDERSURFACES: return angle_render(cl, obj, (NqTAG *)p1, (NqTAG *)p3);
    // Nothing is left to finish, because angle_render draws everything in the begin call.
    case NqPRIMM_ENDRENDERSURFACES: return (void *)1;
    case NqPRIMM_WIREFOROBJECT: return wire.wire_for(obj, p1, p2);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterAngleMeasureClass(NqAPP *app)
{
    // Static, because the class definition holds a pointer to it. The version is the same constant
    // that angle_read uses as its upper limit.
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
