// The host's joint editor (108, "nqjointed"): one joint record shown and edited. The editor
// keeps its own copy, so that the skeleton the joint came from may change or go while it shows.
#include "nqgad/nqjointed.h"

#include "nqgadstandin.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqattrtable.h"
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

// The record is given and answered by address: the editor shows a copy of its own.
int joint_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    JointEdData *d = jdata(cl, obj);
    *(NqJOINT **)v = d->shown ? &d->joint : NULL;
    return 1;
}

int joint_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    JointEdData *d = jdata(cl, obj);
    const NqJOINT *given = *(const NqJOINT **)v;
    d->shown = given != NULL;
    d->joint = given ? *given : NqJOINT{};
    return 1;
}

const NqTAGNAME jointed_attrs[] = {
    NqAccess("Joint", NqJOIGA_Joint, NqTID_WORD, joint_get, joint_set).flagged(NqTNF_ARRAY),
    NqField("UnitConverter", NqJOIGA_UnitConverter, NqTID_OBJECT, NqIN(JointEdData, unitconverter)),
    NqTAGNAME{},
};
const NqATTRCLASS jointed_class = {jointed_attrs, nullptr, "JointEditor", nullptr, nullptr, nullptr};

void *report(NqCLASS *cl, NqOBJ *obj, int code)
{
    JointEdData *d = jdata(cl, obj);
    NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(code), NqIntToWord(NqWGMAPTYPE_VALUE), d->shown ? &d->joint : NULL);
    return NqIntToWord(1);
}

void *jointed_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &jointed_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&jointed_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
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
