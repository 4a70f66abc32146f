// The host's interactor bars, headless: the base (1315, "nqiabar") with the control bar (1314,
// "nqcontrolbar") and the status bar (1303, "nqstatusbar"). Each bar class keeps which gadget
// classes are installed for which interactor classes (NqIBCM_INSTALLGADGET). While an
// interactor runs, a bar shows one gadget of each class installed for it, hands it the
// interactor, its layers and the unit converter, and follows the interactor: each change it
// announces asks every gadget NEEDSUPDATE with the changed tag, then DOUPDATE where wanted.
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "nqia/nqiagad.h"
#include "nqiastandin.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct Bar {
    NqOBJ *window = nullptr;
    NqKEPTHOLD interactor = {}; // held: its layer may replace it while the bar shows it
    std::vector<NqOBJ *> gadgets;
    int busy = 0;      // refreshes now running
    bool dead = false; // deleted during a refresh: freed when the last one ends
};

struct BarData {
    Bar *bar;
};

NqCLASSREG bar_reg, controlbar_reg, statusbar_reg;

// Class messages reach this base's dispatcher only for the base itself: each bar class answers
// its own installs. Per bar class, the (interactor class, gadget class) pairs in installation order.
std::map<NqCLID, std::vector<std::pair<NqCLID, NqCLID>>> &installed()
{
    static std::map<NqCLID, std::vector<std::pair<NqCLID, NqCLID>>> table;
    return table;
}

Bar *bar_of(NqOBJ *obj)
{
    if (!obj || !bar_reg.cl || !NqObjectIsOfKind(obj, NqCLID_IABAR)) return nullptr;
    return ((BarData *)NqCL_IADDR(bar_reg.cl, obj))->bar;
}

bool shows(const Bar *b, NqOBJ *gadget)
{
    return std::find(b->gadgets.begin(), b->gadgets.end(), gadget) != b->gadgets.end();
}

void *install(NqOBJ *barclass, NqCLID interactor_class, NqCLID gadget_class)
{
    if (!interactor_class || !gadget_class) return NULL;
    auto &list = installed()[((NqOBJECT *)barclass)->clid];
    std::pair<NqCLID, NqCLID> binding{interactor_class, gadget_class};
    if (std::find(list.begin(), list.end(), binding) == list.end()) list.push_back(binding);
    return NqIntToWord(1);
}

// Sends every shown gadget NEEDSUPDATE and DOUPDATE for `tag`. A gadget may stop the bar or
// delete it while it is called: a gadget no longer shown is skipped, a deleted bar ends the walk.
int refresh(Bar *b, NqINT tag)
{
    int updated = 0;
    b->busy++;
    std::vector<NqOBJ *> walk = b->gadgets;
    for (NqOBJ *g : walk) {
        if (b->dead) break;
        if (!shows(b, g) || !NqSendMsgA3(g, NqIAGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag))) continue;
        if (b->dead || !shows(b, g)) continue;
        NqSendMsgA3(g, NqIAGADM_DOUPDATE, NULL, NULL, NqIntToWord(tag));
        updated++;
    }
    if (--b->busy == 0 && b->dead) delete b;
    return updated;
}

void stop(Bar *b, NqOBJ *self)
{
    NqOBJ *ia = (NqOBJ *)NqHoldLive(&b->interactor); // a deleted interactor listed nobody
    if (ia && NqObjectIsOfKind(ia, NqCLID_MODEL)) NqSendMsgA3(ia, NqMM_REMOVEDEPENDENT, NULL, NULL, self);
    NqHoldDrop(&b->interactor);
    std::vector<NqOBJ *> gone;
    gone.swap(b->gadgets);
    for (NqOBJ *g : gone) NqObjectDelete(g);
}

Bar *bdata(NqCLASS *cl, NqOBJ *obj) { return ((BarData *)NqCL_IADDR(cl, obj))->bar; }

int window_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = bdata(cl, obj)->window;
    return 1;
}

int window_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    bdata(cl, obj)->window = *(NqOBJ **)v;
    return 1;
}

// The window the bar's gadgets go in (it outlives the bar).
const NqTAGNAME bar_attrs[] = {
    NqAccess("Window", NqWGA_Parent, NqTID_OBJECT, window_get, window_set),
    NqTAGNAME{},
};

// Each bar shows its own gadgets: a copy shows none until it is started.
void init(NqCLASS *cl, NqOBJ *obj) { ((BarData *)NqCL_IADDR(cl, obj))->bar = new Bar; }

const NqATTRCLASS bar_class = {bar_attrs, nullptr, "InteractorBar", init, nullptr, nullptr};

void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &bar_class);
    if (!c) return NULL;
    init(cl, c);
    bdata(cl, c)->window = bdata(cl, obj)->window;
    return c;
}

} // namespace

static void *bar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY) return copy(cl, obj, p1, p2, p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &bar_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqIBCM_INSTALLGADGET: return install(obj, (NqCLID)NqWordToInt(p1), (NqCLID)NqWordToInt(p3));
        case NqRCM_FREECLASS:
            NqClassRegFree(&bar_reg);
            installed().clear();
            break;
        default: break;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: {
        Bar *b = ((BarData *)NqCL_IADDR(cl, obj))->bar;
        stop(b, obj);
        if (b->busy)
            b->dead = true;
        else
            delete b;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_UPDATE: { // a change the interactor announced: p3 the tag
        Bar *b = ((BarData *)NqCL_IADDR(cl, obj))->bar;
        if (NqHoldLive(&b->interactor)) refresh(b, (NqINT)NqWordToInt(p3));
        return NqIntToWord(1);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

static void *controlbar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &NqHostNoAttrClass, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqIBCM_INSTALLGADGET) return install(obj, (NqCLID)NqWordToInt(p1), (NqCLID)NqWordToInt(p3));
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&controlbar_reg);
            installed().erase(NqCLID_CONTROLBAR);
        }
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

static void *statusbar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &NqHostNoAttrClass, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqIBCM_INSTALLGADGET) return install(obj, (NqCLID)NqWordToInt(p1), (NqCLID)NqWordToInt(p3));
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&statusbar_reg);
            installed().erase(NqCLID_STATUSBAR);
        }
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

static int register_bar_class(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_IABAR, bar_dispatch, (int)sizeof(BarData), "nqiabar", "nqia", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &bar_reg);
}

int NqRegisterControlBarClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IABAR, NqCLID_CONTROLBAR, controlbar_dispatch, 0, "nqcontrolbar", "nqia", NULL, 0, NULL, NULL};
    return register_bar_class(app) && NqClassRegister(app, &def, &controlbar_reg);
}

int NqRegisterStatusBarClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IABAR, NqCLID_STATUSBAR, statusbar_dispatch, 0, "nqstatusbar", "nqia", NULL, 0, NULL, NULL};
    return register_bar_class(app) && NqClassRegister(app, &def, &statusbar_reg);
}

int NqIaBarStart(NqOBJ *bar, NqOBJ *interactor, NqOBJ *layer, NqOBJ *prims, NqOBJ *unitconverter)
{
    Bar *b = bar_of(bar);
    if (!b || !interactor) return 0;
    stop(b, bar);
    NqHoldKeep(&b->interactor, interactor);
    // a copy: a gadget's creation may install further classes
    std::vector<std::pair<NqCLID, NqCLID>> bindings = installed()[((NqOBJECT *)bar)->clid];
    for (const auto &binding : bindings) {
        if (!NqObjectIsOfKind(interactor, binding.first)) continue;
        NqOBJ *g = (NqOBJ *)NqObjectCreate(binding.second, NqWGA_Parent, b->window, NqIAGADA_Interactor, interactor,
                                           NqIAGADA_CurrentLayer, layer, NqIAGADA_Prims, prims, NqIAGADA_UnitConverter,
                                           unitconverter, NqTAG_END);
        if (g) b->gadgets.push_back(g); // a class that fails to create shows nothing
    }
    if (NqObjectIsOfKind(interactor, NqCLID_MODEL))
        NqSendMsgA3(interactor, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC | NqMF_NOGUI | NqMF_NOREF), NULL, bar);
    int count = (int)b->gadgets.size();
    refresh(b, 0);
    return count;
}

void NqIaBarStop(NqOBJ *bar)
{
    if (Bar *b = bar_of(bar)) stop(b, bar);
}

int NqIaBarGadgetCount(NqOBJ *bar)
{
    Bar *b = bar_of(bar);
    return b ? (int)b->gadgets.size() : 0;
}

NqOBJ *NqIaBarGadget(NqOBJ *bar, int index)
{
    Bar *b = bar_of(bar);
    return (b && index >= 0 && index < (int)b->gadgets.size()) ? b->gadgets[index] : NULL;
}
