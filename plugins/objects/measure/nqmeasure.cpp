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
#include "oops/nqattrtable.h"
#include "oops/nqpersist.h"
#include "plugins/objects/measure/nqmsrtable.h"

namespace {

// Keeps a straight line between two points and draws it with its length in absolute space. The
// dispatcher tries creation and reading first, then the attribute table, the shared handle and
// point methods, the class release helper and last its own switch, which falls back to the
// superclass. One table describes attributes, defaults and saved fields, and its change hook
// reports new geometry. The length is not stored: getting it measures the points, setting it moves
// the second one. Rendering first tests the view, then draws text, shaft and heads in absolute
// space.
NqLOCALE measure_texts[] = {{(char *)"Measure", (char *)"Measure", 0}};

NqCLASSREG measure_reg;
nqmsr::ClassIcon class_icon;
nqmsr::WireBinding wire;
// Atomic, so that two threads creating measures at once still get different numbers.
std::atomic<int> instance_counter{0}; // numbers the default names

// The newest record layout this class reads.
const int RECORD_VERSION = 2;

const char *const icon_xpm[] = {
    "16 16 2 1",        "  c black",        ". c none",         "................", "..... ... ......",
    "...... . .......", "....... ........", "...... . .......", ".. .. ... .... .", ". ............. ",
    "                ", ". ............. ", ".. ........... .", "................", "................",
    "................", "................", "................", "................",
};
const void *const icon_data[] = {"nqmeasure2/clmeasure", icon_xpm};

// Points into the object's own data, so a write through it changes the measure directly. It must
// not be used on the class object, which is why the dispatcher compares obj with cl before the
// handle methods.
nqmeasuredata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqmeasuredata *)NqCL_IADDR(cl, obj); }

// Moves the end point so that the line is `length` long in absolute space, in its direction.
void set_length(NqOBJ *obj, nqmeasuredata *d, NqFLOAT length)
{
    NqVECTOR dir = nqmsr::abs_direction(obj, d->points[0], d->points[1]);
    // Zero and negative lengths become 1e-8, so the step keeps pointing from the first point to
    // the second.
    VFMul(&dir, length > 1e-8 ? length : 1e-8);
    // Converted after scaling, because the length is meant in absolute space: in an object
    // enlarged twice, a length of 6 becomes a step of 3 between the stored points.
    nqmsr::convert(obj, NqPRIMM_POINTTOOBJSPACEL, &dir);
    VAdd(&d->points[1], &d->points[0], &dir);
}

NqFLOAT abs_length(NqOBJ *obj, const nqmeasuredata *d)
{
    // Copies, since convert works in place. Both ends are converted before measuring, so the
    // object's scaling counts: points 1 apart in an object enlarged twice give 2.
    NqVECTOR a = d->points[0], b = d->points[1];
    nqmsr::convert(obj, NqPRIMM_POINTTOABSSPACE, &a);
    nqmsr::convert(obj, NqPRIMM_POINTTOABSSPACE, &b);
    return VDist(&a, &b);
}

int length_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = abs_length(obj, idata(cl, obj));
    return 1;
}
// Only moves the point; the follow-up for changed geometry is left to measure_changed.
int length_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_length(obj, idata(cl, obj), *(const NqFLOAT *)v);
    return 1;
}

// Puts the origin on the first point and the normal along the line. The turn about the line is not
// determined by two points, so VGetPerpVect picks the other two axes.
void default_space(const nqmeasuredata *d, NqCOORDSYS *cs)
{
    cs->origin = d->points[0];
    VSub(&cs->norm, &d->points[0], &d->points[1]);
    VNorm(&cs->norm);
    VGetPerpVect(&cs->norm, &cs->hor, &cs->vert);
}

int space_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    default_space(idata(cl, obj), (NqCOORDSYS *)v);
    return 1;
}

// The public table is the length, the two sizes and the points; the record (version 2) the
// points and the two sizes. The rest is what the host asks of a primitive with two points.
const std::vector<NqTAGNAME> measure_attrs = nqmsr::point_table<&nqmeasuredata::selected>(
    {
        NqAccess("Length", NqMEASUREA_Length, NqTID_FLOAT, length_get, length_set),
        NqField("ArrowSize", NqMEASUREA_ArrowSize, NqTID_FLOAT, NqIN(nqmeasuredata, arrowsize)).animated().saved(2),
        NqField("Threshold", NqMEASUREA_Threshold, NqTID_FLOAT, NqIN(nqmeasuredata, threshold)).animated().saved(3),
        nqmsr::points_row(NqIN(nqmeasuredata, points)).saved(1),
        NqAccess("DefaultObjectSpace", NqPRIMA_DefaultObjectSpace, NqTID_COORDSYS, space_get, nullptr).hidden(),
        NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, nqmsr::icon_get<&class_icon, icon_data>, nullptr).hidden(),
    },
    2);

// A line of length 1 along X with nothing selected. With the threshold of 0.95 it is hidden once
// it lies within about 18 degrees of the view's normal, since cos 18 is about 0.951.
const nqmeasuredata measure_defaults = {{{0, 0, 0}, {1, 0, 0}}, 15.0, 0.95, {0, 0}};

// A change of the length or the points is a change of the geometry; both sizes are animated.
void measure_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    // Values that come from a record skip this step; it is meant for changes to a measure already
    // in use.
    if (why != NqACH_READ) nqmsr::point_table_changed(obj, taken, NqMEASUREA_Length);
}

// Creation, attribute handling and the record reader all take this one description, so a field
// added to the table reaches all three.
const NqATTRCLASS measure_class = {measure_attrs.data(), &measure_defaults, "Measure", nullptr,
                                   measure_changed,      wire.rows};

// Versions 0 and 1 were written before the measure base class existed: its record is not
// there, and the text size sat among this class's fields.
void *measure_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nqmsr::record_file(tags, true, "nqmeasure");
    if (!file) return NULL;
    const int version = NqVersionForClid(NqCLID_MEASURE, tags);
    // Tested before anything is taken from the record: a layout of version 3 could not be divided
    // into fields here.
    if (version > RECORD_VERSION)
        NqFAIL(NULL, "nqmeasure: record version %d is newer than %d", version, RECORD_VERSION);
    // NqDoSuperA3 goes to the class above the one it is given, so passing cl->super starts the
    // read one level higher.
    NqCLASS *reader = version < 2 ? cl->super : cl; // skips the base class for old records
    // Set up before the superclass reads. Both this guard and the record reader are told to keep
    // their values only after the last field has arrived, so every failing return leaves without
    // that call.
    nqmsr::BaseFieldsGuard base(cl, obj);
    if (!NqDoSuperA3(reader, obj, NqRM_READ, p1, p2, tags)) return NULL;
    nqmsr::RecordReader record(cl, obj, file, version, &measure_class);
    NqFLOAT textsize = 0;
    // Version 2 follows the numbers given to saved() in the table: points, arrow size, threshold.
    // Older records hold points, one byte, arrow size, text size, threshold, and in version 1
    // another float. Unused items must still be consumed, or the next field would start at the
    // wrong place.
    if (version >= 2) {
        if (!record.saved_rows()) return NULL;
    } else if (!record.row(NqPRIMA_Points) || !nqmsr::skip_byte(file) || !record.row(NqMEASUREA_ArrowSize) ||
               !nqmsr::read_float(file, &textsize) || !record.row(NqMEASUREA_Threshold) ||
               (version == 1 && !nqmsr::skip_float(file))) {
        return NULL;
    }
    record.keep();
    base.keep();
    // The text size belongs to the base class now, so the value found among the old fields is
    // handed over once the read has succeeded.
    if (version < 2) nqmsr::old_text_size(cl, obj, textsize);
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

void *measure_render(NqCLASS *cl, NqOBJ *obj, NqTAG *render_tags, NqTAG *tags)
{
    NqFLOAT textsize = 0, radius = 0;
    NqINT flags = 0;
    NqGetAttrs(obj, NqMSRBASEA_TextSize, &textsize, NqMSRBASEA_Radius, &radius, NqMSRBASEA_Flags, &flags, NqTAG_END);
    // Nothing to draw counts as success, and is settled before a missing engine can be an error.
    if (!(flags & nqmsr::RENDER_SWITCHES)) return (void *)1;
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
    // Transformed before measuring, so that the number written is the absolute length and not the
    // distance between the stored points.
    NqMxTransform(&P0, M, &d->points[0]);
    NqMxTransform(&P1, M, &d->points[1]);
    VMid(&mid, &P0, &P1);
    VSub(&dir, &P0, &P1);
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
    // Takes r and a by address and may change them, so cd.radius is filled afterwards and the
    // shaft and heads below use the same values.
    nqmsr::layout_text(&cd, M, V, view, P0, P1, mid, dir, ts, (int)strlen(text), &r, &a, d->arrowsize);
    cd.radius = r;
    if (!nqmsr::draw_text(text, &cd)) return NULL;

    NqVECTOR u, v;
    VGetPerpVect(&dir, &u, &v);
    // Each head may take up to half the line. With L = 1 and a = 0.7, a becomes 0.5: the heads
    // meet in the middle and the test below leaves out the shaft.
    if (a > L / 2) a = L / 2;
    if (flags & NqMEF_RENDERRAYTRACE) {
        NqVECTOR K = nqmsr::along(P0, dir, a);
        if (L / 2 > a + 1e-8 && !NqRenderCylinder(rt, &K, &dir, L - 2 * a, r, tags)) return NULL;
        VFMul(&u, a * nqmsr::ARROW_CONE_RATIO);
        VFMul(&v, a * nqmsr::ARROW_CONE_RATIO);
        // The second head gets -a, so it reaches back from P1 while the first reaches forward from
        // P0.
        if (!nqmsr::render_arrow(rt, P0, dir, a, u, v) || !nqmsr::render_arrow(rt, P1, dir, -a, u, v)) return NULL;
    }
    if (flags & (NqMEF_RENDERSCANLINE | NqMEF_RENDERPOSTPR)) {
        // The shaft stops where the heads begin. Each head is a line running from there to its end
        // point, its radius shrinking from a * ARROW_CONE_RATIO to 0.
        const NqVECTOR shaft[2] = {nqmsr::along(P0, dir, a), nqmsr::along(P1, dir, -a)};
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
    // Comes first because obj is not yet a measure with data to look at.
    if (method == NqRM_CREATE)
        return nqmsr::create_numbered(cl, obj, p1, p2, p3, NqClassRegText(&measure_reg, 0), instance_counter++,
                                      &measure_class);
    // Caught before NqAttrHandle, so that records of older versions reach the special reading
    // order.
    if (method == NqRM_READ) return measure_read(cl, obj, p1, p2, (NqTAG *)p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &measure_class, &answer)) return answer;
    if ((NqOBJ *)cl != obj) {
        nqmeasuredata *d = idata(cl, obj);
        if (nqmsr::handle_method(obj, method, p1, p2, d->selected, 2, &answer) ||
            nqmsr::point_table_method(cl, obj, method, p1, p2, p3, d->points, d->selected, 2, &answer))
            return answer;
    }
    if (nqmsr::class_release_method(cl, obj, method, p1, p2, p3, class_icon, &wire, &measure_reg, &answer))
        return answer;
    switch (method) {
    case NqRM_ASSIGN:
        // Copies points, sizes and selection in one go; the superclass then handles its own part.
        if (p3) *idata(cl, obj) = *idata(cl, (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_EVALUATE: {
        const nqmeasuredata *d = idata(cl, obj);
        if (!p2 || !p3) return NULL;
        // The first component of p2 runs along the line: 0.25 on the default points gives (0.25,
        // 0, 0).
        VInterpolate((NqVECTOR *)p3, &d->points[0], &d->points[1], ((NqVECTOR *)p2)->r);
        return nqmsr::evaluated(obj, NqWordToInt(p1), (NqVECTOR *)p3);
    }
    case NqPRIMM_RENDER:
    case NqPRIMM_RENDERSURFACES:
        // Answers 1, not NULL, so a measure hidden by its direction is not taken for a failed
        // render.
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
    // The same constant limits measure_read; raising it needs a reading branch for the new layout.
    // Static, because the definition below holds a pointer to it.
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
