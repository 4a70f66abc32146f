// The conversion interactor's control gadget (2615, "i3tofileinst", on the host's interactor
// control gadget 1342): a file-name field with a browse button and a "Show Geometry" check box.
// It shows the running interactor's settings; an edit reaches the interactor as a recorded SET on
// "NqCurrentInteractor", so that a macro replays the name and the choice with the conversion.
#include <initializer_list>

#include "nqcode/nqmacro.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/tools/primplus2/nqprimplus2.h"
#include "primgad/s3record.h"

namespace {

enum { T_FILENAME, T_FILENAMETIP, T_LOADGEOMETRY, T_LOADGEOMETRYTIP, T_COUNT };
NqLOCALE texts[T_COUNT] = {
    {(char *)"FileName", (char *)"File", 0},
    {(char *)"FileNameTip", (char *)"Select the name for the saved Nordquil 3D file", 0},
    {(char *)"LoadGeometry", (char *)"Show Geometry", 0},
    {(char *)"LoadGeometryTip", (char *)"Shows geometry of the file instance in real time rendering", 0},
};
const char *const HELP = "tools/miscellaneous/ToFileInstance";

NqCLASSREG reg;

struct Data {
    NqOBJ *filename; // the file-name field (a browse field)
    NqOBJ *loadfull; // the check box
    NqOBJ *window;
    NqKEPTHOLD interactor; // forgotten once the layer deletes it
    NqOBJ *model;
    NqOBJ *prims;
    NqINT orientation; // 1 horizontal (the default)
};

Data *data(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }
const char *text(int n) { return NqClassRegText(&reg, n); }
NqOBJ *interactor_of(Data *d) { return (NqOBJ *)NqHoldLive(&d->interactor); }
NqINT anchor_of(NqINT orientation) { return orientation == 1 ? NqPAAF_S : NqPAAF_ALIGN; }

NqOBJ *manager_of(NqCLASS *cl, NqOBJ *obj)
{
    NqOBJ *manager = NULL;
    NqTAG ask[] = {{NqIAGADA_Gmanager, &manager}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_GET, ask);
    return manager;
}

void *pass_one(NqCLASS *cl, NqOBJ *obj, NqINT tag, void *value)
{
    NqTAG one[] = {{tag, value}, {NqTAG_END, NULL}};
    return NqDoSuperA(cl, obj, NqRM_SET, one);
}

void *gad_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    Data *d = data(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        bool pass = !creating;
        switch (t->ident) {
        case NqIAGADA_Prims: d->prims = (NqOBJ *)t->value; break;
        case NqIAGADA_Interactor: NqHoldKeep(&d->interactor, t->value); break;
        case NqWGA_Orientation: {
            const NqINT orientation = (NqINT)NqWordToInt(t->value);
            if (orientation == d->orientation) break;
            d->orientation = orientation;
            if (NqOBJ *manager = creating ? NULL : manager_of(cl, obj))
                for (NqOBJ *w : {d->filename, d->loadfull})
                    if (w)
                        NqSendMsg(manager, NqGMM_SETINSERTPARAMS, NqGMA_Slave, w, NqPA_Anchor,
                                  NqIntToWord(anchor_of(orientation)), NqTAG_END);
            break;
        }
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) {
                pass = false;
                break;
            }
            d->window = (NqOBJ *)t->value;
            if (!creating)
                for (NqOBJ *w : {d->filename, d->loadfull})
                    if (w) NqSetAttrs(w, NqWGA_Parent, t->value, NqTAG_END);
            break;
        case NqWGA_Model: d->model = (NqOBJ *)t->value; break;
        default: break;
        }
        if (pass && !pass_one(cl, obj, t->ident, t->value)) result = t;
    }
    return result;
}

void map(NqOBJ *widget, NqOBJ *gadget, int method, NqINT msg)
{
    NqSendMsg(widget, msg, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

void *gad_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return NULL;
    Data *d = data(cl, o);
    d->orientation = 1;
    d->window = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, NULL);
    if (NqTagFind(NqWGA_Orientation, tags)) d->orientation = (NqINT)NqWordToInt(NqTagVal(tags, NqWGA_Orientation, 0));
    const NqINT anchor = anchor_of(d->orientation);
    NqOBJ *manager = manager_of(cl, o);
    d->filename =
        (NqOBJ *)NqObjectCreate(NqCLID_BROWSEGADGET, NqWGA_Parent, d->window, NqGA_Text, (void *)text(T_FILENAME),
                                NqGA_ToolTip, (void *)text(T_FILENAMETIP), NqWGA_HelpURL, HELP, NqTAG_END);
    if (d->filename) {
        map(d->filename, o, NqIATOFIGADM_SETIMAGENAME, NqWGM_MAPCHANGES);
        d->loadfull =
            (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, d->window, NqGA_Text, (void *)text(T_LOADGEOMETRY),
                                    NqGA_ToolTip, (void *)text(T_LOADGEOMETRYTIP), NqWGA_HelpURL, HELP, NqTAG_END);
        if (d->loadfull) map(d->loadfull, o, NqIATOFIGADM_SETFULL, NqWGM_MAPCHANGES);
    }
    if (manager)
        for (NqOBJ *w : {d->filename, d->loadfull})
            if (w) NqSendMsg(manager, NqGMM_INSERT, NqGMA_Slave, w, NqPA_Anchor, NqIntToWord(anchor), NqTAG_END);
    if (d->filename && d->loadfull) {
        gad_set(cl, o, tags, true);
        return o;
    }
    // A gadget without both widgets is not shown: it leaves its window and goes.
    for (NqOBJ *w : {d->filename, d->loadfull})
        if (w) NqObjectDelete(w);
    d->filename = d->loadfull = NULL;
    pass_one(cl, o, NqWGA_Parent, NULL);
    NqObjectDelete(o);
    return NULL;
}

void gad_update(Data *d, NqINT tag)
{
    NqOBJ *ia = interactor_of(d);
    if (!ia || !d->prims) return;
    if (tag == 0 || tag == NqIATOFIA_FileName) {
        const char *name = NULL;
        NqGetAttrs(ia, NqIATOFIA_FileName, &name, NqTAG_END);
        NqSetAttrs(d->filename, NqFLA_File, name ? name : "", NqTAG_END);
    }
    if (tag == 0 || tag == NqIATOFIA_FullGeometry) {
        NqINT full = 0;
        NqGetAttrs(ia, NqIATOFIA_FullGeometry, &full, NqTAG_END);
        NqSetAttrs(d->loadfull, NqGCBA_Checked, NqIntToWord(full), NqTAG_END);
    }
}

void *gad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return gad_create(cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    Data *d = data(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        if (d->filename) map(d->filename, obj, NqIATOFIGADM_SETIMAGENAME, NqWGM_UNMAPCHANGES);
        if (d->loadfull) map(d->loadfull, obj, NqIATOFIGADM_SETFULL, NqWGM_UNMAPCHANGES);
        NqHoldDrop(&d->interactor);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return gad_set(cl, obj, (NqTAG *)p3, false);
    case NqWGM_REALIZE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        for (NqOBJ *w : {d->filename, d->loadfull})
            if (w) NqSendMsgA3(w, NqWGM_REALIZE, p1, p2, p3);
        return NqIntToWord(1);
    case NqIAGADM_DOUPDATE: gad_update(d, (NqINT)NqWordToInt(p3)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_NEEDSUPDATE: {
        const NqINT tag = (NqINT)NqWordToInt(p3);
        if (tag == 0 || tag == NqIATOFIA_FileName || tag == NqIATOFIA_FullGeometry) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqIATOFIGADM_SETIMAGENAME:
        s3record::record_gadget_edit(reg.app, interactor_of(d), p1, NqIATOFIA_FileName, p3, NqMCTP_STRING);
        return NqIntToWord(1);
    case NqIATOFIGADM_SETFULL:
        s3record::record_gadget_edit(reg.app, interactor_of(d), p1, NqIATOFIA_FullGeometry, p3, NqMCTP_INT);
        return obj;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaToFileInstanceGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IACONTROLGADGET,
                                   NqCLID_IATOFILEINSTANCEGADGET,
                                   gad_dispatch,
                                   (int)sizeof(Data),
                                   "i3tofileinst",
                                   "nqprimplus2",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    return NqRegisterIaControlGadgetClass(app) && NqRegisterInteractorGadgetClass(app) &&
           NqClassRegister(app, &def, &reg);
}
