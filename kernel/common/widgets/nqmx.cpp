// The mutually exclusive group (181, "nqmx"): watches the toggle gadgets of a
// geometry manager, keeps exactly the pressed one selected and reports the
// ordinal number of the active one when the user changes it.
#include "oops/nqmx.h"

#include <stdint.h>

#include <algorithm>
#include <map>
#include <vector>

#include "nqmxmembers.h"
#include "nqsuperattr.h"
#include "oops/nqattrtable.h"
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

// A group is in `groups` once made: while it is being made, its attributes only keep what they
// are given and touch no member (the creator selects the member of NqMXGA_Active itself).
bool made(NqOBJ *obj) { return std::find(groups.begin(), groups.end(), obj) != groups.end(); }

int active_object_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = gdata(cl, obj)->active;
    return 1;
}

int active_object_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    if (!made(obj)) return 0; // the creator selects the member
    activate(obj, gdata(cl, obj), *(NqOBJ **)v, 0);
    return 1;
}

int manager_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = gdata(cl, obj)->manager;
    return 1;
}

int manager_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_manager(obj, gdata(cl, obj), *(NqOBJ **)v);
    return 1;
}

int active_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = gdata(cl, obj)->ord_active;
    return 1;
}

int active_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqMXGROUP *g = gdata(cl, obj);
    if (made(obj))
        activate_by_ordinal(obj, g, *(const NqINT *)v);
    else
        g->ord_active = *(const NqINT *)v;
    return 1;
}

// The group is its manager's area: its geometry is the manager's (0 without one).
template <NqINT TAG>
int manager_value_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqMXGROUP *g = gdata(cl, obj);
    *(NqINT *)v = 0;
    if (g->manager) NqGetAttrs(g->manager, TAG, v, NqTAG_END);
    return 1;
}

template <NqINT TAG>
int manager_value_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqMXGROUP *g = gdata(cl, obj);
    if (g->manager) NqSetAttrs(g->manager, TAG, NqIntToWord(*(const NqINT *)v), NqTAG_END);
    return 1;
}

using nqwidgets::super_get;
using nqwidgets::super_set_int;

// A SET of Disabled or Conflict goes to every member (the group's own gadget keeps what it was
// made with, and GET answers that).
template <NqINT TAG>
int members_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_on_members(obj, gdata(cl, obj), TAG, NqIntToWord(*(const NqINT *)v));
    return 1;
}

// A new window goes to the members, then to the gadget; the same window again changes nothing.
int parent_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    NqMXGROUP *g = gdata(cl, obj);
    if (made(obj) && given->value == g->window) return 0;
    g->window = (NqOBJ *)given->value;
    if (!made(obj)) return 1;
    NqTAG item = {NqWGA_Parent, given->value};
    enumerate(obj, g, NqMXM_SETTOCHILD, &item);
    return 1;
}

#define NQ_MANAGERS(name, tag) NqAccess(name, tag, NqTID_INTEGER, manager_value_get<tag>, manager_value_set<tag>)
#define NQ_MANAGERS_REQUEST(name, tag) NqAccess(name, tag, NqTID_INTEGER, manager_value_get<tag>, super_set_int<tag>)
const NqTAGNAME mx_attrs[] = {
    NqAccess("ActiveByObject", NqMXA_ActiveByObject, NqTID_OBJECT, active_object_get, active_object_set),
    NqField("RadioStyle", NqMXA_RadioStyle, NqTID_BOOLEAN, NqIN(NqMXGROUP, alwaysone)),
    NqField("Count", NqMXA_Count, NqTID_INTEGER, NqIN(NqMXGROUP, count)).readonly(),
    NqAccess("GManager", NqMXA_GManager, NqTID_OBJECT, manager_get, manager_set),
    NqAccess("Active", NqMXGA_Active, NqTID_INTEGER, active_get, active_set),
    NQ_MANAGERS("Left", NqWGA_Left),
    NQ_MANAGERS("Top", NqWGA_Top),
    NQ_MANAGERS("Width", NqWGA_Width),
    NQ_MANAGERS("Height", NqWGA_Height),
    NQ_MANAGERS_REQUEST("MinWidth", NqWGA_MinWidth),
    NQ_MANAGERS_REQUEST("MinHeight", NqWGA_MinHeight),
    NQ_MANAGERS_REQUEST("AlignX", NqWGA_AlignX),
    NQ_MANAGERS_REQUEST("AlignY", NqWGA_AlignY),
    NqAccess("Visible", NqWGA_Visible, NqTID_BOOLEAN, super_get<NqWGA_Visible>, manager_value_set<NqWGA_Visible>),
    NqFollowed("Parent", NqWGA_Parent, NqTID_OBJECT, parent_before),
    NqAccess("Disabled", NqGA_Disabled, NqTID_BOOLEAN, super_get<NqGA_Disabled>, members_set<NqGA_Disabled>),
    NqAccess("Conflict", NqGA_Conflict, NqTID_BOOLEAN, super_get<NqGA_Conflict>, members_set<NqGA_Conflict>),
    NqTAGNAME{},
};
#undef NQ_MANAGERS
#undef NQ_MANAGERS_REQUEST

const NqMXGROUP mx_defaults = {0, NULL, NULL, -1, 0, NULL};
const NqATTRCLASS mx_class = {mx_attrs, &mx_defaults, "MxGroup", nullptr, nullptr, nullptr};

// ---------------------------------------------------------------------------
// Life cycle

void *mx_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG *tags = (NqTAG *)p3;
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &mx_class);
    if (!o) return NULL;
    NqMXGROUP *g = gdata(cl, o);
    // Members without an ordinal given: the first is the creator's (none without a manager).
    if (g->manager && !NqTagFind(NqMXGA_Active, tags)) g->ord_active = 0;
    groups.push_back(o);
    return o;
}

// A copy watches the same members: it holds the manager and maps them for itself.
void *mx_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &mx_class);
    if (!c) return NULL;
    NqMXGROUP *g = gdata(cl, c);
    if (g->manager) NqSendMsgA(g->manager, NqRM_REF, NULL);
    groups.push_back(c);
    map_members(c, g, true);
    return c;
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
    if (method == NqRM_CREATE) return mx_create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) return mx_copy(cl, obj, p1, p2, p3);
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &mx_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE: return mx_delete(cl, obj, p1, p2, p3);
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
