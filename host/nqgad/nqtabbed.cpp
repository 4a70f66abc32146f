// The host's tabbed widget (560, "nqtabbed"): the tab labels (kept) and the tab shown. A pick
// (NqOGM_GADGETUP whose event carries the tab's position) shows that tab, calls the page hook
// and reports it.
#include "nqgad/nqtabbed.h"

#include "nqgadstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqtags.h"

namespace {

struct TabbedData {
    char **labels;
    NqINT active;
    void *hook; // NqRA_Hook: an NqTABBEDHOOK
};

NqCLASSREG tabbed_reg;

TabbedData *tdata(NqCLASS *cl, NqOBJ *obj) { return (TabbedData *)NqCL_IADDR(cl, obj); }

int label_count(const TabbedData *d)
{
    int n = 0;
    while (d->labels && d->labels[n]) n++;
    return n;
}

// As the frame of a packer the widget keeps a border around the page it shows, the row of tabs
// above it. The labels are the caller's.
const NqTAGNAME tabbed_attrs[] = {
    NqField("Labels", NqTABA_Labels, NqTID_WORD, NqIN(TabbedData, labels)),
    NqField("Active", NqTABA_Active, NqTID_INTEGER, NqIN(TabbedData, active)),
    NqField("Hook", NqRA_Hook, NqTID_WORD, NqIN(TabbedData, hook)).hidden(),
    NqConstant("FrameWidth", NqWGA_FrameWidth, 2),
    NqConstant("FrameWidthLeft", NqWGA_FrameWidthLeft, 2),
    NqConstant("FrameWidthRight", NqWGA_FrameWidthRight, 2),
    NqConstant("FrameWidthBottom", NqWGA_FrameWidthBottom, 2),
    NqConstant("FrameWidthTop", NqWGA_FrameWidthTop, 22),
    NqTAGNAME{},
};
const NqATTRCLASS tabbed_class = {tabbed_attrs, nullptr, "Tabbed", nullptr, nullptr, nullptr};

void *tabbed_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &tabbed_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&tabbed_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqOGM_GADGETUP: {
        // A pick of a tab that exists shows it; the report carries the position.
        const NqWINDOWEVENT *ev = (const NqWINDOWEVENT *)p3;
        TabbedData *d = tdata(cl, obj);
        if (!ev || ev->u.gadget.data < 0 || ev->u.gadget.data >= label_count(d)) return NqIntToWord(0);
        const bool changed = d->active != ev->u.gadget.data;
        d->active = ev->u.gadget.data;
        if (changed && d->hook) {
            NqHeld held(obj); // the hook may release the widget
            NqOBJ *window = NULL;
            NqGetAttrs(obj, NqWGA_Parent, &window, NqTAG_END);
            ((NqTABBEDHOOK)d->hook)(window, obj, (void *)ev, d->active);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterTabbedClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OSGADGET,
                                   NqCLID_TABBED,
                                   tabbed_dispatch,
                                   (int)sizeof(TabbedData),
                                   "nqtabbed",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterOSGadgetBase(app) && NqClassRegister(app, &def, &tabbed_reg);
}
