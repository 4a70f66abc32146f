// The site interactor base (3052, "nqiabibase", an n-point interactor): each accepted click
// makes the subclass's object at the point, inserts it into the target layer and gives it the
// interactor's altitude inside one exclusive lock of the layer.
#include "plugins/objects/bistatic/nqiabibase.h"

#include <string.h>

#include "core/nqcoordsys.h"
#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "plugins/objects/bistatic/nqbibase.h"

namespace {

enum { T_ENTER0, T_READY, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"Enter0",
     (char *)"Click the left mouse button on the map to define the position for the object to be created", 0},
    {(char *)"Ready", (char *)"Object created. Use the Property Window to edit attributes.", 0},
};

NqCLASSREG base_reg;

struct nqidata_iabibase {
    NqVECTOR position; // the current point, scene units
    NqOBJ *object;     // kept for the subclass (NqIABIBASEM_SETOBJECT)
    NqFLOAT altitude;  // metres, given to the object made
};

nqidata_iabibase *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_iabibase *)NqCL_IADDR(cl, obj); }

void status(NqOBJ *ia, int text) { NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL, NqClassRegText(&base_reg, text)); }

// A position given (also at creation) is entered as a click.
void base_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if ((why != NqACH_SET && why != NqACH_CREATE) || !NqTagFind(NqIABIBASEA_Position, taken)) return;
    NqVECTOR at = idata(cl, obj)->position;
    NqSendMsgA3(obj, NqIAM_ENTER, NULL, NULL, &at);
}

const NqTAGNAME base_attrs[] = {
    NqField("Position", NqIABIBASEA_Position, NqTID_VECTOR, NqIN(nqidata_iabibase, position)),
    NqField("Altitude", NqIABIBASEA_Altitude, NqTID_FLOAT, NqIN(nqidata_iabibase, altitude)).unit("m"),
    NqTAGNAME{},
};
const nqidata_iabibase base_defaults = {{0, 0, 0}, NULL, 100.0};
const NqATTRCLASS base_class = {base_attrs, &base_defaults, "SiteInteractor", nullptr, base_changed, nullptr};

NqOBJ *object_attr(NqOBJ *ia, NqINT tag)
{
    NqOBJ *o = NULL;
    NqGetAttrs(ia, tag, &o, NqTAG_END);
    return o;
}

NqINT point_count(NqOBJ *ia)
{
    NqINT n = 0;
    NqGetAttrs(ia, NqIANPA_PointCount, &n, NqTAG_END);
    return n;
}

// The object of the entered points, placed at the first one, inserted and lifted in one lock.
void *accept(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqHeld held(obj);
    NqOBJ *layer = object_attr(obj, NqIAA_Layer);
    NqCOORDSYS cs;
    memset(&cs, 0, sizeof cs);
    NqINT count = 0;
    NqVECTOR *points = NULL;
    NqGetAttrs(obj, NqIAA_CoordSys, &cs, NqIANPA_PointCount, &count, NqIANPA_Points, &points, NqTAG_END);
    if (count > 0 && points) {
        NqOBJ *o = (NqOBJ *)NqSendMsgA3(obj, NqIABIBASEM_NEWOBJECT, NULL, NULL, points);
        if (held.deleted()) return NULL;
        if (o && layer) {
            cs.origin = points[0];
            NqSendMsgA3(o, NqPRIMM_NORMALIZESPACE, NULL, NULL, &cs);
            NqSendMsgA3(o, NqPRIMM_SETSPACETOCOG, NULL, NULL, NULL);
            NqFLOAT altitude = idata(cl, obj)->altitude;
            NqHeld kept(layer);
            // A click is accepted at once, outside the host's bracket of an acceptance: the
            // insertion and the lift are bracketed here, one undo step (brackets nest).
            NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
            NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
            NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, o);
            NqSendMsgA3(o, NqBIBASEM_SETALTITUDE, NULL, NULL, &altitude);
            if (!kept.deleted()) NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
            if (!kept.deleted()) NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
        } else if (o) {
            NqObjectDelete(o); // made for a scene that is not there
        }
    }
    if (held.deleted()) return NULL;
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ACCEPT, p1, p2, p3);
    if (!held.deleted()) status(obj, T_READY);
    return answer;
}

void *base_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG tags[] = {{NqRA_Name, (void *)"Biba"}, {NqTAG_MORE, p3}};
        return NqAttrCreate(cl, obj, p1, p2, tags, &base_class);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &base_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&base_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIAM_MOVE: {
        NqHeld held(obj);
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (held.deleted()) return NULL;
        if (p3) idata(cl, obj)->position = *(const NqVECTOR *)p3;
        NqSendMsg(obj, NqMM_CHANGED, NqIABIBASEA_Position, NULL, NqIABIBASEA_Altitude, NULL, NqTAG_END);
        return NqIntToWord(1);
    }
    case NqIAM_ENTER: {
        // Only a point the superclass took (none after the acceptance) makes an object.
        NqHeld held(obj);
        const NqINT before = point_count(obj);
        answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (held.deleted() || !answer || point_count(obj) <= before) return NULL;
        return NqSendMsgA3(obj, NqIAM_ACCEPT, NULL, NULL, p3);
    }
    case NqIAM_ACCEPT: return accept(cl, obj, p1, p2, p3);
    case NqIAM_CANCEL:
    case NqIAM_REFRESH: return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqIAM_UNDO: {
        NqHeld held(obj);
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!held.deleted()) NqSendMsg(obj, NqMM_CHANGED, NqIAM_UNDO, NULL, NqTAG_END);
        return NqIntToWord(1);
    }
    case NqIAM_SUSPEND: return NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
    case NqIAM_UPDATESTATUS: {
        status(obj, point_count(obj) > 0 ? T_READY : T_ENTER0);
        return NqIntToWord(1);
    }
    case NqIABIBASEM_NEWOBJECT: return NULL;
    case NqIABIBASEM_SETOBJECT: idata(cl, obj)->object = (NqOBJ *)p3; return NULL;
    case NqIABIBASEM_GETOBJECT: return idata(cl, obj)->object;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaBiBaseClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IANP,   NqCLID_IABIBASE,
                                   base_dispatch, (int)sizeof(nqidata_iabibase),
                                   "nqiabibase",  "nqbistatic",
                                   texts,         T_COUNT,
                                   NULL,          NULL};
    if (base_reg.cl && NqClassFind(NqCLID_IABIBASE)) return 1;
    base_reg.app = app;
    if (!NqRegisterIaNpClass(app)) return 0;
    return NqClassRegister(app, &def, &base_reg) == 1;
}
