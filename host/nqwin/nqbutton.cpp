// The host's button (26, "nqbutton"): push and toggle buttons with a text or
// an icon. A click is the toolkit's GADGETDOWN and GADGETUP events; the state
// of a toggle button flips on the GADGETUP and is then reported.
#include "nqwin/nqwinstandin.h"
#include "nqwin/nqbutton.h"

#include <algorithm>

#include "nqsystem/nqicon.h"
#include "oops/nqattrtable.h"
#include "nqwinprivate.h"

using namespace nqwin;

namespace {

struct ButtonData {
    NqINT toggle, selected, preventtoggle, groupbutton;
    NqINT fixed_min; // the creator gave a minimum size: the content does not change it
};

NqCLASSREG button_reg;

ButtonData *bdata(NqCLASS *cl, NqOBJ *obj) { return (ButtonData *)NqCL_IADDR(cl, obj); }

// A programmatic change of the state reports nothing.
const NqTAGNAME button_attrs[] = {
    NqField("Toggle", NqGA_Toggle, NqTID_INTEGER, NqIN(ButtonData, toggle)),
    NqField("Selected", NqGA_Selected, NqTID_INTEGER, NqIN(ButtonData, selected)),
    NqField("PreventToggle", NqGA_PreventToggle, NqTID_INTEGER, NqIN(ButtonData, preventtoggle)),
    NqField("GroupButton", NqBUTTONA_GroupButton, NqTID_INTEGER, NqIN(ButtonData, groupbutton)),
    NqTAGNAME{},
};
const NqATTRCLASS button_class = {button_attrs, nullptr, "Button", nullptr, nullptr, nullptr};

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

// After the gadget's attributes were taken: the menu given is held, a new content sizes the
// button.
void follow(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, NqOBJ *old_menu, bool creating)
{
    if (tags && NqTagFind(NqOGA_LeftPopupMenu, tags)) hold_menu(old_menu, (NqOBJ *)get_word(obj, NqOGA_LeftPopupMenu));
    if (!bdata(cl, obj)->fixed_min && (creating || changes_content(tags))) update_min_size(obj, creating);
}

void *button_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &button_class);
    if (!o) return NULL;
    bdata(cl, o)->fixed_min = tags && (NqTagFind(NqWGA_MinWidth, tags) || NqTagFind(NqWGA_MinHeight, tags));
    follow(cl, o, tags, NULL, true);
    return o;
}

void *button_set(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *old_menu = (NqOBJ *)get_word(obj, NqOGA_LeftPopupMenu);
    void *answer = NULL;
    NqAttrHandle(cl, obj, NqRM_SET, p1, p2, tags, &button_class, &answer);
    follow(cl, obj, tags, old_menu, false);
    return answer;
}

// A copy holds the original's menu too.
void *button_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &button_class);
    if (c) hold_again({(NqOBJ *)get_word(c, NqOGA_LeftPopupMenu)});
    return c;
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
    void *answer;
    if (method == NqRM_CREATE) return button_create(cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl != obj) {
        if (method == NqRM_SET) return button_set(cl, obj, p1, p2, (NqTAG *)p3);
        if (method == NqRM_COPY) return button_copy(cl, obj, p1, p2, p3);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &button_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE: {
        NqTAG no_menu[] = {{NqOGA_LeftPopupMenu, NULL}, {NqTAG_END, NULL}};
        button_set(cl, obj, NULL, NULL, no_menu);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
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
