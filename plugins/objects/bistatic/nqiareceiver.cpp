// The receiver interactor (3049, "nqiareceiver", a site interactor): a click makes a receiver of
// the interactor's type with its antenna at the point.
#include "plugins/objects/bistatic/nqiareceiver.h"

#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "oops/nqattrtable.h"
#include "plugins/objects/bistatic/nqreceiver.h"

namespace {

// Turns a placed point into a receiver object, with one dispatch function at the centre. Creation
// goes to NqAttrCreate and attribute messages to NqAttrHandle; what is left is split between
// messages to the class itself and messages to an interactor. A new-object message reads the
// stored type and builds the receiver, while a status message chooses its text by the point count.
// Registration, text lookup and class teardown share receiver_reg, so the class has to be
// registered before an interactor is used.
enum { T_READY, T_COUNT };

NqLOCALE texts[T_COUNT] = {{(char *)"ReceiverReady", (char *)"Receiver created", 0}};

NqCLASSREG receiver_reg;

struct nqidata_iareceiver {
    NqINT type;
};

const NqTAGNAME receiver_attrs[] = {
    NqField("Type", NqIARECEIVERA_Type, NqTID_INTEGER, NqIN(nqidata_iareceiver, type)),
    NqTAGNAME{},
};
const NqATTRCLASS receiver_class = {receiver_attrs, nullptr, "ReceiverInteractor", nullptr, nullptr, nullptr};

// The receiver, then its antenna at the first point; NULL when the receiver cannot be made.
NqOBJ *new_receiver(NqCLASS *cl, NqOBJ *obj, void *points)
{
    const NqINT type = ((nqidata_iareceiver *)NqCL_IADDR(cl, obj))->type;
    NqOBJ *r = (NqOBJ *)NqObjectCreate(NqCLID_RECEIVER, NqRECEIVERA_Type, NqIntToWord(type), NqTAG_END);
    // The antenna depends on both the receiver and the points. With NULL points the receiver is
    // still returned, just without an antenna from here.
    if (r && points) NqSendMsgA3(r, NqRECEIVERM_NEWANTENNA, NULL, NULL, points);
    return r;
}

void *receiver_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG tags[] = {{NqRA_Name, (void *)"Receiver"}, {NqTAG_MORE, p3}};
        return NqAttrCreate(cl, obj, p1, p2, tags, &receiver_class);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &receiver_class, &answer)) return answer;
    // A message whose object is the class itself must stop in this branch, because the instance
    // data read further down belongs to interactors.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&receiver_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIAM_UPDATESTATUS: {
        NqINT count = 0;
        NqGetAttrs(obj, NqIANPA_PointCount, &count, NqTAG_END);
        // With no point placed the base class chooses the status; from the first point on, the
        // created text is shown and 1 is returned.
        if (count <= 0) return NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
        NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, NqClassRegText(&receiver_reg, T_READY));
        return NqIntToWord(1);
    }
    case NqIABIBASEM_NEWOBJECT: return new_receiver(cl, obj, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaReceiverClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IABIBASE,
                                   NqCLID_IARECEIVER,
                                   receiver_dispatch,
                                   (int)sizeof(nqidata_iareceiver),
                                   "nqiareceiver",
                                   "nqbistatic",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    if (receiver_reg.cl && NqClassFind(NqCLID_IARECEIVER)) return 1;
    receiver_reg.app = app;
    // The site interactor is the superclass named in def, so it has to be registered before
    // NqClassRegister runs.
    if (!NqRegisterIaBiBaseClass(app)) return 0;
    return NqClassRegister(app, &def, &receiver_reg) == 1;
}
