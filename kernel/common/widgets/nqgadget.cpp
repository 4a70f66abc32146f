// The gadget class (21, "nqgadget"): a widget inside a window with a popup
// menu, neutral answers to the common gadget attributes, the class-wide
// conflict colour and the class string table of standard button texts.
#include "oops/nqgadget.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "nqmxmembers.h"
#include "nqsystem/nqsystem.h"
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

NqTAGNAME gadget_class_attrs[] = {
    NqTagDescr("ConflictColor", NqGCA_ConflictColorRGB, NqTID_COLOR_RGB),
    NqTAGNAME{},
};

const char *gadget_string(int index)
{
    if (index < 0 || index >= NqGADS_COUNT) return NULL;
    const NqLOCALE *table = gadget_reg.texts ? gadget_reg.texts : gadget_strings_builtin;
    return table[index].value;
}

NqGADGET *gdata(NqCLASS *cl, NqOBJ *obj) { return (NqGADGET *)NqCL_IADDR(cl, obj); }

void set_flag(NqGADGET *g, NqINT bit, void *value)
{
    if (value)
        g->flags |= bit;
    else
        g->flags &= ~bit;
}

int report_bit(NqINT tag)
{
    switch (tag) {
    case NqGA_ReportGadgetDown: return NqF_REPORTGADGETDOWN;
    case NqGA_ReportActive: return NqF_REPORTACTIVE;
    case NqGA_ReportAccept: return NqF_REPORTACCEPT;
    default: return 0;
    }
}

void set_popup_menu(NqGADGET *g, NqOBJ *menu)
{
    if (g->popupmenu) NqSendMsgA(g->popupmenu, NqRM_UNREF, NULL);
    g->popupmenu = menu;
    if (menu) NqSendMsgA(menu, NqRM_REF, NULL);
}

void *gadget_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    NqGADGET *g = gdata(cl, obj);
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (int bit = report_bit(t->ident)) {
            set_flag(g, bit, t->value);
            continue;
        }
        switch (t->ident) {
        case NqGA_PopupMenu: set_popup_menu(g, (NqOBJ *)t->value); break;
        // The toolkit subclasses answer these; a plain gadget keeps nothing.
        case NqGA_Disabled:
        case NqGA_Toggle:
        case NqGA_Selected:
        case NqGA_PreventToggle:
        case NqGA_ToolTip: break;
        case NqWGA_Parent:
            g->window = (NqOBJ *)t->value;
            NqATTRSUPER(t->ident, t->value, creating);
            break;
        default: NqATTRSUPER(t->ident, t->value, creating);
        }
    }
    return NqATTREND(cl, obj);
}

void *gadget_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqGADGET *g = gdata(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (int bit = report_bit(t->ident)) {
            if (t->value) *(NqINT *)t->value = (g->flags & bit) ? 1 : 0;
            continue;
        }
        switch (t->ident) {
        case NqGA_PopupMenu:
            if (t->value) *(NqOBJ **)t->value = g->popupmenu;
            break;
        case NqGA_Disabled:
        case NqGA_Toggle:
        case NqGA_Selected:
        case NqGA_PreventToggle:
            if (t->value) *(NqINT *)t->value = 0;
            break;
        default: NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    return NqATTREND(cl, obj);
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

void *gadget_class_attr(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    NqATTRBEGINFOR(method);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (method == NqRM_SETCLATTR && t->ident == NqGCA_ConflictColor) {
            set_conflict_colour_text((const char *)t->value);
        } else if (t->ident == NqGCA_ConflictColorRGB) {
            if (!t->value) continue;
            if (method == NqRM_SETCLATTR)
                conflict_colour = *(NqFLOATCOLOR3 *)t->value;
            else
                *(NqFLOATCOLOR3 *)t->value = conflict_colour;
        } else {
            NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    return NqATTREND(cl, obj);
}

void *gadget_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    gadget_set(cl, o, (NqTAG *)p3, true);
    if (!gdata(cl, o)->window) {
        NqError("%s", gadget_string(NqGADS_NOWINDOWFORGADGET));
        NqSendMsgA(o, NqRM_DELETE, NULL);
        return NULL;
    }
    return o;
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
    switch (method) {
    case NqRM_CREATE: return gadget_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return gadget_delete(cl, obj, p1, p2, p3);
    case NqRM_COPY: {
        // A copy holds the popup menu as the original does.
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o && gdata(cl, o)->popupmenu) NqSendMsgA(gdata(cl, o)->popupmenu, NqRM_REF, NULL);
        return o;
    }
    case NqRM_SETCLATTR:
    case NqRM_GETCLATTR: return gadget_class_attr(cl, obj, method, (NqTAG *)p3);
    case NqRM_SET: return gadget_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return gadget_get(cl, obj, (NqTAG *)p3);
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
    static NqTAG tags[] = {{NqRCA_ClassAttrs, gadget_class_attrs}, {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {NqCLID_WIDGET, NqCLID_GADGET, gadget_dispatch,        (int)sizeof(NqGADGET),
                                   "nqgadget",    "nqcommon",    gadget_strings_builtin, NqGADS_COUNT,
                                   tags,          nullptr};
    if (!NqRegisterWidgetClass(app) || !NqClassRegister(app, &def, &gadget_reg)) return 0;
    // The description is a text of the catalogue, opened by the registration.
    NqSetClassAttrs(NqCLID_GADGET, NqRCA_Description, gadget_string(NqS_DESCRIPTION), NqTAG_END);
    return 1;
}
