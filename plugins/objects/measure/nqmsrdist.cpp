// The distance measure (2571, "nqmeasure"): two points drawn as a dimension line, a shaft
// with an arrow head at each end and the length written above the middle. Its points are its
// handles; they drive its bounding box and evaluate as a straight segment.
#include "plugins/objects/measure/nqmsrdist.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <atomic>

#include "nqmsrclass.h"
#include "nqmsrdist_common.h"
#include "nqraytr/nqrender.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"

namespace {

NqLOCALE measure_texts[] = {{(char *)"Measure", (char *)"Measure", 0}};

NqCLASSREG measure_reg;
nqmsr::ClassIcon class_icon;
// Filled through the class attributes that measure_dispatch hands to it, and cleared again when
// the class is freed.
nqmsr::WireBinding wire;
// Atomic, so that measures created at the same time in different threads draw different numbers.
std::atomic<int> instance_counter{0}; // numbers the default names

const NqFLOAT DEFAULT_ARROWSIZE = 15.0;
// Compared in seen_end_on with the cosine between view and line. The cosine of about 18 degrees is
// 0.95, so by default a line closer than that to the viewing direction is not drawn.
const NqFLOAT DEFAULT_THRESHOLD = 0.95;
// The newest record layout this class reads.
const int RECORD_VERSION = 2;

// These rows describe the attributes; measure_set and measure_get do the work by hand. Length has
// no place in the instance record because it is worked out from the points at each GET.
const NqTAGNAME measure_attrs[] = {
    NqTagDescr("Length", NqMEASUREA_Length, NqTID_FLOAT),
    NqTagDescr("ArrowSize", NqMEASUREA_ArrowSize, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(nqmeasuredata, arrowsize)),
    NqTagDescr("Threshold", NqMEASUREA_Threshold, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(nqmeasuredata, threshold)),
    [] {
        // The row is built in a lambda because the tags for the count, item size and selection are
        // filled in after NqTagDescr has made it.
        NqTAGNAME d =
            NqTagDescr("Points", NqPRIMA_Points, NqTID_VECTOR, NqTNF_ANIMATEABLE | NqTNF_ARRAY | NqTNF_PERPOINT,
                       NqTN_INSTANCE(nqmeasuredata, points));
        d.arraysize_tag = NqPRIMA_PointCount;
        d.itemsize_tag = NqPRIMA_PointSize;
        d.selection_tag = NqPRIMA_PointsSelection;
        return d;
    }(),
    NqTAGNAME{},
};

const char *const icon_xpm[] = {
    "16 16 2 1",        "  c black",        ". c none",         "................", "..... ... ......",
    "...... . .......", "....... ........", "...... . .......", ".. .. ... .... .", ". ............. ",
    "                ", ". ............. ", ".. ........... .", "................", "................",
    "................", "................", "................", "................",
};
const void *const icon_data[] = {"nqmeasure2/clmeasure", icon_xpm};

nqmeasuredata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqmeasuredata *)NqCL_IADDR(cl, obj); }

// Whoever receives this may delete the object, so callers have to ask their hold before touching
// it again.
void announce(NqOBJ *obj, NqTAG *t) { NqSendMsg(obj, NqMM_CHANGED, t->ident, t->value, NqTAG_END); }

// Moves the end point so that the line is `length` long in absolute space, in its direction.
void set_length(NqOBJ *obj, nqmeasuredata *d, NqFLOAT length)
{
    NqVECTOR dir = nqmsr::abs_direction(obj, d->points[0], d->points[1]);
    // A length of zero or below becomes 1e-8: the two points stay apart, and the line keeps a
    // direction for the next change of length.
    VFMul(&dir, length > 1e-8 ? length : 1e-8);
    // The points are kept in object space, so the absolute offset is converted back before it is
    // added. In an object scaled by 2, a length of 10 moves the end point 5 object units from the
    // first.
    nqmsr::convert(obj, NqPRIMM_POINTTOOBJSPACEL, &dir);
    VAdd(&d->points[1], &d->points[0], &dir);
}

// Both ends are converted before measuring, so the object's scaling counts: points one unit apart
// in an object scaled by 3 give 3.
NqFLOAT abs_length(NqOBJ *obj, const nqmeasuredata *d)
{
    NqVECTOR a = d->points[0], b = d->points[1];
    nqmsr::convert(obj, NqPRIMM_POINTTOABSSPACE, &a);
    nqmsr::convert(obj, NqPRIMM_POINTTOABSSPACE, &b);
    return VDist(&a, &b);
}

// Works through the tags in order, so a later tag builds on an earlier one: Points followed by
// Length stretches the new line. The answer is the last tag the superclass acknowledged, or NULL
// if it acknowledged none. With `creating` set, nothing is announced and tags this class does not
// know are not passed on.
void *measure_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqmeasuredata *d = idata(cl, obj);
    void *result = NULL;
    bool geometry = false;
    // A dependent told of a change may delete the measure: what follows an announcement goes
    // through the hold, and a deletion ends the SET.
    NqHeld held(obj);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL && !held.deleted()) {
        switch (t->ident) {
        case NqMEASUREA_Length:
            // A missing or refused value skips this tag only; the rest of the list is still
            // handled.
            if (!t->value || NqRefuseValue("nqmeasure", "Length", *(NqFLOAT *)t->value)) break;
            // Comes before the points change, as points_changed comes after; the two enclose each
            // edit of the points.
            nqmsr::prepare_points(obj, false);
            set_length(obj, d, *(NqFLOAT *)t->value);
            if (!creating) announce(obj, t);
            // This leaves only the switch; the loop then ends through its own test of the hold.
            // Here geometry is still false, so the refresh below is skipped as well.
            if (held.deleted()) break;
            nqmsr::points_changed(obj);
            geometry = true;
            break;
        case NqMEASUREA_ArrowSize:
        case NqMEASUREA_Threshold:
            if (!t->value || NqRefuseValue("nqmeasure", t->ident == NqMEASUREA_ArrowSize ? "ArrowSize" : "Threshold",
                                           *(NqFLOAT *)t->value))
                break;
            // Sent while the old value is still in place; the matching change message follows once
            // the new one is stored.
            NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(t->ident), NqTAG_END);
            (t->ident == NqMEASUREA_ArrowSize ? d->arrowsize : d->threshold) = *(NqFLOAT *)t->value;
            if (!creating) announce(obj, t);
            if (held.deleted()) break;
            NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(t->ident));
            break;
        case NqPRIMA_Points:
            // Six numbers are two points of three coordinates. The caller has to supply both,
            // since the table is replaced as a whole.
            if (!t->value || NqRefuseValues("nqmeasure", "Points", (const NqFLOAT *)t->value, 6)) break;
            nqmsr::prepare_points(obj, false);
            memcpy(d->points, t->value, sizeof d->points);
            nqmsr::points_changed(obj);
            geometry = true;
            break;
        default:
            if (!creating) {
                // Each unknown tag travels in a list of its own, so the superclass sees it at its
                // turn among this class's tags and its answer can be tied to that one tag.
                NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
                if (NqDoSuperA(cl, obj, NqRM_SET, one)) result = t;
            }
        }
    }
    // Done once after the loop however many tags moved the points, and not at all when only the
    // sizes changed.
    if (geometry && !held.deleted()) {
        nqmsr::refresh_geometry_flags(obj);
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
    }
    return result;
}

// Origin at the first point and the norm axis along the line. The norm is made a unit vector
// first, because the other two axes are derived from it.
void default_space(const nqmeasuredata *d, NqCOORDSYS *cs)
{
    cs->origin = d->points[0];
    VSub(&cs->norm, &d->points[0], &d->points[1]);
    VNorm(&cs->norm);
    VGetPerpVect(&cs->norm, &cs->hor, &cs->vert);
}

void *measure_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    nqmeasuredata *d = idata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqMEASUREA_Length: *(NqFLOAT *)t->value = abs_length(obj, d); break;
        case NqMEASUREA_ArrowSize: *(NqFLOAT *)t->value = d->arrowsize; break;
        case NqMEASUREA_Threshold: *(NqFLOAT *)t->value = d->threshold; break;
        // Gives out the address of the table in the instance record, not a copy, so it is good
        // only as long as the measure lives. The selection bytes below are handed out the same
        // way.
        case NqPRIMA_Points: *(NqVECTOR **)t->value = d->points; break;
        case NqPRIMA_PointsSelection: *(NqUBYTE **)t->value = d->selected; break;
        case NqPRIMA_HasGeometry:
        case NqPRIMA_Dimensions:
        case NqPRIMA_DegreeV: *(NqINT *)t->value = 1; break;
        case NqPRIMA_DegreeU:
        case NqPRIMA_PointCount:
        case NqPRIMA_ComplexityU: *(NqINT *)t->value = 2; break;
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

// Versions 0 and 1 were written before the measure base class existed: its record is not
// there, and the text size sat among this class's fields.
void *measure_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nqmsr::record_file(tags, true, "nqmeasure");
    if (!file) return NULL;
    const int version = NqVersionForClid(NqCLID_MEASURE, tags);
    // Refused before the superclass reads, so nothing of a newer record is taken in.
    if (version > RECORD_VERSION)
        NqFAIL(NULL, "nqmeasure: record version %d is newer than %d", version, RECORD_VERSION);
    // NqDoSuperA3 calls the class above the one it is given: with cl that is the measure base,
    // with cl->super it is the class above the base.
    NqCLASS *reader = version < 2 ? cl->super : cl; // skips the base class for old records
    // Has to exist before the superclass reads, as it remembers the base's fields from before the
    // read; each return ahead of keep() puts them back.
    nqmsr::BaseFieldsGuard base(cl, obj);
    if (!NqDoSuperA3(reader, obj, NqRM_READ, p1, p2, tags)) return NULL;
    // The fields are read into this copy and stored only at the end, so a record that breaks off
    // half way leaves the points and sizes as they were.
    nqmeasuredata r = *idata(cl, obj);
    NqUBYTE ignored_byte = 0;
    NqFLOAT textsize = 0, ignored = 0;
    auto read_float = [&](NqFLOAT *v) { return NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, v) != NULL; };
    if (!NqVectorRead(&r.points[0], file) || !NqVectorRead(&r.points[1], file)) return NULL;
    if (version < 2) {
        // The old order after the points is a byte, the arrow size, the text size and the
        // threshold; version 1 has one more float. The byte and that float are read only to move
        // past them.
        if (!NqSendMsgA3(file, NqFM_READBYTE, NULL, NULL, &ignored_byte) || !read_float(&r.arrowsize) ||
            !read_float(&textsize) || !read_float(&r.threshold))
            return NULL;
        if (version == 1 && !read_float(&ignored)) return NULL;
    } else if (!read_float(&r.arrowsize) || !read_float(&r.threshold)) {
        return NULL;
    }
    // Non-finite points or sizes in the record leave the values the measure had.
    const nqmeasuredata &had = *idata(cl, obj);
    // Each value is judged on its own: one bad coordinate brings back both old points, while a
    // good arrow size from the same record is still taken.
    if (NqRefuseValues("nqmeasure", "Points", &r.points[0].r, 6)) memcpy(r.points, had.points, sizeof r.points);
    if (NqRefuseValue("nqmeasure", "ArrowSize", r.arrowsize)) r.arrowsize = had.arrowsize;
    if (NqRefuseValue("nqmeasure", "Threshold", r.threshold)) r.threshold = had.threshold;
    *idata(cl, obj) = r;
    // Must come before the text size of an old record is set: otherwise the guard would put the
    // earlier text size back over it on return.
    base.keep();
    if (version < 2) {
        NqTAG size[] = {{NqMSRBASEA_TextSize, &textsize}, {NqTAG_END, NULL}};
        NqDoSuperA(cl, obj, NqRM_SET, size);
    }
    return (void *)1;
}

void *measure_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nqmsr::record_file(tags, false, "nqmeasure");
    if (!file) return NULL;
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    nqmeasuredata *d = idata(cl, obj);
    // The same order as measure_read expects for version 2: both points, the arrow size, the
    // threshold. A change here needs a new record version and a branch for it there.
    if (!NqVectorWrite(&d->points[0], file) || !NqVectorWrite(&d->points[1], file) ||
        !NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &d->arrowsize) ||
        !NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &d->threshold))
        return NULL;
    return (void *)1;
}

// Not drawn when the view looks along the line.
bool seen_end_on(NqOBJ *obj, const nqmeasuredata *d, NqTAG *tags)
{
    const NqCOORDSYS *view = (const NqCOORDSYS *)NqTagVal(tags, NqPRIMA_ObjectSpace, NULL);
    // Without a view there is nothing to compare with, and the measure is drawn.
    if (!view) return false;
    const NqVECTOR dir = nqmsr::abs_direction(obj, d->points[0], d->points[1]);
    return fabs(PMul(&view->norm, &dir)) > d->threshold;
}

// Draws the text first and the line after it, all in absolute space, in up to two forms: solid
// tubes and cones for ray tracing, particle curves for scanline and post-processing. A refusal by
// the engine ends the drawing with NULL.
void *measure_render(NqCLASS *cl, NqOBJ *obj, NqTAG *render_tags, NqTAG *tags)
{
    NqFLOAT textsize = 0, radius = 0;
    NqINT flags = 0;
    NqGetAttrs(obj, NqMSRBASEA_TextSize, &textsize, NqMSRBASEA_Radius, &radius, NqMSRBASEA_Flags, &flags, NqTAG_END);
    // The base class makes this test for the messages that reach it; this method is answered here
    // without going through the base, so it tests for itself.
    if (!(flags & nqmsr::RENDER_SWITCHES)) return (void *)1;
    // Text size and radius are kept in thousandths of the drawing's unit: the default text size of
    // 15 becomes 0.015.
    const NqFLOAT ts = textsize * 0.001;
    NqFLOAT r = radius * 0.001;
    NqOBJ *rt = (NqOBJ *)NqTagVal(render_tags, NqPRIMA_RenderEngine, NULL);
    if (!rt) NqFAIL(NULL, "nqmeasure: rendering without a render engine");
    NqOBJ *converter = (NqOBJ *)NqTagVal(render_tags, NqPRIMA_UnitConverter, NULL);
    const NqMATRIX *V = (const NqMATRIX *)NqTagVal(render_tags, NqPRIMA_Matrix, NULL);
    const NqCOORDSYS *view = (const NqCOORDSYS *)NqTagVal(render_tags, NqPRIMA_ObjectSpace, NULL);

    const nqmeasuredata *d = idata(cl, obj);
    NqMATRIX M;
    nqmsr::abs_matrix(obj, M);
    NqVECTOR P0, P1, mid, dir;
    NqMxTransform(&P0, M, &d->points[0]);
    NqMxTransform(&P1, M, &d->points[1]);
    VMid(&mid, &P0, &P1);
    VSub(&dir, &P0, &P1);
    // Taken before dir is normalised; this is the length that the text shows and the arrow heads
    // are fitted to.
    const NqFLOAT L = VLen(&dir);
    VNorm(&dir);

    char text[256];
    nqmsr::value_text(converter, 0, L, text);
    nqrendercurvedata cd;
    memset(&cd, 0, sizeof cd);
    cd.rt = rt;
    cd.tags = tags;
    cd.flags = flags;
    NqFLOAT a = 0;
    // The tube radius and the head length a go in by address and come back as the layout leaves
    // them, so cd.radius is set only after this call.
    nqmsr::layout_text(&cd, M, V, view, P0, P1, mid, dir, ts, (int)strlen(text), &r, &a, d->arrowsize);
    cd.radius = r;
    if (!nqmsr::draw_text(text, &cd)) return NULL;

    NqVECTOR u, v;
    VGetPerpVect(&dir, &u, &v);
    // Each head may take at most half the line. With L = 0.02 and a = 0.015, a becomes 0.01: the
    // heads meet in the middle and no shaft is left.
    if (a > L / 2) a = L / 2;
    if (flags & NqMEF_RENDERRAYTRACE) {
        NqVECTOR K = nqmsr::along(P0, dir, a);
        // The shaft runs between the bases of the heads: for L = 1 and a = 0.015 it starts 0.015
        // from P0 and is 0.97 long.
        if (L / 2 > a + 1e-8 && !NqRenderCylinder(rt, &K, &dir, L - 2 * a, r, tags)) return NULL;
        VFMul(&u, a * nqmsr::ARROW_CONE_RATIO);
        VFMul(&v, a * nqmsr::ARROW_CONE_RATIO);
        // The negative length turns the second head round, so that it reaches from P1 back along
        // the line.
        if (!nqmsr::render_arrow(rt, P0, dir, a, u, v) || !nqmsr::render_arrow(rt, P1, dir, -a, u, v)) return NULL;
    }
    if (flags & (NqMEF_RENDERSCANLINE | NqMEF_RENDERPOSTPR)) {
        const NqVECTOR shaft[2] = {nqmsr::along(P0, dir, a), nqmsr::along(P1, dir, -a)};
        // Each head is a two-point curve starting where the shaft ends, its width falling from the
        // cone's base to 0 at the measured point.
        const NqVECTOR end_head[2] = {shaft[1], P1}, start_head[2] = {shaft[0], P0};
        if (!nqmsr::particle_line(rt, shaft, 2, 3, r, r, flags, tags) ||
            !nqmsr::particle_line(rt, end_head, 2, 3, a * nqmsr::ARROW_CONE_RATIO, 0, flags, tags) ||
            !nqmsr::particle_line(rt, start_head, 2, 3, a * nqmsr::ARROW_CONE_RATIO, 0, flags, tags))
            return NULL;
    }
    return (void *)1;
}

void *measure_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, measure_attrs, &answer)) return answer;
    // The class object has no points, and during creation there is no instance yet, so neither may
    // reach idata here.
    if (method != NqRM_CREATE && (NqOBJ *)cl != obj) {
        nqmeasuredata *d = idata(cl, obj);
        if (nqmsr::handle_method(obj, method, p1, p2, d->selected, 2, &answer) ||
            nqmsr::point_table_method(cl, obj, method, p1, p2, p3, d->points, d->selected, 2, &answer))
            return answer;
    }
    if (nqmsr::class_release_method(cl, obj, method, p1, p2, p3, class_icon, &wire, &measure_reg, &answer))
        return answer;
    switch (method) {
    case NqRM_CREATE: {
        // The number is drawn before the outcome is known, so a failed creation leaves a gap in
        // the numbering.
        NqOBJ *o = nqmsr::create_numbered(cl, obj, p1, p2, p3, NqClassRegText(&measure_reg, 0), instance_counter++);
        if (!o) return NULL;
        nqmeasuredata *d = idata(cl, o);
        // The defaults are stored before the caller's tags are applied. Length relies on this,
        // since it needs two distinct points to take its direction from.
        d->points[0] = {0, 0, 0};
        d->points[1] = {1, 0, 0};
        d->arrowsize = DEFAULT_ARROWSIZE;
        d->threshold = DEFAULT_THRESHOLD;
        d->selected[0] = d->selected[1] = 0;
        measure_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_SETCLATTR:
    case NqRM_GETCLATTR: return wire.class_attrs(cl, obj, method, (NqTAG *)p3);
    case NqRM_SET: return measure_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return measure_get(cl, obj, (NqTAG *)p3);
    case NqRM_READ: return measure_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return measure_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_ASSIGN:
        if (p3) *idata(cl, obj) = *idata(cl, (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_EVALUATE: {
        const nqmeasuredata *d = idata(cl, obj);
        if (!p2 || !p3) return NULL;
        // The first coordinate of p2 is the position along the line: 0 gives the first point, 1
        // the second, 0.25 a quarter of the way.
        VInterpolate((NqVECTOR *)p3, &d->points[0], &d->points[1], ((NqVECTOR *)p2)->r);
        return nqmsr::evaluated(obj, NqWordToInt(p1), (NqVECTOR *)p3);
    }
    case NqPRIMM_RENDER:
    case NqPRIMM_RENDERSURFACES:
        // A line seen end on answers 1, as drawn; otherwise the message goes up to the base, which
        // tests the render switches next.
        if (seen_end_on(obj, idata(cl, obj), (NqTAG *)p3)) return (void *)1;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_BEGINRENDERSURFACES: return measure_render(cl, obj, (NqTAG *)p1, (NqTAG *)p3);
    case NqPRIMM_ENDRENDERSURFACES: return (void *)1;
    case NqPRIMM_WIREFOROBJECT: return wire.wire_for(obj, p1, p2);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterMeasureClass(NqAPP *app)
{
    // The version the class declares is also the newest that measure_read accepts, so both follow
    // from the one constant.
    static NqTAG version[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_MEASUREBASE,
                                   NqCLID_MEASURE,
                                   measure_dispatch,
                                   (int)sizeof(nqmeasuredata),
                                   "nqmeasure",
                                   "nqmeasure",
                                   measure_texts,
                                   1,
                                   version,
                                   NULL};
    return nqmsr::register_measure_class(app, def, &measure_reg);
}
