// The mutually exclusive group (181, "nqmx"): watches the toggle gadgets of a
// geometry manager, keeps exactly the pressed one selected and reports the
// ordinal number of the active one when the user changes it.
#include "oops/nqmx.h"

#include <stdint.h>

#include <algorithm>
#include <map>
#include <vector>

#include "nqmxmembers.h"
#include "oops/nqgmanag.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG mx_reg;

// The members each group has mapped, by group, each held until it is unmapped.
// Unmapping goes through this list, so that a member taken out of the manager
// loses its mapping too and never reaches a deleted group. Main thread only.
std::map<NqOBJ *, std::vector<NqOBJ *>> mapped_members;

// Every group alive, so that a member deleted outright stops being any group's
// active one. Main thread only.
std::vector<NqOBJ *> groups;

NqMXGROUP *gdata(NqCLASS *cl, NqOBJ *obj) { return (NqMXGROUP *)NqCL_IADDR(cl, obj); }

bool is_toggle(NqOBJ *member)
{
    int toggle = 0;
    NqGetAttrs(member, NqGA_Toggle, &toggle, NqTAG_END);
    return toggle != 0;
}

// Sends `method` to the group for every gadget of the manager (nested managers included).
void enumerate(NqOBJ *obj, NqMXGROUP *g, int method, void *data)
{
    if (g->manager) NqSendMsgA3(g->manager, NqGMM_ENUMGADGETS, obj, NqIntToWord(method), data);
}

void map_members(NqOBJ *obj, NqMXGROUP *g, bool map)
{
    enumerate(obj, g, NqMXM_TOGGLEGADGET, NqIntToWord(map ? 1 : 0));
}

void send_mapping(NqOBJ *obj, NqOBJ *member, bool map)
{
    NqSendMsg(member, map ? NqWGM_MAPCHANGES : NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod,
              NqIntToWord(NqMXM_CHANGED), NqWGA_MapFromTag, NqIntToWord(NqRA_Self), NqTAG_END);
}

// Unmaps the members the manager no longer holds (or all, after map_members(false)).
void unmap_former_members(NqOBJ *obj)
{
    auto it = mapped_members.find(obj);
    if (it == mapped_members.end()) return;
    const std::vector<NqOBJ *> members = it->second;
    mapped_members.erase(it);
    for (NqOBJ *m : members) {
        send_mapping(obj, m, false);
        NqSendMsgA(m, NqRM_UNREF, NULL);
    }
}

// True when the manager holds the member, itself or through managers nested in it.
bool manager_holds(const NqMXGROUP *g, NqOBJ *member)
{
    if (!g->manager) return false;
    NqOBJ *m = NULL;
    NqGetAttrs(member, NqWGA_Manager, &m, NqTAG_END);
    for (int depth = 0; m && depth < 64; depth++) { // the depth bounds a manager nested in itself
        if (m == g->manager) return true;
        NqOBJ *outer = NULL;
        NqGetAttrs(m, NqGMA_ParentManager, &outer, NqTAG_END);
        m = outer;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Activation

void activate(NqOBJ *obj, NqMXGROUP *g, NqOBJ *pressed, int domap)
{
    NqENUMACTIVATE ea = {pressed, domap, 0, 0, 0};
    enumerate(obj, g, NqMXM_ACTIVATEGADGET, &ea);
    if (ea.found) {
        g->active = pressed;
        g->ord_active = ea.index;
    } else {
        g->active = NULL;
        g->ord_active = -1;
    }
    if (domap)
        NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(0), NqIntToWord(NqWGMAPTYPE_VALUE), NqIntToWord(g->ord_active));
}

void activate_by_ordinal(NqOBJ *obj, NqMXGROUP *g, int n)
{
    if (n == -1) {
        activate(obj, g, NULL, 0);
        return;
    }
    NqENUMACTIVATE ea = {NULL, 0, 0, n, 0};
    enumerate(obj, g, NqMXM_ACTIVATEGADGETBYORDNUM, &ea);
    activate(obj, g, ea.pressed, 0);
}

void *activate_member(NqMXGROUP *g, NqOBJ *m, NqENUMACTIVATE *ea)
{
    if (!ea || !is_toggle(m)) return NqIntToWord(1);
    const bool pressed = m == ea->pressed;
    if (g->alwaysone)
        NqSetAttrs(m, NqGA_Selected, NqIntToWord(pressed), NqGA_PreventToggle, NqIntToWord(pressed), NqTAG_END);
    else if (!pressed)
        NqSetAttrs(m, NqGA_Selected, NqIntToWord(0), NqTAG_END);
    else if (!ea->domap)
        NqSetAttrs(m, NqGA_Selected, NqIntToWord(1), NqTAG_END); // chosen by attribute: shown selected
    // A member the user pressed stays as the user set it.
    if (pressed) {
        ea->index = ea->i;
        ea->found = 1;
    }
    ea->i++;
    return NqIntToWord(1);
}

void *find_by_ordinal(NqOBJ *m, NqENUMACTIVATE *ea)
{
    if (!ea || !is_toggle(m)) return NqIntToWord(1);
    if (ea->i == ea->index) {
        ea->pressed = m;
        ea->found = 1;
        return NULL; // found: the enumeration stops
    }
    ea->i++;
    return NqIntToWord(1);
}

// Every member counts here, toggle or not.
void *set_by_ordinal(NqOBJ *m, struct enum_disable *ed)
{
    if (!ed) return NqIntToWord(1);
    if (ed->current_ordnum++ == ed->ordnum) {
        NqSendMsgA3(m, NqRM_SET, NULL, NULL, ed->tags);
        return NULL;
    }
    return NqIntToWord(1);
}

void *toggle_gadget(NqOBJ *obj, NqOBJ *m, bool map)
{
    std::vector<NqOBJ *> &members = mapped_members[obj];
    auto it = std::find(members.begin(), members.end(), m);
    const bool listed = it != members.end();
    if (map) {
        if (listed || !is_toggle(m)) return NqIntToWord(1); // each member is mapped once
        send_mapping(obj, m, true);
        members.push_back(m);
        NqSendMsgA(m, NqRM_REF, NULL);
        return NqIntToWord(1);
    }
    // Unmapping does not ask for the toggle state: a mapping made earlier goes in any case.
    if (listed) members.erase(it);
    if (members.empty()) mapped_members.erase(obj);
    send_mapping(obj, m, false);
    if (listed) NqSendMsgA(m, NqRM_UNREF, NULL);
    return NqIntToWord(1);
}

// A member's change. One that left the manager is no longer the group's: the
// group and its model stay as they are. (Its mapping goes when the group
// unmaps its members; unmapping it here could end the member in its own event.)
void member_changed(NqOBJ *obj, NqMXGROUP *g, NqOBJ *pressed)
{
    if (pressed && !manager_holds(g, pressed)) return;
    activate(obj, g, pressed, 1);
}

// ---------------------------------------------------------------------------
// Attributes

// A new manager: the members of the old one are unmapped first, then the
// members of the new one are mapped, each exactly once.
void set_manager(NqOBJ *obj, NqMXGROUP *g, NqOBJ *manager)
{
    map_members(obj, g, false);
    unmap_former_members(obj);
    if (manager != g->manager) {
        if (manager) NqSendMsgA(manager, NqRM_REF, NULL);
        if (g->manager) NqSendMsgA(g->manager, NqRM_UNREF, NULL);
        g->manager = manager;
    }
    map_members(obj, g, true);
}

void set_on_members(NqOBJ *obj, NqMXGROUP *g, NqINT tag, void *value)
{
    NqTAG one[2] = {{tag, value}, {NqTAG_END, NULL}};
    enumerate(obj, g, NqMXM_SETGADGETATTRS, one);
}

bool is_geometry_tag(NqINT tag)
{
    return tag == NqWGA_Left || tag == NqWGA_Top || tag == NqWGA_Width || tag == NqWGA_Height;
}

void *mx_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqMXGROUP *g = gdata(cl, obj);
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        void *v = t->value;
        if (is_geometry_tag(t->ident) || t->ident == NqWGA_Visible) {
            if (g->manager) NqSetAttrs(g->manager, t->ident, v, NqTAG_END); // the group is its manager's area
            continue;
        }
        switch (t->ident) {
        case NqMXA_ActiveByObject: activate(obj, g, (NqOBJ *)v, 0); break;
        case NqMXA_RadioStyle: g->alwaysone = NqWordToInt(v); break;
        case NqMXA_GManager: set_manager(obj, g, (NqOBJ *)v); break;
        case NqMXGA_Active: activate_by_ordinal(obj, g, NqWordToInt(v)); break;
        case NqWGA_Parent:
            if (v != g->window) {
                g->window = (NqOBJ *)v;
                NqTAG item = {NqWGA_Parent, v};
                enumerate(obj, g, NqMXM_SETTOCHILD, &item);
                NqATTRSUPER(t->ident, v, 0);
            }
            break;
        case NqGA_Disabled:
        case NqGA_Conflict: set_on_members(obj, g, t->ident, v); break;
        default: NqATTRSUPER(t->ident, v, 0);
        }
    }
    return NqATTREND(cl, obj);
}

void *mx_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqMXGROUP *g = gdata(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        void *d = t->value;
        switch (t->ident) {
        case NqMXA_ActiveByObject:
            if (d) *(NqOBJ **)d = g->active;
            break;
        case NqMXA_RadioStyle:
            if (d) *(NqINT *)d = g->alwaysone;
            break;
        case NqMXA_Count:
            if (d) *(NqINT *)d = g->count;
            break;
        case NqMXA_GManager:
            if (d) *(NqOBJ **)d = g->manager;
            break;
        case NqMXGA_Active:
            if (d) *(NqINT *)d = g->ord_active;
            break;
        case NqWGA_Left:
        case NqWGA_Top:
        case NqWGA_Width:
        case NqWGA_Height:
        case NqWGA_MinWidth:
        case NqWGA_MinHeight:
        case NqWGA_AlignX:
        case NqWGA_AlignY:
            if (g->manager)
                NqGetAttrs(g->manager, t->ident, d, NqTAG_END);
            else if (d)
                *(NqINT *)d = 0;
            break;
        default: NqATTRSUPER(t->ident, d, 0);
        }
    }
    return NqATTREND(cl, obj);
}

// ---------------------------------------------------------------------------
// Life cycle

void *mx_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    NqMXGROUP *g = gdata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    g->alwaysone = NqWordToInt(NqTagVal(tags, NqMXA_RadioStyle, NULL));
    g->manager = (NqOBJ *)NqTagVal(tags, NqMXA_GManager, NULL);
    g->ord_active = NqWordToInt(NqTagVal(tags, NqMXGA_Active, NULL));
    g->window = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, NULL);
    // The creator selects the member of NqMXGA_Active itself; no member is touched here.
    if (g->manager) NqSendMsgA(g->manager, NqRM_REF, NULL);
    groups.push_back(o);
    map_members(o, g, true);
    return o;
}

void *mx_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqMXGROUP *g = gdata(cl, obj);
    groups.erase(std::remove(groups.begin(), groups.end(), obj), groups.end());
    map_members(obj, g, false);
    unmap_former_members(obj);
    if (g->manager) NqSendMsgA(g->manager, NqRM_UNREF, NULL);
    g->manager = NULL;
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

} // namespace

void nqwidgets::mx_member_deleted(NqOBJ *member)
{
    for (auto it = mapped_members.begin(); it != mapped_members.end();) {
        std::vector<NqOBJ *> &members = it->second;
        members.erase(std::remove(members.begin(), members.end(), member), members.end());
        it = members.empty() ? mapped_members.erase(it) : std::next(it);
    }
    for (NqOBJ *group : groups) {
        NqMXGROUP *g = gdata(mx_reg.cl, group);
        if (g->active != member) continue;
        g->active = NULL;
        g->ord_active = -1;
    }
}

static void *mx_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return mx_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return mx_delete(cl, obj, p1, p2, p3);
    case NqRM_SET: return mx_set(cl, obj, (NqTAG *)p3);
    case NqRM_GET: return mx_get(cl, obj, (NqTAG *)p3);
    case NqMXM_CHANGED: member_changed(obj, gdata(cl, obj), (NqOBJ *)p3); return NqIntToWord(1);
    case NqMXM_TOGGLEGADGET: return p1 ? toggle_gadget(obj, (NqOBJ *)p1, p3 != NULL) : NqIntToWord(1);
    case NqMXM_ACTIVATEGADGET: return activate_member(gdata(cl, obj), (NqOBJ *)p1, (NqENUMACTIVATE *)p3);
    case NqMXM_ACTIVATEGADGETBYORDNUM: return find_by_ordinal((NqOBJ *)p1, (NqENUMACTIVATE *)p3);
    case NqMXM_SETGADGETATTR: return set_by_ordinal((NqOBJ *)p1, (struct enum_disable *)p3);
    case NqMXM_SETGADGETATTRBYORDNUM: {
        struct enum_disable ed = {NqWordToInt(p1), 0, (NqTAG *)p3};
        enumerate(obj, gdata(cl, obj), NqMXM_SETGADGETATTR, &ed);
        return NqIntToWord(1);
    }
    case NqMXM_SETGADGETATTRS:
        if (p1) NqSendMsgA3(p1, NqRM_SET, NULL, NULL, p3);
        return NqIntToWord(1);
    case NqMXM_SETTOCHILD:
        if (p1 && p3) NqSetAttrs(p1, ((NqTAG *)p3)->ident, ((NqTAG *)p3)->value, NqTAG_END);
        return NqIntToWord(1);
    case NqWGM_REFRESH: {
        NqMXGROUP *g = gdata(cl, obj);
        return g->manager ? NqSendMsgA3(g->manager, method, p1, p2, p3) : NULL;
    }
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            groups.clear(); // the class goes with its application
            NqClassRegFree(&mx_reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterMxClass(NqAPP *app)
{
    // The group class names no library of its own.
    static const NqCLASSDEF def = {
        NqCLID_MXGAD, NqCLID_MX, mx_dispatch, (int)sizeof(NqMXGROUP), "nqmx", nullptr, nullptr, 0, nullptr, nullptr};
    return NqRegisterGmanagerClass(app) && NqRegisterMxGadgetClass(app) && NqClassRegister(app, &def, &mx_reg);
}
