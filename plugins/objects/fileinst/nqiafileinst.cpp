// The file-instance interactor (1996, "nqiafileinst", on the host's rectangle interactor): the
// dragged box takes the proportions of the file's contents; an accept before any point places
// the contents at their own size; a file dropped on a view becomes a file instance under the
// drop point, snapped when its contents lead to a geometry manager.
#include <cmath>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqia/nqianp.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqfinstprivate.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "plugins/objects/gmanag/nqgm.h"
#include "plugins/objects/gmanag/nqiasnap.h"

#ifndef NqPRIMA_WireQuality2
// Takes effect only when the included headers do not define the attribute; a header's own value
// wins.
#define NqPRIMA_WireQuality2 141243
#endif

namespace {

NqLOCALE ia_texts[] = {
    {(char *)"DefaultName", (char *)"file instance", 0},
    {(char *)"Enter", (char *)"Define file name and click to start defining the bounding box for the file instance", 0},
    {(char *)"Ready", (char *)"File instance created", 0},
};
// These values index ia_texts, so both lists must keep the same order, and the count given at
// registration must follow when a text is added.
enum { T_DEFAULTNAME, T_ENTER, T_READY };

NqCLASSREG ia_reg;

// The interactor's own record. w, h and d mean something only while dimensions_set is nonzero;
// filename may be NULL or empty, and its readers test for both.
struct IaData {
    char *filename;
    NqINT dimensions_set;
    NqINT full;
    NqFLOAT w, h, d;
};

IaData *idata(NqCLASS *cl, NqOBJ *obj) { return (IaData *)NqCL_IADDR(cl, obj); }

// Whether the contents of a file instance's file have a box (the file could be loaded and holds
// geometry).
bool contents_measured(NqOBJ *f)
{
    // The geometry comes with a reference that is given back below once the box has been measured;
    // root is used only before that.
    NqOBJ *prims = (NqOBJ *)NqSendMsgA3(f, NqFINSTM_GETGEOMETRY, NULL, NULL, NULL);
    if (!prims) return false;
    NqOBJ *root = prims;
    // A layer is measured through its root object, any other answer directly. A layer without a
    // root counts as not measured.
    if (NqObjectIsOfKind(prims, NqCLID_PRIMLAYER)) {
        root = NULL;
        NqGetAttrs(prims, NqPLAYA_Root, &root, NqTAG_END);
    }
    // The box starts inside out, so a message that is answered but adds no geometry still leaves
    // minx above maxx and fails the test.
    NqBOUNDINGBOX b = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    const bool ok = root && NqSendMsgA3(root, NqPRIMM_BOUNDINGBOX, NULL, NULL, &b) && b.minx <= b.maxx;
    NqSendMsgA(prims, NqRM_UNREF, NULL);
    return ok;
}

// The size of the file's contents; a file that cannot be loaded leaves the dimensions unset.
void get_dimensions(IaData *d)
{
    // Cleared first, so that each early return, and a file that fails to measure, drops the size
    // of the previous file.
    d->dimensions_set = 0;
    if (!d->filename || !*d->filename) return;
    // A temporary file instance does the measuring: it fits its box to the contents, its corners
    // are read, and it is deleted without having been put into a layer.
    NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqFINSTA_FileName, d->filename, NqTAG_END);
    if (!f) return;
    NqSendMsgA(f, NqFINSTM_INITBOX, NULL);
    NqVECTOR p[4];
    NqGetAttrs(f, NqFINSTA_P0, &p[0], NqFINSTA_P1, &p[1], NqFINSTA_P2, &p[2], NqFINSTA_P3, &p[3], NqTAG_END);
    // The corners can be read whether or not the file was loaded, so they count only when the
    // contents themselves have a box.
    if (contents_measured(f)) {
        // P0 is the corner shared by the three edges, so the distances from it to P1, P2 and P3
        // are width, height and depth.
        d->w = VDist(&p[0], &p[1]);
        d->h = VDist(&p[0], &p[2]);
        d->d = VDist(&p[0], &p[3]);
        // One infinite or NaN edge rejects the whole size; it would otherwise spread through the
        // scale factor into the corners.
        d->dimensions_set = isfinite(d->w) && isfinite(d->h) && isfinite(d->d);
    }
    NqObjectDelete(f);
}

// The last component of the path: "models/chair.x" gives "chair.x". The result points into the
// stored name or the class texts, so it is not to be freed and does not outlive a change of the
// name.
const char *object_name(IaData *d)
{
    if (!d->filename || !*d->filename) return NqClassRegText(&ia_reg, T_DEFAULTNAME);
    const char *slash = strrchr(d->filename, '/');
    return slash ? slash + 1 : d->filename;
}

// Keeps P0 and the directions of the dragged edges but gives them the proportions of the contents.
// The larger of the two scales wins, so the box covers at least the dragged width and height. With
// contents of 2 x 1 x 4 and a drag of 3 x 3, k = max(1.5, 3) = 3 and the box becomes 6 x 3 x 12.
// The dragged depth gives only a direction.
void set_dimensions(IaData *d, NqVECTOR p[4])
{
    if (!d->dimensions_set) return;
    NqVECTOR x, y, z;
    VSub(&x, &p[0], &p[1]);
    VSub(&y, &p[0], &p[2]);
    VSub(&z, &p[0], &p[3]);
    // VNorm returns the length and leaves a unit vector behind, so the lengths are taken here,
    // before the edges are rebuilt from x, y and z.
    const double dx = VNorm(&x), dy = VNorm(&y);
    VNorm(&z);
    // The lower bound of 0.0001 keeps flat contents from dividing by zero.
    const double k = fmax(dx / fmax(d->w, 0.0001), dy / fmax(d->h, 0.0001));
    NqVECTOR t;
    VMul(&t, &x, d->w * k), VAdd(&p[1], &p[0], &t);
    VMul(&t, &y, d->h * k), VAdd(&p[2], &p[0], &t);
    VMul(&t, &z, d->d * k), VAdd(&p[3], &p[0], &t);
}

// Turns edges that run against the axes of the coordinate system without moving the box. With P0
// at 0 and P1 at -2 along hor, the edge is -2: P0 moves to -2, P1 to 0, and P2 and P3 shift by -2
// along with P0. The contents are thus not mirrored by the direction of the drag.
void normalize_cube(NqVECTOR p[4], const NqCOORDSYS &cs)
{
    NqVECTOR e[3];
    // The edges are taken once: a flip reverses its own edge and shifts the others whole, so the
    // remaining entries stay valid.
    for (int i = 0; i < 3; i++) VSub(&e[i], &p[0], &p[i + 1]);
    const NqVECTOR *axes[3] = {&cs.hor, &cs.vert, &cs.norm};
    for (int i = 0; i < 3; i++) {
        if (PMul(&e[i], axes[i]) >= 0) continue;
        for (int j = 0; j < 4; j++)
            if (j == i + 1)
                VFSub(&p[j], &e[i]);
            else
                VFAdd(&p[j], &e[i]);
    }
}

// Relies on the tags of the four corners having consecutive numbers from NqIARA_P0. On false, p
// may be partly filled and must not be used.
bool corners_of(NqTAG *tags, NqVECTOR p[4])
{
    for (int i = 0; i < 4; i++) {
        const NqVECTOR *v = (const NqVECTOR *)NqTagVal(tags, NqIARA_P0 + i, NULL);
        if (!v) return false;
        p[i] = *v;
    }
    return true;
}

NqCOORDSYS coordsys_of(NqOBJ *obj)
{
    // The standard axes stay in place if the interactor does not fill in a coordinate system.
    NqCOORDSYS cs = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    NqGetAttrs(obj, NqIAA_CoordSys, &cs, NqTAG_END);
    return cs;
}

NqOBJ *new_file_instance(IaData *d, NqINT full)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqRA_Name, object_name(d), NqFINSTA_FullGeometry,
                                   NqIntToWord(full), NqPRIMA_WireQuality2, NqIntToWord(1), NqFINSTA_FileName,
                                   d->filename ? d->filename : "", NqTAG_END);
}

// Builds the final object from the dragged corners. It takes the same two steps as set_on_cube, in
// the same order, so that the object matches its preview; a change to one belongs in the other.
void *create_cube(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    IaData *d = idata(cl, obj);
    NqVECTOR p[4];
    if (!corners_of(tags, p)) return NULL;
    set_dimensions(d, p);
    normalize_cube(p, coordsys_of(obj));
    NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqRA_Name, object_name(d), NqFINSTA_FileName,
                                       d->filename ? d->filename : "", NqTAG_END);
    // The corners are set after the object has its file name, so the dragged placement is the last
    // one written.
    if (f)
        NqSetAttrs(f, NqFINSTA_P0, &p[0], NqFINSTA_P1, &p[1], NqFINSTA_P2, &p[2], NqFINSTA_P3, &p[3],
                   NqFINSTA_FullGeometry, NqIntToWord(d->full), NqPRIMA_WireQuality2, NqIntToWord(1), NqTAG_END);
    return f;
}

void *set_on_cube(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    IaData *d = idata(cl, obj);
    // Without a measured size there are no proportions to apply, and the selected objects keep the
    // corners they have.
    if (!d->dimensions_set) return obj;
    NqOBJ *ilayer = (NqOBJ *)NqTagVal(tags, NqIAA_InteractiveLayer, NULL);
    NqVECTOR p[4];
    if (!ilayer || !corners_of(tags, p)) return obj;
    set_dimensions(d, p);
    normalize_cube(p, coordsys_of(obj));
    return NqSendMsg(ilayer, NqOLAYM_SETONSELECTED, NqFINSTA_P0, &p[0], NqFINSTA_P1, &p[1], NqFINSTA_P2, &p[2],
                     NqFINSTA_P3, &p[3], NqTAG_END);
}

void *accept(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The base's accept may delete the interactor. The hold lets the code below find that out
    // before it touches obj again.
    NqHeld held(obj);
    NqINT count = 0;
    NqGetAttrs(obj, NqIANPA_PointCount, &count, NqTAG_END);
    // Read before the base's accept runs and kept, because the same answer decides afterwards
    // whether IgnoreAccept must be taken back.
    const bool no_points = count <= 0;
    if (no_points) {
        IaData *d = idata(cl, obj);
        NqOBJ *f = new_file_instance(d, d->full);
        if (f) {
            NqSendMsgA(f, NqPRIMM_NORMALIZESPACE, NULL);
            NqOBJ *layer = NULL;
            NqGetAttrs(obj, NqIAA_Layer, &layer, NqTAG_END);
            if (layer) {
                NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
                NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, f);
                NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
            } else {
                NqObjectDelete(f); // nowhere to go: nothing is left behind
            }
        }
        // The object has been made here, so the base is told to ignore this accept while it still
        // runs its own handling; the flag is cleared afterwards to let the next drag create its
        // box.
        NqSetAttrs(obj, NqIARA_IgnoreAccept, NqIntToWord(1), NqTAG_END);
    }
    void *result = NqDoSuperA3(cl, obj, NqIAM_ACCEPT, p1, p2, p3);
    if (held.deleted()) return result;
    if (no_points) NqSetAttrs(obj, NqIARA_IgnoreAccept, NqIntToWord(0), NqTAG_END);
    NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, NqClassRegText(&ia_reg, T_READY));
    return result;
}

// The first geometry manager reached through the chain of first children, levels only.
NqOBJ *find_manager(NqOBJ *start)
{
    NqOBJ *o = start;
    for (int depth = 0; depth < 10000; depth++) {
        NqOBJ *sub = (NqOBJ *)NqSendMsgA3(o, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL);
        if (!sub) return NULL;
        if (NqObjectIsOfKind(sub, NqCLID_GM)) return sub;
        if (!NqObjectIsOfKind(sub, NqCLID_LEVEL)) return NULL;
        o = sub;
    }
    return NULL;
}

void *drop(NqCLASS *cl, const NqCOORDSYS *cs, NqOBJ *layer, const char *name)
{
    if (!layer || !cs || !name || !*name) return NULL;
    // A record on the stack that only lends the name to object_name; it owns nothing, and name
    // stays the caller's.
    IaData d = {};
    d.filename = (char *)name;
    NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqRA_Name, object_name(&d), NqFINSTA_FullGeometry,
                                       NqIntToWord(1), NqFINSTA_FileName, name, NqTAG_END);
    (void)cl;
    if (!f) return NULL;
    NqSendMsgA(f, NqPRIMM_NORMALIZESPACE, NULL);
    NqCOORDSYS os = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    NqGetAttrs(f, NqPRIMA_ObjectSpace, &os, NqTAG_END);
    NqVECTOR v, n = cs->norm, t;
    // The move from the object's origin to the drop point, less its part along the normal. With
    // the object at (1, 2, 3), the drop at (5, 7, 0) and the normal (0, 0, 1), v is (4, 5, -3),
    // the part removed is (0, 0, -3), and the object ends at (5, 7, 3).
    VSub(&v, &os.origin, &cs->origin);
    // The height along the plane's normal is kept; a plane without a normal (or a broken one)
    // keeps none, rather than placing the object at NaN.
    const NqFLOAT nn = PMul(&n, &n);
    if (nn > 0 && std::isfinite(nn)) {
        VNorm(&n);
        VMul(&t, &n, PMul(&v, &n));
        VFSub(&v, &t);
    }
    NqMATRIX M;
    NqMxTranslate(M, v.r, v.s, v.t);
    NqSendMsgA3(f, NqPRIMM_PRECONCATMATRIX, NULL, NULL, M);
    // The insertion and the snap are bracketed as one undo step, with the layer locked inside the
    // bracket; both are closed in reverse order below.
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, f);
    // Executed and flushed before the search, since find_manager walks the children of f.
    NqSendMsgA(f, NqTTM_EXECUTE, NULL);
    NqSendMsgA(f, NqTTM_FLUSHIDLES, NULL);
    if (NqOBJ *gm = find_manager(f)) {
        // Values for attributes the manager does not answer: sampling on, the rest zero. The
        // indexes must match the tags built below.
        NqINT v8[8] = {1, 0, 0, 0, 0, 0, 0, 0};
        NqFLOAT range = 0;
        NqGetAttrs(gm, NqGMA_Sampling, &v8[0], NqGMA_Orientation, &v8[1], NqGMA_PrimarySnapDir, &v8[2],
                   NqGMA_SecondSnapDir, &v8[3], NqGMA_ThirdSnapDir, &v8[4], NqGMA_RotateType, &v8[5], NqGMA_RotateAxis,
                   &v8[6], NqGMA_SnapContact, &v8[7], NqGMA_SnapRange, &range, NqTAG_END);
        // A manager without a primary snap direction leaves the object where the drop put it.
        if (v8[2] != NqSNAPDIR_NONE) {
            NqCOORDSYS drop_cs = *cs;
            NqTAG tags[] = {{NqIASNAPA_Target, f},
                            {NqIASNAPA_Sampling, NqIntToWord(v8[0])},
                            {NqIASNAPA_Orientation, NqIntToWord(v8[1])},
                            {NqIASNAPA_PrimarySnapDir, NqIntToWord(v8[2])},
                            {NqIASNAPA_SecondSnapDir, NqIntToWord(v8[3])},
                            {NqIASNAPA_ThirdSnapDir, NqIntToWord(v8[4])},
                            {NqIASNAPA_RotateType, NqIntToWord(v8[5])},
                            {NqIASNAPA_RotateAxis, NqIntToWord(v8[6])},
                            {NqIASNAPA_SnapContact, NqIntToWord(v8[7])},
                            {NqIASNAPA_SnapRange, &range},
                            {NqIAA_CoordSys, &drop_cs},
                            {NqTAG_END, NULL}};
            NqSendEMsgA(layer, (char *)"NqSnap", tags);
        }
    }
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    return f;
}

// A file name given measures the contents of its file (their box sizes the preview).
const NqTAGNAME ia_attrs[] = {
    NqField("FileName", NqIAFINSTA_FileName, NqTID_STRING, NqIN(IaData, filename)),
    NqField("FullGeometry", NqIAFINSTA_FullGeometry, NqTID_BOOLEAN, NqIN(IaData, full)).range(0, 1),
    NqTAGNAME{},
};

// The values follow the field order of IaData: no name, no measured size, Load Geometry off.
const IaData ia_defaults = {(char *)"", 0, 0, 0, 0, 0};

void ia_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    // get_dimensions reads the name from the record, so it depends on the new name having been
    // stored by now. Other attributes cause no loading of the file.
    if (NqTagFind(NqIAFINSTA_FileName, taken)) get_dimensions(idata(cl, obj));
}

const NqATTRCLASS ia_class = {ia_attrs, &ia_defaults, "FileInstanceInteractor", nullptr, ia_changed, nullptr};

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG defaults[] = {{NqRA_Name, NqClassRegText(&ia_reg, T_DEFAULTNAME)},
                            {NqIARA_Filled, NqIntToWord(1)},
                            {NqIARA_Type, NqIntToWord(0)},
                            {NqIARA_Extruded, NqIntToWord(1)},
                            {NqIARA_ObjectType, NqIntToWord(0)},
                            {NqIARA_InsertToSelected, NqIntToWord(0)},
                            {NqIARA_AcceptPhase, NqIntToWord(1)},
                            {NqTAG_MORE, p3},
                            {NqTAG_END, NULL}};
        return NqAttrCreate(cl, obj, p1, p2, defaults, &ia_class);
    }
    // The attribute table gets each message first; what it does not handle falls through to the
    // class messages and then to the methods of an object.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ia_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        // A drop is sent to the class, as no interactor need be running; p1, p2 and p3 carry the
        // plane, the layer and the file name.
        if (method == NqIAFINSTCM_FILEDROPHANDLER)
            return drop(cl, (const NqCOORDSYS *)p1, (NqOBJ *)p2, (const char *)p3);
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&ia_reg);
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIARM_CREATECUBE: return create_cube(cl, obj, (NqTAG *)p3);
    case NqIARM_SETONCUBE: return set_on_cube(cl, obj, (NqTAG *)p3);
    case NqIAM_ACCEPT: return accept(cl, obj, p1, p2, p3);
    case NqIAM_UPDATESTATUS: {
        NqINT count = 0;
        NqGetAttrs(obj, NqIANPA_PointCount, &count, NqTAG_END);
        // The prompt for a file name is shown only before the first point; from then on the base's
        // status texts apply.
        if (count != 0) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, NqClassRegText(&ia_reg, T_ENTER));
        return (void *)1;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaFileInstanceClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IARECTANGLE,
                                   NqCLID_IAFILEINSTANCE,
                                   ia_dispatch,
                                   (int)sizeof(IaData),
                                   "nqiafileinst",
                                   "nqfileinst",
                                   ia_texts,
                                   3,
                                   NULL,
                                   NULL};
    // Both the record and the class list must know the class for a repeated call to do nothing.
    if (ia_reg.cl && NqClassFind(NqCLID_IAFILEINSTANCE)) return 1;
    // The base class is registered first, and its failure stops the registration here.
    return NqRegisterIaRectangleClass(app) && NqClassRegister(app, &def, &ia_reg);
}
