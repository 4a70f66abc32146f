// The position mark (2594, "nqposmark"): one point of the scene with a label. The point is
// kept in the mark's object space and answered as the one handle of a one-point primitive;
// renderings show the coordinates of the mark's origin (or its name) and, by the style, a
// ball at the point or a leader line from the point to the origin with an arrow head.
#include "plugins/objects/measure/nqmsrpos.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqraytr/nqrender.h"
#include "oops/nqattrcheck.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqfile.h"
#include "oops/nqmodel.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/measure/nqmsrtable.h"

#include "nqmsrclass.h"
#include "nqmsrrender.h"

namespace {

// Implements a one-point primitive whose data are a point in object space, a selection weight and
// a style. Messages enter at posmark_dispatch: creation and reading go to their own code, the
// attribute table gets the next chance to answer, and the switch takes what is left. Each edit of
// the point is framed by a prepare message before the write and an animated message after it.
// Rendering first draws a text label at the object's origin, then lets the style pick the ball,
// the leader line or nothing more. The registration function at the end hands the dispatcher, data
// size and record version to the host.
NqLOCALE posmark_texts[] = {{(char *)"PositionMark", (char *)"PositionMark", 0}};

NqCLASSREG posmark_reg;
nqmsr::ClassIcon class_icon; // made on the first icon request, held by one reference
nqmsr::WireBinding wire;
int created = 0; // creation attempts, numbering the default names

// Goes with the saved() numbers in the table below: a new saved field needs a higher version here
// and that version as its second saved() number, as Style has 3, or older records would be read
// for a field they do not hold.
const int RECORD_VERSION = 3;
const int ANIMTYPE_POINTS = 10;

// An XPM picture: "16 16 3 1" means 16 columns, 16 rows, 3 colours and one character per pixel, so
// the array must hold 1 + 3 + 16 = 20 strings.
const char *const icon_xpm[] = {
    "16 16 3 1",        "  c black",        ". c none",         "X c red",          "................",
    "................", "...... .........", "...... .........", "...... .........", "...... .........",
    "................", ".    .X.    ....", "................", "...... .........", "...... .........",
    "...... .........", "...... .........", "................", "................", "................",
};
const void *const icon_data[] = {"nqmeasure2/clpositionmark", icon_xpm};

// Gives this class's part of the instance data. It needs a real instance, which is why the
// dispatcher does not call it when the message is for the class object itself.
nqposmarkdata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqposmarkdata *)NqCL_IADDR(cl, obj); }

// First half of an animated change: call it before the value is written, and animated() with the
// same tag afterwards. The typed form also names the animation type and is the one used for edits
// of the point.
void prepare(NqOBJ *obj, NqINT tag, bool typed = false)
{
    if (typed)
        NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(tag), NqTTA_AniTagType,
                  NqIntToWord(ANIMTYPE_POINTS), NqTAG_END);
    else
        NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(tag), NqTAG_END);
}

void animated(NqOBJ *obj, NqINT tag) { NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(tag)); }

// After the point moved: the bounding box is stale and the centre changed.
void refresh_geometry_flags(NqOBJ *obj)
{
    NqSendMsgA3(obj, NqPRIMM_CLEARFLAG, NqIntToWord(1), NULL, NqIntToWord(NqPRIMF_BOUNDINGBOXVALID));
    NqSendMsgA(obj, NqPRIMM_COGCHANGED, NULL);
}

void announce(NqOBJ *obj, NqINT tag, void *value) { NqSendMsg(obj, NqMM_CHANGED, tag, value, NqTAG_END); }

void update_wire(NqOBJ *obj) { NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points)); }

// The object's matrix to absolute space; false (and the identity) when it answers none.
bool abs_matrix(NqOBJ *obj, NqMATRIX M)
{
    NqMxIdentity(M);
    return NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M) != NULL;
}

// The mark's position: its point in absolute space. Setting it moves the mark's space there
// and the point to the space's origin.
int position_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqVECTOR *)v = idata(cl, obj)->point;
    // The vector is converted in place, so the caller's buffer holds the object-space point until
    // this message returns.
    NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, v);
    return 1;
}
int position_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqHeld held(obj); // a dependent told of the move may end the mark
    NqTAG position[] = {{NqPRIMA_Position, v}, {NqTAG_END, NULL}};
    // Sent to the superclass because this class's own row for Position would lead straight back
    // here.
    NqDoSuperA(cl, obj, NqRM_SET, position);
    if (held.deleted()) return 0;
    // The space now sits at the requested position, so the point must become its origin. With an
    // unrotated, unscaled space moved to (7,0,0), a point left at (1,0,0) would make position_get
    // answer (8,0,0).
    idata(cl, obj)->point = NqVECTOR{0, 0, 0};
    return 1;
}
int space_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqCOORDSYS *cs = (NqCOORDSYS *)v;
    NqCSIdentity(cs);
    // The default space keeps the identity axes and takes the point as origin, expressed in the
    // mark's own object space.
    cs->origin = idata(cl, obj)->point;
    return 1;
}

// The public table is the point (a table of one, as the host's primitives publish their points)
// and the style; the record (version 3) the point and the style. The rest is what the host asks
// of a primitive with one point.
const NqTAGNAME posmark_attrs[] = {
    nqmsr::points_row(NqIN(nqposmarkdata, point), 1).saved(1),
    NqField("Style", NqPOSMA_Style, NqTID_INTEGER, NqIN(nqposmarkdata, style)).animated().saved(2, 3),
    NqAccess("Position", NqPOSMA_Position, NqTID_VECTOR, position_get, position_set).hidden(),
    nqmsr::selection_row<&nqposmarkdata::selected>(),
    NqAccess("DefaultObjectSpace", NqPRIMA_DefaultObjectSpace, NqTID_COORDSYS, space_get, nullptr).hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, nqmsr::icon_get<&class_icon, icon_data>, nullptr).hidden(),
    NqConstant("PointSize", NqPRIMA_PointSize, (NqINT)sizeof(NqVECTOR)).hidden(),
    NqConstant("Dimensions", NqPRIMA_Dimensions, 1).hidden(),
    NqConstant("DegreeU", NqPRIMA_DegreeU, 1).hidden(),
    NqConstant("DegreeV", NqPRIMA_DegreeV, 1).hidden(),
    NqConstant("PointCount", NqPRIMA_PointCount, 1).hidden(),
    NqConstant("ComplexityU", NqPRIMA_ComplexityU, 1).hidden(),
    NqConstant("HasGeometry", NqPRIMA_HasGeometry, 1).hidden(),
    NqTAGNAME{},
};

// In field order: the point at the origin, not selected, and the dot style.
const nqposmarkdata posmark_defaults = {{0, 0, 0}, 0, NqPOSMSTYLE_DOT};

// The point and the position are animated changes of the points and of the geometry, the style
// an animated change of its own.
void posmark_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    // Values that come from a file are not edits, so loading sends no animation, wire or bounding
    // box messages.
    if (why == NqACH_READ) return;
    NqHeld held(obj);
    bool geometry = false;
    // The hold is asked before each round because a receiver of the previous message may have
    // deleted the mark. Setting Style and Position together gives two animated changes but a
    // single geometry refresh after the loop.
    for (NqTAG *t = taken; t->ident != NqTAG_END && !held.deleted(); t++) {
        const bool point = t->ident == NqPRIMA_Points || t->ident == NqPOSMA_Position;
        // Position is reported under the points tag, so both ways of moving the point look the
        // same to the animation.
        nqmsr::animated_change(obj, point ? NqPRIMA_Points : t->ident, -1);
        geometry = geometry || point;
    }
    if (!geometry || held.deleted()) return;
    refresh_geometry_flags(obj);
    update_wire(obj);
}

const NqATTRCLASS posmark_class = {posmark_attrs, &posmark_defaults, "PositionMark",
                                   nullptr,       posmark_changed,   wire.rows};

// The record after the measure base's: the point and (version 3) the style. Versions 0 and 1
// stored no measure base record but a byte, the text size and (1) a float of their own after
// the point. A table that does not name the class: written before the class existed, no fields.
void *posmark_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nqmsr::record_file(tags, true, "nqposmark");
    if (!file) return NULL;
    // Stays at the current version when the table does not name the class; neither branch that
    // reads fields is then entered.
    int version = RECORD_VERSION;
    const bool named = nqmsr::version_in_table(tags, NqCLID_POSITIONMARK, &version);
    if (version > RECORD_VERSION)
        NqFAIL(NULL, "nqposmark: record version %d is newer than %d", version, RECORD_VERSION);
    const bool old = named && version <= 1; // straight to the primitive: no measure base part
    nqmsr::BaseFieldsGuard base(cl, obj);
    // Passing cl->super makes the call start one level higher and so skip the measure base. Old
    // records hold no part for it, and letting it read would consume bytes that belong to the
    // point.
    if (!NqDoSuperA3(old ? cl->super : cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    nqmsr::RecordReader record(cl, obj, file, version, &posmark_class);
    NqFLOAT textsize = 0;
    // The order of these reads is the file layout: point, one byte, text size, then one more float
    // in version 1. The || chain stops at the first failure. Version 2 takes the other branch,
    // where the style row is left out because it starts at version 3.
    if (old) {
        if (!record.row(NqPRIMA_Points) || !nqmsr::skip_byte(file) || !nqmsr::read_float(file, &textsize) ||
            (version == 1 && !nqmsr::skip_float(file)))
            return NULL;
    } else if (named && !record.saved_rows()) {
        return NULL;
    }
    // Reached only when all reads have succeeded; the failing paths above return without either
    // keep(). The old text size is applied after that.
    record.keep();
    base.keep();
    if (old) nqmsr::old_text_size(cl, obj, textsize);
    return (void *)1;
}

void *transform(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqPRIMTRANSFORM *record)
{
    if (!NqDoSuperA3(cl, obj, NqRM_TRANSFORM, p1, p2, record)) return NULL;
    nqposmarkdata *d = idata(cl, obj);
    NqMATRIX M, Minv;
    // Both matrices are passed or neither: if the object answers no matrix, or it cannot be
    // inverted, the point is transformed with NULL for both.
    const bool placed = abs_matrix(obj, M) && NqMxInvert(Minv, M);
    const NqFLOAT(*toabs)[4] = placed ? M : NULL;
    const NqFLOAT(*toobj)[4] = placed ? Minv : NULL;
    const NqINT flags = record ? record->flags : 0;
    // A transform of the whole object moves the point regardless of selection, while the points
    // flag below moves it only when selected, with the selection value passed along as its weight.
    // A null record gives flags 0, and only the announcement is sent.
    if (flags & NqPRTRF_OBJECT) {
        prepare(obj, NqPRIMA_Points, true);
        NqPrimTransformPoint(&d->point, record, toabs, toobj);
        animated(obj, NqPRIMA_Points);
    }
    if (flags & NqPRTRF_POINTS) {
        prepare(obj, NqPRIMA_Points, true);
        if (d->selected) NqPrimTransformPointSelected(&d->point, record, toabs, toobj, d->selected);
        animated(obj, NqPRIMA_Points);
        update_wire(obj);
    }
    announce(obj, NqRM_TRANSFORM, NULL);
    return (void *)1;
}

// Answers the point in the requested space. The parameter position is not looked at, since a
// single point is the same everywhere; a space other than absolute or parent gets the object-space
// value.
void *evaluate(NqOBJ *obj, nqposmarkdata *d, int space, NqVECTOR *result)
{
    if (!result) return NULL;
    *result = d->point;
    if (space == NqSPACE_ABSOLUTE)
        NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, result);
    else if (space == NqSPACE_PARENT)
        NqSendMsgA3(obj, NqPRIMM_POINTFROMOBJTOPARENT, NULL, NULL, result);
    return (void *)1;
}

void *enum_handles(NqOBJ *obj, nqposmarkdata *d, NqTAG *tags)
{
    // Without a hook there is nobody to tell, which counts as success. With one, its answer
    // decides the result: zero becomes NULL.
    NqHANDLEHOOK hook = (NqHANDLEHOOK)NqTagVal(tags, NqRA_Hook, NULL);
    if (!hook) return (void *)1;
    void *data = NqTagVal(tags, NqRA_HookData, NULL);
    const int space = NqWordToInt(NqTagVal(tags, NqPRIMA_PointSpace, NULL));
    NqMATRIX M;
    NqMxIdentity(M);
    if (space == NqSPACE_ABSOLUTE) {
        abs_matrix(obj, M);
    } else if (space == NqSPACE_PARENT) {
        NqFLOAT(*own)[4] = NULL;
        NqGetAttrs(obj, NqPRIMA_Matrix, &own, NqTAG_END);
        // The matrix is copied, so M stays the identity set above if the object hands out none.
        if (own) NqMxCopy(M, own);
    }
    NqVECTOR p;
    NqMxTransform(&p, M, &d->point);
    return hook(data, obj, &p, 0, 0) ? (void *)1 : NULL;
}

void *set_point(NqOBJ *obj, nqposmarkdata *d, int index, const NqVECTOR *position)
{
    if (index != 0 || !position) return NULL;
    // Works on a copy, so the caller's vector is not changed by the conversion to object space.
    NqVECTOR p = *position;
    NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &p);
    // Checked before prepare(), so a refused point leaves the old value in place and no animated
    // change half open. The 3 covers the three coordinates starting at r.
    if (NqAttrRefuses(&posmark_class, NqPRIMA_Points, &p.r, 3)) return NULL;
    prepare(obj, NqPRIMA_Points, true);
    d->point = p;
    update_wire(obj);
    animated(obj, NqPRIMA_Points);
    refresh_geometry_flags(obj);
    return (void *)1;
}

void *bounding_box(nqposmarkdata *d, NqBOUNDINGBOX *box)
{
    if (!box) return NULL;
    // Gives the box a small extent on the upper side, as a single point would have none: a point
    // at r = 2 gives 2 to 2.0001.
    const NqFLOAT grow = 0.0001;
    box->minx = d->point.r;
    box->miny = d->point.s;
    box->minz = d->point.t;
    box->maxx = d->point.r + grow;
    box->maxy = d->point.s + grow;
    box->maxz = d->point.t + grow;
    return (void *)1;
}

// ---- rendering ----

struct RenderState {
    NqOBJ *rt;
    NqTAG *surface_tags;
    int flags;
    // Text size and radius after the 0.001 scaling but before any view scaling; draw_line does
    // that itself at the middle of its line.
    NqFLOAT ts, r;
    bool pseudo;
    NqMATRIX M, V, Vinv;
};

int draw_dot(const RenderState &s, NqVECTOR P, NqFLOAT d)
{
    // The ray tracing and scanline flags may both be set, so each pass is tested on its own and a
    // failure in either ends the drawing with 0.
    if ((s.flags & NqMEF_RENDERRAYTRACE) && !NqRenderSphere(s.rt, &P, d, s.surface_tags)) return 0;
    if (!(s.flags & (NqMEF_RENDERSCANLINE | NqMEF_RENDERPOSTPR))) return 1;
    NqCLID classes[3];
    nqmsr::particle_classes(s.flags, classes);
    if (!nqmsr::accepted(NqSendMsg2(s.rt, NqFRM_BEGINSURFACE, NqIntToWord(NqCLID_FRPARTICLE1D), NqFP1DA_Points, &P,
                                    NqFP1DA_Count, NqIntToWord(1), NqFP1DA_Order, NqIntToWord(1), NqFP1DA_Diameters, &d,
                                    NqFRPAA_RenderClasses, classes, nqmsr::more(s.surface_tags), s.surface_tags,
                                    NqTAG_END)))
        return 0;
    // The surface is closed only after its begin was accepted.
    return nqmsr::accepted(NqSendMsgA2(s.rt, NqFRM_ENDSURFACE, NULL, NULL)) ? 1 : 0;
}

// The leader line from the marked point P to the origin B with its arrow head.
int draw_line(const RenderState &s, NqVECTOR P, NqVECTOR B)
{
    NqFLOAT a = s.ts, r = s.r;
    NqVECTOR dir;
    VSub(&dir, &P, &B);
    const NqFLOAT L = VLen(&dir);
    // When point and origin coincide there is no direction to normalise; a fixed axis avoids the
    // division by zero, and the limit below then brings the arrow length to 0.
    if (L > 0)
        VFMul(&dir, 1 / L);
    else
        dir = NqVECTOR{1, 0, 0};
    NqVECTOR mid;
    VMid(&mid, &P, &B);
    if (s.pseudo) {
        r = nqmsr::view_length(s.V, s.Vinv, mid, r);
        a = nqmsr::view_length(s.V, s.Vinv, mid, a) + r;
    }
    NqVECTOR u, v;
    VGetPerpVect(&dir, &u, &v);
    // Keeps the two end pieces from overlapping. With L = 10, a = 2 leaves a cylinder of 10 - 4 =
    // 6, while a = 8 is cut to 5, which leaves no room and drops the cylinder.
    if (a > L / 2) a = L / 2;
    if (s.flags & NqMEF_RENDERRAYTRACE) {
        NqVECTOR K = nqmsr::along(P, dir, a);
        if (L / 2 > a + 1e-8 && !NqRenderCylinder(s.rt, &K, &dir, L - 2 * a, r, s.surface_tags)) return 0;
        // Both cross vectors are made unit length first, so that the scaling gives the arrow the
        // same half-width, in proportion to its length, on both axes.
        VNorm(&u);
        VNorm(&v);
        VFMul(&u, a * nqmsr::ARROW_CONE_RATIO);
        VFMul(&v, a * nqmsr::ARROW_CONE_RATIO);
        if (!nqmsr::render_arrow(s.rt, P, dir, a, u, v)) return 0;
    }
    if (!(s.flags & (NqMEF_RENDERSCANLINE | NqMEF_RENDERPOSTPR))) return 1;
    const NqVECTOR shaft[2] = {nqmsr::along(P, dir, a), nqmsr::along(B, dir, -a)}, head[2] = {shaft[1], B};
    return nqmsr::particle_line(s.rt, shaft, 2, 3, r, r, s.flags, s.surface_tags) &&
           nqmsr::particle_line(s.rt, head, 2, 3, a * nqmsr::ARROW_CONE_RATIO, 0, s.flags, s.surface_tags);
}

void *render(NqCLASS *cl, NqOBJ *obj, NqTAG *render_tags, NqTAG *surface_tags)
{
    NqFLOAT textsize = 0, radius = 0;
    NqINT flags = 0, showname = 0;
    char *name = NULL;
    NqGetAttrs(obj, NqMSRBASEA_TextSize, &textsize, NqMSRBASEA_Radius, &radius, NqMSRBASEA_Flags, &flags,
               NqPRIMA_ShowName, &showname, NqRA_Name, &name, NqTAG_END);
    // With no render switch on, drawing nothing is a success, and the missing engine is not
    // complained about.
    if (!(flags & nqmsr::RENDER_SWITCHES)) return (void *)1;
    RenderState s;
    s.rt = (NqOBJ *)NqTagVal(render_tags, NqPRIMA_RenderEngine, NULL);
    if (!s.rt) NqFAIL(NULL, "nqposmark: rendering without a render engine");
    s.surface_tags = surface_tags;
    s.flags = flags;
    // Sizes are stored in thousandths of a scene unit: a text size of 15 becomes 0.015.
    s.ts = textsize * 0.001;
    s.r = radius * 0.001;
    NqOBJ *converter = (NqOBJ *)NqTagVal(render_tags, NqPRIMA_UnitConverter, NULL);
    const NqFLOAT(*view)[4] = (const NqFLOAT(*)[4])NqTagVal(render_tags, NqPRIMA_Matrix, NULL);
    s.pseudo = nqmsr::label_in_view(view, flags, s.V, s.Vinv);
    abs_matrix(obj, s.M);
    const NqVECTOR origin = {0, 0, 0};
    NqVECTOR C0, P;
    NqMxTransform(&C0, s.M, &origin);
    NqMxTransform(&P, s.M, &idata(cl, obj)->point);

    char text[256] = " ";
    // The name wins over the coordinates, and the unit converter over plain numbers. Each choice
    // keeps the leading blank; a name longer than 254 characters is cut.
    if (showname)
        snprintf(text + 1, 255, "%s", name ? name : "");
    else if (converter)
        NqSendMsgA3(converter, NqUNITCONVM_VECTORTOSTRING, NqIntToWord(0), &C0, text + 1);
    else
        snprintf(text, sizeof text, " %g %g %g", C0.r, C0.s, C0.t);
    text[sizeof text - 1] = 0;

    nqrendercurvedata cd;
    // Cleared first so that fields set neither here nor by place_label are zero when draw_text
    // reads them.
    memset(&cd, 0, sizeof cd);
    cd.rt = s.rt;
    cd.tags = surface_tags;
    cd.flags = flags;
    const NqCOORDSYS *space = (const NqCOORDSYS *)NqTagVal(render_tags, NqPRIMA_ObjectSpace, NULL);
    nqmsr::place_label(&cd, s.pseudo, s.V, s.Vinv, s.M, space, C0, s.ts);
    NqFLOAT r = s.r, d = 0.25 * s.ts;
    // In view mode these lengths are rescaled at the label's place. They serve the label and the
    // dot; the line style starts again from the unscaled values in s.
    if (s.pseudo) {
        r = nqmsr::view_length(s.V, s.Vinv, C0, s.r);
        d = nqmsr::view_length(s.V, s.Vinv, C0, 0.25 * s.ts);
    }
    cd.radius = r;
    nqmsr::draw_text(text, &cd);

    switch (idata(cl, obj)->style) {
    case NqPOSMSTYLE_DOT: return draw_dot(s, P, d) ? (void *)1 : NULL;
    case NqPOSMSTYLE_LINE: return draw_line(s, P, C0) ? (void *)1 : NULL;
    default: return (void *)1;
    }
}

void *posmark_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Creation and reading are caught before the attribute table, because they need the default
    // name and number, or the handling of old layouts. The counter rises even when a creation
    // fails, so numbers may have gaps.
    if (method == NqRM_CREATE)
        return nqmsr::create_numbered(cl, obj, p1, p2, p3, NqClassRegText(&posmark_reg, 0), created++, &posmark_class);
    if (method == NqRM_READ) return posmark_read(cl, obj, p1, p2, (NqTAG *)p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &posmark_class, &answer)) return answer;
    // A message may be sent to the class object itself, which has no instance data; d is then NULL
    // and must not be used.
    nqposmarkdata *d = (NqOBJ *)cl == obj ? NULL : idata(cl, obj);
    if (nqmsr::class_release_method(cl, obj, method, p1, p2, p3, class_icon, &wire, &posmark_reg, &answer))
        return answer;
    switch (method) {
    case NqRM_TRANSFORM: return transform(cl, obj, p1, p2, (NqPRIMTRANSFORM *)p3);
    case NqRM_ASSIGN:
        // Copies the whole data part, so the target takes over the selection as well as the point
        // and style.
        if (p3) *d = *idata(cl, (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqPRIMM_EVALUATE: return evaluate(obj, d, NqWordToInt(p1), (NqVECTOR *)p3);
    case NqPRIMM_ENUMHANDLES: return enum_handles(obj, d, (NqTAG *)p3);
    // One handle, index 0: any other index is refused.
    case NqPRIMM_SELECTHANDLE:
        if (NqWordToInt(p1) != 0) return NULL;
        // Keeps the low byte as the weight and turns 0 into 0xff, because 0 means not selected: 3
        // stays 3, while 0 and 0x100 both give 0xff.
        d->selected = (NqUBYTE)(NqWordToInt(p2) & 0xff) ? (NqUBYTE)(NqWordToInt(p2) & 0xff) : 0xff;
        return obj;
    case NqPRIMM_UNSELECTHANDLE:
        if (NqWordToInt(p1) != 0) return NULL;
        d->selected = 0;
        return obj;
    case NqPRIMM_UNSELECTALLHANDLES: d->selected = 0; return obj;
    case NqPRIMM_TOGGLEHANDLE:
        if (NqWordToInt(p1) != 0) return NULL;
        // Toggling does not remember a partial weight: 3 goes to 0 and then to 0xff.
        d->selected = d->selected ? 0 : 0xff;
        return obj;
    case NqPRIMM_HANDLESELECTED: return NqWordToInt(p1) == 0 ? NqIntToWord(d->selected) : NULL;
    case NqPRIMM_BEGINRENDERSURFACES: return render(cl, obj, (NqTAG *)p1, (NqTAG *)p3);
    // Nothing is left to close, as the begin message already did all the drawing.
    case NqPRIMM_ENDRENDERSURFACES: return (void *)1;
    case NqPRIMM_SETPOINT: return set_point(obj, d, NqWordToInt(p1), (const NqVECTOR *)p3);
    case NqPRIMM_WIREFOROBJECT: return wire.wire_for(obj, p1, p2);
    case NqPRIMM_COMPUTEBOUNDINGBOX: return bounding_box(d, (NqBOUNDINGBOX *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterPositionMarkClass(NqAPP *app)
{
    // Static, like the definition below that points to it, so both remain valid after this
    // function returns.
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_MEASUREBASE,
                                   NqCLID_POSITIONMARK,
                                   posmark_dispatch,
                                   (int)sizeof(nqposmarkdata),
                                   "nqposmark",
                                   "nqmeasure",
                                   posmark_texts,
                                   1,
                                   tags,
                                   NULL};
    return nqmsr::register_measure_class(app, def, &posmark_reg);
}
