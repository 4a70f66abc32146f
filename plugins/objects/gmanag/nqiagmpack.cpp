// The packer interactor (2589, "nqiagmpack", on the host's rectangle interactor): the dragged
// box previews a new packer; on accept the packer goes into the scene with the selected
// objects as its slaves, or, without a box, is made on the oriented box of the selection.
#include "plugins/objects/gmanag/nqiagmpack.h"

#include <math.h>

#include "core/nqcoordsys.h"
#include "core/nqvector.h"
#include "nqgmclass.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "nqiagmshared.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqmodel.h"
#include "plugins/objects/gmanag/nqgmpack.h"
#include "primgad/p3priwir.h"

using namespace nqgm;

namespace {

struct nqidata {
    NqINT pack_flags; // bit 0 expand, 1-3 fill x, y, z
    NqINT anchor;
    NqINT orientation; // NqIAPO_
};

NqLOCALE pack_texts[] = {{(char *)"DefaultName", (char *)"Packer", 0}};

NqCLASSREG pack_reg;

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

// An edge shorter than this has no direction.
constexpr NqFLOAT kDegenerate = 1e-10;

// The four corners of a manager's box from the rectangle interactor's points: edges of no
// length are made from the others (or the whole frame from the interactor's plane) and given a
// length of next to nothing, so that the box keeps a frame.
void get_geometry(NqVECTOR c[4], const NqVECTOR p[4], const NqCOORDSYS &ics)
{
    NqCOORDSYS cs;
    cs.origin = p[0];
    NqVECTOR *axis[3] = {&cs.hor, &cs.vert, &cs.norm};
    bool usable[3];
    int count = 0;
    for (int i = 0; i < 3; i++) {
        *axis[i] = sub(p[i + 1], p[0]);
        usable[i] = len(*axis[i]) >= kDegenerate;
        count += usable[i];
    }
    if (count == 0) {
        cs = ics;
    } else if (count == 1) {
        NqVECTOR side;
        if (usable[0]) {
            VGetPerpVect(&cs.hor, &cs.vert, &side);
            VCross(&cs.norm, &cs.hor, &cs.vert);
        } else if (usable[1]) {
            VGetPerpVect(&cs.vert, &cs.norm, &side);
            VCross(&cs.hor, &cs.vert, &cs.norm);
        } else {
            VGetPerpVect(&cs.norm, &cs.hor, &side);
            VCross(&cs.vert, &cs.norm, &cs.hor);
        }
    } else if (count == 2) {
        if (!usable[0]) VCross(&cs.hor, &cs.vert, &cs.norm);
        if (!usable[1]) VCross(&cs.vert, &cs.norm, &cs.hor);
        if (!usable[2]) VCross(&cs.norm, &cs.hor, &cs.vert);
    }
    NqCsNormalize(&cs);
    NqVECTOR q[3];
    for (int i = 0; i < 3; i++) q[i] = usable[i] ? p[i + 1] : add(cs.origin, mul(unit(*axis[i]), kDegenerate));
    NqCubeRightHanded(&cs, &cs.origin, &q[0], &q[1], &q[2], &c[0], &c[1], &c[2], &c[3]);
}

bool points_of(NqTAG *tags, NqVECTOR p[4])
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
    NqCOORDSYS cs = {};
    NqGetAttrs(obj, NqIAA_CoordSys, &cs, NqTAG_END);
    return cs;
}

int orientation_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = idata(cl, obj)->orientation;
    return 1;
}

// The direction it already has is not taken again, so that it is not announced.
int orientation_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    nqidata *d = idata(cl, obj);
    if (d->orientation == *(const NqINT *)v) return 0;
    d->orientation = *(const NqINT *)v;
    return 1;
}

// The packing of a new packer; the switches are bits of one flags word.
const NqTAGNAME pack_attrs[] = {
    NqAccess("Orientation", NqIAGMPACKA_Orientation, NqTID_INTEGER, orientation_get, orientation_set),
    NqField("Anchor", NqIAGMPACKA_Anchor, NqTID_INTEGER, NqIN(nqidata, anchor)),
    NqFlagBit<offsetof(nqidata, pack_flags), 1>("Expand", NqIAGMPACKA_Expand),
    NqFlagBit<offsetof(nqidata, pack_flags), 2>("FillX", NqIAGMPACKA_FillX),
    NqFlagBit<offsetof(nqidata, pack_flags), 4>("FillY", NqIAGMPACKA_FillY),
    NqFlagBit<offsetof(nqidata, pack_flags), 8>("FillZ", NqIAGMPACKA_FillZ),
    NqTAGNAME{},
};
const NqATTRCLASS pack_class = {pack_attrs, nullptr, "PackerInteractor", nullptr, nullptr, nullptr};

NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG defaults[] = {{NqRA_Name, NqClassRegText(&pack_reg, 0)},
                        {NqIARA_Filled, NqIntToWord(1)},
                        {NqIARA_Type, NqIntToWord(NqIARTY_Solid)},
                        {NqIARA_Extruded, NqIntToWord(1)},
                        {NqIARA_ObjectType, NqIntToWord(NqIAROT_PARALLELMAP)},
                        {NqIARA_InsertToSelected, NqIntToWord(0)},
                        {NqTAG_MORE, p3}};
    return (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, defaults, &pack_class);
}

// NqIARM_CREATECUBE: a packer on the box, shown faintly while it is dragged.
void *create_cube(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    nqidata *d = idata(cl, obj);
    NqVECTOR p[4], c[4];
    if (!points_of(tags, p)) return NULL;
    get_geometry(c, p, coordsys_of(obj));
    NqFLOAT hidden = 0.6;
    return NqObjectCreate(
        NqCLID_GMPACKER, NqGMA_P0, &c[0], NqGMA_P1, &c[1], NqGMA_P2, &c[2], NqGMA_P3, &c[3], NqGMPACKERA_Orientation,
        NqIntToWord(map_orientation(d->orientation)), NqGMPACKERA_DefaultAnchor, NqIntToWord(d->anchor),
        NqGMPACKERA_DefaultExpand, NqIntToWord(d->pack_flags & 1), NqGMPACKERA_DefaultFillX,
        NqIntToWord((d->pack_flags >> 1) & 1), NqGMPACKERA_DefaultFillY, NqIntToWord((d->pack_flags >> 2) & 1),
        NqGMPACKERA_DefaultFillZ, NqIntToWord((d->pack_flags >> 3) & 1), NqPRIMA_HiddenVisibility, &hidden, NqTAG_END);
}

// NqIARM_SETONCUBE: the preview takes the new box.
void *set_on_cube(NqTAG *tags)
{
    NqOBJ *ilayer = (NqOBJ *)NqTagVal(tags, NqIAA_InteractiveLayer, NULL);
    const NqCOORDSYS *ics = (const NqCOORDSYS *)NqTagVal(tags, NqIAA_CoordSys, NULL);
    NqVECTOR p[4], c[4];
    if (!ilayer || !points_of(tags, p)) return NULL;
    NqCOORDSYS plane = {};
    if (ics) plane = *ics;
    get_geometry(c, p, plane);
    return NqSendMsg(ilayer, NqOLAYM_SETONSELECTED, NqGMA_P0, &c[0], NqGMA_P1, &c[1], NqGMA_P2, &c[2], NqGMA_P3, &c[3],
                     NqTAG_END);
}

// The oriented box around the selection, in the space of the first selected object's parent
// (mapped into absolute space); false without a selected object that knows its box.
bool selection_box(NqOBJ *layer, NqVECTOR corners[4])
{
    NqCOORDSYS cs = {};
    bool any = false;
    NqOBJ *first = NULL;
    for (NqOBJ *o : selected_objects(layer)) {
        NqCOORDSYS box;
        if (!NqSendMsgA3(o, NqPRIMM_GETORIENTEDBB, NULL, NULL, &box)) continue;
        if (!any) {
            cs = box;
            first = o;
            any = true;
            continue;
        }
        // A fit step that moves the frame's origin keeps the axis lengths, so the far end of
        // what the frame held before may drop out: both are fitted in until neither changes.
        const NqCOORDSYS before = cs;
        for (int step = 0; step < 8; step++) {
            const int grew = NqCsFit(&cs, &box);
            if (!(NqCsFit(&cs, &before) | grew)) break;
        }
    }
    if (!any) return false;
    corners[0] = cs.origin;
    corners[1] = add(cs.origin, cs.hor);
    corners[2] = add(cs.origin, cs.vert);
    corners[3] = add(cs.origin, cs.norm);
    NqOBJ *parent = NULL;
    NqGetAttrs(first, NqPRIMA_Parent, &parent, NqTAG_END);
    if (parent)
        for (int i = 0; i < 4; i++) NqSendMsgA3(parent, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &corners[i]);
    return true;
}

void *accept(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    NqOBJ *layer = NULL, *ilayer = NULL;
    NqCOORDSYS cs = {};
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqIAA_InteractiveLayer, &ilayer, NqIAA_CoordSys, &cs, NqTAG_END);
    NqOBJ *gm = NULL; // referenced
    if (ilayer) {
        NqSendMsgA3(ilayer, NqOLAYM_LOCKSHARED, NULL, NULL, NULL);
        std::vector<NqOBJ *> shown = selected_objects(ilayer);
        if (!shown.empty()) {
            gm = shown.front();
            NqSendMsgA(gm, NqRM_REF, NULL);
            NqFLOAT visible = 0.0;
            NqSetAttrs(gm, NqPRIMA_HiddenVisibility, &visible, NqTAG_END);
            NqSendMsgA3(ilayer, NqOLAYM_DELETEOBJECT, NULL, NULL, gm);
        }
        NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    if (!gm && layer) {
        NqVECTOR corners[4];
        NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        const bool boxed = selection_box(layer, corners);
        NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
        if (boxed) {
            gm = (NqOBJ *)NqSendMsg(obj, NqIARM_CREATECUBE, NqIARA_P0, &corners[0], NqIARA_P1, &corners[1], NqIARA_P2,
                                    &corners[2], NqIARA_P3, &corners[3], NqTAG_END);
            if (gm) NqSendMsgA(gm, NqRM_REF, NULL);
        }
    }
    if (gm && layer) {
        NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
        NqCsNormalize(&cs);
        NqSendMsgA3(gm, NqPRIMM_NORMALIZESPACE, NULL, NULL, &cs);
        const bool inserted = NqSendMsgA3(layer, NqPLAYM_RAWINSERT, NULL, NULL, gm) != NULL;
        NqSendMsgA(gm, NqRM_UNREF, NULL);
        if (inserted) {
            NqSendMsgA3(layer, NqPLAYM_CUTPASTE2, NULL, NULL, gm);
            NqSendMsgA3(gm, NqGMM_NORMALIZESLAVES, NULL, NULL, NULL);
            if (d->orientation == NqIAPO_AUTODETECT) {
                NqSendMsgA3(gm, NqGMPACKERM_INITDIR, NULL, NULL, NULL);
                NqSendMsgA3(gm, NqGMPACKERM_INITORDER, NULL, NULL, NULL);
            } else {
                NqSetAttrs(gm, NqGMPACKERA_Orientation, NqIntToWord(map_orientation(d->orientation)), NqTAG_END);
            }
            NqSendMsgA3(layer, NqPLAYM_CONSIDERSELECT, NULL, NULL, gm);
            NqSendMsgA3(gm, NqGMM_UPDATEMINSIZE, NULL, NULL, NULL);
            NqSendMsgA3(gm, NqGMM_FIT, NULL, NULL, NULL);
            NqSetAttrs(gm, NqPRIMA_HideRotateHandle, NqIntToWord(0), NqPRIMA_HideCoordSys, NqIntToWord(0), NqTAG_END);
        }
        NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
        NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    } else if (gm) {
        NqSendMsgA(gm, NqRM_UNREF, NULL);
    }
    // The rectangle interactor's own accept (which inserts its preview) is passed over.
    NqDoSuperA3(cl, obj, NqIARM_RESTOREIPLANE, NULL, NULL, NULL);
    NqCLASS *rect = NqClassFind(NqCLID_IARECTANGLE);
    return rect ? NqDoSuperA3(rect, obj, NqIAM_ACCEPT, p1, p2, p3) : NULL;
}

} // namespace

static void *pack_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &pack_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&pack_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIARM_CREATECUBE: return create_cube(cl, obj, (NqTAG *)p3);
    case NqIARM_SETONCUBE: return set_on_cube((NqTAG *)p3);
    case NqIAM_ACCEPT: return accept(cl, obj, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterIaGmPackClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IARECTANGLE,
                                   NqCLID_IAGMPACK,
                                   pack_dispatch,
                                   (int)sizeof(nqidata),
                                   "nqiagmpack",
                                   "nqgmanag",
                                   pack_texts,
                                   1,
                                   NULL,
                                   NULL};
    return NqRegisterIaRectangleClass(app) && NqClassRegister(app, &def, &pack_reg);
}
