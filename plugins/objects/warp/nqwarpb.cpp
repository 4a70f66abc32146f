// The deformer base (2845, "nqwarpb"): a constructor that owns a box, a host cube whose four
// points P0-P3 span the deformer's unit space. Geometric questions go to the box; GETTR gives
// the subclasses the matrix from absolute space into the unit space. The box lies in the
// deformer (its parent), so that it follows the deformer's matrix and space on its own.
#include "plugins/objects/warp/nqwarpb.h"

#include <math.h>
#include <string.h>

#include <atomic>
#include <initializer_list>

#include "nqobj/nqcube.h"
#include "nqobj/nqownedbox.h"
#include "nqobj/nqprimroute.h"
#include "nqwarpclass.h"
#include "nqwin/nqgrid.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/measure/nqmsrprim.h"
#include "primgad/p3priwir.h"

using namespace nqwarp;

namespace {

NqLOCALE base_texts[] = {{(char *)"DefaultName", (char *)"packer", 0}, {(char *)"ClassName", (char *)"packer", 0}};
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG base_reg;
std::atomic<int> instances{0};       // shared by the deformers of every subclass
int wire_class = 0, wire_method = 0; // the wire class binding (class attributes)

const int RECORD_VERSION = 3;
const NqFLOAT NO_DIRECTION = 2.2250738585072014e-308; // below it an edge has no direction

struct basedata {
    NqOBJ *box;
    NqVECTOR *corners; // the box's own array, fetched on first need
};

const NqTAGNAME base_attrs[] = {
    NqTagDescr("P0", NqWARPBASEA_P0, NqTID_VECTOR),
    NqTagDescr("P1", NqWARPBASEA_P1, NqTID_VECTOR),
    NqTagDescr("P2", NqWARPBASEA_P2, NqTID_VECTOR),
    NqTagDescr("P3", NqWARPBASEA_P3, NqTID_VECTOR),
    NqTagDescr("Width", NqWARPBASEA_Width, NqTID_FLOAT),
    NqTagDescr("Height", NqWARPBASEA_Height, NqTID_FLOAT),
    NqTagDescr("Depth", NqWARPBASEA_Depth, NqTID_FLOAT),
    [] {
        NqTAGNAME d =
            NqTagDescr("Points", NqPRIMA_Points, NqTID_VECTOR, NqTNF_ANIMATEABLE | NqTNF_ARRAY | NqTNF_PERPOINT);
        d.arraysize_tag = NqPRIMA_PointCount;
        d.itemsize_tag = NqPRIMA_PointSize;
        d.selection_tag = NqPRIMA_PointsSelection;
        return d;
    }(),
    NqTAGNAME{},
};

// The primitive attributes read from the box.
const NqINT box_gets[] = {NqPRIMA_Position,
                          NqPRIMA_PointsSelection,
                          NqPRIMA_Dimensions,
                          NqPRIMA_CountU,
                          NqPRIMA_CountV,
                          NqPRIMA_CountW,
                          NqPRIMA_Points,
                          NqPRIMA_PointCount,
                          NqPRIMA_PointSize,
                          NqPRIMA_ComplexityU,
                          NqPRIMA_ComplexityV,
                          NqPRIMA_ComplexityW,
                          NqPRIMA_DefaultObjectSpace,
                          NqPRIMA_ObjectSpace,
                          NqPRIMA_FaceSelection,
                          NqPRIMA_PointSelection,
                          NqPRIMA_CenterOfGravity};

bool listed(const NqINT *list, size_t n, NqINT tag)
{
    for (size_t i = 0; i < n; i++)
        if (list[i] == tag) return true;
    return false;
}

const NqINT CUBE_CORNERS[4] = {NqCUBEA_P0, NqCUBEA_P1, NqCUBEA_P2, NqCUBEA_P3};
const NqINT CUBE_LENGTHS[3] = {NqCUBEA_Width, NqCUBEA_Height, NqCUBEA_Depth};

basedata *idata(NqCLASS *cl, NqOBJ *obj) { return (basedata *)NqCL_IADDR(cl, obj); }

NqVECTOR *corners_of(basedata *d)
{
    if (!d->corners && d->box) NqGetAttrs(d->box, NqPRIMA_Points, &d->corners, NqTAG_END);
    return d->corners;
}

void send3(NqOBJ *obj, int method, void *p3) { NqSendMsgA3(obj, method, NULL, NULL, p3); }

void refreshgeomflags(NqOBJ *obj)
{
    NqSendMsgA3(obj, NqPRIMM_CLEARFLAG, NqIntToWord(1), NULL, NqIntToWord(NqPRIMF_BOUNDINGBOXVALID));
    NqSendMsgA(obj, NqPRIMM_SIZECHANGED, NULL);
    NqSendMsgA(obj, NqPRIMM_COGCHANGED, NULL);
}

void update_wire(NqOBJ *obj) { send3(obj, NqPRIMM_UPDATEWIRE, NqIntToWord(NqPRIMA_Points)); }

void announce_box(NqOBJ *obj)
{
    NqSendMsg(obj, NqMM_CHANGED, NqWARPBASEA_P0, NULL, NqWARPBASEA_P1, NULL, NqWARPBASEA_P2, NULL, NqWARPBASEA_P3, NULL,
              NqWARPBASEA_Width, NULL, NqWARPBASEA_Height, NULL, NqWARPBASEA_Depth, NULL, NqTAG_END);
}

// An attribute written through to the box, with the animation brackets and notes around it.
bool write_through(NqOBJ *obj, basedata *d, NqINT tag, void *value)
{
    if (!d->box) return false;
    NqHeld held(obj);
    prep_anim(obj, NqPRIMA_Points);
    NqSetAttrs(d->box, tag, value, NqTAG_END);
    anim_changed(obj, NqPRIMA_Points);
    refreshgeomflags(obj);
    changed(obj, tag, value);
    if (!held.deleted()) update_wire(obj);
    return !held.deleted();
}

int corner_index(NqINT tag)
{
    return tag >= NqWARPBASEA_P0 && tag <= NqWARPBASEA_P3 ? (int)(tag - NqWARPBASEA_P0) : -1;
}
int length_index(NqINT tag)
{
    return tag >= NqWARPBASEA_Width && tag <= NqWARPBASEA_Depth ? (int)(tag - NqWARPBASEA_Width) : -1;
}

bool float_of(const NqTAG *t, NqFLOAT *out)
{
    if (!t->value) return false;
    *out = *(const NqFLOAT *)t->value;
    return true;
}

// The transformation family: set on the box as well (it keeps the deformer's edit state).
bool is_box_set(NqINT tag)
{
    switch (tag) {
    case NqPRIMA_TextureMatrixTranslate:
    case NqPRIMA_TextureMatrixRotate:
    case NqPRIMA_TextureMatrixScale:
    case NqPRIMA_TextureMatrixSkew:
    case NqPRIMA_FaceSelection:
    case NqPRIMA_PointSelection: return true;
    default: return false;
    }
}

void *base_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    basedata *d = idata(cl, obj);
    NqHeld held(obj);
    void *result = NULL;
    bool through = false, moved = false, pos_read = false;
    NqVECTOR old_pos = {0, 0, 0}, new_pos = {0, 0, 0};
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL && !held.deleted()) {
        const int corner = corner_index(t->ident), length = length_index(t->ident);
        if (corner >= 0) {
            if (t->value && !NqRefuseValues("nqwarpb", "corner", &((const NqVECTOR *)t->value)->r, 3))
                through = write_through(obj, d, CUBE_CORNERS[corner], t->value) || through;
            result = t;
        } else if (length >= 0) {
            NqFLOAT v;
            if (float_of(t, &v)) through = write_through(obj, d, CUBE_LENGTHS[length], &v) || through;
            result = t;
        } else if (t->ident >= NqWARPBASEA_X && t->ident <= NqWARPBASEA_Z) {
            NqFLOAT v;
            if (float_of(t, &v) && !NqRefuseValue("nqwarpb", "X, Y, Z", v) && d->box) {
                if (!pos_read) {
                    NqGetAttrs(d->box, NqCUBEA_P0, &old_pos, NqTAG_END);
                    new_pos = old_pos;
                    pos_read = true;
                }
                at(new_pos, (int)(t->ident - NqWARPBASEA_X)) = v;
                moved = true;
            }
            result = t;
        } else if (t->ident == NqPRIMA_Points) {
            if (t->value) through = write_through(obj, d, NqPRIMA_Points, t->value) || through;
            result = t;
        } else if (t->ident == NqPRIMA_Parent) {
            if (!creating && super_one(cl, obj, NqRM_SET, t)) result = t;
        } else if (is_box_set(t->ident)) {
            if (d->box) NqSetAttrs(d->box, t->ident, t->value, NqTAG_END);
            if (!creating && super_one(cl, obj, NqRM_SET, t)) result = t;
        } else if (!creating) {
            if (super_one(cl, obj, NqRM_SET, t)) result = t;
        }
    }
    if (held.deleted()) return result;
    if (moved) {
        NqVECTOR delta = sub(new_pos, old_pos);
        send3(obj, NqPRIMM_POINTTOOBJSPACEL, &delta);
        d->corners = NULL; // read afresh
        if (NqVECTOR *P = corners_of(d)) {
            prep_anim(obj, NqPRIMA_Points);
            for (int i = 0; i < 4; i++) P[i] = add(P[i], delta);
            anim_changed(obj, NqPRIMA_Points);
            through = true;
        }
    }
    if (through && !held.deleted()) {
        refreshgeomflags(obj);
        update_wire(obj);
        changed(obj, NqPRIMA_Points);
    }
    return result;
}

void *base_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    basedata *d = idata(cl, obj);
    void *result = NULL;
    bool pos_read = false;
    NqVECTOR pos = {0, 0, 0};
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const int corner = corner_index(t->ident), length = length_index(t->ident);
        if (!t->value) continue;
        if (corner >= 0) {
            if (d->box) NqGetAttrs(d->box, CUBE_CORNERS[corner], t->value, NqTAG_END);
        } else if (length >= 0) {
            if (d->box) NqGetAttrs(d->box, CUBE_LENGTHS[length], t->value, NqTAG_END);
        } else if (t->ident >= NqWARPBASEA_X && t->ident <= NqWARPBASEA_Z) {
            if (!pos_read && d->box) NqGetAttrs(d->box, NqCUBEA_P0, &pos, NqTAG_END);
            pos_read = true;
            *(NqFLOAT *)t->value = at(pos, (int)(t->ident - NqWARPBASEA_X));
        } else if (t->ident == NqWARPBASEA_Geometry) {
            *(NqOBJ **)t->value = d->box;
        } else if (t->ident == NqPRIMA_ClosedU || t->ident == NqPRIMA_ClosedV) {
            *(NqINT *)t->value = t->ident == NqPRIMA_ClosedU ? 1 : 0;
        } else if (listed(box_gets, sizeof box_gets / sizeof box_gets[0], t->ident)) {
            if (d->box) NqGetAttrs(d->box, t->ident, t->value, NqTAG_END);
        } else {
            if (super_one(cl, obj, NqRM_GET, t)) result = t;
            continue;
        }
        result = t;
    }
    return result;
}

void drop_box(basedata *d)
{
    NqOwnedBoxDrop(&d->box);
    d->corners = NULL;
}

void *base_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    basedata *d = idata(cl, obj);
    if (!d->box) NqFAIL(NULL, "nqwarpb: a deformer without its box cannot be saved");
    return NqSendMsgA3(d->box, NqRM_WRITE, p1, p2, tags) ? (void *)1 : NULL;
}

// The record is the box, whole. A box that cannot be loaded fails the read: the deformer keeps
// the box it had.
void *base_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    NqOBJ *box = (NqOBJ *)NqObjectLoadA(NULL, tags);
    if (!box) NqFAIL(NULL, "nqwarpb: the box of a deformer's record could not be loaded");
    if (!NqObjectIsOfKind(box, NqCLID_CUBE)) {
        NqObjectDelete(box);
        NqFAIL(NULL, "nqwarpb: the box of a deformer's record is no cube");
    }
    basedata *d = idata(cl, obj);
    drop_box(d);
    NqOwnedBoxAdopt(obj, &d->box, box);
    return (void *)1;
}

void *base_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqTAG hidden[] = {{NqPRIMA_HideEditModeRotateHandle, NqIntToWord(1)},
                      {NqPRIMA_HideEditModeCoordSys, NqIntToWord(1)},
                      {NqTAG_MORE, tags},
                      {NqTAG_END, NULL}};
    NqOBJ *o = create_numbered(cl, obj, p1, p2, hidden, NqClassRegText(&base_reg, T_DEFAULTNAME), instances++);
    if (!o) return NULL;
    basedata *d = idata(cl, o);
    memset(d, 0, sizeof *d);
    if (!NqOwnedBoxCreate(o, &d->box)) {
        NqObjectDelete(o);
        return NULL;
    }
    base_set(cl, o, tags, true);
    return o;
}

void *base_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqSendMsgA3(obj, NqTTM_FLUSHIDLES, NULL, NULL, obj);
    NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_COPY, p1, p2, p3);
    if (!c) return NULL;
    basedata *d = idata(cl, obj), *cd = idata(cl, c);
    NqOwnedBoxCopy(d->box, p1, c, &cd->box);
    cd->corners = NULL;
    return c;
}

void *base_assign(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqOBJ *src)
{
    if (!src || !NqDoSuperA3(cl, obj, NqRM_ASSIGN, p1, p2, src)) return NULL;
    basedata *d = idata(cl, obj), *s = idata(cl, src);
    if (d->box && s->box) NqSendMsgA3(d->box, NqRM_ASSIGN, NULL, NULL, s->box);
    d->corners = NULL;
    return (void *)1;
}

// ---- the methods ----

void *get_client_cs(basedata *d, NqCOORDSYS *cs)
{
    NqVECTOR *P = corners_of(d);
    if (!d->box || !P || !cs) return NULL;
    cs->origin = P[0];
    cs->hor = sub(P[1], P[0]);
    cs->vert = sub(P[2], P[0]);
    cs->norm = sub(P[3], P[0]);
    return (void *)1;
}

// The box's four corners as they are now (false when the box has none).
bool read_corners(basedata *d, NqVECTOR out[4])
{
    d->corners = NULL; // read afresh
    const NqVECTOR *P = corners_of(d);
    if (!P) return false;
    for (int i = 0; i < 4; i++) out[i] = P[i];
    return true;
}

// The box's four corners written as one edit of the deformer: through the box's points, as a
// SET of them is, so that an undo step keeps the corners before and the change is announced.
void *write_corners(NqOBJ *obj, basedata *d, NqVECTOR P[4])
{
    d->corners = NULL;
    write_through(obj, d, NqPRIMA_Points, P);
    d->corners = NULL;
    return (void *)1;
}

void *set_client_cs(NqOBJ *obj, basedata *d, const NqCOORDSYS *cs)
{
    if (!d->box || !cs) return NULL;
    if (NqRefuseValues("nqwarpb", "client space", &cs->origin.r, 12)) return NULL;
    NqVECTOR P[4];
    if (!read_corners(d, P)) return NULL;
    P[0] = cs->origin;
    P[1] = add(cs->origin, cs->hor);
    P[2] = add(cs->origin, cs->vert);
    P[3] = add(cs->origin, cs->norm);
    return write_corners(obj, d, P);
}

void box_bounds(basedata *d, NqBOUNDINGBOX *b)
{
    memset(b, 0, sizeof *b);
    NqSendMsgA3(d->box, NqPRIMM_BOUNDINGBOX, NULL, NULL, b);
}

void *get_bb_size(basedata *d, NqVECTOR *s)
{
    if (!d->box || !s) return NULL;
    NqBOUNDINGBOX b;
    box_bounds(d, &b);
    *s = {fmax(b.maxx - b.minx, NqWARPBASE_MINEDGE), fmax(b.maxy - b.miny, NqWARPBASE_MINEDGE),
          fmax(b.maxz - b.minz, NqWARPBASE_MINEDGE)};
    return (void *)1;
}

// Scales the box about its bounding box's minimum corner to the extents asked for; an extent
// below the smallest edge counts as that edge, so that a flat box gets no division by zero.
void *set_bb_size(NqOBJ *obj, basedata *d, const NqVECTOR *t)
{
    if (!d->box || !t || NqRefuseValues("nqwarpb", "bounding box size", &t->r, 3)) return (void *)1;
    NqSendMsgA3(d->box, NqPRIMM_CLEARFLAG, NqIntToWord(1), NULL, NqIntToWord(NqPRIMF_BOUNDINGBOXVALID));
    NqBOUNDINGBOX b;
    box_bounds(d, &b);
    const NqVECTOR e = {fmax(b.maxx - b.minx, NqWARPBASE_MINEDGE), fmax(b.maxy - b.miny, NqWARPBASE_MINEDGE),
                        fmax(b.maxz - b.minz, NqWARPBASE_MINEDGE)};
    NqMATRIX M;
    NqMxTranslate(M, b.minx, b.miny, b.minz);
    NqMxConcatScale(M, (t->r - e.r) / e.r + 1, (t->s - e.s) / e.s + 1, (t->t - e.t) / e.t + 1);
    NqMxConcatTranslate(M, -b.minx, -b.miny, -b.minz);
    NqSendMsgA3(d->box, NqPRIMM_CLEARFLAG, NqIntToWord(1), NULL, NqIntToWord(NqPRIMF_BOUNDINGBOXVALID));
    NqVECTOR P[4];
    if (!read_corners(d, P)) return (void *)1;
    for (int i = 0; i < 4; i++) NqMxFTransform(&P[i], M);
    return write_corners(obj, d, P);
}

void *get_cs_size(basedata *d, NqVECTOR *s)
{
    if (!d->box) return NULL;
    NqVECTOR *P = corners_of(d);
    if (P && s)
        for (int i = 0; i < 3; i++) at(*s, i) = len(sub(P[i + 1], P[0]));
    return (void *)1;
}

void *set_cs_size(NqOBJ *obj, basedata *d, const NqVECTOR *s)
{
    NqVECTOR P[4];
    if (!d->box || !s || NqRefuseValues("nqwarpb", "edge lengths", &s->r, 3) || !read_corners(d, P)) return (void *)1;
    NqVECTOR want = *s;
    for (int i = 1; i <= 3; i++) {
        const NqVECTOR e = sub(P[i], P[0]);
        const NqFLOAT l = len(e);
        if (l > NO_DIRECTION) P[i] = add(P[0], mul(e, fmax(NqWARPBASE_MINEDGE, at(want, i - 1)) / l));
    }
    write_corners(obj, d, P);
    changed(obj, NqWARPBASEA_Width);
    return (void *)1;
}

// Absolute space to the box's unit space. A box with an edge shorter than the smallest edge,
// or with edges in one plane, has no unit space: 0, and the deformers leave points alone.
void *get_tr(NqOBJ *obj, NqMATRIX M)
{
    NqCOORDSYS cs;
    if (!M || !NqSendMsgA3(obj, NqWARPBASEM_GETCLIENTCS, NULL, NULL, &cs)) return NULL;
    send3(obj, NqPRIMM_POINTTOABSSPACE, &cs.origin);
    for (NqVECTOR *axis : {&cs.hor, &cs.vert, &cs.norm}) {
        send3(obj, NqPRIMM_POINTTOABSSPACEL, axis);
        if (!(len(*axis) >= NqWARPBASE_MINEDGE)) return NULL;
    }
    const NqVECTOR &a = cs.hor, &b = cs.vert, &c = cs.norm;
    const NqFLOAT det = a.r * (b.s * c.t - b.t * c.s) - a.s * (b.r * c.t - b.t * c.r) + a.t * (b.r * c.s - b.s * c.r);
    if (!(fabs(det) > 1e-12 * len(a) * len(b) * len(c))) return NULL;
    NqMxInvSpace(M, &cs.origin, &cs.hor, &cs.vert, &cs.norm);
    return (void *)1;
}

void *transform(NqCLASS *cl, NqOBJ *obj, NqPRIMTRANSFORM *tr)
{
    basedata *d = idata(cl, obj);
    void *up = NqDoSuperA3(cl, obj, NqRM_TRANSFORM, NULL, NULL, tr);
    const bool points = tr && (tr->flags & (NqPRTRF_OBJECT | NqPRTRF_POINTS));
    if (!up) {
        // The box follows the deformer's space on its own: only a move of the points reaches it.
        if (d->box && points) NqSendMsgA3(d->box, NqRM_TRANSFORM, NULL, NULL, tr);
        return NULL;
    }
    NqHeld held(obj);
    if (points) prep_anim(obj, NqPRIMA_Points);
    if (d->box && points) NqSendMsgA3(d->box, NqRM_TRANSFORM, NULL, NULL, tr);
    if (tr && (tr->flags & NqPRTRF_OBJECT)) {
        anim_changed(obj, NqPRIMA_Points);
    } else if (tr && (tr->flags & NqPRTRF_POINTS)) {
        anim_changed(obj, NqPRIMA_Points);
        refreshgeomflags(obj);
        update_wire(obj);
    }
    if (!held.deleted()) announce_box(obj);
    return (void *)1;
}

void *points_changed(NqOBJ *obj)
{
    NqHeld held(obj);
    refreshgeomflags(obj);
    if (NqWordToInt(NqSendMsgA(obj, NqPRIMM_ISMAPPED, NULL)) == 4) anim_changed(obj, NqPRIMA_Points);
    update_wire(obj);
    if (!held.deleted())
        NqSendMsg(obj, NqMM_CHANGED, NqWARPBASEA_P0, NULL, NqWARPBASEA_P1, NULL, NqWARPBASEA_P2, NULL, NqWARPBASEA_P3,
                  NULL, NqTAG_END);
    return obj;
}

void *call_update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqTTM_CALLUPDATE, p1, p2, p3)) return NULL;
    if (NqWordToInt(p3) == NqPRIMA_Matrix && p1) {
        const NqINT tags[] = {NqWARPBASEA_P0,    NqWARPBASEA_P1,     NqWARPBASEA_P2,   NqWARPBASEA_P3,
                              NqWARPBASEA_Width, NqWARPBASEA_Height, NqWARPBASEA_Depth};
        NqHeld held(p1);
        for (NqINT t : tags)
            if (!held.deleted()) NqSendMsgA3((NqOBJ *)p1, NqRM_UPDATE, obj, p2, NqIntToWord(t));
    }
    return (void *)1;
}

void *class_attrs(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        int *field = t->ident == NqPRIMCA_WireForObjClass ? &wire_class
                     : t->ident == NqPRIMCA_WireForObjMth ? &wire_method
                                                          : NULL;
        if (!field) {
            if (super_one(cl, obj, method, t)) result = t;
        } else if (method == NqRM_SETCLATTR) {
            *field = (int)NqWordToInt(t->value);
        } else if (t->value) {
            *(NqINT *)t->value = *field;
            result = t;
        }
    }
    return result;
}

void *base_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, base_attrs, &answer)) return answer;
    if (method == NqRM_CREATE) return base_create(cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS:
            NqClassRegFree(&base_reg);
            wire_class = wire_method = 0;
            instances = 0;
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        case NqRCM_FREECACHE: return (void *)1;
        case NqRM_SETCLATTR:
        case NqRM_GETCLATTR: return class_attrs(cl, obj, method, (NqTAG *)p3);
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    basedata *d = idata(cl, obj);
    if (method == NqMM_CHANGED && d->box) d->corners = NULL; // an undo may have brought another box back
    switch (NqOwnedBoxMessage(obj, &d->box, method, p1, p2, p3, &answer)) {
    case NqOWNEDBOX_ANSWERED: return answer;
    case NqOWNEDBOX_SUPER: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    switch (method) {
    case NqRM_DELETE: drop_box(d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_COPY: return base_copy(cl, obj, p1, p2, p3);
    case NqRM_ASSIGN: return base_assign(cl, obj, p1, p2, (NqOBJ *)p3);
    case NqRM_SET: return base_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return base_get(cl, obj, (NqTAG *)p3);
    case NqRM_READ: return base_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return base_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_TRANSFORM: return transform(cl, obj, (NqPRIMTRANSFORM *)p3);

    case NqWARPBASEM_GETCLIENTCS: return get_client_cs(d, (NqCOORDSYS *)p3);
    case NqWARPBASEM_SETCLIENTCS: return set_client_cs(obj, d, (const NqCOORDSYS *)p3);
    case NqWARPBASEM_GETBBSIZE: return get_bb_size(d, (NqVECTOR *)p3);
    case NqWARPBASEM_SETBBSIZE: return set_bb_size(obj, d, (const NqVECTOR *)p3);
    case NqWARPBASEM_SETCSSIZE: return set_cs_size(obj, d, (const NqVECTOR *)p3);
    case NqWARPBASEM_GETCSSIZE: return get_cs_size(d, (NqVECTOR *)p3);
    case NqWARPBASEM_SETSLAVEATTRS: return NULL;
    case NqWARPBASEM_GETTR: return get_tr(obj, p3 ? *(NqMATRIX *)p3 : NULL);

    case NqPRIMM_WIREFOROBJECT:
        return wire_class ? NqSendClassMsgA3((NqCLID)wire_class, wire_method, p1, p2, obj) : NULL;
    case NqPRIMM_POINTSCHANGED: return points_changed(obj);
    case NqPRIMM_ISPARENTDEPENDENT:
    case NqPRIMM_ISSIBLINGDEPENDENT: return NULL;
    case NqPRIMM_TRANSFORM: {
        // The deformer's own points move without its children.
        NqPRIMTRANSFORM *tr = (NqPRIMTRANSFORM *)p3;
        if (!tr) return NULL;
        const NqINT flags = tr->flags;
        tr->flags |= NqPRTRF_NOTONCHILDREN;
        void *up = NqSendMsgA3(obj, NqRM_TRANSFORM, NULL, NULL, tr);
        tr->flags = flags;
        return up;
    }
    case NqTTM_CALLUPDATE: return call_update(cl, obj, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterWarpBaseClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_CONSTRUCTOR,
                                   NqCLID_WARPBASE,
                                   base_dispatch,
                                   (int)sizeof(basedata),
                                   "nqwarpb",
                                   "nqwarp",
                                   base_texts,
                                   2,
                                   tags,
                                   NULL};
    if (base_reg.cl && NqClassFind(NqCLID_WARPBASE)) return 1;
    base_reg.app = app;
    if (!NqRegisterConstructorClass(app) || !NqRegisterGridClass(app)) return 0;
    if (!NqClassRegister(app, &def, &base_reg)) return 0;
    NqSetClassAttrs(NqCLID_WARPBASE, NqRCA_Description, NqClassRegText(&base_reg, T_CLASSNAME), NqTAG_END);
    return 1;
}

namespace nqwarp {

namespace {

WeightFlags *weighted(NqCLASS *cl, NqOBJ *obj) { return (WeightFlags *)NqCL_IADDR(cl, obj); }

void *deformer_set(const DeformerKind &kind, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const NqINT flag = kind.flag_of(t->ident);
        if (t->ident != kind.weight_tag && !flag) {
            if (!creating && super_one(cl, obj, NqRM_SET, t)) result = t;
            continue;
        }
        result = t;
        if (t->ident == kind.weight_tag && (!t->value || NqRefuseValue(kind.name, "Weight", *(NqFLOAT *)t->value)))
            continue;
        prep_anim(obj, t->ident);
        WeightFlags *d = weighted(cl, obj);
        if (t->ident == kind.weight_tag)
            d->weight = *(const NqFLOAT *)t->value;
        else if (t->value)
            d->flags |= flag;
        else
            d->flags &= ~flag;
        anim_changed(obj, t->ident);
        if (!creating) changed(obj, t->ident, t->value);
    }
    return result;
}

void *deformer_get(const DeformerKind &kind, NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const NqINT flag = kind.flag_of(t->ident);
        if (t->ident == kind.weight_tag) {
            if (t->value) *(NqFLOAT *)t->value = weighted(cl, obj)->weight;
        } else if (flag) {
            if (t->value) *(NqINT *)t->value = weighted(cl, obj)->flags & flag;
        } else if (t->ident == NqRA_Icon) {
            if (t->value) *(NqOBJ **)t->value = kind.icon->get(kind.icon_data);
        } else {
            if (super_one(cl, obj, NqRM_GET, t)) result = t;
            continue;
        }
        result = t;
    }
    return result;
}

void *deformer_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    WeightFlags *d = weighted(cl, obj);
    return NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &d->weight) &&
                   NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(d->flags))
               ? (void *)1
               : NULL;
}

// The deformation of the bound points, when the point array holds elements of a type
// deformers move, each large enough for it.
void *deformer_transform(const DeformerKind &kind, NqCLASS *cl, NqOBJ *obj, NqOBJ *target, const NqACPOINTCONTEXT *apc,
                         unsigned char *values)
{
    if (!target || !apc || !values || apc->numvals <= 0 || apc->psize <= 0 || !deformable_type(apc->type))
        return (void *)1;
    const int needed = apc->type == NqTID_VECTOR4    ? 4 * (int)sizeof(NqFLOAT)
                       : apc->type == NqTID_AXIS     ? 2 * (int)sizeof(NqVECTOR)
                       : apc->type == NqTID_COORDSYS ? 4 * (int)sizeof(NqVECTOR)
                                                     : (int)sizeof(NqVECTOR);
    if (apc->psize < needed) return (void *)1;
    kind.deform(weighted(cl, obj), obj, target, apc, values);
    return (void *)1;
}

void *deformer_new_chor(const DeformerKind &kind, NqOBJ *obj, NqOBJ *target)
{
    if (!NqSendMsgA3(obj, NqCONSTRUCTORM_VALIDTARGET, NqIntToWord(NqPRIMA_Points), NULL, target)) return NULL;
    return NqSendMsg(target, NqTTM_MANAGETAG, NqTTA_AniTag, NqIntToWord(NqPRIMA_Points), NqTTA_AniClid,
                     NqIntToWord(NqCLID_ACPOINT), NqTTA_AniName, kind.chor_name, NqTTA_KiObj, obj, NqTTA_KiMth,
                     NqIntToWord(NqCONSTRUCTORM_TRANSFORMATTR), NqTAG_END);
}

} // namespace

void *deformer_dispatch(const DeformerKind &kind, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, kind.attrs, &answer)) return answer;
    if (method == NqRM_CREATE) {
        NqOBJ *o = create_numbered(cl, obj, p1, p2, p3, NqClassRegText(kind.reg, 0), (*kind.instances)++);
        if (!o) return NULL;
        weighted(cl, o)->weight = 1.0;
        weighted(cl, o)->flags = kind.default_flags;
        deformer_set(kind, cl, o, (NqTAG *)p3, true);
        return o;
    }
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS:
            kind.icon->release();
            NqClassRegFree(kind.reg);
            *kind.instances = 0;
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        case NqRCM_FREECACHE: kind.icon->release(); return (void *)1;
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    switch (method) {
    case NqRM_SET: return deformer_set(kind, cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return deformer_get(kind, cl, obj, (NqTAG *)p3);
    case NqRM_READ: return kind.read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return deformer_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqCONSTRUCTORM_TRANSFORMATTR:
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        return deformer_transform(kind, cl, obj, (NqOBJ *)p1, (const NqACPOINTCONTEXT *)p2, (unsigned char *)p3);
    case NqCONSTRUCTORM_NEWCHOR: return deformer_new_chor(kind, obj, (NqOBJ *)p3);
    case NqPRIMM_CHILDCHANGED: {
        NqHeld held(obj);
        changed(obj, NqPRIMM_TRANSFORM);
        return held.deleted() ? (void *)1 : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int register_deformer(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG &reg, int class_text)
{
    if (reg.cl && NqClassFind(def.clid)) return 1;
    reg.app = app;
    if (!NqRegisterWarpBaseClass(app) || !NqClassRegister(app, &def, &reg)) return 0;
    NqSetClassAttrs(def.clid, NqRCA_Description, NqClassRegText(&reg, class_text), NqTAG_END);
    return 1;
}

} // namespace nqwarp
