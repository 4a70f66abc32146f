// The host's render-server gadget (2790): the server list and distribution settings a render
// daemon's window shows, kept as they are set; a user's action is reported with its event.
#include "nqwin/nqrsrvgad.h"

#include "nqwin/nqosgadget.h"
#include "nqwin/nqwinstandin.h"
#include "nqwinprivate.h"
#include "oops/nqattrtable.h"
#include "oops/nqlists.h"
#include "oops/nqwidget.h"

namespace {

// Keeps render-server settings as table-driven attributes on top of the OS gadget base and adds no
// instance methods of its own. NqAttrHandle serves the settings and other messages go to the
// superclass. A user's action enters through NqHostRServerGadgetEvent, which sends it as a mapping
// message, so a hook set on the base gadget sees it before the mappings do.
struct RServerGadData {
    NqLIST *servers;
    NqINT rendd_labels;
    NqINT autodetect;
    NqINT memory;
    NqINT box_x, box_y;
    NqINT autobox;
    NqINT concurrency;
    NqINT autothread;
};

NqCLASSREG rsrvgad_reg;

// Switches are declared with the range 0 to 1, and memory and the counts with a floor of 0. The
// empty entry ends the table.
const NqTAGNAME rsrvgad_attrs[] = {
    NqField("Servers", NqRSGA_Servers, NqTID_OBJECT, NqIN(RServerGadData, servers)).hidden(),
    NqField("RendDLabels", NqRSGA_RendDLabels, NqTID_BOOLEAN, NqIN(RServerGadData, rendd_labels)).range(0, 1),
    NqField("AutoDetect", NqRSGA_AutoDetect, NqTID_BOOLEAN, NqIN(RServerGadData, autodetect)).range(0, 1),
    NqField("Memory", NqRSGA_Memory, NqTID_INTEGER, NqIN(RServerGadData, memory)).floor(0).unit("MB"),
    NqField("BoxCountX", NqRSGA_BoxCountX, NqTID_INTEGER, NqIN(RServerGadData, box_x)).floor(0),
    NqField("BoxCountY", NqRSGA_BoxCountY, NqTID_INTEGER, NqIN(RServerGadData, box_y)).floor(0),
    NqField("AutoBox", NqRSGA_AutoBox, NqTID_BOOLEAN, NqIN(RServerGadData, autobox)).range(0, 1),
    NqField("Concurrency", NqRSGA_Concurrency, NqTID_INTEGER, NqIN(RServerGadData, concurrency)).floor(0),
    NqField("AutoThread", NqRSGA_AutoThread, NqTID_BOOLEAN, NqIN(RServerGadData, autothread)).range(0, 1),
    NqTAGNAME{},
};
const NqATTRCLASS rsrvgad_class = {rsrvgad_attrs, nullptr, "RServerGadget", nullptr, nullptr, nullptr};

void *rsrvgad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // There is no return here: the class message must still travel on to the superclass after the
    // registration is freed.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&rsrvgad_reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &rsrvgad_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterRServerGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OSGADGET,
                                   NqCLID_RSERVERGADGET,
                                   rsrvgad_dispatch,
                                   (int)sizeof(RServerGadData),
                                   "nqrsrvgad",
                                   "nqwin",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterOSGadgetBase(app) && NqClassRegister(app, &def, &rsrvgad_reg);
}

// Reports an action directly as NqWGM_DOMAP, without the base's event methods, so the report
// attributes do not filter it and it always counts as a value change. A null object or one of
// another kind gets NULL and nothing is sent.
void *NqHostRServerGadgetEvent(NqOBJ *gadget, NqINT event, void *value)
{
    if (!gadget || !NqObjectIsOfKind(gadget, NqCLID_RSERVERGADGET)) return NULL;
    return NqSendMsgA3(gadget, NqWGM_DOMAP, NqIntToWord(event), NqIntToWord(NqWGMAPTYPE_VALUE), value);
}
