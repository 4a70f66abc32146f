// The host's tabbed widget (560, "nqtabbed"): the tab labels (kept) and the tab shown. A pick
// (NqOGM_GADGETUP whose event carries the tab's position) shows that tab and reports it.
#include "nqgad/nqtabbed.h"

#include "nqgadstandin.h"
#include "oops/nqoops.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqtags.h"

namespace {

struct TabbedData {
    char **labels;
    NqINT active;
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
// above it; -1 for a tag that is no border.
NqINT frame_width(NqINT tag)
{
    switch (tag) {
    case NqWGA_FrameWidth:
    case NqWGA_FrameWidthLeft:
    case NqWGA_FrameWidthRight:
    case NqWGA_FrameWidthBottom: return 2;
    case NqWGA_FrameWidthTop: return 22;
    default: return -1;
    }
}

void *tabbed_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    TabbedData *d = tdata(cl, obj);
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqTABA_Labels: d->labels = (char **)t->value; break;
        case NqTABA_Active: d->active = NqWordToInt(t->value); break;
        default: NqATTRSUPER(t->ident, t->value, creating); continue;
        }
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return result ? result : up;
}

void *tabbed_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    TabbedData *d = tdata(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqTABA_Labels && t->value) {
            *(char ***)t->value = d->labels;
            result = t;
        } else if (t->ident == NqTABA_Active && t->value) {
            *(NqINT *)t->value = d->active;
            result = t;
        } else if (frame_width(t->ident) >= 0 && t->value) {
            *(NqINT *)t->value = frame_width(t->ident);
            result = t;
        } else {
            NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    void *up = NqATTREND(cl, obj);
    return up ? up : result;
}

void *tabbed_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&tabbed_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o) tabbed_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_SET: return tabbed_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return tabbed_get(cl, obj, (NqTAG *)p3);
    case NqOGM_GADGETUP: {
        // A pick of a tab that exists shows it; the report carries the position.
        const NqWINDOWEVENT *ev = (const NqWINDOWEVENT *)p3;
        TabbedData *d = tdata(cl, obj);
        if (!ev || ev->u.gadget.data < 0 || ev->u.gadget.data >= label_count(d)) return NqIntToWord(0);
        d->active = ev->u.gadget.data;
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
