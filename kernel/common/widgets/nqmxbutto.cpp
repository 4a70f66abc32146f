// The mx button (827, "nqmxbutto"): a button of the host (class 26) that shows
// the current one of several choices and offers all of them in a popup menu.
#include "oops/nqmx.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "nqmxmembers.h"
#include "nqsuperattr.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqfont.h"
#include "nqwin/nqmenu.h"
#include "oops/nqattrtable.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG mxbutton_reg;

NqMXBUTTON *bdata(NqCLASS *cl, NqOBJ *obj) { return (NqMXBUTTON *)NqCL_IADDR(cl, obj); }

using nqwidgets::mx_entries;

struct Request {
    NqOBJ *window = NULL, *font = NULL;
    char **icons = NULL, **labels = NULL, **tooltips = NULL;
    char *tooltip = NULL;
    int icon_width = 0, icon_height = 0, icon_depth = 0;
    int active = 0;
};

Request read_request(NqTAG *tags)
{
    Request r;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        void *v = t->value;
        switch (t->ident) {
        case NqWGA_Parent: r.window = (NqOBJ *)v; break;
        case NqMXGA_Active: r.active = NqWordToInt(v); break;
        case NqMXILTGA_Icons: r.icons = (char **)v; break;
        case NqMXILTGA_Labels: r.labels = (char **)v; break;
        case NqMXILTGA_ToolTips: r.tooltips = (char **)v; break;
        case NqMXILTGA_IconWidth: r.icon_width = NqWordToInt(v); break;
        case NqMXILTGA_IconHeight: r.icon_height = NqWordToInt(v); break;
        case NqMXILTGA_IconDepth: r.icon_depth = NqWordToInt(v); break;
        case NqGA_ToolTip: r.tooltip = (char *)v; break;
        case NqWGA_Font: r.font = (NqOBJ *)v; break;
        }
    }
    return r;
}

void release_icons(NqOBJ **icons, int count)
{
    if (!icons) return;
    for (int i = 0; i < count; i++)
        if (icons[i]) NqSendMsgA(icons[i], NqRM_UNREF, NULL);
    NqFreeMem(icons, sizeof(NqOBJ *) * count);
}

// One icon object per choice, held by the mx button; NULL when one cannot be made.
NqOBJ **make_icons(const Request &r, int count)
{
    NqOBJ **icons = (NqOBJ **)NqAllocMem(sizeof(NqOBJ *) * count, NqMEMF_CLEAR);
    if (!icons) return NULL;
    for (int i = 0; i < count && r.icons[i]; i++) {
        icons[i] = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, r.icons[i], NqICONA_Width,
                                           NqIntToWord(r.icon_width), NqICONA_Height, NqIntToWord(r.icon_height),
                                           NqICONA_Depth, NqIntToWord(r.icon_depth), NqTAG_END);
        if (!icons[i]) {
            release_icons(icons, count);
            return NULL;
        }
        NqSendMsgA(icons[i], NqRM_REF, NULL);
    }
    return icons;
}

// The widest label (the first of equally wide ones) gives the button its size.
int widest_label(const Request &r, int count)
{
    NqOBJ *font = r.font;
    if (!font && r.window) NqGetAttrs(r.window, NqWGA_Font, &font, NqTAG_END);
    int widest = 0, best = -1;
    for (int i = 0; i < count && r.labels[i]; i++) {
        const int w = font ? NqWordToInt(NqSendMsgA3(font, NqFONTM_TEXTWIDTH, NULL, NULL, r.labels[i])) : 0;
        if (best < 0 || w > widest) {
            widest = w;
            best = i;
        }
    }
    return std::max(best, 0);
}

// The caller's tags with every NqGA_Text replaced by `text`, behind the leading tags.
std::vector<NqTAG> with_leading(std::vector<NqTAG> leading, NqTAG *tags, char *text)
{
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        NqTAG copy = *t;
        if (text && copy.ident == NqGA_Text) copy.value = text;
        leading.push_back(copy);
    }
    leading.push_back({NqTAG_END, NULL});
    return leading;
}

void build_menu(NqCLASS *cl, NqOBJ *obj, NqMXBUTTON *b)
{
    NqNewMenu *menu = (NqNewMenu *)NqAllocMem(sizeof(NqNewMenu) * (b->count + 1), NqMEMF_CLEAR);
    if (!menu) return; // the button works without its menu
    for (int k = 0; k < b->count; k++) {
        menu[k].type = NqNM_ITEM;
        menu[k].text = k < mx_entries(b->labels) ? b->labels[k] : NULL; // more icons than labels: no text
        menu[k].mth = NqMXBUTTONM_SELECT;
        menu[k].msg = NqIntToWord(k);
        menu[k].icon = b->icons ? b->icons[k] : NULL;
    }
    menu[b->count].type = NqNM_END;
    b->menu = (NqOBJ *)NqObjectCreate(NqCLID_MENU, NqMENUA_Window, obj, NqMENUA_PopupMenu, NqIntToWord(1),
                                      NqMENUA_NewMenu, menu, NqTAG_END);
    NqFreeMem(menu, sizeof(NqNewMenu) * (b->count + 1));
    if (!b->menu) return;
    NqTAG tags[] = {{NqOGA_LeftPopupMenu, b->menu}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, tags);
    NqSendMsgA(b->menu, NqRM_REF, NULL);
}

// The single tool tip, else tool tip n; a choice beyond the tool tips has none.
char *tooltip_for(const NqMXBUTTON *b, int n)
{
    if (b->tooltip) return b->tooltip;
    return n >= 0 && n < mx_entries(b->tooltips) ? b->tooltips[n] : NULL;
}

void *mxbutton_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG *tags = (NqTAG *)p3;
    const Request r = read_request(tags);
    const int count = std::max(mx_entries(r.icons), mx_entries(r.labels));
    if (count == 0) return NULL;
    const int shown = std::max(r.active, 0);
    NqOBJ **icons = NULL;
    NqOBJ *o = NULL;
    if (r.icons) {
        icons = make_icons(r, count);
        if (!icons) return NULL;
        std::vector<NqTAG> all = with_leading({{NqGA_Icon, icons[std::min(shown, count - 1)]},
                                               {NqOGA_PlaceText, NqIntToWord(4)},
                                               {NqOGA_HasTextGadget, NqIntToWord(1)}},
                                              tags, NULL);
        o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, all.data());
        if (!o) {
            release_icons(icons, count);
            return NULL;
        }
    } else {
        char *widest = r.labels[widest_label(r, count)];
        std::vector<NqTAG> all = with_leading({{NqGA_Text, widest}}, tags, widest);
        o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, all.data());
        if (!o) return NULL;
        if (shown < count && r.labels[shown] != widest) {
            NqTAG text[] = {{NqGA_Text, r.labels[shown]}, {NqTAG_END, NULL}};
            NqDoSuperA3(cl, o, NqRM_SET, NULL, NULL, text);
        }
    }
    NqMXBUTTON *b = bdata(cl, o);
    b->active = r.active;
    b->count = count;
    b->icons = icons;
    b->labels = r.labels;
    b->tooltip = r.tooltip;
    b->tooltips = r.tooltips;
    NqTAG tip[] = {{NqGA_ToolTip, tooltip_for(b, std::min(shown, count - 1))}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, o, NqRM_SET, NULL, NULL, tip);
    build_menu(cl, o, b);
    return o;
}

// Shows choice n (nothing for the shown one, nor for an index beyond the choices).
void show_choice(NqCLASS *cl, NqOBJ *obj, NqMXBUTTON *b, int n)
{
    if (n == b->active || n >= b->count) return;
    b->active = n;
    if (n < 0) return;
    NqTAG tags[] = {{b->icons ? NqGA_Icon : NqGA_Text, b->icons ? (void *)b->icons[n] : (void *)b->labels[n]},
                    {NqGA_ToolTip, tooltip_for(b, n)},
                    {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, tags);
}

// A pick in the menu; picking the shown choice again is reported only while the button shows a conflict.
void *select_choice(NqCLASS *cl, NqOBJ *obj, int n)
{
    NqMXBUTTON *b = bdata(cl, obj);
    if (n < 0 || n >= b->count) return NULL;
    if (n == b->active && !b->conflict) return NqIntToWord(1);
    show_choice(cl, obj, b, n);
    b->active = n;
    NqWINDOWEVENT ev = {};
    ev.type = NqOGM_GADGETUP;
    ev.object = obj;
    ev.u.gadget.gadget = obj;
    ev.u.gadget.data = n;
    return NqDoSuperA3(cl, obj, NqOGM_GADGETUP, NULL, NULL, &ev);
}

int active_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = bdata(cl, obj)->active;
    return 1;
}

int active_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    show_choice(cl, obj, bdata(cl, obj), *(const NqINT *)v); // nothing is reported
    return 1;
}

// The button keeps the conflict too; the mx button remembers it for a pick of the shown choice.
int conflict_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    bdata(cl, obj)->conflict = NqWordToInt(given->value);
    return 1;
}

// The geometry is the button's, handed to it after the other tags (mxbutton_changed).
int geometry_later(NqCLASS *, NqOBJ *, void *) { return 1; }

bool is_geometry_tag(NqINT tag) { return tag >= NqWGA_Left && tag <= NqWGA_Height; }

void mxbutton_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why != NqACH_SET) return;
    std::vector<NqTAG> geometry;
    for (const NqTAG *t = taken; t->ident != NqTAG_END; t++)
        if (is_geometry_tag(t->ident)) geometry.push_back(*t);
    if (geometry.empty()) return;
    geometry.push_back({NqTAG_END, NULL});
    NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, geometry.data());
}

#define NQ_GEOMETRY(name, tag) NqAccess(name, tag, NqTID_INTEGER, nqwidgets::super_get<tag>, geometry_later)
const NqTAGNAME mxbutton_attrs[] = {
    NqAccess("Active", NqMXGA_Active, NqTID_INTEGER, active_get, active_set),
    NqFollowed("Conflict", NqGA_Conflict, NqTID_BOOLEAN, conflict_before),
    NQ_GEOMETRY("Left", NqWGA_Left),
    NQ_GEOMETRY("Top", NqWGA_Top),
    NQ_GEOMETRY("Width", NqWGA_Width),
    NQ_GEOMETRY("Height", NqWGA_Height),
    NqTAGNAME{},
};
#undef NQ_GEOMETRY
const NqATTRCLASS mxbutton_class = {mxbutton_attrs, nullptr, "MxButton", nullptr, mxbutton_changed, nullptr};

// A copy shows the same choices with icons and a menu of its own.
void *mxbutton_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &mxbutton_class);
    if (!c) return NULL;
    NqMXBUTTON *b = bdata(cl, c);
    if (b->icons) {
        NqOBJ **icons = (NqOBJ **)NqAllocMem(sizeof(NqOBJ *) * b->count, NqMEMF_CLEAR);
        if (icons) {
            memcpy(icons, b->icons, sizeof(NqOBJ *) * b->count);
            for (int i = 0; i < b->count; i++)
                if (icons[i]) NqSendMsgA(icons[i], NqRM_REF, NULL);
        }
        b->icons = icons; // without room for them the copy shows its labels
    }
    b->menu = NULL;
    build_menu(cl, c, b);
    return c;
}

void *mxbutton_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqMXBUTTON *b = bdata(cl, obj);
    NqTAG no_menu[] = {{NqOGA_LeftPopupMenu, NULL}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, no_menu);
    if (b->menu) NqSendMsgA(b->menu, NqRM_UNREF, NULL);
    b->menu = NULL;
    release_icons(b->icons, b->count);
    b->icons = NULL;
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

} // namespace

static void *mxbutton_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Creation builds the icons and the menu from the choices before anything is taken.
    if (method == NqRM_CREATE) return mxbutton_create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) return mxbutton_copy(cl, obj, p1, p2, p3);
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &mxbutton_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE: return mxbutton_delete(cl, obj, p1, p2, p3);
    case NqMXBUTTONM_SELECT: return select_choice(cl, obj, NqWordToInt(p3));
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&mxbutton_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterMxButtonClass(NqAPP *app)
{
    // The button class names no library of its own.
    static const NqCLASSDEF def = {NqCLID_BUTTON, NqCLID_MXBUTTON, mxbutton_dispatch, (int)sizeof(NqMXBUTTON),
                                   "nqmxbutto",   nullptr,         nullptr,           0,
                                   nullptr,       nullptr};
    return NqRegisterOSGadgetClass(app) && NqClassRegister(app, &def, &mxbutton_reg);
}
