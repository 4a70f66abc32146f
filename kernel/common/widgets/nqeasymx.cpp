// The easy group (304, "nqeasymx"): a mutually exclusive group that builds its
// own members: a packer (unless a manager is given), an optional title and one
// toggle button per choice, with a text or an icon.
#include "oops/nqmx.h"

#include <stdint.h>

#include <algorithm>

#include "nqmxmembers.h"
#include "nqsuperattr.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqattrtable.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG easymx_reg;

NqEASYMX *edata(NqCLASS *cl, NqOBJ *obj) { return (NqEASYMX *)NqCL_IADDR(cl, obj); }

using nqwidgets::mx_entries;
using nqwidgets::super_get;

// What the creation tags ask for.
struct Request {
    NqOBJ *window = NULL, *manager = NULL, *popupmenu = NULL;
    char *title = NULL, *title_tip = NULL, *help = NULL;
    char **icons = NULL, **labels = NULL, **tooltips = NULL;
    int icon_width = 0, icon_height = 0, icon_depth = 0;
    int active = 0, orientation = 1;
};

Request read_request(NqTAG *tags)
{
    Request r;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        void *v = t->value;
        switch (t->ident) {
        case NqWGA_Parent: r.window = (NqOBJ *)v; break;
        case NqGA_Text: r.title = (char *)v; break;
        case NqGA_ToolTip: r.title_tip = (char *)v; break;
        case NqMXA_GManager: r.manager = (NqOBJ *)v; break;
        case NqMXGA_Active: r.active = NqWordToInt(v); break;
        case NqMXILTGA_Icons: r.icons = (char **)v; break;
        case NqMXILTGA_Labels: r.labels = (char **)v; break;
        case NqMXILTGA_ToolTips: r.tooltips = (char **)v; break;
        case NqMXILTGA_IconWidth: r.icon_width = NqWordToInt(v); break;
        case NqMXILTGA_IconHeight: r.icon_height = NqWordToInt(v); break;
        case NqMXILTGA_IconDepth: r.icon_depth = NqWordToInt(v); break;
        case NqWGA_Orientation: r.orientation = NqWordToInt(v); break;
        case NqGA_PopupMenu: r.popupmenu = (NqOBJ *)v; break;
        case NqWGA_HelpURL: r.help = (char *)v; break;
        }
    }
    return r;
}

bool insert(NqOBJ *manager, NqOBJ *slave)
{
    return NqSendMsg(manager, NqGMM_INSERT, NqGMA_Slave, slave, NqTAG_END) != NULL;
}

void remove_from(NqOBJ *manager, NqOBJ *slave) { NqSendMsg(manager, NqGMM_REMOVE, NqGMA_Slave, slave, NqTAG_END); }

// Takes a member out of the group's window and, when the manager is not the
// group's own (which goes with the group), out of that manager too, so that
// neither keeps it.
void release_member(NqOBJ *member, NqOBJ *manager, bool own_manager)
{
    if (!member) return;
    NqSendMsgA(member, NqRM_REF, NULL);
    NqSetAttrs(member, NqWGA_Parent, NULL, NqTAG_END);
    if (manager && !own_manager) remove_from(manager, member);
    NqSendMsgA(member, NqRM_UNREF, NULL);
}

NqOBJ *make_title(const Request &r, NqOBJ *manager)
{
    NqOBJ *title = (NqOBJ *)NqObjectCreate(NqCLID_TEXT, NqWGA_Parent, r.window, NqGA_Text, r.title, NqGA_ToolTip,
                                           r.title_tip, NqGTA_Border, NqIntToWord(0), NqGA_PopupMenu, r.popupmenu,
                                           NqWGA_HelpURL, r.help, NqTAG_END);
    if (title && !insert(manager, title)) {
        release_member(title, manager, true);
        return NULL;
    }
    return title;
}

// Choice i shows icon i; a choice beyond the icons shows its label. Each array
// is read only up to its own end: a choice beyond the tool tips has none.
NqOBJ *make_button(const Request &r, int i, NqOBJ *manager)
{
    char *tip = i < mx_entries(r.tooltips) ? r.tooltips[i] : NULL;
    char *label = i < mx_entries(r.labels) ? r.labels[i] : NULL;
    NqOBJ *button = NULL;
    if (i < mx_entries(r.icons)) {
        NqOBJ *icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, r.icons[i], NqICONA_Width,
                                              NqIntToWord(r.icon_width), NqICONA_Height, NqIntToWord(r.icon_height),
                                              NqICONA_Depth, NqIntToWord(r.icon_depth), NqTAG_END);
        if (!icon) return NULL;
        NqSendMsgA(icon, NqRM_REF, NULL); // held while the button is made; the button holds it then
        button =
            (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, r.window, NqGA_Icon, icon, NqGA_Toggle, NqIntToWord(1),
                                    NqBUTTONA_GroupButton, NqIntToWord(1), NqGA_Selected, NqIntToWord(i == r.active),
                                    NqGA_ToolTip, tip, NqGA_PopupMenu, r.popupmenu, NqWGA_HelpURL, r.help, NqTAG_END);
        NqSendMsgA(icon, NqRM_UNREF, NULL);
    } else {
        button = (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, r.window, NqGA_Text, label, NqGA_Toggle,
                                         NqIntToWord(1), NqBUTTONA_GroupButton, NqIntToWord(1), NqGA_Selected,
                                         NqIntToWord(i == r.active), NqGA_ToolTip, tip, NqGA_PopupMenu, r.popupmenu,
                                         NqWGA_HelpURL, r.help, NqTAG_END);
    }
    if (button && !insert(manager, button)) {
        release_member(button, manager, true);
        return NULL;
    }
    return button;
}

// What creation made before the group part exists.
struct Parts {
    NqOBJ *manager = NULL;
    bool own = false;
    NqOBJ *title = NULL;
    NqOBJ **buttons = NULL;
    int count = 0;
};

void release_parts(Parts &p)
{
    release_member(p.title, p.manager, p.own);
    for (int i = 0; i < p.count; i++) release_member(p.buttons[i], p.manager, p.own);
    if (p.buttons) NqFreeMem(p.buttons, sizeof(NqOBJ *) * p.count);
    if (p.own && p.manager) NqObjectDelete(p.manager);
    p = Parts();
}

bool make_parts(const Request &r, Parts &p)
{
    p.manager = r.manager;
    if (!p.manager) {
        p.manager =
            (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation,
                                    NqIntToWord(r.orientation == 1 ? NqPAOF_HORIZONTAL : NqPAOF_VERTICAL), NqTAG_END);
        if (!p.manager) return false;
        p.own = true;
    }
    if (r.title && *r.title) {
        p.title = make_title(r, p.manager);
        if (!p.title) return false;
    }
    const int n = std::max(mx_entries(r.icons), mx_entries(r.labels));
    if (n == 0) return true;
    p.buttons = (NqOBJ **)NqAllocMem(sizeof(NqOBJ *) * n, NqMEMF_CLEAR);
    if (!p.buttons) return false;
    p.count = n;
    for (int i = 0; i < n; i++) {
        p.buttons[i] = make_button(r, i, p.manager);
        if (!p.buttons[i]) return false;
    }
    return true;
}

void *easymx_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG *tags = (NqTAG *)p3;
    const Request r = read_request(tags);
    Parts parts;
    if (!make_parts(r, parts)) {
        release_parts(parts);
        return NULL;
    }
    NqTAG group_tags[] = {{NqMXA_GManager, parts.manager}, {NqTAG_MORE, tags}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, group_tags);
    if (!o) {
        release_parts(parts);
        return NULL;
    }
    NqEASYMX *e = edata(cl, o);
    e->buttons = parts.buttons;
    e->button_count = parts.count;
    e->own_packer = parts.own;
    e->mxpacker = parts.manager;
    e->textobj = parts.title;
    e->window = r.window;
    e->orientation = r.orientation;
    return o; // the group part holds the manager now, an own packer included
}

void set_on_parts(NqEASYMX *e, NqINT tag, void *value)
{
    if (e->textobj) NqSetAttrs(e->textobj, tag, value, NqTAG_END);
    for (int i = 0; i < e->button_count; i++) NqSetAttrs(e->buttons[i], tag, value, NqTAG_END);
}

int help_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_on_parts(edata(cl, obj), NqWGA_HelpURL, *(char **)v);
    return 1;
}

// A SET of Disabled or Conflict goes to the parts (the title's too), as HelpURL does; GET answers
// what the group was made with.
template <NqINT TAG>
int parts_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_on_parts(edata(cl, obj), TAG, NqIntToWord(*(const NqINT *)v));
    return 1;
}

// The packer turns with the group (1: side by side).
int orientation_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    NqEASYMX *e = edata(cl, obj);
    e->orientation = NqWordToInt(given->value);
    if (e->mxpacker)
        NqSetAttrs(e->mxpacker, NqPA_Orientation,
                   NqIntToWord(e->orientation == 1 ? NqPAOF_HORIZONTAL : NqPAOF_VERTICAL), NqTAG_END);
    return 1;
}

int parent_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    NqEASYMX *e = edata(cl, obj);
    if (given->value != e->window) {
        e->window = (NqOBJ *)given->value;
        set_on_parts(e, NqWGA_Parent, given->value);
    }
    return 1;
}

const NqTAGNAME easymx_attrs[] = {
    NqAccess("HelpURL", NqWGA_HelpURL, NqTID_STRING, super_get<NqWGA_HelpURL>, help_set),
    NqAccess("Disabled", NqGA_Disabled, NqTID_BOOLEAN, super_get<NqGA_Disabled>, parts_set<NqGA_Disabled>),
    NqAccess("Conflict", NqGA_Conflict, NqTID_BOOLEAN, super_get<NqGA_Conflict>, parts_set<NqGA_Conflict>),
    NqFollowed("Orientation", NqWGA_Orientation, NqTID_INTEGER, orientation_before),
    NqFollowed("Parent", NqWGA_Parent, NqTID_OBJECT, parent_before),
    NqTAGNAME{},
};
const NqATTRCLASS easymx_class = {easymx_attrs, nullptr, "EasyMx", nullptr, nullptr, nullptr};

// A copy is a group over the same packer that owns none of the parts: they stay the
// original's, and the copy holds the packer through its group part.
void *easymx_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &easymx_class);
    if (!c) return NULL;
    NqEASYMX *e = edata(cl, c);
    e->buttons = NULL;
    e->button_count = 0;
    e->textobj = NULL;
    e->own_packer = 0;
    return c;
}

void *easymx_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqEASYMX *e = edata(cl, obj);
    // The members stop reporting to the group before they go.
    if (e->mxpacker) NqSendMsgA3(e->mxpacker, NqGMM_ENUMGADGETS, obj, NqIntToWord(NqMXM_TOGGLEGADGET), NqIntToWord(0));
    release_member(e->textobj, e->mxpacker, e->own_packer);
    for (int i = 0; i < e->button_count; i++) release_member(e->buttons[i], e->mxpacker, e->own_packer);
    if (e->buttons) NqFreeMem(e->buttons, sizeof(NqOBJ *) * e->button_count);
    e->buttons = NULL;
    e->button_count = 0;
    e->textobj = NULL;
    // The group part unreferences the manager, which frees an own packer.
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

} // namespace

static void *easymx_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Creation makes the parts from the creation tags (read_request) before the group exists.
    if (method == NqRM_CREATE) return easymx_create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) return easymx_copy(cl, obj, p1, p2, p3);
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &easymx_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE: return easymx_delete(cl, obj, p1, p2, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&easymx_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterEasyMxClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_MX,  NqCLID_EASYMX, easymx_dispatch, (int)sizeof(NqEASYMX),
                                   "nqeasymx", "nqcommon",    nullptr,         0,
                                   nullptr,    nullptr};
    return NqRegisterMxClass(app) && NqRegisterMxIltGadgetClass(app) && NqClassRegister(app, &def, &easymx_reg);
}
