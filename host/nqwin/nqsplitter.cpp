// The host's splitter (284, "nqsplitter"): a bar the user drags with the left
// mouse button; every move is added to NqSPLTA_Delta and reported, so that the
// placer holding the splitter can apply it.
#include "nqwin/nqsplitter.h"

#include "nqwin/nqwindow.h"
#include "nqwinprivate.h"
#include "oops/nqattrtable.h"

using namespace nqwin;

namespace {

struct SplitterData {
    NqINT delta;
    NqINT dragging;
    NqINT last; // mouse position along the splitter's direction of movement
};

NqCLASSREG splitter_reg;

SplitterData *sdata(NqCLASS *cl, NqOBJ *obj) { return (SplitterData *)NqCL_IADDR(cl, obj); }

// A bar taller than wide separates panes side by side: it moves sideways.
int position_along(NqOBJ *obj, const NqWINDOWEVENT *ev)
{
    const NqWIDGET *w = widget_of(obj);
    return w->height > w->width ? ev->u.mouse.xy.x : ev->u.mouse.xy.y;
}

void *mouse_event(NqCLASS *cl, NqOBJ *obj, int method, const NqWINDOWEVENT *ev)
{
    SplitterData *d = sdata(cl, obj);
    if (!ev) return NqIntToWord(1);
    const int pos = position_along(obj, ev);
    switch (method) {
    case NqWM_LMBDOWN:
        d->dragging = 1;
        d->last = pos;
        break;
    case NqWM_MOUSEMOVE:
        if (!d->dragging || pos == d->last) break;
        d->delta += pos - d->last;
        d->last = pos;
        NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(NqSPLTA_Delta), NqIntToWord(NqWGMAPTYPE_VALUE),
                    NqIntToWord(d->delta));
        break;
    case NqWM_LMBUP: d->dragging = 0; break;
    }
    return NqIntToWord(1);
}

// A programmatic change of the delta reports nothing.
const NqTAGNAME splitter_attrs[] = {
    NqField("Delta", NqSPLTA_Delta, NqTID_INTEGER, NqIN(SplitterData, delta)),
    NqTAGNAME{},
};
const NqATTRCLASS splitter_class = {splitter_attrs, nullptr, "Splitter", nullptr, nullptr, nullptr};

} // namespace

static void *splitter_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &splitter_class, &answer)) return answer;
    switch (method) {
    case NqWM_LMBDOWN:
    case NqWM_MOUSEMOVE:
    case NqWM_LMBUP: return mouse_event(cl, obj, method, (const NqWINDOWEVENT *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&splitter_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterSplitterClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_WIDGET,
                                   NqCLID_SPLITTER,
                                   splitter_dispatch,
                                   (int)sizeof(SplitterData),
                                   "nqsplitter",
                                   "nqwin",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterWidgetClass(app) && NqClassRegister(app, &def, &splitter_reg);
}
