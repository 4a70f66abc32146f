// The target wire (3069, "nqwitarget", a boolean wire): the target's track, carried into the
// target's object space at each update, drawn as one open yellow polyline.
#include "plugins/objects/bistatic/nqwitarget.h"

#include "core/nqcolor.h"
#include "core/nqmatrix.h"
#include "nqobj/nqlevel.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirecolor.h"
#include "oops/nqattrtable.h"
#include "oops/nqlists.h"
#include "plugins/objects/bistatic/nqtarget.h"

namespace {

// Draws the track of a target as a single polyline. An update message makes refresh read the track
// from the wire's object, transform it and keep the result in the wire's instance data. Rendering
// works from that stored copy and does not read the track again, so a changed track shows only
// after the next update. The dispatcher connects these two steps to the wire messages and leaves
// the remaining work to the attribute helpers and the superclass.
NqCLASSREG wire_reg;
NqWIRECOLOR color = NqWIRECOLOR_START;
NqWIRECOLOR *color_of(NqCLASS *) { return &color; }
const NqATTRCLASS *wire_class() { return NqWireColorClass<color_of>("Target"); }

const NqFLOATCOLOR TRACK_COLOR = {1.0, 1.0, 0.0, 1.0};

// The array has a fixed size, so each wire carries room for the longest track; only the first
// count entries are valid.
struct nqidata_witarget {
    NqVECTOR track[NqTARGET_MAXTRACK]; // the target's object space
    NqINT count;
};

nqidata_witarget *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_witarget *)NqCL_IADDR(cl, obj); }

NqOBJ *object_of(NqOBJ *wire)
{
    NqOBJ *o = NULL;
    NqGetAttrs(wire, NqWIREA_Object, &o, NqTAG_END);
    return o;
}

void refresh(NqCLASS *cl, NqOBJ *obj)
{
    nqidata_witarget *d = idata(cl, obj);
    // Cleared first so that the early returns below leave an empty track, not the one from the
    // previous update.
    d->count = 0;
    NqOBJ *o = object_of(obj);
    if (!o) return;
    const NqVECTOR *track = NULL;
    NqINT count = 0;
    NqGetAttrs(o, NqTARGETA_Track, &track, NqTARGETA_TrackCount, &count, NqTAG_END);
    if (!track || count <= 0) return;
    // Keeps the loop within the fixed array: a track of NqTARGET_MAXTRACK + 5 points loses its
    // last 5.
    if (count > NqTARGET_MAXTRACK) count = NqTARGET_MAXTRACK;
    NqMATRIX M;
    // Starts as identity, so if the object leaves the matrix untouched the points are copied
    // unchanged.
    NqMxIdentity(M);
    NqSendMsgA3(o, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, M);
    for (NqINT i = 0; i < count; i++) NqMxTransform(&d->track[i], M, &track[i]);
    d->count = count;
}

void *render_geometry(NqCLASS *cl, NqOBJ *obj, void *p1, NqOBJ *dc, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqWIREM_RENDERGEOMETRY, p1, dc, p3) || !object_of(obj)) return NULL;
    nqidata_witarget *d = idata(cl, obj);
    // A track of 0 or 1 points has no segment to draw. That counts as success, unlike a superclass
    // failure or a wire without an object.
    if (d->count < 2 || !dc) return (void *)1;
    NqPOINTARRAY line = {};
    line.points = d->track;
    line.pcount = d->count;
    NqLIST list;
    NqNewList(&list);
    NqAddTail(&list, &line.node);
    NqFLOATCOLOR c = TRACK_COLOR;
    NqSendMsgA3(dc, NqWFDCM_SETCOLOR, NULL, NULL, &c);
    return NqSendMsgA3(dc, NqWFDCM_RENDERPOINTARRAYS, NULL, NULL, &list) ? (void *)1 : NULL;
}

void *wire_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Class disposal is caught before the attribute helpers see it, and the shared colour state
    // returns to its start value for a later registration.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        NqClassRegFree(&wire_reg);
        color = NqWIRECOLOR_START;
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return NULL;
    }
    // The host's wires draw no bounding box of their own: nothing to switch off.
    if (method == NqRM_CREATE) return NqAttrCreate(cl, obj, NULL, NULL, (NqTAG *)p3, wire_class());
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, wire_class(), &answer)) return answer;
    // Messages sent to the class itself stop here, because the cases below read instance data that
    // only a wire object has.
    if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    switch (method) {
    case NqWIREM_RENDER: return (void *)1;
    // The track is refreshed before the superclass update runs.
    case NqWIREM_DOUPDATE: refresh(cl, obj); return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqWIREM_RENDERGEOMETRY: return render_geometry(cl, obj, p1, (NqOBJ *)p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterWiTargetClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_ClassAttrs, (void *)wire_class()->class_table},
                           {NqRCA_Description, (void *)"Target"},
                           {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_WIBOOLEAN,
                                   NqCLID_WITARGET,
                                   wire_dispatch,
                                   (int)sizeof(nqidata_witarget),
                                   "nqwitarget",
                                   "nqbistatic",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    // A repeated call succeeds at once, but only if the class can still be found as well as being
    // recorded here.
    if (wire_reg.cl && NqClassFind(NqCLID_WITARGET)) return 1;
    wire_reg.app = app;
    if (!NqRegisterWireClass(app) || !NqRegisterTargetClass(app)) return 0;
    return NqRegisterWiBooleanClass(app) && NqClassRegister(app, &def, &wire_reg);
}
