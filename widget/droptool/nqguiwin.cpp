// The GUI editing window (1214, "nqguiwin"): class, name and option gadgets of the GUI element
// selected in the host's GUI editor, following the GUI model as its dependent.
#include "widget/nqguiwin.h"

#include <stdint.h>
#include <string.h>

#include "nqgad/nqguimodel.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwindow.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "widget/nqdroptool.h"

// Entry i of object_clids names a class of GUI element and entry i of gadget_clids the gadget
// class that edits it; the two manager tables pair up the same way. register_pair fills both sides
// of a pair at one index.
NqCLID object_clids[MAX_GADGETCLASSCOUNT];
NqCLID gadget_clids[MAX_GADGETCLASSCOUNT];
NqCLID managerobject_clids[MAX_MANAGERGADGETCLASSCOUNT];
NqCLID managergadget_clids[MAX_MANAGERGADGETCLASSCOUNT];

namespace {

enum { T_CLASSDESCRIPTION, T_WINDOWTITLE, T_INSERTOPTIONS, T_OPTIONS, T_CLASSNAME, T_CLASSTIP, T_NAME, T_NAMETIP };

NqLOCALE texts[] = {
    {(char *)"ClassDescription", (char *)"Gui Editing Window", 0},
    {(char *)"WindowTitle", (char *)"Gui Object Properties", 0},
    {(char *)"InsertOptions", (char *)"Insert Options", 0},
    {(char *)"Options", (char *)"Options", 0},
    {(char *)"ClassName", (char *)"Class:", 0},
    {(char *)"ClassNameTooltip", (char *)"Class of the GUI object", 0},
    {(char *)"Name", (char *)"Name:", 0},
    {(char *)"NameTooltip", (char *)"Name of the GUI object", 0},
};
const int TEXT_COUNT = (int)(sizeof texts / sizeof texts[0]);

NqCLASSREG reg;
int gadgetclid_count = 0, managergadgetclid_count = 0;

// The packer and gadget arrays run parallel to the class tables: slot i belongs to pair i. Slots
// are filled only while the window is created, so a pair registered later leaves NULL here and
// update passes over it. The window holds a reference on each stored gadget.
struct WinData {
    NqOBJ *layerlist;
    NqOBJ *toppack;
    NqOBJ *managergadget_frame, *managergadgetpack;
    NqOBJ *gadget_frame, *gadgetpack;
    NqOBJ *managergadget_packers[MAX_MANAGERGADGETCLASSCOUNT], *managergadget_objects[MAX_MANAGERGADGETCLASSCOUNT];
    NqOBJ *gadget_packers[MAX_GADGETCLASSCOUNT], *gadget_objects[MAX_GADGETCLASSCOUNT];
    NqINT deleted;
    NqOBJ *gui;
    NqOBJ *gad_classname, *gad_name;
};

WinData *wdata(NqCLASS *cl, NqOBJ *obj) { return (WinData *)NqCL_IADDR(cl, obj); }

// Appends one pair at the index given by the count. The limit is one below the table size, so a
// table of 10 would take 9 pairs and answer the tenth with NULL. Nothing looks for duplicates: an
// object class registered twice gets both gadgets shown.
void *register_pair(bool manager, NqCLID object, NqCLID gadget)
{
    int &count = manager ? managergadgetclid_count : gadgetclid_count;
    if (count >= (manager ? MAX_MANAGERGADGETCLASSCOUNT : MAX_GADGETCLASSCOUNT) - 1) {
        NqErrPos("nqguiwin", __LINE__);
        Nq_Error(manager ? "Too many managergadgets registered" : "Too many gadgets registered");
        return NULL;
    }
    (manager ? managerobject_clids : object_clids)[count] = object;
    (manager ? managergadget_clids : gadget_clids)[count] = gadget;
    count++;
    return NqIntToWord(1);
}

// Makes `obj` a dependent of `to` in place of `*field`.
void follow(NqOBJ *obj, NqOBJ **field, NqOBJ *to)
{
    // The old object has to be told before the field changes, because the field is the window's
    // record of it. Either side may be NULL, which skips that half.
    if (*field) NqSendMsgA(*field, NqMM_REMOVEDEPENDENT, obj);
    *field = to;
    if (to) NqSendMsgA3(to, NqMM_ADDDEPENDENT, NULL, NULL, obj);
}

// The layer list (the window's user data) and the GUI model: the window is a dependent of each.
int layerlist_get(NqCLASS *cl, NqOBJ *obj, void *value)
{
    *(NqOBJ **)value = wdata(cl, obj)->layerlist;
    return 1;
}
int layerlist_set(NqCLASS *cl, NqOBJ *obj, void *value)
{
    follow(obj, &wdata(cl, obj)->layerlist, *(NqOBJ **)value);
    return 1;
}
int gui_get(NqCLASS *cl, NqOBJ *obj, void *value)
{
    *(NqOBJ **)value = wdata(cl, obj)->gui;
    return 1;
}
int gui_set(NqCLASS *cl, NqOBJ *obj, void *value)
{
    follow(obj, &wdata(cl, obj)->gui, *(NqOBJ **)value);
    return 1;
}

// Both attributes go through functions, since setting one must also move the window's dependency.
const NqTAGNAME win_attrs[] = {
    NqAccess("UserData", NqWGA_UserData, NqTID_OBJECT, layerlist_get, layerlist_set),
    NqAccess("GuiModel", NqGUIEDITWA_GuiModel, NqTID_OBJECT, gui_get, gui_set),
    NqTAGNAME{},
};
const NqATTRCLASS win_class = {win_attrs, NULL, "GuiEditWindow", NULL, NULL, NULL};

void insert(NqOBJ *pack, NqOBJ *w, NqINT flags)
{
    NqSendMsg(pack, NqGMM_INSERT, NqGMA_Slave, w, NqPA_PackFlags, NqIntToWord(flags), NqPA_Anchor, NqIntToWord(9),
              NqTAG_END);
}

// With no frame the tag itself becomes NqTAG_END, so the list stops there and the NULL behind it
// is not read as a value.
NqOBJ *new_packer(NqOBJ *frame)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), frame ? NqGMA_Frame : NqTAG_END,
                                   frame, NqTAG_END);
}

// Brings the gadgets in line with the model. changed is the id of the model attribute that
// changed, and 0 means refresh everything; an id other than the two tested alters nothing. In a
// full refresh without a model both pointers stay NULL, which hides every option gadget and
// empties the class and name fields.
void *update(NqOBJ *obj, WinData *d, NqINT changed)
{
    const bool all = changed == 0;
    NqOBJ *current = NULL, *manager = NULL;
    if (d->gui)
        NqGetAttrs(d->gui, NqGUIMODELA_CurrentObject, &current, NqGUIMODELA_CurrentGManager, &manager, NqTAG_END);
    // A manager gadget is given both the manager and the child, so a change of either has to
    // refresh it.
    if (all || changed == NqGUIMODELA_CurrentObject || changed == NqGUIMODELA_CurrentGManager) {
        const NqCLID mclid = manager ? NqCL_ID(manager) : 0;
        for (int i = 0; i < managergadgetclid_count; i++) {
            if (!d->managergadget_objects[i]) continue;
            // With no manager the id is 0, and the second test stops a table entry of 0 from
            // matching. Gadgets that do not fit are hidden and get NULL models, so they are not
            // left on the former selection.
            const bool fits = managerobject_clids[i] == mclid && manager;
            NqSetAttrs(d->managergadget_packers[i], NqGMA_Stealth, NqIntToWord(fits ? 0 : 1), NqTAG_END);
            NqSetAttrs(d->managergadget_objects[i], NqMANGADA_ManagerModel, fits ? manager : NULL, NqMANGADA_ChildModel,
                       fits ? current : NULL, NqTAG_END);
        }
        NqSendMsgA(obj, NqWGM_FIT, NULL);
    }
    if (all || changed == NqGUIMODELA_CurrentObject) {
        const NqCLID oclid = current ? NqCL_ID(current) : 0;
        const char *classtext = "", *name = NULL;
        // The text shown is the class's description, else its name, else empty. The element's own
        // name is read only when its class is found; otherwise it shows as empty.
        if (NqCLASS *ocl = current ? NqClassFind(oclid) : NULL) {
            classtext = ocl->description && *ocl->description ? ocl->description
                        : ocl->object.name                    ? ocl->object.name
                                                              : "";
            NqGetAttrs(current, NqRA_Name, &name, NqTAG_END);
        }
        NqSetAttrs(d->gad_classname, NqGTA_Text, classtext, NqTAG_END);
        NqSetAttrs(d->gad_name, NqGSA_String, name ? name : "", NqTAG_END);
        for (int i = 0; i < gadgetclid_count; i++) {
            if (!d->gadget_objects[i]) continue;
            // The match is on the exact class id, so an element of a derived class does not get
            // its base class's gadget.
            const bool fits = current && object_clids[i] == oclid;
            NqSetAttrs(d->gadget_packers[i], NqGMA_Stealth, NqIntToWord(fits ? 0 : 1), NqTAG_END);
            NqSetAttrs(d->gadget_objects[i], NqWIDGADA_Model, fits ? current : NULL, NqTAG_END);
        }
        NqSendMsgA(obj, NqWGM_FIT, NULL);
    }
    return obj;
}

// Gives the selected element the name typed in the name gadget. Only NqOGM_GADGETUP counts;
// another event, a missing model or an empty selection leaves the name alone and still answers 1.
void *rename_current(WinData *d, NqINT event)
{
    if (event != NqOGM_GADGETUP || !d->gui) return NqIntToWord(1);
    NqOBJ *current = NULL;
    NqGetAttrs(d->gui, NqGUIMODELA_CurrentObject, &current, NqTAG_END);
    if (!current) return NqIntToWord(1);
    // The buffer starts as zeros and at most sizeof name - 1 characters are copied, so it always
    // ends in a zero: were the length 32, a name of 40 characters would be cut to 31. The copy
    // also stays good if setting the name makes the gadget replace its string.
    char name[NqMAXGUINAMELEN] = "";
    char *text = NULL;
    NqGetAttrs(d->gad_name, NqGSA_String, &text, NqTAG_END);
    if (text) strncpy(name, text, sizeof name - 1);
    NqSetAttrs(current, NqRA_Name, name, NqTAG_END);
    return NqIntToWord(1);
}

// One option gadget of pair i in its own hidden packer.
bool make_gadget(NqOBJ *pack, NqOBJ *frame, NqCLID clid, NqOBJ *layerlist, bool element, NqOBJ **packer, NqOBJ **gadget)
{
    *packer = new_packer(NULL);
    if (!*packer) return false;
    insert(pack, *packer, 7);
    *gadget = element ? (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, frame, NqWIDGADA_LayerList, layerlist, NqTAG_END)
                      : (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, frame, NqTAG_END);
    if (!*gadget) return false;
    insert(*packer, *gadget, 7);
    NqSetAttrs(*packer, NqGMA_Stealth, NqIntToWord(1), NqTAG_END);
    // The reference comes last: both failure exits above leave the gadget slot NULL, so win_delete
    // gives back only references that were taken.
    NqSendMsgA(*gadget, NqRM_REF, NULL);
    return true;
}

void *win_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3);

// Makes the class and name gadgets, then the two option frames, then one hidden gadget per
// registered pair. Packers and gadgets go into WinData as they are made, so that a deletion after
// a failure finds them.
void *win_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqTAG first[] = {{NqWA_Title, NqClassRegText(&reg, T_WINDOWTITLE)},
                     {NqWA_Messages, NqIntToWord(181)},
                     {NqWA_Flags, NqIntToWord(15)},
                     {tags ? NqTAG_MORE : NqTAG_END, tags},
                     {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, first, &win_class);
    if (!o) return NULL;
    WinData *d = wdata(cl, o);
    auto fail = [&]() -> void * {
        NqErrPos("nqguiwin", __LINE__);
        Nq_Error("Cannot create the window %s", NqClassRegText(&reg, T_WINDOWTITLE));
        NqObjectDelete(o); // releases what was made so far
        return NULL;
    };
    if (!(d->toppack = new_packer(NULL))) return fail();
    NqSetAttrs(o, NqWA_Gmanager, d->toppack, NqTAG_END);
    d->gad_classname =
        (NqOBJ *)NqObjectCreate(NqCLID_TEXT, NqWGA_Parent, o, NqGA_Text, NqClassRegText(&reg, T_CLASSNAME),
                                NqGA_ToolTip, NqClassRegText(&reg, T_CLASSTIP), NqTAG_END);
    if (!d->gad_classname) return fail();
    insert(d->toppack, d->gad_classname, 2);
    d->gad_name = (NqOBJ *)NqObjectCreate(NqCLID_STRING, NqWGA_Parent, o, NqGA_Text, NqClassRegText(&reg, T_NAME),
                                          NqGA_ToolTip, NqClassRegText(&reg, T_NAMETIP), NqTAG_END);
    if (!d->gad_name) return fail();
    insert(d->toppack, d->gad_name, 2);
    // Events of the name gadget arrive as NqGUIEDITWM_SETNAME with the event in p1, which leads to
    // rename_current.
    NqSendMsg(d->gad_name, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(NqGUIEDITWM_SETNAME),
              NqTAG_END);
    // The first pass makes the frame and packer for the manager gadgets, the second those for the
    // element gadgets.
    for (int k = 0; k < 2; k++) {
        NqOBJ *frame = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, o, NqGA_Text,
                                               NqClassRegText(&reg, k == 0 ? T_INSERTOPTIONS : T_OPTIONS), NqTAG_END);
        if (!frame) return fail();
        (k == 0 ? d->managergadget_frame : d->gadget_frame) = frame;
        NqOBJ *pack = new_packer(frame);
        if (!pack) return fail();
        (k == 0 ? d->managergadgetpack : d->gadgetpack) = pack;
        insert(d->toppack, frame, 7);
    }
    for (int i = 0; i < managergadgetclid_count; i++)
        if (!make_gadget(d->managergadgetpack, d->managergadget_frame, managergadget_clids[i], NULL, false,
                         &d->managergadget_packers[i], &d->managergadget_objects[i]))
            return fail();
    // Element gadgets also receive the layer list as it stands at this moment; manager gadgets are
    // made without it.
    for (int i = 0; i < gadgetclid_count; i++)
        if (!make_gadget(d->gadgetpack, d->gadget_frame, gadget_clids[i], d->layerlist, true, &d->gadget_packers[i],
                         &d->gadget_objects[i]))
            return fail();
    // Needs all gadgets in place. A model given in the creation tags is already followed, so its
    // selection shows at once.
    update(o, d, 0);
    return o;
}

void *win_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    WinData *d = wdata(cl, obj);
    // Unmapped first, so that the name gadget no longer calls into a window being taken apart. It
    // is NULL if creation failed before making it.
    if (d->gad_name)
        NqSendMsg(d->gad_name, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod,
                  NqIntToWord(NqGUIEDITWM_SETNAME), NqTAG_END);
    NqSetAttrs(obj, NqWGA_Visible, NqIntToWord(0), NqTAG_END);
    if (d->deleted) return NULL;
    // Set before any release, so that a repeated delete returns above and each reference is given
    // back once.
    d->deleted = 1;
    follow(obj, &d->layerlist, NULL);
    follow(obj, &d->gui, NULL);
    // Walks the whole table, as the registration count may have been reset or raised since the
    // window was made.
    for (int i = 0; i < MAX_MANAGERGADGETCLASSCOUNT; i++) {
        NqOBJ *g = d->managergadget_objects[i];
        d->managergadget_objects[i] = NULL;
        if (!g) continue;
        // A gadget that something else still holds lives on, so its pointers are cleared before
        // the window's reference goes.
        NqSetAttrs(g, NqWGA_UserData, NULL, NqWGA_Model, NULL, NqTAG_END);
        NqSendMsgA(g, NqRM_UNREF, NULL);
    }
    for (int i = 0; i < MAX_GADGETCLASSCOUNT; i++) {
        NqOBJ *g = d->gadget_objects[i];
        d->gadget_objects[i] = NULL;
        if (!g) continue;
        NqSetAttrs(g, NqWGA_UserData, NULL, NqWGA_Model, NULL, NqWIDGADA_LayerList, NULL, NqTAG_END);
        NqSendMsgA(g, NqRM_UNREF, NULL);
    }
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return win_create(cl, obj, p1, p2, (NqTAG *)p3); // sent to the class
    // Both registration messages carry the object class in p1 and the gadget class in p3.
    case NqGUIEDITWCM_REGISTERMANAGERGADGETCLASS:
        return register_pair(true, (NqCLID)NqWordToInt(p1), (NqCLID)NqWordToInt(p3));
    case NqGUIEDITWCM_REGISTERGADGETCLASS:
        return register_pair(false, (NqCLID)NqWordToInt(p1), (NqCLID)NqWordToInt(p3));
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            // The pairs name classes of the application that is ending.
            NqClassRegFree(&reg);
            gadgetclid_count = managergadgetclid_count = 0;
            memset(object_clids, 0, sizeof object_clids);
            memset(gadget_clids, 0, sizeof gadget_clids);
            memset(managerobject_clids, 0, sizeof managerobject_clids);
            memset(managergadget_clids, 0, sizeof managergadget_clids);
        }
        break;
    default: break;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &win_class, &answer)) return answer;
    // Past this point obj is a window, so wdata is valid; a message to the class itself has no
    // WinData and goes to the base class.
    if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    switch (method) {
    case NqRM_DELETE: return win_delete(cl, obj, p1, p2, p3);
    case NqRM_WRITE:
    case NqRM_READ: {
        // Without a file object in the tags, neither reading nor writing starts and the answer is
        // NULL.
        if (!NqTagVal((NqTAG *)p3, NqRA_FileObject, NULL)) return NULL;
        void *r = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (r && method == NqRM_READ) {
            NqSendMsgA(obj, NqWGM_FIT, NULL);
            update(obj, wdata(cl, obj), 0);
        }
        return r;
    }
    case NqRM_UPDATE: return update(obj, wdata(cl, obj), NqWordToInt(p3));
    // When p3 is a followed object, its field is just cleared, so that no later follow sends
    // NqMM_REMOVEDEPENDENT to it.
    case NqRM_UNREF: {
        WinData *d = wdata(cl, obj);
        if (p3 && p3 == d->layerlist) d->layerlist = NULL;
        if (p3 && p3 == d->gui) d->gui = NULL;
        break;
    }
    case NqGUIEDITWM_SETNAME: return rename_current(wdata(cl, obj), NqWordToInt(p1));
    case NqWM_CLOSEWINDOW: {
        WinData *d = wdata(cl, obj);
        // Both dependencies end before the detach, which the window may not survive.
        follow(obj, &d->layerlist, NULL);
        follow(obj, &d->gui, NULL);
        NqSendMsgA(obj, NqWGM_DETACH, NULL);
        return NqIntToWord(1);
    }
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

// A repeated call answers 1 without registering again. The window class is needed as the base
// class, and the packer class for the layout that win_create builds.
int NqRegisterGuiEditWindowClass(NqAPP *app)
{
    if (reg.cl) return 1;
    if (!NqRegisterWindowClass(app) || !NqRegisterPackerClass(app)) return 0;
    static NqTAG tags[] = {
        {NqRCA_Version, NqIntToWord(0)}, {NqRCA_Description, (void *)"Gui Editing Window"}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_WINDOW, NqCLID_GUIEDITWINDOW,
                                   dispatch,      (int)sizeof(WinData),
                                   "nqguiwin",    "nqdroptool",
                                   texts,         TEXT_COUNT,
                                   tags,          "Nordquil"};
    return NqClassRegister(app, &def, &reg);
}
