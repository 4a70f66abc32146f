// The geometry-manager base (2586, "nqgm"): a constructor that owns a box, a cube whose four
// points P0-P3 span it, keeps minimum and modulo sizes in absolute and local units and the
// snap settings, and schedules the deferred layout of its subclasses. Box edits go through its
// methods; primitive messages about points are answered by the box.
#include "plugins/objects/gmanag/nqgm.h"

#include <math.h>
#include <string.h>

#include <atomic>
#include <memory>
#include <vector>

#include "nqgmclass.h"
#include "nqgmids.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqttag.h"
#include "nqwin/nqgrid.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/measure/nqmsrprim.h"
#include "primgad/p3priwir.h"

using namespace nqgm;

namespace {

NqLOCALE gm_texts[] = {{(char *)"DefaultName", (char *)"packer", 0}, {(char *)"ClassName", (char *)"packer", 0}};
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG gm_reg;
std::atomic<int> creation_counter{0}; // shared by the managers of every subclass
int wire_class = 0, wire_method = 0;  // the wire class binding (class attributes)

const int RECORD_VERSION = 3;
// Below it an edge has no direction.
const NqFLOAT NO_DIRECTION = 2.2250738585072014e-308;

const NqTAGNAME gm_attrs[] = {
    NqTagDescr("P0", NqGMA_P0, NqTID_VECTOR),      NqTagDescr("P1", NqGMA_P1, NqTID_VECTOR),
    NqTagDescr("P2", NqGMA_P2, NqTID_VECTOR),      NqTagDescr("P3", NqGMA_P3, NqTID_VECTOR),
    NqTagDescr("Width", NqGMA_Width, NqTID_FLOAT), NqTagDescr("Height", NqGMA_Height, NqTID_FLOAT),
    NqTagDescr("Depth", NqGMA_Depth, NqTID_FLOAT), NqTAGNAME{},
};

// The primitive attributes the box answers (GET), and those written to it before they are
// passed on (SET).
const NqINT geometry_gets[] = {NqPRIMA_CenterOfGravity, NqPRIMA_PointSelection, NqPRIMA_Position,
                               NqPRIMA_PointsSelection, NqPRIMA_Dimensions,     NqPRIMA_CountU,
                               NqPRIMA_CountV,          NqPRIMA_CountW,         NqPRIMA_Points,
                               NqPRIMA_PointCount,      NqPRIMA_PointSize,      NqPRIMA_ComplexityU,
                               NqPRIMA_ComplexityV,     NqPRIMA_ComplexityW,    NqPRIMA_DefaultObjectSpace,
                               NqPRIMA_ObjectSpace,     NqPRIMA_FaceSelection};

bool listed(const NqINT *list, size_t n, NqINT tag)
{
    for (size_t i = 0; i < n; i++)
        if (list[i] == tag) return true;
    return false;
}

const NqINT CUBE_CORNERS[4] = {NqCUBEA_P0, NqCUBEA_P1, NqCUBEA_P2, NqCUBEA_P3};
const NqINT CUBE_LENGTHS[3] = {NqCUBEA_Width, NqCUBEA_Height, NqCUBEA_Depth};

nqgmdata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqgmdata *)NqCL_IADDR(cl, obj); }

NqVECTOR *points_of(nqgmdata *d)
{
    if (!d->points && d->geom) NqGetAttrs(d->geom, NqPRIMA_Points, &d->points, NqTAG_END);
    return d->points;
}

void send3(NqOBJ *obj, int method, void *p3) { NqSendMsgA3(obj, method, NULL, NULL, p3); }

void refreshgeomflags(NqOBJ *obj)
{
    NqSendMsgA3(obj, NqPRIMM_CLEARFLAG, NqIntToWord(1), NULL, NqIntToWord(NqPRIMF_BOUNDINGBOXVALID));
    NqSendMsgA(obj, NqPRIMM_SIZECHANGED, NULL);
    NqSendMsgA(obj, NqPRIMM_COGCHANGED, NULL);
}

void update_wire(NqOBJ *obj) { send3(obj, NqPRIMM_UPDATEWIRE, NqIntToWord(NqPRIMA_Points)); }

void prep_points(NqOBJ *obj)
{
    NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(NqPRIMA_Points), NqTAG_END);
}

void points_animated(NqOBJ *obj) { send3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NqIntToWord(NqPRIMA_Points)); }

void changed(NqOBJ *obj, NqINT tag, void *value = NULL) { NqSendMsg(obj, NqMM_CHANGED, tag, value, NqTAG_END); }

// An absolute length along edge `dim` (1 to 3) in local units, or the reverse.
NqFLOAT convert_size(NqOBJ *obj, nqgmdata *d, int dim, NqFLOAT size, bool to_local)
{
    NqVECTOR *P = points_of(d);
    NqVECTOR e = P ? unit(sub(P[dim], P[0])) : NqVECTOR{1, 0, 0};
    e = mul(e, size);
    send3(obj, to_local ? NqPRIMM_POINTTOOBJSPACEL : NqPRIMM_POINTTOABSSPACEL, &e);
    return len(e);
}

void update_local(NqOBJ *obj, nqgmdata *d, NqVECTOR *local, const NqVECTOR &absolute)
{
    for (int i = 0; i < 3; i++) at(*local, i) = convert_size(obj, d, i + 1, at(absolute, i), true);
}

void update_abs(NqOBJ *obj, nqgmdata *d, NqVECTOR *absolute, const NqVECTOR &local)
{
    for (int i = 0; i < 3; i++) at(*absolute, i) = convert_size(obj, d, i + 1, at(local, i), false);
}

// Edge `dim` becomes `size` long: its far end moves, or with `start` the box slides so that the
// far end stays.
void set_size(NqVECTOR *P, int dim, bool start, NqFLOAT size)
{
    if (size < NqGMMINSIZE) size = NqGMMINSIZE;
    const NqVECTOR e = sub(P[dim], P[0]);
    if (len(e) <= NO_DIRECTION) return;
    const NqVECTOR n = mul(unit(e), size);
    if (!start) {
        P[dim] = add(P[0], n);
        return;
    }
    const NqVECTOR s = sub(e, n);
    P[0] = add(P[0], s);
    for (int i = 1; i <= 3; i++)
        if (i != dim) P[i] = add(P[i], s);
}

// A box with an edge shorter than the smallest size is rebuilt from the local minimum along
// the coordinate axes.
void check_geom(nqgmdata *d)
{
    NqVECTOR *P = points_of(d);
    if (!P) return;
    for (int i = 1; i <= 3; i++)
        if (len(sub(P[i], P[0])) < NqGMMINSIZE) {
            P[1] = {d->min_local_size.r, 0, 0};
            P[2] = {0, d->min_local_size.s, 0};
            P[3] = {0, 0, d->min_local_size.t};
            return;
        }
}

void fix_min_sizes(NqOBJ *obj, nqgmdata *d)
{
    NqVECTOR *P = points_of(d);
    if (d->geom && P)
        for (int i = 0; i < 3; i++) {
            const NqFLOAT edge = len(sub(P[i + 1], P[0]));
            if (at(d->min_local_size, i) > edge) at(d->min_local_size, i) = edge;
        }
    update_abs(obj, d, &d->min_size, d->min_local_size);
}

// A geometry attribute written to the box, with what its change asks for; false without a box.
bool geometry_write(NqOBJ *obj, nqgmdata *d, NqINT tag, void *value)
{
    if (!d->geom) return false;
    NqHeld held(obj);
    prep_points(obj);
    NqSetAttrs(d->geom, tag, value, NqTAG_END);
    points_animated(obj);
    refreshgeomflags(obj);
    changed(obj, tag, value);
    if (held.deleted()) return true;
    NqSendMsgA(obj, NqGMM_REFRESH, NULL);
    update_wire(obj);
    return true;
}

int corner_index(NqINT tag) { return tag >= NqGMA_P0 && tag <= NqGMA_P3 ? (int)(tag - NqGMA_P0) : -1; }
int length_index(NqINT tag) { return tag >= NqGMA_Width && tag <= NqGMA_Depth ? (int)(tag - NqGMA_Width) : -1; }

NqUBYTE *snap_byte(nqgmdata *d, NqINT tag)
{
    switch (tag) {
    case NqGMA_Sampling: return &d->Sampling;
    case NqGMA_Orientation: return &d->Orientation;
    case NqGMA_PrimarySnapDir: return &d->PrimarySnapDir;
    case NqGMA_SecondSnapDir: return &d->SecondSnapDir;
    case NqGMA_ThirdSnapDir: return &d->ThirdSnapDir;
    case NqGMA_RotateType: return &d->RotateType;
    case NqGMA_RotateAxis: return &d->RotateAxis;
    case NqGMA_SnapContact: return &d->SnapContact;
    default: return NULL;
    }
}

NqFLOAT *size_field(nqgmdata *d, NqINT tag)
{
    if (tag >= NqGMA_MinWidth && tag <= NqGMA_MinDepth) return &at(d->min_size, (int)(tag - NqGMA_MinWidth));
    if (tag >= NqGMA_ModuloWidth && tag <= NqGMA_ModuloDepth)
        return &at(d->modulo_size, (int)(tag - NqGMA_ModuloWidth));
    return NULL;
}

const char *size_name(NqINT tag)
{
    static const char *const names[] = {"MinWidth",    "MinHeight",    "MinDepth",
                                        "ModuloWidth", "ModuloHeight", "ModuloDepth"};
    return names[tag - NqGMA_MinWidth];
}

// The attributes written to the box as well. The box lies in the manager (its parent), so it
// follows the manager's matrix and space on its own: those are the manager's alone.
bool is_geometry_set(NqINT tag)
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

void *gm_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqgmdata *d = idata(cl, obj);
    NqHeld held(obj);
    void *result = NULL;
    bool geom_changed = false, min_changed = false, mod_changed = false, pos_changed = false, pos_read = false;
    NqVECTOR old_pos = {0, 0, 0}, new_pos = {0, 0, 0};
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL && !held.deleted()) {
        const int corner = corner_index(t->ident), length = length_index(t->ident);
        NqUBYTE *byte = snap_byte(d, t->ident);
        NqFLOAT *size = size_field(d, t->ident);
        if (corner >= 0) {
            if (t->value && geometry_write(obj, d, CUBE_CORNERS[corner], t->value)) geom_changed = true;
            result = t;
        } else if (length >= 0) {
            NqFLOAT v;
            if (float_of(t, &v)) {
                if (v < at(d->min_size, length)) v = at(d->min_size, length);
                if (geometry_write(obj, d, CUBE_LENGTHS[length], &v)) geom_changed = true;
            }
            result = t;
        } else if (t->ident >= NqGMA_X && t->ident <= NqGMA_Z) {
            NqFLOAT v;
            if (float_of(t, &v) && !NqRefuseValue("nqgm", "X, Y, Z", v) && d->geom) {
                if (!pos_read) {
                    NqGetAttrs(d->geom, NqCUBEA_P0, &old_pos, NqTAG_END);
                    new_pos = old_pos;
                    pos_read = true;
                }
                at(new_pos, (int)(t->ident - NqGMA_X)) = v;
                pos_changed = true;
            }
            result = t;
        } else if (size) {
            NqFLOAT v;
            if (float_of(t, &v) && !NqRefuseValue("nqgm", size_name(t->ident), v)) {
                *size = v;
                (t->ident <= NqGMA_MinDepth ? min_changed : mod_changed) = true;
            }
            result = t;
        } else if (byte) {
            *byte = (NqUBYTE)NqWordToInt(t->value);
            if (!creating) changed(obj, t->ident, t->value);
            result = t;
        } else if (t->ident == NqGMA_SnapRange) {
            NqFLOAT v;
            if (float_of(t, &v) && !NqRefuseValue("nqgm", "SnapRange", v)) {
                d->SnapRange = v;
                if (!creating) changed(obj, t->ident, t->value);
            }
            result = t;
        } else if (t->ident == NqPRIMA_Points) {
            if (t->value && geometry_write(obj, d, NqPRIMA_Points, t->value)) geom_changed = true;
            result = t;
        } else if (t->ident == NqPRIMA_Parent) {
            if (d->geom) NqSetAttrs(d->geom, NqPRIMA_Parent, t->value, NqTAG_END);
            if (super_one(cl, obj, NqRM_SET, t)) result = t;
        } else if (is_geometry_set(t->ident)) {
            if (d->geom) NqSetAttrs(d->geom, t->ident, t->value, NqTAG_END);
            if (super_one(cl, obj, NqRM_SET, t)) result = t;
        } else if (t->ident == NqTTA_Enabled) {
            update_local(obj, d, &d->min_local_size, d->min_size);
            update_local(obj, d, &d->modulo_local_size, d->modulo_size);
            fix_min_sizes(obj, d);
            if (!creating && super_one(cl, obj, NqRM_SET, t)) result = t;
        } else if (!creating) {
            if (super_one(cl, obj, NqRM_SET, t)) result = t;
        }
    }
    if (held.deleted()) return result;
    if (pos_changed) {
        NqVECTOR delta = sub(new_pos, old_pos);
        send3(obj, NqPRIMM_POINTTOOBJSPACEL, &delta);
        if (NqVECTOR *P = points_of(d)) {
            prep_points(obj);
            // The whole box moves: its edges stay.
            for (int i = 0; i < 4; i++) P[i] = add(P[i], delta);
            points_animated(obj);
        }
    }
    if (min_changed) update_local(obj, d, &d->min_local_size, d->min_size);
    if (mod_changed) update_local(obj, d, &d->modulo_local_size, d->modulo_size);
    if ((min_changed || mod_changed || pos_changed) && d->geom) {
        NqVECTOR s = {0, 0, 0};
        send3(obj, NqGMM_GETCSSIZE, &s);
        if (NqSendMsgA3(obj, NqGMM_SNAPCSTOMODULO, NULL, NULL, &s)) send3(obj, NqGMM_SETCSSIZE, &s);
        geom_changed = true;
    }
    if (geom_changed && !held.deleted()) {
        refreshgeomflags(obj);
        update_wire(obj);
        changed(obj, NqPRIMA_Points);
    }
    return result;
}

void *gm_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    nqgmdata *d = idata(cl, obj);
    void *result = NULL;
    bool pos_read = false;
    NqVECTOR pos = {0, 0, 0};
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const int corner = corner_index(t->ident), length = length_index(t->ident);
        NqUBYTE *byte = snap_byte(d, t->ident);
        NqFLOAT *size = size_field(d, t->ident);
        if (!t->value) continue;
        if (corner >= 0) {
            if (d->geom) NqGetAttrs(d->geom, CUBE_CORNERS[corner], t->value, NqTAG_END);
        } else if (length >= 0) {
            NqFLOAT v = 0;
            if (d->geom) NqGetAttrs(d->geom, CUBE_LENGTHS[length], &v, NqTAG_END);
            *(NqFLOAT *)t->value = v < at(d->min_size, length) ? at(d->min_size, length) : v;
        } else if (t->ident >= NqGMA_X && t->ident <= NqGMA_Z) {
            if (!pos_read && d->geom) NqGetAttrs(d->geom, NqCUBEA_P0, &pos, NqTAG_END);
            pos_read = true;
            *(NqFLOAT *)t->value = at(pos, (int)(t->ident - NqGMA_X));
        } else if (t->ident == NqGMA_Geometry) {
            *(NqOBJ **)t->value = d->geom;
        } else if (size) {
            *(NqFLOAT *)t->value = *size;
        } else if (byte) {
            *(NqINT *)t->value = *byte;
        } else if (t->ident == NqGMA_SnapRange) {
            *(NqFLOAT *)t->value = d->SnapRange;
        } else if (listed(geometry_gets, sizeof geometry_gets / sizeof geometry_gets[0], t->ident)) {
            if (d->geom) NqGetAttrs(d->geom, t->ident, t->value, NqTAG_END);
        } else if (t->ident == NqPRIMA_ClosedU || t->ident == NqPRIMA_ClosedV) {
            *(NqINT *)t->value = t->ident == NqPRIMA_ClosedU ? 1 : 0;
        } else {
            if (super_one(cl, obj, NqRM_GET, t)) result = t;
            continue;
        }
        result = t;
    }
    return result;
}

void *gm_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) return NULL;
    nqgmdata *d = idata(cl, obj);
    if (!d->geom) return NULL;
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    if (!NqVectorWrite(&d->min_size, file)) return NULL;
    if (!NqSendMsgA3(d->geom, NqRM_WRITE, p1, p2, tags)) return NULL;
    const NqUBYTE bytes[8] = {d->Sampling,     d->Orientation, d->PrimarySnapDir, d->SecondSnapDir,
                              d->ThirdSnapDir, d->RotateType,  d->RotateAxis,     d->SnapContact};
    for (NqUBYTE b : bytes)
        if (!NqSendMsgA3(file, NqFM_WRITEBYTE, NULL, NULL, NqIntToWord(b))) return NULL;
    if (!NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &d->SnapRange)) return NULL;
    if (!NqVectorWrite(&d->modulo_size, file)) return NULL;
    return (void *)1;
}

void drop_geometry(nqgmdata *d)
{
    if (!d->geom) return;
    NqSetAttrs(d->geom, NqPRIMA_Parent, NULL, NqTAG_END);
    NqSendMsgA(d->geom, NqRM_UNREF, NULL);
    d->geom = NULL;
    d->points = NULL;
}

void *gm_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) return NULL;
    if (!NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    const int version = NqVersionForClid(NqCLID_GM, tags);
    if (version > RECORD_VERSION) NqFAIL(NULL, "nqgm: record version %d is newer than %d", version, RECORD_VERSION);
    nqgmdata *d = idata(cl, obj);
    NqVECTOR min_size;
    if (!NqVectorRead(&min_size, file) || !NqValuesOk(&min_size.r, 3)) return NULL;
    d->min_size = min_size;
    drop_geometry(d);
    NqOBJ *geom = (NqOBJ *)NqObjectLoadA(NULL, tags);
    if (!geom) return NULL;
    if (!NqObjectIsOfKind(geom, NqCLID_CUBE)) {
        NqObjectDelete(geom);
        NqFAIL(NULL, "nqgm: the box of a record is no cube");
    }
    NqSendMsgA(geom, NqRM_REF, NULL);
    d->geom = geom;
    NqSetAttrs(geom, NqPRIMA_Parent, obj, NqTAG_END);
    if (version >= 2) {
        NqUBYTE *bytes[8] = {&d->Sampling,     &d->Orientation, &d->PrimarySnapDir, &d->SecondSnapDir,
                             &d->ThirdSnapDir, &d->RotateType,  &d->RotateAxis,     &d->SnapContact};
        for (NqUBYTE *b : bytes)
            if (!NqSendMsgA3(file, NqFM_READBYTE, NULL, NULL, b)) return NULL;
        NqFLOAT range = 0;
        if (!NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &range) || !NqValueOk(range)) return NULL;
        d->SnapRange = range;
    }
    if (version >= 3) {
        NqVECTOR modulo;
        if (!NqVectorRead(&modulo, file) || !NqValuesOk(&modulo.r, 3)) return NULL;
        d->modulo_size = modulo;
    }
    return (void *)1;
}

void *gm_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqTAG hidden[] = {{NqPRIMA_HideEditModeRotateHandle, NqIntToWord(1)},
                      {NqPRIMA_HideEditModeCoordSys, NqIntToWord(1)},
                      {NqTAG_MORE, tags},
                      {NqTAG_END, NULL}};
    NqOBJ *o = create_numbered(cl, obj, p1, p2, hidden, NqClassRegText(&gm_reg, T_DEFAULTNAME), creation_counter++);
    if (!o) return NULL;
    nqgmdata *d = idata(cl, o);
    memset(d, 0, sizeof *d);
    d->geom = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_Uncovered1, NqIntToWord(1), NqCUBEA_Uncovered2,
                                      NqIntToWord(1), NqTAG_END);
    if (!d->geom) {
        NqObjectDelete(o);
        return NULL;
    }
    NqSendMsgA(d->geom, NqRM_REF, NULL);
    NqSetAttrs(d->geom, NqPRIMA_Parent, o, NqTAG_END);
    d->min_size = {NqGMMINSIZE, NqGMMINSIZE, NqGMMINSIZE};
    d->Sampling = 1;
    d->SecondSnapDir = d->ThirdSnapDir = NqSNAPDIR_NONE;
    d->SnapRange = 100.0;
    gm_set(cl, o, tags, true);
    return o;
}

void *gm_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqgmdata *d = idata(cl, obj);
    NqSendMsgA3(obj, NqTTM_FLUSHIDLES, NULL, NULL, obj);
    d->flags |= NqF_IGNORECHILDCHANGED;
    NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_COPY, p1, p2, p3);
    d->flags &= ~NqF_IGNORECHILDCHANGED;
    if (!c) return NULL;
    nqgmdata *cd = idata(cl, c);
    cd->geom = d->geom ? (NqOBJ *)NqSendMsgA3(d->geom, NqRM_COPY, p1, NULL, NULL) : NULL;
    if (cd->geom) {
        NqSendMsgA(cd->geom, NqRM_REF, NULL);
        NqSetAttrs(cd->geom, NqPRIMA_Parent, c, NqTAG_END);
    }
    cd->points = NULL;
    cd->flags &= ~(NqF_IGNORECHILDCHANGED | NqF_REFRESHPENDING); // nothing waits for the copy
    return c;
}

void *gm_assign(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqOBJ *src)
{
    if (!src || !NqDoSuperA3(cl, obj, NqRM_ASSIGN, p1, p2, src)) return NULL;
    nqgmdata *d = idata(cl, obj), *s = idata(cl, src);
    if (d->geom && s->geom) NqSendMsgA3(d->geom, NqRM_ASSIGN, NULL, NULL, s->geom);
    // The flags word's bits are the receiver's own transient state: they are kept.
    d->min_size = s->min_size;
    d->min_local_size = s->min_local_size;
    d->modulo_size = s->modulo_size;
    d->modulo_local_size = s->modulo_local_size;
    d->Sampling = s->Sampling;
    d->Orientation = s->Orientation;
    d->PrimarySnapDir = s->PrimarySnapDir;
    d->SecondSnapDir = s->SecondSnapDir;
    d->ThirdSnapDir = s->ThirdSnapDir;
    d->RotateType = s->RotateType;
    d->RotateAxis = s->RotateAxis;
    d->SnapContact = s->SnapContact;
    d->SnapRange = s->SnapRange;
    d->points = NULL;
    return (void *)1;
}

// ---- the methods ----

void *get_client_cs(nqgmdata *d, NqCOORDSYS *cs)
{
    if (!d->geom || !cs) return NULL;
    check_geom(d);
    NqVECTOR *P = points_of(d);
    if (!P) return NULL;
    cs->origin = P[0];
    cs->hor = sub(P[1], P[0]);
    cs->vert = sub(P[2], P[0]);
    cs->norm = sub(P[3], P[0]);
    return (void *)1;
}

void *set_client_cs(NqOBJ *obj, nqgmdata *d, const NqCOORDSYS *cs)
{
    NqVECTOR *P = points_of(d);
    if (!d->geom || !P || !cs) return NULL;
    if (!NqValuesOk(&cs->origin.r, 3) || !NqValuesOk(&cs->hor.r, 3) || !NqValuesOk(&cs->vert.r, 3) ||
        !NqValuesOk(&cs->norm.r, 3))
        NqFAIL(NULL, "nqgm: a client space with a value that is no number");
    P[0] = cs->origin;
    P[1] = add(cs->origin, cs->hor);
    P[2] = add(cs->origin, cs->vert);
    P[3] = add(cs->origin, cs->norm);
    refreshgeomflags(obj);
    update_wire(obj);
    return (void *)1;
}

void *get_cs_size(nqgmdata *d, NqVECTOR *s)
{
    if (!d->geom) return NULL;
    check_geom(d);
    NqVECTOR *P = points_of(d);
    if (P && s)
        for (int i = 0; i < 3; i++) at(*s, i) = len(sub(P[i + 1], P[0]));
    return (void *)1;
}

void *set_cs_size(NqOBJ *obj, nqgmdata *d, const NqVECTOR *s)
{
    NqVECTOR *P = points_of(d);
    if (!d->geom || !P || !s || !NqValuesOk(&s->r, 3)) return (void *)1;
    check_geom(d);
    NqVECTOR t = *s;
    for (int i = 0; i < 3; i++)
        if (at(t, i) < at(d->min_local_size, i)) at(t, i) = at(d->min_local_size, i);
    NqSendMsgA3(obj, NqGMM_SNAPCSTOMODULO, NULL, NULL, &t);
    for (int i = 0; i < 3; i++) set_size(P, i + 1, false, at(t, i));
    refreshgeomflags(obj);
    update_wire(obj);
    changed(obj, NqGMA_Width);
    return (void *)1;
}

void *snap_cs_to_modulo(nqgmdata *d, NqVECTOR *s)
{
    if (!s) return NULL;
    bool result = false;
    for (int i = 0; i < 3; i++) {
        const NqFLOAT m = at(d->modulo_size, i);
        if (m > NqGMMINSIZE) {
            at(*s, i) = floor(at(*s, i) / m) * m;
            result = true;
        }
        const NqFLOAT lo = fmax(at(d->min_local_size, i), at(d->modulo_local_size, i));
        if (at(*s, i) < lo) {
            at(*s, i) = lo;
            result = true;
        }
    }
    return result ? (void *)1 : NULL;
}

void *update_min_size(NqOBJ *obj, nqgmdata *d)
{
    NqVECTOR s = d->min_local_size;
    NqSendMsgA3(obj, NqGMM_GETCSSIZE, NULL, NULL, &s);
    for (int i = 0; i < 3; i++) at(d->min_local_size, i) = fmax(at(d->min_local_size, i), at(s, i));
    update_abs(obj, d, &d->min_size, d->min_local_size);
    NqSendMsg(obj, NqMM_CHANGED, NqGMA_MinWidth, NULL, NqGMA_MinHeight, NULL, NqGMA_MinDepth, NULL, NqTAG_END);
    return (void *)1;
}

bool geometry_box(nqgmdata *d, NqBOUNDINGBOX *b)
{
    memset(b, 0, sizeof *b);
    return NqSendMsgA3(d->geom, NqPRIMM_BOUNDINGBOX, NULL, NULL, b) != NULL;
}

void *get_bb_size(nqgmdata *d, NqVECTOR *v)
{
    if (!d->geom || !v) return NULL;
    check_geom(d);
    NqBOUNDINGBOX b;
    geometry_box(d, &b);
    *v = {fmax(b.maxx - b.minx, NqGMMINSIZE), fmax(b.maxy - b.miny, NqGMMINSIZE), fmax(b.maxz - b.minz, NqGMMINSIZE)};
    return (void *)1;
}

// The box scaled about its minimum corner to the extent t. An extent of no length is taken as
// the smallest size, as GETBBSIZE answers it, so that no corner becomes a non-number.
void *set_bb_size(NqOBJ *obj, nqgmdata *d, const NqVECTOR *t)
{
    if (!d->geom || !t) return (void *)1;
    if (!NqValuesOk(&t->r, 3)) NqFAIL((void *)1, "nqgm: a box size that is no number");
    check_geom(d);
    NqSendMsgA3(d->geom, NqPRIMM_CLEARFLAG, NqIntToWord(1), NULL, NqIntToWord(NqPRIMF_BOUNDINGBOXVALID));
    NqBOUNDINGBOX b;
    geometry_box(d, &b);
    const NqVECTOR c = {fmax(b.maxx - b.minx, NqGMMINSIZE), fmax(b.maxy - b.miny, NqGMMINSIZE),
                        fmax(b.maxz - b.minz, NqGMMINSIZE)};
    NqMATRIX M;
    NqMxTranslate(M, b.minx, b.miny, b.minz);
    NqMxConcatScale(M, (t->r - c.r) / c.r + 1, (t->s - c.s) / c.s + 1, (t->t - c.t) / c.t + 1);
    NqMxConcatTranslate(M, -b.minx, -b.miny, -b.minz);
    NqVECTOR *P = points_of(d);
    NqSendMsgA3(d->geom, NqPRIMM_CLEARFLAG, NqIntToWord(1), NULL, NqIntToWord(NqPRIMF_BOUNDINGBOXVALID));
    if (P)
        for (int i = 0; i < 4; i++) NqMxFTransform(&P[i], M);
    NqVECTOR s = {0, 0, 0};
    send3(obj, NqGMM_GETCSSIZE, &s);
    if (NqSendMsgA3(obj, NqGMM_SNAPCSTOMODULO, NULL, NULL, &s)) send3(obj, NqGMM_SETCSSIZE, &s);
    refreshgeomflags(obj);
    update_wire(obj);
    return (void *)1;
}

void *rot_client_space(NqOBJ *obj, nqgmdata *d, const NqVECTOR *centre, const NqVECTOR *axis, const NqFLOAT *angle)
{
    NqVECTOR *P = points_of(d);
    if (!P || !axis || !angle) return (void *)1;
    NqMATRIX M;
    NqMxRotate(M, centre ? centre : &P[0], axis, *angle);
    for (int i = 0; i < 4; i++) NqMxFTransform(&P[i], M);
    NqVECTOR s = {0, 0, 0};
    send3(obj, NqGMM_GETCSSIZE, &s);
    if (NqSendMsgA3(obj, NqGMM_SNAPCSTOMODULO, NULL, NULL, &s)) send3(obj, NqGMM_SETCSSIZE, &s);
    NqSendMsgA(obj, NqGMM_FIT, NULL);
    update_wire(obj);
    changed(obj, NqPRIMA_Points);
    return (void *)1;
}

void mx_transform(NqVECTOR *dest, NqPRIMTRANSFORM *record, NqVECTOR *src) { NqMxTransform(dest, record->tr, src); }

// The absolute system of `cs` (in obj's space), its axes of unit length.
void to_absolute(NqOBJ *obj, NqCOORDSYS *cs)
{
    send3(obj, NqPRIMM_POINTTOABSSPACE, &cs->origin);
    for (NqVECTOR *axis : {&cs->hor, &cs->vert, &cs->norm}) send3(obj, NqPRIMM_POINTTOABSSPACEL, axis);
}

void *normalize_slaves(NqOBJ *obj)
{
    NqCOORDSYS cs;
    if (!NqSendMsgA3(obj, NqGMM_GETCLIENTCS, NULL, NULL, &cs)) return (void *)1;
    for (NqVECTOR *axis : {&cs.hor, &cs.vert, &cs.norm}) VNorm(axis);
    to_absolute(obj, &cs);
    // A child's answer may change the list: the children are taken first and held.
    std::vector<NqOBJ *> kids;
    std::vector<std::unique_ptr<NqHeld>> holds;
    for (int i = 0; NqOBJ *c = child_at(obj, i); i++) {
        kids.push_back(c);
        holds.emplace_back(new NqHeld(c));
    }
    for (size_t n = 0; n < kids.size(); n++) {
        NqHeld &k = *holds[n];
        if (k.deleted()) continue;
        NqOBJ *c = kids[n];
        NqCOORDSYS own;
        NqCSIdentity(&own);
        to_absolute(c, &own);
        NqPRIMTRANSFORM tr;
        memset(&tr, 0, sizeof tr);
        NqMxSpaceWarp(tr.tr, &own.origin, &own.hor, &own.vert, &own.norm, &own.origin, &cs.hor, &cs.vert, &cs.norm);
        NqSendMsgA3(c, NqRM_TRANSFORM, NULL, NULL, &tr);
        if (k.deleted()) continue;
        NqMxFInvert(tr.tr);
        tr.flags = NqPRTRF_OBJECT | NqPRTRF_NONLINEAR;
        tr.transform_point = mx_transform;
        NqSendMsgA3(c, NqPRIMM_TRANSFORM, NULL, NULL, &tr);
    }
    return (void *)1;
}

// A refresh asks for one deferred layout: while one waits another does nothing. Under an
// animation the dependents are told of a change instead; nothing then waits, so a later
// refresh without animation lays out again.
void *refresh(NqCLASS *cl, NqOBJ *obj, nqgmdata *d)
{
    if (d->flags & NqF_REFRESHPENDING) return (void *)1;
    if (!NqDoSuperA(cl, obj, NqTTM_GETCHORCOUNT, NULL)) {
        d->flags |= NqF_REFRESHPENDING;
        NqSendMsgA3(obj, NqTTM_DOMSGAWHENIDLE, obj, NqIntToWord(NqGMM_DOREFRESH), NULL);
    } else {
        changed(obj, NqPRIMM_TRANSFORM);
    }
    return (void *)1;
}

void *do_refresh(nqgmdata *d, void *force)
{
    if (!force && !(d->flags & NqF_REFRESHPENDING)) return NULL;
    d->flags &= ~NqF_REFRESHPENDING;
    return (void *)1;
}

void *transform(NqCLASS *cl, NqOBJ *obj, NqPRIMTRANSFORM *tr)
{
    nqgmdata *d = idata(cl, obj);
    void *up = NqDoSuperA3(cl, obj, NqRM_TRANSFORM, NULL, NULL, tr);
    const bool points = tr && (tr->flags & (NqPRTRF_OBJECT | NqPRTRF_POINTS));
    if (!up) {
        // The box is not a child: it follows the manager's space on its own, and only a move of
        // the points reaches it.
        if (d->geom && points) NqSendMsgA3(d->geom, NqRM_TRANSFORM, NULL, NULL, tr);
        update_abs(obj, d, &d->min_size, d->min_local_size);
        update_abs(obj, d, &d->modulo_size, d->modulo_local_size);
        check_geom(d);
        return NULL;
    }
    NqHeld held(obj);
    if (points) prep_points(obj);
    if (d->geom && points) NqSendMsgA3(d->geom, NqRM_TRANSFORM, NULL, NULL, tr);
    if (points) {
        NqVECTOR s = {0, 0, 0};
        send3(obj, NqGMM_GETCSSIZE, &s);
        NqVECTOR *P = points_of(d);
        if (NqSendMsgA3(obj, NqGMM_SNAPCSTOMODULO, NULL, NULL, &s) && P) {
            const bool start = NqSendMsgA(obj, NqPRIMM_HANDLESELECTED, NULL) != NULL;
            for (int i = 0; i < 3; i++) set_size(P, i + 1, start, fmax(at(s, i), at(d->min_size, i)));
        }
    }
    if (tr && (tr->flags & NqPRTRF_OBJECT)) points_animated(obj);
    if (tr && (tr->flags & NqPRTRF_POINTS)) {
        points_animated(obj);
        refreshgeomflags(obj);
        update_wire(obj);
    }
    if (held.deleted()) return (void *)1;
    NqSendMsg(obj, NqMM_CHANGED, NqGMA_P0, NULL, NqGMA_P1, NULL, NqGMA_P2, NULL, NqGMA_P3, NULL, NqGMA_Width, NULL,
              NqGMA_Height, NULL, NqGMA_Depth, NULL, NqTAG_END);
    if (!held.deleted()) NqSendMsgA(obj, NqGMM_REFRESH, NULL);
    return (void *)1;
}

struct MapHook {
    NqHANDLEHOOK orig_callback;
    void *orig_hookdata;
    NqOBJ *map;
};

int enum_hook(void *data, NqOBJ *, NqVECTOR *point, NqINT index, NqINT type)
{
    MapHook *m = (MapHook *)data;
    return m->orig_callback ? m->orig_callback(m->orig_hookdata, m->map, point, index, type) : 1;
}

void *enum_through_box(NqOBJ *obj, nqgmdata *d, int method, void *p1, void *p2, NqTAG *tags)
{
    if (!d->geom) return (void *)1;
    MapHook m = {(NqHANDLEHOOK)NqTagVal(tags, NqRA_Hook, NULL), NqTagVal(tags, NqRA_HookData, NULL), obj};
    NqTAG mine[] = {{NqRA_Hook, (void *)&enum_hook}, {NqRA_HookData, &m}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    return NqSendMsgA3(d->geom, method, p1, p2, mine);
}

void *points_changed(NqOBJ *obj)
{
    refreshgeomflags(obj);
    if (NqWordToInt(NqSendMsgA(obj, NqPRIMM_ISMAPPED, NULL)) == 4) points_animated(obj);
    update_wire(obj);
    NqSendMsg(obj, NqMM_CHANGED, NqGMA_P0, NULL, NqGMA_P1, NULL, NqGMA_P2, NULL, NqGMA_P3, NULL, NqTAG_END);
    return obj;
}

void *call_update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqTTM_CALLUPDATE, p1, p2, p3)) return NULL;
    if (NqWordToInt(p3) == NqPRIMA_Matrix && p1) {
        const NqINT tags[] = {NqGMA_P0, NqGMA_P1, NqGMA_P2, NqGMA_P3, NqGMA_Width, NqGMA_Height, NqGMA_Depth};
        for (NqINT t : tags) NqSendMsgA3((NqOBJ *)p1, NqRM_UPDATE, obj, p2, NqIntToWord(t));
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
            result = t;
        } else if (t->value) {
            *(NqINT *)t->value = *field;
            result = t;
        }
    }
    return result;
}

void *gm_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, gm_attrs, &answer)) return answer;
    if (method == NqRM_CREATE) return gm_create(cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS:
            NqClassRegFree(&gm_reg);
            wire_class = wire_method = 0;
            creation_counter = 0;
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        case NqRCM_FREECACHE: return (void *)1;
        case NqRM_SETCLATTR:
        case NqRM_GETCLATTR: return class_attrs(cl, obj, method, (NqTAG *)p3);
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    nqgmdata *d = idata(cl, obj);
    switch (method) {
    case NqRM_DELETE: drop_geometry(d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_COPY: return gm_copy(cl, obj, p1, p2, p3);
    case NqRM_ASSIGN: return gm_assign(cl, obj, p1, p2, (NqOBJ *)p3);
    case NqRM_SET: return gm_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return gm_get(cl, obj, (NqTAG *)p3);
    case NqRM_READ: return gm_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return gm_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_TRANSFORM: return transform(cl, obj, (NqPRIMTRANSFORM *)p3);

    case NqGMM_GETCLIENTCS: return get_client_cs(d, (NqCOORDSYS *)p3);
    case NqGMM_SETCLIENTCS: return set_client_cs(obj, d, (const NqCOORDSYS *)p3);
    case NqGMM_FIT: return (void *)1;
    case NqGMM_REFRESH: return refresh(cl, obj, d);
    case NqGMM_GETMINSIZE:
        if (p3) *(NqVECTOR *)p3 = d->min_local_size;
        return (void *)1;
    case NqGMM_SETMINSIZE:
        if (p3 && NqValuesOk(&((NqVECTOR *)p3)->r, 3)) {
            d->min_local_size = *(NqVECTOR *)p3;
            update_abs(obj, d, &d->min_size, d->min_local_size);
        }
        return (void *)1;
    case NqGMM_GETBBSIZE: return get_bb_size(d, (NqVECTOR *)p3);
    case NqGMM_SETBBSIZE: return set_bb_size(obj, d, (const NqVECTOR *)p3);
    case NqGMM_ROTCLIENTSPACE: return rot_client_space(obj, d, (NqVECTOR *)p1, (NqVECTOR *)p2, (NqFLOAT *)p3);
    case NqGMM_SNAPCSTOMODULO: return snap_cs_to_modulo(d, (NqVECTOR *)p3);
    case NqGMM_NORMALIZESLAVES: return normalize_slaves(obj);
    case NqGMM_UPDATEMINSIZE: return update_min_size(obj, d);
    case NqGMM_SETCSSIZE: return set_cs_size(obj, d, (const NqVECTOR *)p3);
    case NqGMM_GETCSSIZE: return get_cs_size(d, (NqVECTOR *)p3);
    case NqGMM_DOREFRESH: return do_refresh(d, p3);
    case NqGMM_GETREQSIZE:
        if (p3)
            *(NqVECTOR *)p3 = {fmax(d->min_local_size.r, NqGMMINSIZE), fmax(d->min_local_size.s, NqGMMINSIZE),
                               fmax(d->min_local_size.t, NqGMMINSIZE)};
        return NULL;
    case NqGMM_SETSLAVEATTRS: return NULL;

    case NqPRIMM_GETFACEPOINTLOOP:
    case NqPRIMM_GETFACESPACE:
    case NqPRIMM_SETPOINT:
    case NqPRIMM_SETSELECTEDPOINTS: return d->geom ? NqSendMsgA3(d->geom, method, p1, p2, p3) : NULL;
    case NqPRIMM_EDITING:
    case NqPRIMM_EVALUATE:
    case NqPRIMM_NORMAL:
    case NqPRIMM_REPARAM:
    case NqPRIMM_SELECTHANDLE:
    case NqPRIMM_TOGGLEHANDLE:
    case NqPRIMM_HANDLESELECTED:
    case NqPRIMM_EVALUATECURVE:
    case NqPRIMM_EVALUATENORMALS:
    case NqPRIMM_BOUNDINGBOX:
    case NqPRIMM_EVALUATEDERIVATIVES:
    case NqPRIMM_GETPOINT:
        return d->geom ? NqSendMsgA3(d->geom, method, p1, p2, p3) : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_SETFLAG:
    case NqPRIMM_CLEARFLAG:
    case NqPRIMM_SETEDIT:
    case NqPRIMM_PRECONCATMATRIX:
    case NqPRIMM_POSTCONCATMATRIX:
    case NqPRIMM_UPDATEWIRE:
    case NqPRIMM_UNSELECTHANDLE:
    case NqPRIMM_UNSELECTALLHANDLES:
    case NqPRIMM_INVALIDATEMATRIXCACHE:
    case NqPRIMM_SETMATRIX:
    case NqSLCTBLM_SELECT:
        // A matrix of the box would come on top of the manager's, which it follows already.
        if (d->geom && method != NqPRIMM_PRECONCATMATRIX && method != NqPRIMM_POSTCONCATMATRIX &&
            method != NqPRIMM_SETMATRIX)
            NqSendMsgA3(d->geom, method, p1, p2, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqMM_CHANGED:
        // A state put back whole (an undo) brings the box of another time: it lies in this
        // manager again before anyone hears of the change.
        if (d->geom) {
            NqOBJ *parent = NULL;
            NqGetAttrs(d->geom, NqPRIMA_Parent, &parent, NqTAG_END);
            if (parent != obj) NqSetAttrs(d->geom, NqPRIMA_Parent, obj, NqTAG_END);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_MATRIXCHANGED:
        update_local(obj, d, &d->min_local_size, d->min_size);
        update_local(obj, d, &d->modulo_local_size, d->modulo_size);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_CHILDCHANGED: {
        if (p3 && p3 == d->geom) return (void *)1; // the box is no child
        // The fit may have the level above take this manager out (a replicator counting its
        // units again): the change travels on only while the manager lives.
        NqHeld held(obj);
        if (!(d->flags & NqF_IGNORECHILDCHANGED)) NqSendMsgA(obj, NqGMM_FIT, NULL);
        return held.deleted() ? (void *)1 : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqPRIMM_ENUMHANDLES:
    case NqPRIMM_ENUMFACES: return enum_through_box(obj, d, method, p1, p2, (NqTAG *)p3);
    case NqPRIMM_ENUMDRAGHANDLES:
    case NqPRIMM_ENUMDRAGHANDLESRECURSIVE:
        if (!d->geom || NqSendMsgA3(obj, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE)))
            return (void *)1;
        return NqSendMsgA3(d->geom, method, p1, p2, p3);
    case NqPRIMM_WIREFOROBJECT:
        return wire_class ? NqSendClassMsgA3((NqCLID)wire_class, wire_method, p1, p2, obj) : NULL;
    case NqPRIMM_POINTSCHANGED: return points_changed(obj);
    case NqPRIMM_ISPARENTDEPENDENT:
    case NqPRIMM_ISSIBLINGDEPENDENT: return NULL;
    case NqPRIMM_TRANSFORM: {
        // The manager's own points move without its children.
        NqPRIMTRANSFORM *tr = (NqPRIMTRANSFORM *)p3;
        if (!tr) return NULL;
        const NqINT flags = tr->flags;
        const NqINT had = d->flags & NqF_IGNORECHILDCHANGED;
        d->flags |= NqF_IGNORECHILDCHANGED;
        tr->flags |= NqPRTRF_NOTONCHILDREN;
        void *up = NqSendMsgA3(obj, NqRM_TRANSFORM, NULL, NULL, tr);
        tr->flags = flags;
        if (!had) idata(cl, obj)->flags &= ~NqF_IGNORECHILDCHANGED;
        return up;
    }
    case NqTTM_CALLUPDATE: return call_update(cl, obj, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterGmClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_CONSTRUCTOR, NqCLID_GM, gm_dispatch, (int)sizeof(nqgmdata), "nqgm", "nqgmanag", gm_texts, 2, tags, NULL};
    if (gm_reg.cl && NqClassFind(NqCLID_GM)) return 1;
    if (!NqRegisterConstructorClass(app) || !NqRegisterGridClass(app)) return 0;
    if (!NqClassRegister(app, &def, &gm_reg)) return 0;
    NqSetClassAttrs(NqCLID_GM, NqRCA_Description, NqClassRegText(&gm_reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
