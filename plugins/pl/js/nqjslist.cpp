// The script class nqList: a kernel list of native objects (every object starts with its list
// node). Scripts add and remove objects by their wrapper objects and get members back as
// handles (numbers holding the address). The list does not own its members.
//
// A node is linked only while its links are set: the script list clears the links of every node
// it unlinks, and refuses to link a node whose links are set (an object's node is its level's
// child link; linking it elsewhere would tear the scene apart). It removes only its own members.
//
// A list made from a native list (an attribute a script reads) is a read-only snapshot: its
// members are those of the native list when it was read, its edits are refused, and it never
// touches the native header or its nodes' links.
//
// Members that are objects are held while the script list has them, so a member deleted in the
// meantime stays readable memory (taken apart, not freed) until the list lets go of it.
#include <string.h>

#include <mutex>
#include <unordered_set>
#include <vector>

#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "plugins/pl/js/nqjsclasses.h"
#include "plugins/pl/js/nqjsconv.h"
#include "nqjsvalue.h"

using namespace nqjsvalue;

namespace {

constexpr uint32_t kMaxSnapshot = 1u << 20; // members a read-only list keeps at most

// The header comes first: the conversions pass the list as an NqLIST.
struct ListData {
    NqLIST list;
    int readonly;
    uint32_t count;    // members of the snapshot
    uint32_t snapshot; // entries allocated for it
    NqNODE **members;  // the snapshot of a read-only list
    uint8_t *held;     // per snapshot member: an object the list holds
    NqOBJ *language;   // the interpreter; its deletion lets go of the members
};

// Every list whose interpreter is still there.
std::mutex lists_lock;
std::unordered_set<ListData *> lists;

void registered(ListData *d, NqJsRealm *r)
{
    d->language = nqjs_language_of(r);
    std::lock_guard<std::mutex> guard(lists_lock);
    lists.insert(d);
}

extern const NqJsClassDef list_class;

ListData *list_of(NqJsRealm *r, NqJsVal v) { return is_object(r, v) ? data_of<ListData>(r, v, &list_class) : NULL; }

bool linked(const NqNODE *n) { return n->next || n->prev; }
// A member of an editable list is a live object the list holds.
void link_held(NqNODE *n) { NqObjectHold(n); }

void unlink_node(NqNODE *n)
{
    NqRemove(n);
    n->next = n->prev = NULL;
    NqObjectLetGo(n, 0);
}

// Lets go of every member: the list is empty afterwards.
void release_members(ListData *d)
{
    if (d->readonly) {
        for (uint32_t i = 0; i < d->count; i++)
            if (d->held[i]) NqObjectLetGo(d->members[i], 0);
        if (d->held) memset(d->held, 0, d->count);
        d->count = 0;
        return;
    }
    NqNODE *n = d->list.head;
    while (n && n->next) {
        NqNODE *next = n->next;
        n->next = n->prev = NULL;
        NqObjectLetGo(n, 0);
        n = next;
    }
    NqNewList(&d->list);
}

void free_list(void *p)
{
    ListData *d = (ListData *)p;
    bool live;
    {
        std::lock_guard<std::mutex> guard(lists_lock);
        live = lists.erase(d) != 0;
    }
    if (live) release_members(d); // else its interpreter let go of them already
    if (d->readonly) {
        if (d->members) NqFreeMem(d->members, sizeof(NqNODE *) * d->snapshot);
        if (d->held) NqFreeMem(d->held, d->snapshot);
    }
    NqFreeMem(d, sizeof *d);
}

ListData *new_data()
{
    ListData *d = (ListData *)NqAllocMem(sizeof(ListData), NqMEMF_CLEAR);
    if (d) NqNewList(&d->list);
    return d;
}

int construct(NqJsRealm *r, NqJsCall *call)
{
    ListData *d = new_data();
    if (!d) return 0;
    if (!NqJsSetPrivate(r, NqJsThis(call), &list_class, d)) {
        NqFreeMem(d, sizeof *d);
        NqJsSetResult(call, NqJsUndefined());
        return 0;
    }
    registered(d, r);
    return 1;
}

// The native object a node argument names through its "nqobj" property.
NqNODE *node_arg(NqJsRealm *r, NqJsVal v)
{
    if (!is_object(r, v)) return NULL;
    NqJsVal h;
    if (!NqJsGetProperty(r, v, "nqobj", &h)) return NULL;
    return (NqNODE *)jsval_to_nqobj(r, h);
}

// This list for an edit: read-only lists refuse it.
ListData *editable(NqJsRealm *r, NqJsCall *call)
{
    ListData *d = list_of(r, NqJsThis(call));
    if (!d) return NULL;
    if (d->readonly) {
        fail(r, "A list read from an object cannot be changed");
        return NULL;
    }
    return d;
}

int handle(NqJsRealm *r, NqJsCall *call, NqNODE *n)
{
    NqJsSetResult(call, n ? nqobj_to_jsval(r, (NqOBJ *)n) : NqJsInt(r, 0));
    return 1;
}

NqNODE *first(const ListData *d)
{
    if (d->readonly) return d->count ? d->members[0] : NULL;
    return d->list.head && d->list.head->next ? d->list.head : NULL;
}

NqNODE *last(const ListData *d)
{
    if (d->readonly) return d->count ? d->members[d->count - 1] : NULL;
    return d->list.pred && d->list.pred->prev ? d->list.pred : NULL;
}

// A node to link: a live object that is in no list.
NqNODE *free_node(NqJsRealm *r, NqJsVal v)
{
    NqNODE *n = node_arg(r, v);
    if (!n || linked(n)) return NULL;
    return n;
}

int l_addhead(NqJsRealm *r, NqJsCall *call)
{
    ListData *d = editable(r, call);
    if (!d) return 0;
    NqNODE *n = free_node(r, NqJsArg(call, 0));
    if (!n) return fail(r, kIllegal);
    link_held(n);
    NqAddHead(&d->list, n);
    return 1;
}

int l_addtail(NqJsRealm *r, NqJsCall *call)
{
    ListData *d = editable(r, call);
    if (!d) return 0;
    NqNODE *n = free_node(r, NqJsArg(call, 0));
    if (!n) return fail(r, kIllegal);
    link_held(n);
    NqAddTail(&d->list, n);
    return 1;
}

int l_remhead(NqJsRealm *r, NqJsCall *call)
{
    ListData *d = editable(r, call);
    if (!d) return 0;
    NqNODE *n = first(d);
    handle(r, call, n); // the address, before the list lets go of it
    if (n) unlink_node(n);
    return 1;
}

int l_remtail(NqJsRealm *r, NqJsCall *call)
{
    ListData *d = editable(r, call);
    if (!d) return 0;
    NqNODE *n = last(d);
    handle(r, call, n);
    if (n) unlink_node(n);
    return 1;
}

int l_insert(NqJsRealm *r, NqJsCall *call)
{
    ListData *d = editable(r, call);
    if (!d) return 0;
    NqJsVal a = NqJsArg(call, 0), b = NqJsArg(call, 1);
    if (!is_object(r, a) || !is_object(r, b)) return fail(r, kIllegal);
    NqNODE *n = free_node(r, a);
    if (!n) return fail(r, kIllegal);
    NqNODE *pred = node_arg(r, b);
    if (pred && !NqIsInList(&d->list, pred)) return fail(r, kIllegal); // only after one of its own
    link_held(n);
    NqInsert(&d->list, n, pred);
    return 1;
}

int l_remove(NqJsRealm *r, NqJsCall *call)
{
    ListData *d = editable(r, call);
    if (!d) return 0;
    NqNODE *n = node_arg(r, NqJsArg(call, 0));
    if (!n || !NqIsInList(&d->list, n)) return fail(r, kIllegal);
    unlink_node(n);
    return 1;
}

int l_find(NqJsRealm *r, NqJsCall *call)
{
    ListData *d = list_of(r, NqJsThis(call));
    if (!d) return 0;
    const char *name = NqJsArgc(call) == 1 ? NqJsToUTF8(r, NqJsArg(call, 0)) : NULL;
    if (!name) return fail(r, kIllegal);
    if (!d->readonly) return handle(r, call, NqFindName(&d->list, name));
    for (uint32_t i = 0; i < d->count; i++) {
        NqNODE *n = d->members[i];
        if (d->held[i] && NqObjectIsLive(n) && n->name && strcmp(n->name, name) == 0) return handle(r, call, n);
    }
    return handle(r, call, NULL);
}

template <int TAIL>
int get_end(NqJsRealm *r, NqJsCall *call)
{
    ListData *d = list_of(r, NqJsThis(call));
    if (!d) return 0;
    return handle(r, call, TAIL ? last(d) : first(d));
}

template <int TAIL>
int set_end(NqJsRealm *r, NqJsCall *call)
{
    double ignored;
    if (!NqJsToNumber(r, NqJsArg(call, 0), &ignored)) return 0;
    if (!list_of(r, NqJsThis(call))) return 1;
    return fail(r, TAIL ? "list tail cannot be set" : "list head cannot be set");
}

const NqJsProperty list_props[] = {
    {"head", get_end<0>, set_end<0>},
    {"tail", get_end<1>, set_end<1>},
    {NULL, NULL, NULL},
};

const NqJsMethod list_methods[] = {
    {"addhead", l_addhead, 1}, {"addtail", l_addtail, 1}, {"remhead", l_remhead, 0}, {"remtail", l_remtail, 0},
    {"insert", l_insert, 2},   {"remove", l_remove, 1},   {"find", l_find, 1},       {NULL, NULL, 0},
};

const NqJsClassDef list_class = {"nqList", construct, 1, list_methods, NULL, free_list, list_props};

NqJsVal make_list(NqJsRealm *r, const void *v) { return nqlist_new(r, (const NqLIST *)v); }

} // namespace

int js_InitListClass(NqJsRealm *cx, NqJsVal)
{
    nqjs_value_classes.list = NqJSVALUECLASS{&list_class, make_list};
    return NqJsInitClass(cx, &list_class);
}

NqJsVal nqlist_new(NqJsRealm *cx, const NqLIST *v)
{
    if (!v) return NqJsUndefined();
    uint32_t count = 0;
    for (NqNODE *n = v->head; n && n->next && count <= kMaxSnapshot; n = n->next) count++;
    if (count > kMaxSnapshot) return NqJsUndefined();
    ListData *d = (ListData *)NqAllocMem(sizeof(ListData), NqMEMF_CLEAR);
    if (!d) return NqJsUndefined();
    d->list = *v; // passed on by the conversions as it was read; never relinked
    d->readonly = 1;
    if (count) {
        d->members = (NqNODE **)NqAllocMem(sizeof(NqNODE *) * count, NqMEMF_CLEAR);
        d->held = (uint8_t *)NqAllocMem(count, NqMEMF_CLEAR);
        if (!d->members || !d->held) {
            if (d->members) NqFreeMem(d->members, sizeof(NqNODE *) * count);
            if (d->held) NqFreeMem(d->held, count);
            NqFreeMem(d, sizeof *d);
            return NqJsUndefined();
        }
        uint32_t i = 0;
        for (NqNODE *n = v->head; n && n->next && i < count; n = n->next) {
            d->members[i] = n;
            if (NqObjectIsLive(n)) { // nodes of a native list need not be objects
                NqObjectHold(n);
                d->held[i] = 1;
            }
            i++;
        }
        d->count = d->snapshot = count;
    }
    registered(d, cx);
    NqJsVal obj = NqJsNewInstance(cx, &list_class, d);
    if (!is_object(cx, obj)) free_list(d);
    return obj;
}

void nqjs_release_lists(NqOBJ *language)
{
    std::vector<ListData *> mine;
    {
        std::lock_guard<std::mutex> guard(lists_lock);
        for (auto it = lists.begin(); it != lists.end();) {
            if ((*it)->language == language) {
                mine.push_back(*it);
                it = lists.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (ListData *d : mine) release_members(d);
}

int nqnewlist(NqJsRealm *cx, const NqLIST *v, NqJsVal *rval)
{
    NqJsVal o = nqlist_new(cx, v);
    if (!is_object(cx, o)) return fail(cx, "Cannot create a listor");
    if (rval) *rval = o;
    return 1;
}

int nqlist_isofkind(NqJsRealm *cx, NqJsVal obj) { return is_object(cx, obj) && NqJsInstanceOf(cx, obj, &list_class); }

NqLIST *nqlist_get_private(NqJsRealm *cx, NqJsVal obj)
{
    ListData *d = list_of(cx, obj);
    return d ? &d->list : NULL;
}
