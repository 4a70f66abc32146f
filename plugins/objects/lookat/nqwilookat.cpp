// The look-at wire (2437, "nqwilookat", a boolean wire): draws the look-at's up vector as one
// line with an arrow along it.

#include "nqwire/nqwire.h"
#include "nqwire/nqwirecolor.h"
#include "oops/nqattrtable.h"
#include "plugins/objects/invkin/nqpointpair.h"
#include "plugins/objects/lookat/nqlookat.h"

namespace {

// Keeps a copy of the look-at's two points and draws the arrow from that copy. A DOUPDATE message
// refreshes the points through do_update, and RENDERGEOMETRY later hands them to the drawing
// context, so a change to the look-at shows only after an update. Registration gives the look-at
// class this wire class and the WIREFOROBJECT message that creates a wire for an object. The
// colour is one variable for the whole class.
NqCLASSREG wire_reg;
NqWIRECOLOR color = NqWIRECOLOR_START;
NqWIRECOLOR *color_of(NqCLASS *) { return &color; }
// The wire keeps the look-at's points for drawing, no attributes of its own.
const NqATTRCLASS *wire_class() { return NqWireColorClass<color_of>("Look-at wire"); }

struct nqidata_wilookat {
    NqVECTOR position, direction; // the look-at's points in its object space
};

nqidata_wilookat *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_wilookat *)NqCL_IADDR(cl, obj); }

// The density follows the wire quality: 2·q curves' points for a positive quality, else 2.
void *do_update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = NULL;
    NqGetAttrs(obj, NqWIREA_Object, &o, NqTAG_END);
    // A wire without an object keeps its old points, and the superclass still gets the message.
    if (o) {
        nqidata_wilookat *d = idata(cl, obj);
        NqINT q = 0;
        NqGetAttrs(o, NqLOOKATA_Position, &d->position, NqLOOKATA_Direction, &d->direction, NqPRIMA_WireQuality, &q,
                   NqTAG_END);
        // A quality of 3 gives a density of 6; zero or a negative quality gives 2, the two ends of
        // the line.
        NqSetAttrs(obj, NqWIREA_DensityU, NqIntToWord(q > 0 ? 2 * (intptr_t)q : 2), NqTAG_END);
        d = idata(cl, obj);
        // The attributes deliver the points in absolute space, so they are converted in place
        // before anything draws them.
        NqSendMsgA3(o, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &d->position);
        NqSendMsgA3(o, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &d->direction);
    }
    return NqDoSuperA3(cl, obj, NqWIREM_DOUPDATE, p1, p2, p3);
}

void *wire_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *w = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, wire_class());
        if (w) {
            // Start values for a single line: one curve each way, two points along it and nothing
            // drawn in V.
            NqSetAttrs(w, NqWIREA_IsopCurveU, NqIntToWord(1), NqWIREA_IsopCurveV, NqIntToWord(1), NqWIREA_DensityU,
                       NqIntToWord(2), NqWIREA_DensityV, NqIntToWord(1), NqWIREA_DontDrawV, NqIntToWord(1), NqTAG_END);
        }
        return w;
    }
    case NqRCM_FREECLASS:
        // Only the class object releases the shared registration and resets the colour; a message
        // to an instance goes straight to the superclass.
        if ((NqOBJ *)cl != obj) break;
        NqClassRegFree(&wire_reg);
        color = NqWIRECOLOR_START;
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return NULL;
    case NqWILOOKATM_WIREFOROBJECT: return p3 ? NqObjectCreate(NqCLID_WILOOKAT, NqWIREA_Object, p3, NqTAG_END) : NULL;
    // Answered without the superclass, as the arrow is drawn in RENDERGEOMETRY.
    case NqWIREM_RENDER: return (void *)1;
    case NqWIREM_DOUPDATE:
        if ((NqOBJ *)cl == obj) break;
        return do_update(cl, obj, p1, p2, p3);
    case NqWIREM_RENDERGEOMETRY: {
        if ((NqOBJ *)cl == obj) break;
        void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        // When the superclass answers NULL or there is no drawing context, no arrow is drawn.
        if (!answer || !p2) return answer;
        nqidata_wilookat *d = idata(cl, obj);
        return NqSendMsgA3((NqOBJ *)p2, NqWFDCM_DRAWARROW, &d->position, NULL, &d->direction);
    }
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, wire_class(), &answer)) return answer;
        break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterWiLookAtClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_ClassAttrs, (void *)wire_class()->class_table},
                           {NqRCA_Description, (void *)"Look at"},
                           {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_WIBOOLEAN,
                                   NqCLID_WILOOKAT,
                                   wire_dispatch,
                                   (int)sizeof(nqidata_wilookat),
                                   "nqwilookat",
                                   "nqlookat",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    if (wire_reg.cl && NqClassFind(NqCLID_WILOOKAT)) return 1;
    wire_reg.app = app;
    // The superclass and the look-at class must exist first, because the next call sets attributes
    // on the look-at class.
    if (!NqRegisterWiBooleanClass(app) || !NqRegisterLookAtClass(app)) return 0;
    NqSetClassAttrs(NqCLID_LOOKAT, NqPRIMCA_WireForObjClass, NqIntToWord(NqCLID_WILOOKAT), NqPRIMCA_WireForObjMth,
                    NqIntToWord(NqWILOOKATM_WIREFOROBJECT), NqTAG_END);
    return NqClassRegister(app, &def, &wire_reg);
}
