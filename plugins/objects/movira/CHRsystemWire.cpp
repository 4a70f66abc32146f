// The System's wireframe.
#include "plugins/objects/movira/CHRsystemWire.h"

#include "chrono/chnqconv.h"
#include "chrono/chobjects.h"
#include "core/nqcolor.h"
#include "nqobj/nqlevel.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirecolor.h"
#include "oops/nqattrtable.h"
#include "plugins/objects/movira/CHRlinkWire.h"
#include "plugins/objects/movira/CHRsystem.h"

namespace chrono {

namespace {

const NqFLOATCOLOR wire_contact_normal = {1.0, 0.7, 0.0, 1.0};
const NqFLOATCOLOR wire_contact_normal_off = {0.0, 1.0, 0.0, 1.0};
const NqFLOATCOLOR wire_contact_pts[2] = {{1.0, 0.0, 0.0, 1.0}, {1.0, 0.7, 0.0, 1.0}};
const NqWIRECOLOR own_color = {{1.0, 0.7, 0.0}, 1};

NqCLASSREG wire_reg;
NqWIRECOLOR color = own_color;
NqWIRECOLOR *color_of(NqCLASS *) { return &color; }
const NqATTRCLASS *wire_class() { return NqWireColorClass<color_of>("System wire"); }

// A pair of diamonds at the two points of each contact, in the System's own space.
void *draw(NqOBJ *wire, NqOBJ *dc)
{
    if (!dc) return NqIntToWord(1);
    NqSendMsgA3(dc, NqWFDCM_SETCOLOR, NULL, NULL, (void *)&wire_contact_normal);
    NqOBJ *sys = nullptr;
    NqGetAttrs(wire, NqWIREA_Object, &sys, NqTAG_END);
    ChSystem *w = nullptr;
    if (sys) NqGetAttrs(sys, ChSYSA_System, &w, NqTAG_END);
    if (!w || w->GetNcontacts() == 0) return NqIntToWord(1);
    for (int i = 0; i < w->GetNcontacts(); i++) {
        const ChLinkContact *c = w->GetContact(i);
        const NqFLOATCOLOR *state = c->react <= 0 ? &wire_contact_normal : &wire_contact_normal_off;
        NqSendMsgA3(dc, NqWFDCM_SETCOLOR, NULL, NULL, (void *)state);
        NqVECTOR points[2];
        VectToNqVect(c->p1, &points[0]);
        VectToNqVect(c->p2, &points[1]);
        for (NqVECTOR &p : points) NqSendMsgA3(sys, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &p);
        NqSendMsgA3(dc, NqWFDCM_DRAWDIAMONDS, points, (void *)wire_contact_pts, NqIntToWord(2));
    }
    return NqIntToWord(1);
}

void *wire_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method == ChSYSWIREM_WIREFOROBJECT)
        return NqObjectCreate(ChCLID_SYSTEMWIRE, NqWIREA_Object, p3, NqTAG_END);
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        NqClassRegFree(&wire_reg);
        color = own_color;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if ((NqOBJ *)cl != obj) switch (method) {
        case NqRM_UPDATE: return obj;
        case NqWIREM_RENDERGEOMETRY: return draw(obj, (NqOBJ *)p2);
        default: break;
        }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, wire_class(), &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

} // namespace chrono

int ChrRegisterSystemWireClass(NqAPP *app)
{
    if (!ChrRegisterSystemClass(app) || !NqRegisterWireClass(app)) return 0;
    static const NqCLASSDEF def = {
        NqCLID_WIRE, ChCLID_SYSTEMWIRE, chrono::wire_dispatch, 0, "CHRsystemWire", "movira", NULL, 0, NULL, "Nordquil"};
    if (!NqClassRegister(app, &def, &chrono::wire_reg)) return 0;
    ChrBindWireUnlessBound(ChCLID_SYSTEM, ChCLID_SYSTEMWIRE, ChSYSWIREM_WIREFOROBJECT);
    return 1;
}
