// The gadget class (21, "nqgadget"): a widget inside a window with a popup
// menu, neutral answers to the common gadget attributes, the class-wide
// conflict colour and the class string table of standard button texts.
#include "oops/nqgadget.h"

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "nqmxmembers.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG gadget_reg; // with the opened table of the gadget texts

NqFLOATCOLOR3 conflict_colour = {1, 0, 0};

NqLOCALE gadget_strings_builtin[NqGADS_COUNT] = {
    {(char *)"NoWindowForGadget", (char *)"No window for gadget", 0},
    {(char *)"Close", (char *)"Close", 0},
    {(char *)"Name", (char *)"Name", 0},
    {(char *)"Yes", (char *)"Yes", 0},
    {(char *)"No", (char *)"No", 0},
    {(char *)"Cancel", (char *)"Cancel", 0},
    {(char *)"OK", (char *)"OK", 0},
    {(char *)"Apply", (char *)"Apply", 0},
    {(char *)"CloseKey", (char *)"C", 0},
    {(char *)"YesKey", (char *)"Y", 0},
    {(char *)"NoKey", (char *)"N", 0},
    {(char *)"CancelKey", (char *)"C", 0},
    {(char *)"OKKey", (char *)"O", 0},
    {(char *)"ApplyKey", (char *)"A", 0},
    {(char *)"Reserved14", (char *)"Reserved", 0},
    {(char *)"Reserved15", (char *)"Reserved", 0},
    {(char *)"Reserved16", (char *)"Reserved", 0},
    {(char *)"Reserved17", (char *)"Reserved", 0},
    {(char *)"Reserved18", (char *)"Reserved", 0},
    {(char *)"Reserved19", (char *)"Reserved", 0},
    {(char *)"ClassDescription", (char *)"Gadget", 0},
};

const char *gadget_string(int index)
{
    if (index < 0 || index >= NqGADS_COUNT) return NULL;
    const NqLOCALE *table = gadget_reg.texts ? gadget_reg.texts : gadget_strings_builtin;
    return table[index].value;
}

NqGADGET *gdata(NqCLASS *cl, NqOBJ *obj) { return (NqGADGET *)NqCL_IADDR(cl, obj); }

void set_popup_menu(NqGADGET *g, NqOBJ *menu)
{
    if (g->popupmenu) NqSendMsgA(g->popupmenu, NqRM_UNREF, NULL);
    g->popupmenu = menu;
    if (menu) NqSendMsgA(menu, NqRM_REF, NULL);
}

// "r,g,b": a text longer than 5 characters; fields that do not parse keep their values.
void set_conflict_colour_text(const char *text)
{
    if (!text || strlen(text) <= 5) return;
    double rgb[3] = {conflict_colour.red, conflict_colour.green, conflict_colour.blue};
    sscanf(text, "%lf,%lf,%lf", &rgb[0], &rgb[1], &rgb[2]);
    conflict_colour.red = rgb[0];
    conflict_colour.green = rgb[1];
    conflict_colour.blue = rgb[2];
}

// ---- the tables ----

int popup_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = gdata(cl, obj)->popupmenu;
    return 1;
}

int popup_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_popup_menu(gdata(cl, obj), *(NqOBJ **)v);
    return 1;
}

// A plain gadget shows no tool tip: the toolkit subclasses keep it.
int tool_tip_set(NqCLASS *, NqOBJ *, void *) { return 1; }

int conflict_text_set(NqCLASS *, NqOBJ *, void *v)
{
    set_conflict_colour_text(*(const char **)v);
    return 1;
}

constexpr size_t FLAGS = offsetof(NqGADGET, flags);

// The states a toolkit subclass keeps read 0 on a plain gadget, which takes none of them.
const NqTAGNAME gadget_attrs[] = {
    NqFlagBit<FLAGS, NqF_REPORTGADGETDOWN>("ReportGadgetDown", NqGA_ReportGadgetDown).hidden(),
    NqFlagBit<FLAGS, NqF_REPORTACTIVE>("ReportActive", NqGA_ReportActive).hidden(),
    NqFlagBit<FLAGS, NqF_REPORTACCEPT>("ReportAccept", NqGA_ReportAccept).hidden(),
    NqAccess("PopupMenu", NqGA_PopupMenu, NqTID_OBJECT, popup_get, popup_set).hidden(),
    NqConstant("Disabled", NqGA_Disabled, 0).hidden(),
    NqConstant("Toggle", NqGA_Toggle, 0).hidden(),
    NqConstant("Selected", NqGA_Selected, 0).hidden(),
    NqConstant("PreventToggle", NqGA_PreventToggle, 0).hidden(),
    NqAccess("ToolTip", NqGA_ToolTip, NqTID_STRING, nullptr, tool_tip_set).hidden(),
    NqTAGNAME{},
};

// The conflict colour is the user's (a class default); it is given as a colour or as a text.
const NqTAGNAME gadget_class_attrs[] = {
    NqClassVar("ConflictColor", NqGCA_ConflictColorRGB, NqTID_COLOR_RGB, &conflict_colour),
    NqAccess("ConflictColorText", NqGCA_ConflictColor, NqTID_STRING, nullptr, conflict_text_set).hidden(),
    NqTAGNAME{},
};

const NqATTRCLASS gadget_class = {gadget_attrs, nullptr, "Gadget", nullptr, nullptr, gadget_class_attrs};

// The gadget's window is the parent its widget was given (asked of the widget: a subclass
// answers only once its creation is done).
void note_window(NqCLASS *cl, NqOBJ *obj)
{
    NqOBJ *parent = NULL;
    NqTAG ask[] = {{NqWGA_Parent, &parent}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_GET, ask);
    gdata(cl, obj)->window = parent;
}

// A gadget is made in a window: without one it is none.
void *gadget_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &gadget_class);
    if (!o) return NULL;
    note_window(cl, o);
    if (!gdata(cl, o)->window) {
        NqError("%s", gadget_string(NqGADS_NOWINDOWFORGADGET));
        NqSendMsgA(o, NqRM_DELETE, NULL);
        return NULL;
    }
    return o;
}

// A copy holds the original's popup menu too.
void *gadget_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &gadget_class);
    if (c && gdata(cl, c)->popupmenu) NqSendMsgA(gdata(cl, c)->popupmenu, NqRM_REF, NULL);
    return c;
}

void *gadget_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    set_popup_menu(gdata(cl, obj), NULL);
    nqwidgets::mx_member_deleted(obj); // no mx group keeps a member deleted under its hold
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

} // namespace

static void *gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return gadget_create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) return gadget_copy(cl, obj, p1, p2, p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) {
        if (method == NqRM_SET && (NqOBJ *)cl != obj) note_window(cl, obj);
        return answer;
    }
    switch (method) {
    case NqRM_DELETE: return gadget_delete(cl, obj, p1, p2, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&gadget_reg);
        return NULL;
    case NqRCM_GETSTR: return (void *)gadget_string(NqWordToInt(p3));
    case NqGM_WINDOWEVENT:
    case NqGM_EVENTSRECEIVED: return NULL;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterGadgetClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_ClassAttrs, (void *)gadget_class_attrs}, {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {NqCLID_WIDGET, NqCLID_GADGET, gadget_dispatch,        (int)sizeof(NqGADGET),
                                   "nqgadget",    "nqcommon",    gadget_strings_builtin, NqGADS_COUNT,
                                   tags,          nullptr};
    if (!NqRegisterWidgetClass(app) || !NqClassRegister(app, &def, &gadget_reg)) return 0;
    // The description is a text of the catalogue, opened by the registration.
    NqSetClassAttrs(NqCLID_GADGET, NqRCA_Description, gadget_string(NqS_DESCRIPTION), NqTAG_END);
    return 1;
}
