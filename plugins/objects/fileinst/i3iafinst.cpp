// The file-instance interactor's control gadget (1994, "i3iafileinst", on the host's interactor
// control gadget 1342): a file-name field with a browse button and a "Load Geometry" check box.
// It shows the running interactor's file name and flag; an edit reaches the interactor as a
// recorded SET on "NqCurrentInteractor", so that a macro replays it.

#include <initializer_list>

#include "nqcode/nqmacro.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/fileinst/nqfileinst.h"
#include "primgad/s3record.h"

namespace {

enum { T_FILENAME, T_FILENAMETIP, T_LOADGEOMETRY, T_LOADGEOMETRYTIP, T_COUNT };
NqLOCALE texts[T_COUNT] = {
    {(char *)"FileName", (char *)"File", 0},
    {(char *)"FileNameTip", (char *)"Select Nordquil 3D file", 0},
    {(char *)"LoadGeometry", (char *)"Load Geometry", 0},
    {(char *)"LoadGeometryTip", (char *)"Loads geometry into memory for real time rendering", 0},
};
const char *const HELP = "tools/creation/FileInstanceTool";

NqCLASSREG reg;

// The class attributes: where the file requester starts. They belong to the class and outlive
// every gadget; the user's saved class defaults set them at registration.
constexpr int BUFSIZE = 256;
char directory[BUFSIZE] = "models";
char pattern[BUFSIZE] = "*";

NqTAGNAME class_attr_table[3];

const NqTAGNAME *class_attrs()
{
    if (!class_attr_table[0].name) {
        class_attr_table[0] = NqTagDescr("Directory", NqIAFILEINSTGADCA_Directory, NqTID_STRING);
        class_attr_table[0].subtype = NqTNS_FILENAME;
        class_attr_table[1] = NqTagDescr("Pattern", NqIAFILEINSTGADCA_Pattern, NqTID_STRING);
        class_attr_table[2] = NqTAGNAME{};
    }
    return class_attr_table;
}

struct Data {
    NqOBJ *imagename; // the file-name field (a browse field)
    NqOBJ *loadfull;  // the check box
    NqOBJ *window;
    NqKEPTHOLD interactor; // forgotten once the layer deletes it
    NqOBJ *model;
    NqOBJ *prims;
    NqINT orientation; // 1 horizontal (the default)
};

Data *data(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }
char *text(int n) { return NqClassRegText(&reg, n); }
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

// The two class attributes here, every other to the superclass.
void *class_attrs_msg(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        char *buffer = t->ident == NqIAFILEINSTGADCA_Directory ? directory
                       : t->ident == NqIAFILEINSTGADCA_Pattern ? pattern
                                                               : NULL;
        if (!buffer) {
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA3(cl, obj, method, NULL, NULL, one)) result = t;
        } else if (method == NqRM_SETCLATTR) {
            if (t->value) NqStrCpy(buffer, (const char *)t->value, BUFSIZE);
        } else if (t->value) {
            *(char **)t->value = buffer;
        }
    }
    return result;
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
        case NqWGA_Model: d->model = (NqOBJ *)t->value; break;
        case NqWGA_Orientation: {
            const NqINT orientation = (NqINT)NqWordToInt(t->value);
            if (orientation == d->orientation) break;
            d->orientation = orientation;
            if (NqOBJ *manager = manager_of(cl, obj))
                for (NqOBJ *w : {d->imagename, d->loadfull})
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
                for (NqOBJ *w : {d->imagename, d->loadfull})
                    if (w) NqSetAttrs(w, NqWGA_Parent, t->value, NqTAG_END);
            break;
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
    d->imagename = (NqOBJ *)NqObjectCreate(NqCLID_BROWSEGADGET, NqWGA_Parent, d->window, NqGA_Text, text(T_FILENAME),
                                           NqGA_ToolTip, text(T_FILENAMETIP), NqBRGA_BrowseImage, NqIntToWord(0),
                                           NqFLA_Directory, directory, NqFLA_Pattern, pattern, NqWGA_HelpURL, HELP,
                                           NqFLA_Action, NqIntToWord(NqFLACTION_OPEN), NqTAG_END);
    if (d->imagename) map(d->imagename, o, NqIAFINSTGADM_SETIMAGENAME, NqWGM_MAPCHANGES);
    d->loadfull = (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, d->window, NqGA_Text, text(T_LOADGEOMETRY),
                                          NqGA_ToolTip, text(T_LOADGEOMETRYTIP), NqWGA_HelpURL, HELP, NqTAG_END);
    if (d->loadfull) map(d->loadfull, o, NqIAFINSTGADM_SETFULL, NqWGM_MAPCHANGES);
    if (manager)
        for (NqOBJ *w : {d->imagename, d->loadfull})
            if (w) NqSendMsg(manager, NqGMM_INSERT, NqGMA_Slave, w, NqPA_Anchor, NqIntToWord(anchor), NqTAG_END);
    if (d->imagename && d->loadfull) {
        gad_set(cl, o, tags, true);
        return o;
    }
    // A gadget without both widgets is not shown: it leaves its window and goes.
    if (d->imagename) map(d->imagename, o, NqIAFINSTGADM_SETIMAGENAME, NqWGM_UNMAPCHANGES);
    if (d->loadfull) map(d->loadfull, o, NqIAFINSTGADM_SETFULL, NqWGM_UNMAPCHANGES);
    for (NqOBJ *w : {d->imagename, d->loadfull})
        if (w) NqObjectDelete(w);
    d->imagename = d->loadfull = NULL;
    pass_one(cl, o, NqWGA_Parent, NULL);
    NqObjectDelete(o);
    return NULL;
}

void gad_update(Data *d, NqINT tag)
{
    NqOBJ *ia = interactor_of(d);
    if (!ia || !d->prims) return;
    if (tag == 0 || tag == NqIAFINSTA_FileName) {
        const char *name = NULL;
        NqGetAttrs(ia, NqIAFINSTA_FileName, &name, NqTAG_END);
        NqSetAttrs(d->imagename, NqFLA_File, name ? name : "", NqTAG_END);
    }
    if (tag == 0 || tag == NqIAFINSTA_FullGeometry) {
        NqINT full = 0;
        NqGetAttrs(ia, NqIAFINSTA_FullGeometry, &full, NqTAG_END);
        NqSetAttrs(d->loadfull, NqGCBA_Checked, NqIntToWord(full), NqTAG_END);
    }
}

void *gad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return gad_create(cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRM_SETCLATTR || method == NqRM_GETCLATTR) return class_attrs_msg(cl, obj, method, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            // A later application starts from the defaults and its user's saved ones.
            NqClassRegFree(&reg);
            NqStrCpy(directory, "models", BUFSIZE);
            NqStrCpy(pattern, "*", BUFSIZE);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    Data *d = data(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        if (d->imagename) map(d->imagename, obj, NqIAFINSTGADM_SETIMAGENAME, NqWGM_UNMAPCHANGES);
        if (d->loadfull) map(d->loadfull, obj, NqIAFINSTGADM_SETFULL, NqWGM_UNMAPCHANGES);
        NqHoldDrop(&d->interactor);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return gad_set(cl, obj, (NqTAG *)p3, false);
    case NqWGM_REALIZE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        for (NqOBJ *w : {d->imagename, d->loadfull})
            if (w) NqSendMsgA3(w, NqWGM_REALIZE, p1, p2, p3);
        return NqIntToWord(1);
    case NqIAGADM_DOUPDATE: gad_update(d, (NqINT)NqWordToInt(p3)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_NEEDSUPDATE: {
        const NqINT tag = (NqINT)NqWordToInt(p3);
        if (tag == 0 || tag == NqIAFINSTA_FileName || tag == NqIAFINSTA_FullGeometry) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqIAFINSTGADM_SETIMAGENAME:
        s3record::record_gadget_edit(reg.app, interactor_of(d), p1, NqIAFINSTA_FileName, p3, NqMCTP_STRING);
        return NqIntToWord(1);
    case NqIAFINSTGADM_SETFULL:
        s3record::record_gadget_edit(reg.app, interactor_of(d), p1, NqIAFINSTA_FullGeometry, p3, NqMCTP_INT);
        return obj;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaFileInstanceGadgetClass(NqAPP *app)
{
    if (reg.cl) return 1;
    if (!NqRegisterInteractorGadgetClass(app) || !NqRegisterIaControlGadgetClass(app)) return 0;
    static NqTAG tags[] = {{NqRCA_ClassAttrs, NULL}, {NqTAG_END, NULL}};
    tags[0].value = (void *)class_attrs();
    static const NqCLASSDEF def = {NqCLID_IACONTROLGADGET,
                                   NqCLID_IAFILEINSTANCEGADGET,
                                   gad_dispatch,
                                   (int)sizeof(Data),
                                   "i3iafileinst",
                                   "nqfileinst",
                                   texts,
                                   T_COUNT,
                                   tags,
                                   NULL};
    return NqClassRegister(app, &def, &reg);
}
