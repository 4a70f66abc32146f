// The host's button (26, "nqbutton"): push and toggle buttons with a text or
// an icon. A click is the toolkit's GADGETDOWN and GADGETUP events; the state
// of a toggle button flips on the GADGETUP and is then reported.
#include "nqwin/nqwinstandin.h"
#include "nqwin/nqbutton.h"

#include <algorithm>

#include "nqsystem/nqicon.h"
#include "nqwinprivate.h"

using namespace nqwin;

namespace {

struct ButtonData {
    NqINT toggle, selected, preventtoggle, groupbutton;
    NqINT fixed_min; // the creator gave a minimum size: the content does not change it
};

NqCLASSREG button_reg;

ButtonData *bdata(NqCLASS *cl, NqOBJ *obj) { return (ButtonData *)NqCL_IADDR(cl, obj); }

NqINT *int_field(ButtonData *b, NqINT tag)
{
    switch (tag) {
    case NqGA_Toggle: return &b->toggle;
    case NqGA_Selected: return &b->selected;
    case NqGA_PreventToggle: return &b->preventtoggle;
    case NqBUTTONA_GroupButton: return &b->groupbutton;
    default: return nullptr;
    }
}

// The button's size follows its content: the icon, else the text. After
// creation it only grows, so that a button made with its longest text keeps
// that size when it shows a shorter one.
void update_min_size(NqOBJ *obj, bool creating)
{
    NqOBJ *icon = (NqOBJ *)get_word(obj, NqGA_Icon);
    int w, h;
    if (icon) {
        int iw = 0, ih = 0;
        NqGetAttrs(icon, NqICONA_Width, &iw, NqICONA_Height, &ih, NqTAG_END);
        w = iw;
        h = ih;
    } else {
        NqOBJ *font = font_of(obj);
        w = text_width(font, (const char *)get_word(obj, NqGA_Text));
        h = line_height(font);
    }
    w += 2 * NqBUTTON_PADX;
    h += 2 * NqBUTTON_PADY;
    if (!creating) {
        const NqWIDGET *wd = widget_of(obj);
        w = std::max(w, wd->min_width);
        h = std::max(h, wd->min_height);
    }
    NqSetAttrs(obj, NqWGA_MinWidth, NqIntToWord(w), NqWGA_MinHeight, NqIntToWord(h), NqTAG_END);
}

bool changes_content(NqTAG *tags) { return tags && (NqTagFind(NqGA_Text, tags) || NqTagFind(NqGA_Icon, tags)); }

// The button holds a reference to the pop-up menu it is given, as a toolkit button owns the
// menu attached to it: the menu goes with the button or when another replaces it.
void hold_menu(NqOBJ *old_menu, NqOBJ *new_menu)
{
    if (old_menu == new_menu) return;
    if (new_menu) NqSendMsgA(new_menu, NqRM_REF, NULL);
    if (old_menu) NqSendMsgA(old_menu, NqRM_UNREF, NULL);
}

void *button_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    ButtonData *b = bdata(cl, obj);
    NqOBJ *old_menu = creating ? NULL : (NqOBJ *)get_word(obj, NqOGA_LeftPopupMenu);
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (NqINT *f = int_field(b, t->ident))
            *f = NqWordToInt(t->value); // a programmatic change: nothing is reported
        else
            NqATTRSUPER(t->ident, t->value, creating);
    }
    void *result = NqATTREND(cl, obj);
    if (tags && NqTagFind(NqOGA_LeftPopupMenu, tags)) hold_menu(old_menu, (NqOBJ *)get_word(obj, NqOGA_LeftPopupMenu));
    if (!b->fixed_min && (creating || changes_content(tags))) update_min_size(obj, creating);
    return result;
}

void *button_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    ButtonData *b = bdata(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        NqINT *f = int_field(b, t->ident);
        if (f && t->value)
            *(NqINT *)t->value = *f;
        else if (!f)
            NqATTRSUPER(t->ident, t->value, 0);
    }
    return NqATTREND(cl, obj);
}

void *gadget_up(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    ButtonData *b = bdata(cl, obj);
    const NqWINDOWEVENT *ev = (const NqWINDOWEVENT *)p3;
    void *value;
    if (b->toggle) {
        if (!(b->selected && b->preventtoggle)) b->selected = !b->selected;
        value = NqIntToWord(b->selected);
    } else {
        value = NqIntToWord(ev ? ev->u.gadget.data : 0);
    }
    NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(NqOGM_GADGETUP), NqIntToWord(NqWGMAPTYPE_VALUE), value);
    return NqIntToWord(1);
}

} // namespace

static void *button_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        NqTAG *tags = (NqTAG *)p3;
        bdata(cl, o)->fixed_min = tags && (NqTagFind(NqWGA_MinWidth, tags) || NqTagFind(NqWGA_MinHeight, tags));
        button_set(cl, o, tags, true);
        return o;
    }
    case NqRM_SET: return button_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_COPY: {
        // A copy holds the pop-up menu too: each button lets go of it when it goes.
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o) hold_menu(NULL, (NqOBJ *)get_word(o, NqOGA_LeftPopupMenu));
        return o;
    }
    case NqRM_DELETE: {
        NqTAG no_menu[] = {{NqOGA_LeftPopupMenu, NULL}, {NqTAG_END, NULL}};
        button_set(cl, obj, no_menu, false);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_GET: return button_get(cl, obj, (NqTAG *)p3);
    case NqOGM_GADGETUP: return gadget_up(cl, obj, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&button_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterButtonClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OSGADGET,
                                   NqCLID_BUTTON,
                                   button_dispatch,
                                   (int)sizeof(ButtonData),
                                   "nqbutton",
                                   "nqwin",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterOSGadgetBase(app) && NqClassRegister(app, &def, &button_reg);
}

void *NqHostClickGadget(NqOBJ *gadget, NqINT data)
{
    if (!gadget) return NULL;
    NqWINDOWEVENT ev = {};
    ev.object = gadget;
    ev.u.gadget.gadget = gadget;
    ev.u.gadget.data = data;
    ev.type = NqOGM_GADGETDOWN;
    NqSendMsgA3(gadget, NqOGM_GADGETDOWN, NULL, NULL, &ev);
    ev.type = NqOGM_GADGETUP;
    return NqSendMsgA3(gadget, NqOGM_GADGETUP, NULL, NULL, &ev);
}
