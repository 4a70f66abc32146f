// The interpolator's interactor (1581, "nqiainterpolator"): it takes no points. At the first
// idle moment after it starts it accepts itself, and the accept turns the selected objects into
// the keys of a new interpolator through the primitive layer's extension method
// "NqCreateInterpolator" (one undo step), which recorded macros call the same way.
#include <stdio.h>

#include "nqia/nqiacons.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqidle.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/interpolator/nqinterpolator.h"

namespace {

NqLOCALE ia_texts[] = {
    {(char *)"Select", (char *)"Select one or more objects", 0},
    {(char *)"Accept", (char *)"Click Accept to create interpolator object for the selected objects", 0},
    {(char *)"Ready", (char *)"Interpolator created", 0},
    {(char *)"NoLayer", (char *)"No layer to create the interpolator in", 0},
};
enum { T_SELECT, T_ACCEPT, T_READY, T_NOLAYER };

NqCLASSREG ia_reg;

// The primitive layer's extension method: a new interpolator under the selection's parent,
// holding the selected objects as its children, and selected alone; one undo step.
void *NqCreateInterpolator(NqOBJ *layer, void *, void *, void *)
{
    if (!layer) return NULL;
    NqHeld held(layer);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqOBJ *parent = (NqOBJ *)NqSendMsgA3(layer, NqPLAYM_GETPARENTOFSELECTED, NULL, NULL, NqIntToWord(1));
    NqOBJ *made = held.deleted() ? NULL : (NqOBJ *)NqObjectCreate(NqCLID_INTERPOLATOR, NqTAG_END);
    if (made) {
        NqHeld kept(made);
        if (!NqSendMsgA3(layer, NqPLAYM_INSERTTO, parent, NULL, made)) {
            // Nowhere to go: what was made is freed again.
            if (!kept.deleted()) NqObjectDelete(made);
            NqError("nqinterpolator: the new interpolator could not be placed");
        } else if (!held.deleted() && !kept.deleted()) {
            NqSendMsgA3(layer, NqPLAYM_CUTPASTE2, NULL, NULL, made);
            if (!held.deleted() && !kept.deleted()) NqSendMsgA3(layer, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, made);
        }
    }
    if (!held.deleted()) {
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
        NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    }
    return layer;
}

void status(NqOBJ *obj, int text) { NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, NqClassRegText(&ia_reg, text)); }

void *accept(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    NqHeld held(obj);
    NqOBJ *layer = NULL;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqTAG_END);
    if (layer) {
        NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqSendEMsgA3(layer, (char *)"NqCreateInterpolator", NULL, NULL, NULL);
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    }
    if (held.deleted()) return NULL;
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ACCEPT, NULL, NULL, p3);
    // Without a layer nothing was made: the status says so instead of the ready text.
    if (!held.deleted()) status(obj, layer ? T_READY : T_NOLAYER);
    return answer;
}

// The interactor keeps no attributes of its own: every tag is the constructor interactor's.
const NqTAGNAME ia_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS ia_class = {ia_attrs, nullptr, "InterpolatorInteractor", nullptr, nullptr, nullptr};

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG named[] = {{NqRA_Name, (void *)"Interpolator"}, {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &ia_class);
        if (o && ia_reg.app) NqAppDoMsgAWhenIdle(ia_reg.app, o, NqIAM_ACCEPT, NULL);
        return o;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ia_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&ia_reg);
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIAM_ACCEPT: return accept(cl, obj, p3);
    case NqIAM_UPDATESTATUS: {
        NqINT count = 0;
        NqGetAttrs(obj, NqIAA_SelectCount, &count, NqTAG_END);
        status(obj, count < 1 ? T_SELECT : T_ACCEPT);
        return (void *)1;
    }
    case NqRM_UPDATE: {
        NqOBJ *layer = NULL, *interactive = NULL;
        NqGetAttrs(obj, NqIAA_InteractiveLayer, &interactive, NqIAA_Layer, &layer, NqTAG_END);
        if (!layer || !interactive) return NULL;
        if (!p3 || NqWordToInt(p3) == NqOLAYM_SELECTOBJ) NqSendMsgA(obj, NqIAM_UPDATESTATUS, NULL);
        return layer;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaInterpolatorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IACONSTRUCTOR,
                                   NqCLID_IAINTERPOLATOR,
                                   ia_dispatch,
                                   0,
                                   "nqiainterpolator",
                                   "nqinterpolator",
                                   ia_texts,
                                   4,
                                   NULL,
                                   NULL};
    if (ia_reg.cl && NqClassFind(NqCLID_IAINTERPOLATOR)) return 1;
    ia_reg.app = app;
    if (!NqRegisterIaConstructorClass(app) || !NqClassRegister(app, &def, &ia_reg)) return 0;
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqCreateInterpolator", NqCreateInterpolator);
    return 1;
}
