// The bistatic wire (2993, "nqbistaticw", a boolean wire): draws a bistatic object as the closed
// triangle receiver, transmitter, target and its three handles; its class colour applies once
// it is defined.
#include "plugins/objects/bistatic/nqbistaticw.h"

#include "nqobj/nqlevel.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirecolor.h"
#include "oops/nqattrtable.h"
#include "plugins/objects/bistatic/nqbistatic.h"

#ifndef NqPRIMA_HideGeometry
// Used only if no included header defines the name. The number has to be the one the object
// answers to; otherwise hidden keeps its 0 in control_poly() and the triangle is drawn regardless.
#define NqPRIMA_HideGeometry 141251
#endif
#ifndef NqPRIMA_PointsSelection
#define NqPRIMA_PointsSelection 140514
#endif

namespace {

NqCLASSREG wire_reg;
// The colour is three channels, as every wire class's (the host reads it so).
const NqWIRECOLOR START = {{0.3, 1.0, 0.7}, 0};
// One colour shared by all wires of the class. START is kept apart so that freeing the class can
// restore it.
NqWIRECOLOR color = START;
// Passed as a template argument to NqWireColorClass, which is why the colour is reached through a
// function.
NqWIRECOLOR *color_of(NqCLASS *) { return &color; }
const NqATTRCLASS *wire_class() { return NqWireColorClass<color_of, NqWIRECOLOR_ANSWERED>("Bistatic Wire"); }

// The pointer is borrowed: the wire reads the object's array, does not free it, and fetches it
// again at each update.
struct nqidata_bistaticw {
    const NqVECTOR *points; // the object's three points (its object space), NULL before an update
};

nqidata_bistaticw *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_bistaticw *)NqCL_IADDR(cl, obj); }

// The superclass holds the object; NULL comes back when none is set, and the callers test for it.
NqOBJ *object_of(NqOBJ *wire)
{
    NqOBJ *o = NULL;
    NqGetAttrs(wire, NqWIREA_Object, &o, NqTAG_END);
    return o;
}

void *do_update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (NqOBJ *o = object_of(obj)) {
        // Starts as NULL, so an object that gives no points clears the stored pointer and both
        // drawing methods then draw nothing. The store comes before the superclass's update, which
        // therefore already runs with the new points.
        NqVECTOR *points = NULL;
        NqGetAttrs(o, NqPRIMA_Points, &points, NqTAG_END);
        idata(cl, obj)->points = points;
    }
    return NqDoSuperA3(cl, obj, NqWIREM_DOUPDATE, p1, p2, p3);
}

void *control_poly(NqCLASS *cl, NqOBJ *obj, NqOBJ *dc, NqTAG *tags)
{
    NqOBJ *o = object_of(obj);
    // Having nothing to draw still counts as success, here and for hidden geometry below.
    if (!o || !dc) return (void *)1;
    NqINT hidden = 0;
    NqGetAttrs(o, NqPRIMA_HideGeometry, &hidden, NqTAG_END);
    const NqVECTOR *points = idata(cl, obj)->points;
    if (hidden || !points) return (void *)1;
    // Without a colour in the tags, the context keeps the one it has.
    if (void *c = NqTagVal(tags, NqWIREA_ColorForWire, NULL)) NqSendMsgA3(dc, NqWFDCM_SETCOLOR, NULL, NULL, c);
    // Three points and the closing flag 1 give the sides 0-1, 1-2 and 2-0.
    NqSendMsgA3(dc, NqWFDCM_DRAWPOLY, NqIntToWord(3), NqIntToWord(1), (void *)points);
    return (void *)1;
}

// Hidden geometry is not asked about here, so the handles remain when the triangle is hidden. The
// selection flags stay NULL if the object gives none and are passed on like that.
void *edit_handles(NqCLASS *cl, NqOBJ *obj, NqOBJ *dc)
{
    NqOBJ *o = object_of(obj);
    const NqVECTOR *points = idata(cl, obj)->points;
    if (!o || !points || !dc) return (void *)1;
    NqUBYTE *selected = NULL;
    NqGetAttrs(o, NqPRIMA_PointsSelection, &selected, NqTAG_END);
    return NqSendMsgA3(dc, NqWFDCM_DRAWPOINTS, (void *)points, selected, NqIntToWord(3)) ? (void *)1 : NULL;
}

// The order matters: class messages and the copy are taken before the general attribute handler
// can answer them, and what is left for the class goes to the superclass before the switch, whose
// methods read instance data.
void *wire_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqBISTATICWM_WIREFOROBJECT:
            // The object to be drawn arrives in p3; without one no wire is made.
            return p3 ? NqObjectCreate(NqCLID_BISTATICWIRE, NqWIREA_Object, p3, NqTAG_END) : NULL;
        case NqRCM_FREECLASS:
            NqClassRegFree(&wire_reg);
            // The colour outlives the class record, so it is reset here and a later registration
            // starts from START again.
            color = START;
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        default: break;
        }
    }
    if (method == NqRM_COPY) {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, NULL, NULL, p3, wire_class());
        // The copied record would otherwise share the source wire's pointer into its object.
        if (c) idata(cl, c)->points = NULL; // until its own update
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, wire_class(), &answer)) return answer;
    if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    switch (method) {
    case NqWIREM_DOUPDATE: return do_update(cl, obj, p1, p2, p3);
    // The context arrives in p2 here, but in p3 for the edit handles.
    case NqWIREM_RENDERCONTROLPOLY: return control_poly(cl, obj, (NqOBJ *)p2, (NqTAG *)p3);
    case NqWIREM_RENDEREDITHANDLES: return edit_handles(cl, obj, (NqOBJ *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterBistaticWireClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_ClassAttrs, (void *)wire_class()->class_table},
                           {NqRCA_Description, (void *)"Bistatic Wire"},
                           {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_WIBOOLEAN,
                                   NqCLID_BISTATICWIRE,
                                   wire_dispatch,
                                   (int)sizeof(nqidata_bistaticw),
                                   "nqbistaticw",
                                   "nqbistatic",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    // A repeated call ends here and leaves the registered class as it is.
    if (wire_reg.cl && NqClassFind(NqCLID_BISTATICWIRE)) return 1;
    wire_reg.app = app;
    // The bistatic class has to exist before the attributes below can be set on it.
    if (!NqRegisterWiBooleanClass(app) || !NqRegisterBistaticClass(app) || !NqClassRegister(app, &def, &wire_reg))
        return 0;
    // Ties the two classes together: the bistatic class is told which class and which method
    // supply its wire, and that message ends in the WIREFOROBJECT case of wire_dispatch().
    NqSetClassAttrs(NqCLID_BISTATIC, NqPRIMCA_WireForObjClass, NqIntToWord(NqCLID_BISTATICWIRE), NqPRIMCA_WireForObjMth,
                    NqIntToWord(NqBISTATICWM_WIREFOROBJECT), NqTAG_END);
    return 1;
}
