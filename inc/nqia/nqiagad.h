/*
 * Interactor gadgets and the bars that show them.
 *
 * An interactor gadget (1320, a widget) is the strip a bar shows while an interactor runs. It
 * owns a horizontal packer its subclasses insert their widgets into (GET NqIAGADA_Gmanager) and
 * keeps the interactor, layers, unit converter and animator the bar hands it. The bar asks
 * NqIAGADM_NEEDSUPDATE with the tag of each change of the interactor (0 = all) and sends
 * NqIAGADM_DOUPDATE with that tag where the answer is nonzero. The numeric gadget (1323) is
 * the base of the status-bar fields, the control gadget (1342) that of the control-bar strips.
 *
 * The control bar (1314) and the status bar (1303) derive from the interactor bar (1315):
 * the class message NqIBCM_INSTALLGADGET (p1 interactor class, p3 gadget class) to either bar
 * class installs a gadget class for the interactors of that class (and its subclasses).
 */
#ifndef NQ_NQIA_NQIAGAD_H
#define NQ_NQIA_NQIAGAD_H

#include "oops/nqwidget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_INTERACTORGADGET 1320u
#define NqCLID_NUMINTERACTORGADGET 1323u
#define NqCLID_IACONTROLGADGET 1342u

#define NqIAGADM_DOUPDATE 1320000    /* p3 the changed tag (0 = all) */
#define NqIAGADM_NEEDSUPDATE 1320001 /* p3 the changed tag: nonzero when the gadget shows it */

#define NqIAGADA_UnitConverter 1320500
#define NqIAGADA_Gmanager 1320501 /* GET only: the packer to put widgets in */
#define NqIAGADA_Interactor 1320503
#define NqIAGADA_Prims 1320504
#define NqIAGADA_CurrentLayer 1320508
#define NqIAGADA_Animator 1320510

#define NqIACONTROLGADA_ShowAccept 1342500
#define NqIACONTROLGADA_ShowCancel 1342501
/* The control gadget's accept and cancel buttons: its interactor (NqIAGADA_Interactor) is sent
   NqIAM_ACCEPT as one undo step of its layer, or NqIAM_CANCEL; the interactor's answer (NULL
   without one). */
#define NqIACONTROLGADM_ACCEPT 1342000
#define NqIACONTROLGADM_CANCEL 1342001

#define NqCLID_IABAR 1315u
#define NqCLID_STATUSBAR 1303u
#define NqCLID_CONTROLBAR 1314u

#define NqIBCM_INSTALLGADGET 1315000 /* class message: p1 interactor class, p3 gadget class */

int NqRegisterInteractorGadgetClass(NqAPP *app);
int NqRegisterNumInteractorGadgetClass(NqAPP *app);
int NqRegisterIaControlGadgetClass(NqAPP *app);
int NqRegisterControlBarClass(NqAPP *app);
int NqRegisterStatusBarClass(NqAPP *app);

NQ_EXTERN_C_END

#ifdef __cplusplus
#include <initializer_list>

#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqtags.h"

/* A subclass gadget keeps what the base and the widget keep there only (the interactor, the
   layers, the parent, the orientation) and reads it with NqIaGadObject / NqIaGadInt. Its SET goes
   through its table, then `follow(tags)` hands its own widgets what they take from it (a new
   parent, orientation or unit converter), unless what the SET announced deleted the gadget. */
template <class Follow>
void *NqIaGadSet(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, const NqATTRCLASS *ac, Follow follow)
{
    NqHeld held(obj);
    void *answer = NULL;
    NqAttrHandle(cl, obj, NqRM_SET, p1, p2, p3, ac, &answer);
    if (!held.deleted() && p3) follow((NqTAG *)p3);
    return answer;
}
/* When `tags` carry `tag`, each widget that exists is set `widget_tag` to its value (the strip's
   new parent to its widgets, its unit converter to its number fields). */
inline void NqIaGadFollow(NqTAG *tags, NqINT tag, NqINT widget_tag, std::initializer_list<NqOBJ *> widgets)
{
    NqTAG *t = NqTagFind(tag, tags);
    if (!t) return;
    for (NqOBJ *w : widgets)
        if (w) NqSetAttrs(w, widget_tag, t->value, NqTAG_END);
}
inline NqOBJ *NqIaGadObject(NqOBJ *gad, NqINT tag)
{
    NqOBJ *o = NULL;
    NqGetAttrs(gad, tag, &o, NqTAG_END);
    return o;
}
inline NqINT NqIaGadInt(NqOBJ *gad, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(gad, tag, &v, NqTAG_END);
    return v;
}
#endif

#endif
