// The host's window list (89, "nqwinlist"): the entries of the application's views and the
// one the user works in (nqwin/nqwinlist.h).
#include "nqwin/nqwinlist.h"

#include "oops/nqattrtable.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"

namespace {

// Keeps an ordered list of objects without duplicates, plus one selected object, as the data of a
// model class. Messages reach winlist_dispatch, which handles adding, removing, copying and
// deleting itself, then lets the attribute table and finally the superclass answer. Adding and
// removing share find, and a real change is announced to the object itself as NqMM_CHANGED. The
// nodes belong to the list, while the objects they point to are never deleted here.
struct WinListData {
    NqLIST *entries; // of NqWLNODE, owned
    NqOBJ *autoselect;
};

NqCLASSREG winlist_reg;

WinListData *wdata(NqCLASS *cl, NqOBJ *obj) { return (WinListData *)NqCL_IADDR(cl, obj); }

int list_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqLIST **)v = wdata(cl, obj)->entries;
    return 1;
}

const NqTAGNAME winlist_attrs[] = {
    NqAccess("List", NqWLIA_List, NqTID_LIST, list_get, nullptr).hidden(),
    NqField("AutoSelect", NqWLIA_AutoSelect, NqTID_OBJECT, NqIN(WinListData, autoselect)),
    NqTAGNAME{},
};

void winlist_init(NqCLASS *cl, NqOBJ *obj)
{
    WinListData *d = wdata(cl, obj);
    d->entries = new NqLIST;
    NqNewList(d->entries);
}

const NqATTRCLASS winlist_class = {winlist_attrs, nullptr, "WindowList", winlist_init, nullptr, nullptr};

// The casts need the NqNODE to be the first member of NqWLNODE. The walk stops at the node without
// a successor, the list's end marker, so an empty list finds nothing.
NqWLNODE *find(WinListData *d, NqOBJ *o)
{
    for (NqNODE *n = d->entries ? d->entries->head : nullptr; n && n->next; n = n->next)
        if (((NqWLNODE *)n)->obj == o) return (NqWLNODE *)n;
    return nullptr;
}

bool add(WinListData *d, NqOBJ *o)
{
    if (!o || !d->entries) return false;
    if (find(d, o)) return true;
    NqWLNODE *node = new NqWLNODE();
    node->obj = o;
    NqAddTail(d->entries, &node->n);
    return true;
}

// Clearing the pointer makes a second call harmless, and find and add then fail quietly.
void free_entries(WinListData *d)
{
    if (!d->entries) return;
    while (NqNODE *n = NqRemHead(d->entries)) delete (NqWLNODE *)n;
    delete d->entries;
    d->entries = nullptr;
}

void announce(NqOBJ *obj, NqINT tag, void *value)
{
    NqTAG tags[] = {{tag, value}, {NqTAG_END, 0}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, tags);
}

void *winlist_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // A message to the class itself has no instance data to read, so it skips this block.
    if ((NqOBJ *)cl != obj) {
        WinListData *d = wdata(cl, obj);
        switch (method) {
        case NqRM_COPY: {
            // A copy lists the same objects in a list of its own.
            NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &winlist_class);
            if (!c) return NULL;
            WinListData *cd = wdata(cl, c);
            cd->entries = new NqLIST;
            NqNewList(cd->entries);
            for (NqNODE *n = d->entries ? d->entries->head : nullptr; n && n->next; n = n->next)
                add(cd, ((NqWLNODE *)n)->obj);
            return c;
        }
        // Only the list goes here; the break lets the handlers below finish the deletion.
        case NqRM_DELETE: free_entries(d); break;
        case NqWLIM_ADDENTRY: {
            // Looked up beforehand because add also succeeds for a listed object: adding one twice
            // answers 1 both times but announces once.
            const bool listed = p3 && find(d, (NqOBJ *)p3);
            if (!add(d, (NqOBJ *)p3)) return NqIntToWord(0);
            if (!listed) announce(obj, NqWLIA_List, d->entries);
            return NqIntToWord(1);
        }
        case NqWLIM_REMENTRY: {
            NqWLNODE *n = find(d, (NqOBJ *)p3);
            if (!n) return NqIntToWord(0);
            NqRemove(&n->n);
            delete n;
            // The selection must not outlive its entry. Both fields are already updated when the
            // first announcement goes out.
            if (d->autoselect == (NqOBJ *)p3) {
                d->autoselect = nullptr;
                announce(obj, NqWLIA_AutoSelect, NULL);
            }
            announce(obj, NqWLIA_List, d->entries);
            return NqIntToWord(1);
        }
        default: break;
        }
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &winlist_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&winlist_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterWindowListClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_MODEL, NqCLID_WINLIST, winlist_dispatch, (int)sizeof(WinListData), "nqwinlist", "nqwin", NULL, 0, NULL,
        NULL};
    // The superclass must be registered first; if that fails, this class is not attempted and the
    // answer is 0.
    return NqRegisterModelClass(app) && NqClassRegister(app, &def, &winlist_reg);
}
