// The host's rename list view (1228, "nqrenamelv"): the list view whose selected row's name can
// be edited; the edit's end is reported to the mapped objects, which rename the node or not.
#include "nqgad/nqrenamelv.h"

#include "nqgad/nqlistview.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "nqwin/nqosgadget.h"

namespace {

struct RenameData {
    NqNODE *editing; // the row whose name is edited, NULL for none
};

NqCLASSREG rename_reg;

RenameData *rdata(NqCLASS *cl, NqOBJ *obj) { return (RenameData *)NqCL_IADDR(cl, obj); }

const NqTAGNAME rename_attrs[] = {
    NqField("Editing", NqRLVA_Editing, NqTID_LIST, NqIN(RenameData, editing)).readonly(),
    NqTAGNAME{},
};
const NqATTRCLASS rename_class = {rename_attrs, nullptr, "RenameListView", nullptr, nullptr, nullptr};

// An edit ends unreported once the row it edits is no longer the selected one (another row
// picked, another list shown).
void check_edit(NqCLASS *cl, NqOBJ *obj)
{
    RenameData *d = rdata(cl, obj);
    if (!d->editing) return;
    NqNODE *selected = nullptr;
    NqGetAttrs(obj, NqGLVA_SelectedNode, &selected, NqTAG_END);
    if (selected != d->editing) d->editing = nullptr;
}

void *rename_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&rename_reg);
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &rename_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRLVM_EDITNAME: {
        NqNODE *selected = nullptr;
        NqGetAttrs(obj, NqGLVA_SelectedNode, &selected, NqTAG_END);
        rdata(cl, obj)->editing = selected;
        return selected ? obj : nullptr;
    }
    case NqRLVM_RENAME: {
        RenameData *d = rdata(cl, obj);
        if (!d->editing || !p3) return nullptr;
        d->editing = nullptr;
        // A receiver may delete the view: it is held to the end of the report.
        NqHeld held(obj);
        NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(NqRLVM_RENAME), NqIntToWord(NqWGMAPTYPE_VALUE), p3);
        return obj;
    }
    case NqRM_SET:
    case NqOGM_GADGETUP:
        if (!NqAttrHandle(cl, obj, method, p1, p2, p3, &rename_class, &answer))
            answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        check_edit(cl, obj);
        return answer;
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &rename_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterRenameListViewClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_LISTVIEW,
                                   NqCLID_RENAMELISTVIEW,
                                   rename_dispatch,
                                   (int)sizeof(RenameData),
                                   "nqrenamelv",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterListViewClass(app) && NqClassRegister(app, &def, &rename_reg);
}
