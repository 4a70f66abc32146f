// The geometry-manager class (24, "nqgmanag"): the refresh protocol, the link
// from a slave to its manager and from a nested manager to the one holding it.
// The layout itself belongs to the subclasses (NqGMM_REALREFRESH).
#include "oops/nqgmanag.h"

#include <stdint.h>

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG gmanager_reg;

NqGMANAGER *gdata(NqCLASS *cl, NqOBJ *obj) { return (NqGMANAGER *)NqCL_IADDR(cl, obj); }

// The base shrinks nothing: the subclasses that do answer these themselves.
const NqTAGNAME gmanager_attrs[] = {
    NqField("ParentManager", NqGMA_ParentManager, NqTID_OBJECT, NqIN(NqGMANAGER, parent_manager)),
    NqConstant("NoShrink", NqGMA_NoShrink, 0),
    NqConstant("ShrinkIfLargerWidth", NqGMA_ShrinkIfLargerWidth, NqGM_NOTHRESHOLD),
    NqConstant("ShrinkIfLargerHeight", NqGMA_ShrinkIfLargerHeight, NqGM_NOTHRESHOLD),
    NqTAGNAME{},
};
const NqATTRCLASS gmanager_class = {gmanager_attrs, nullptr, "GManager", nullptr, nullptr, nullptr};

// The manager named by NqGMA_Slave gets (or loses) its manager link.
void *link_slave(NqOBJ *obj, NqTAG *tags, NqOBJ *manager)
{
    NqTAG *t = tags ? NqTagFind(NqGMA_Slave, tags) : NULL;
    if (t && t->value) NqSetAttrs(t->value, NqWGA_Manager, manager, NqTAG_END);
    return obj;
}

// A refresh requested while one is pending (or running) is merged into it.
void *gm_refresh(NqOBJ *obj, NqGMANAGER *g)
{
    if (g->dirty) return obj;
    g->dirty = 1;
    NqSendMsgA3(obj, NqGMM_REFRESHDIRTY, NULL, NULL, NULL);
    return obj;
}

void *gm_refresh_dirty(NqOBJ *obj, NqGMANAGER *g)
{
    if (g->dirty) NqSendMsgA3(obj, NqGMM_REALREFRESH, NULL, NULL, NULL);
    g->dirty = 0;
    return obj;
}

} // namespace

static void *gmanager_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gmanager_class, &answer)) return answer;
    switch (method) {
    case NqWGM_REFRESH: return gm_refresh(obj, gdata(cl, obj));
    case NqGMM_REFRESHDIRTY: return gm_refresh_dirty(obj, gdata(cl, obj));
    case NqGMM_INSERT: return link_slave(obj, (NqTAG *)p3, obj);
    case NqGMM_REMOVE: return link_slave(obj, (NqTAG *)p3, NULL);
    case NqGMM_SETINSERTPARAMS:
    case NqGMM_GETINSERTPARAMS: return obj;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&gmanager_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterGmanagerClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Description, (void *)"Geometry Manager"}, {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {NqCLID_WIDGET, NqCLID_GMANAGER, gmanager_dispatch, (int)sizeof(NqGMANAGER),
                                   "nqgmanag",    "nqcommon",      nullptr,           0,
                                   tags,          nullptr};
    return NqRegisterWidgetClass(app) && NqClassRegister(app, &def, &gmanager_reg);
}

void NqInsertWithParams(NqOBJ *manager, int method, NqINT anchor, NqOBJ *const *widgets, int count)
{
    if (!manager || !widgets) return;
    for (int i = 0; i < count; i++)
        if (widgets[i])
            NqSendMsg(manager, method, NqGMA_Slave, widgets[i], NqPA_Anchor, NqIntToWord(anchor), NqTAG_END);
}
