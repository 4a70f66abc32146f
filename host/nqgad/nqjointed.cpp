// The host's joint editor (108, "nqjointed"): one joint record shown and edited. The editor
// keeps its own copy, so that the skeleton the joint came from may change or go while it shows.
#include "nqgad/nqjointed.h"

#include "nqgadstandin.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct JointEdData {
    NqJOINT joint;
    NqBOOL shown; // a joint is shown (joint holds it)
    NqOBJ *unitconverter;
};

NqCLASSREG jointed_reg;

JointEdData *jdata(NqCLASS *cl, NqOBJ *obj) { return (JointEdData *)NqCL_IADDR(cl, obj); }

void *jointed_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    JointEdData *d = jdata(cl, obj);
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqJOIGA_Joint:
            d->shown = t->value != NULL;
            d->joint = t->value ? *(const NqJOINT *)t->value : NqJOINT{};
            break;
        case NqJOIGA_UnitConverter: d->unitconverter = (NqOBJ *)t->value; break;
        default: NqATTRSUPER(t->ident, t->value, creating); continue;
        }
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return result ? result : up;
}

void *jointed_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    JointEdData *d = jdata(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqJOIGA_Joint && t->value) {
            *(NqJOINT **)t->value = d->shown ? &d->joint : NULL;
            result = t;
        } else if (t->ident == NqJOIGA_UnitConverter && t->value) {
            *(NqOBJ **)t->value = d->unitconverter;
            result = t;
        } else {
            NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    void *up = NqATTREND(cl, obj);
    return up ? up : result;
}

void *report(NqCLASS *cl, NqOBJ *obj, int code)
{
    JointEdData *d = jdata(cl, obj);
    NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(code), NqIntToWord(NqWGMAPTYPE_VALUE), d->shown ? &d->joint : NULL);
    return NqIntToWord(1);
}

void *jointed_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&jointed_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o) jointed_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_SET: return jointed_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return jointed_get(cl, obj, (NqTAG *)p3);
    // Every event of the user is reported with the record, the press included (the gadget that
    // edits through the editor opens its undo step there).
    case NqOGM_GADGETDOWN:
    case NqOGM_GADGETUP:
    case NqOGM_INACTIVE: return report(cl, obj, method);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqHostGadEditJoint(NqOBJ *editor, int event, const NqJOINT *joint)
{
    if (!editor || !jointed_reg.cl || !NqObjectIsOfKind(editor, NqCLID_JOINTGADGET)) return 0;
    if (joint) NqSetAttrs(editor, NqJOIGA_Joint, joint, NqTAG_END);
    if (event == NqOGM_GADGETDOWN || event == NqOGM_GADGETUP || event == NqOGM_INACTIVE)
        return NqSendMsgA3(editor, event, NULL, NULL, NULL) != NULL;
    return report(jointed_reg.cl, editor, event) != NULL;
}

int NqRegisterJointGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OSGADGET,
                                   NqCLID_JOINTGADGET,
                                   jointed_dispatch,
                                   (int)sizeof(JointEdData),
                                   "nqjointed",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterOSGadgetBase(app) && NqClassRegister(app, &def, &jointed_reg);
}
