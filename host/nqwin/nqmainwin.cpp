// The main window (1737) with its start-up hooks and the tabbed tool bar (1868), headless: the
// tabs are plain windows that the bar holds as its children.
#include "nqwin/nqmainwin.h"

#include <string.h>

#include <vector>

#include "nqwin/nqwindow.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace {

// Registers two window subclasses and answers the few methods they add to their base. Both
// dispatchers offer a message to the shared attribute handler first, then look for their own
// methods, and pass the rest to the superclass. Start-up hooks sit in one process-wide list that a
// class message fills and NqMainWindowRunStartHooks runs against a given window. The tool bar
// keeps no record of its tabs: it finds them by name among its widget children.
struct MainWindowData {
    NqOBJ *layerlist;  // not referenced
    NqOBJ *windowlist; // not referenced
};

NqCLASSREG mainwindow_reg, tabbar_reg;

std::vector<NqMWSTARTHOOK> &start_hooks()
{
    // Built on the first call, so a hook can be registered without depending on the order in which
    // static objects are constructed.
    static std::vector<NqMWSTARTHOOK> hooks;
    return hooks;
}

void *register_hook(NqMWSTARTHOOK hook)
{
    if (!hook) NqFAIL(NULL, "a start-up hook needs its function");
    // A hook already listed answers success without being added again, so registering it twice
    // still runs it once per start.
    for (NqMWSTARTHOOK h : start_hooks())
        if (h == hook) return NqIntToWord(1);
    start_hooks().push_back(hook);
    return NqIntToWord(1);
}

const NqTAGNAME mainwindow_attrs[] = {
    NqField("LayerList", NqMWIA_LayerList, NqTID_OBJECT, NqIN(MainWindowData, layerlist)),
    NqField("WindowList", NqMWIA_WindowList, NqTID_OBJECT, NqIN(MainWindowData, windowlist)),
    NqTAGNAME{},
};
const NqATTRCLASS mainwindow_class = {mainwindow_attrs, nullptr, "MainWindow", nullptr, nullptr, nullptr};

// Its tabs are its children: the table holds no attribute of its own.
const NqTAGNAME tabbar_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS tabbar_class = {tabbar_attrs, nullptr, "TabbedToolBar", nullptr, nullptr, nullptr};

void *mainwindow_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &mainwindow_class, &answer)) return answer;
    // A message to the class itself arrives with the class as its object; this test keeps class
    // methods apart from those of instances.
    if ((NqOBJ *)cl == obj) {
        if (method == NqMWCM_REGISTERSTARTHOOK) return register_hook((NqMWSTARTHOOK)p3);
        if (method == NqRCM_FREECLASS) {
            // The hooks go with the class, so a later registration starts with an empty list.
            start_hooks().clear();
            NqClassRegFree(&mainwindow_reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

NqOBJ *find_tab(NqOBJ *bar, const char *name)
{
    if (!name || !*name) return NULL;
    // The child list is part of the widget base's instance data, so the address is taken with that
    // class and not with the tool bar's own.
    NqWIDGET *w = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), bar);
    // The list closes with a node that has no successor; it is not a tab, so the walk stops before
    // reading it.
    for (NqNODE *n = w->children.head; n && n->next; n = n->next) {
        const char *tab = NULL;
        NqGetAttrs((NqOBJ *)n, NqRA_Name, &tab, NqTAG_END);
        if (tab && strcmp(tab, name) == 0) return (NqOBJ *)n;
    }
    return NULL;
}

void *tabbar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &tabbar_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&tabbar_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqTTBM_FINDTAB: return find_tab(obj, (const char *)p3);
    case NqTTBM_ADDTAB: {
        const char *name = (const char *)p3;
        if (!name || !*name) NqFAIL(NULL, "a tab needs a name");
        // Adding a name the bar already has returns the existing tab, so asking for "Render" twice
        // gives the same object both times.
        if (NqOBJ *tab = find_tab(obj, name)) return tab;
        return NqObjectCreate(NqCLID_WINDOW, NqWGA_Parent, obj, NqRA_Name, name, NqTAG_END);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterMainWindowClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_WINDOW,
                                   NqCLID_MAINWINDOW,
                                   mainwindow_dispatch,
                                   (int)sizeof(MainWindowData),
                                   "nqmainwin",
                                   "nqwin",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqClassFind(NqCLID_WINDOW) && NqClassRegister(app, &def, &mainwindow_reg);
}

int NqRegisterTabbedToolBarClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_WINDOW, NqCLID_TABBEDTOOLBAR, tabbar_dispatch, 0, "nqtabtoolbar", "nqwin", NULL, 0, NULL, NULL};
    return NqClassFind(NqCLID_WINDOW) && NqClassRegister(app, &def, &tabbar_reg);
}

int NqMainWindowRunStartHooks(NqOBJ *mainwindow)
{
    if (!mainwindow) return 0;
    NqHeld held(mainwindow);
    // A hook may register another: the list is copied first.
    const std::vector<NqMWSTARTHOOK> hooks = start_hooks();
    for (NqMWSTARTHOOK h : hooks) h(mainwindow);
    // Counts the copied list: if two hooks run and one registers a third, the answer is 2 and the
    // third waits for the next run.
    return (int)hooks.size();
}
