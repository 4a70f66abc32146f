// The host's list-layer cycle (246): a cycle whose entries are the named objects of a layer,
// filtered by the owner's method, with an optional "None" entry first (nqgad/nqvalgad.h).
#include <string>
#include <vector>

#include "nqgadprivate.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"

namespace {

// The entries read from the layer, the object's own (a copy reads its own).
struct ListState {
    std::vector<std::string> names; // the entries' labels; "" stands for the None entry
    std::vector<char *> labels;     // the same, NULL-terminated, as the cycle shows them
    bool choose = false;            // a SET named the entry to show ...
    std::string chosen;             // ... by this label
};

// The layer listed is the widget's user data.
struct ListData {
    NqBOOL add_none;
    NqOBJ *filter;
    NqINT filter_method;
    ListState *state;
};

NqCLASSREG list_reg;

const char *const NONE_LABEL = "None";

ListData *ldata(NqCLASS *cl, NqOBJ *obj) { return (ListData *)NqCL_IADDR(cl, obj); }
ListState *state_of(NqCLASS *cl, NqOBJ *obj) { return ldata(cl, obj)->state; }

std::string name_of(NqOBJ *obj)
{
    const char *name = nullptr;
    NqGetAttrs(obj, NqRA_Name, &name, NqTAG_END);
    return name ? name : "";
}

// Reads the entries from the layer again and shows them; the chosen position is kept where it
// still names an entry.
void read_entries(NqCLASS *cl, NqOBJ *obj)
{
    const ListData *d = ldata(cl, obj);
    ListState *st = d->state;
    NqOBJ *layer = nullptr;
    NqDoSuper(cl, obj, NqRM_GET, NqWGA_UserData, &layer, NqTAG_END);
    // The candidates are collected first: the filter may change the layer.
    std::vector<NqOBJ *> candidates;
    if (layer && NqObjectIsOfKind(layer, NqCLID_OBJECTLAYER))
        for (int i = 0, n = NqObjectLayerCount(layer); i < n; i++)
            if (NqOBJ *o = NqObjectLayerGet(layer, i)) candidates.push_back(o);
    st->names.clear();
    if (d->add_none) st->names.push_back("");
    for (NqOBJ *o : candidates) {
        if (d->filter && d->filter_method && !NqSendMsgA3(d->filter, d->filter_method, NULL, NULL, o)) continue;
        std::string name = name_of(o);
        if (!name.empty()) st->names.push_back(name);
    }
    st->labels.clear();
    for (size_t i = 0; i < st->names.size(); i++)
        st->labels.push_back(d->add_none && i == 0 ? (char *)NONE_LABEL : (char *)st->names[i].c_str());
    st->labels.push_back(nullptr);
    NqINT active = 0;
    NqDoSuper(cl, obj, NqRM_GET, NqMXGA_Active, &active, NqTAG_END);
    if (active < 0 || active >= (NqINT)st->names.size()) active = 0;
    NqDoSuper(cl, obj, NqRM_SET, NqMXILTGA_Labels, st->labels.data(), NqMXGA_Active, NqIntToWord(active), NqTAG_END);
}

// The position of the entry labelled `label`: the None entry (or the first) when none is.
NqINT position_of(const ListData *d, const char *label)
{
    const ListState *st = d->state;
    for (size_t i = d->add_none ? 1 : 0; label && *label && i < st->names.size(); i++)
        if (st->names[i] == label) return (NqINT)i;
    return 0;
}

const char *active_label(NqCLASS *cl, NqOBJ *obj)
{
    const ListData *d = ldata(cl, obj);
    const ListState *st = d->state;
    NqINT active = -1;
    NqDoSuper(cl, obj, NqRM_GET, NqMXGA_Active, &active, NqTAG_END);
    if (active < 0 || active >= (NqINT)st->names.size() || (d->add_none && active == 0)) return nullptr;
    return st->names[active].c_str();
}

int label_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(const char **)v = state_of(cl, obj) ? active_label(cl, obj) : nullptr;
    return 1;
}

// The label is kept until the entries are read again (it may name one of them).
int label_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ListState *st = state_of(cl, obj);
    if (!st) return 0;
    const char *label = *(const char **)v;
    st->choose = true;
    st->chosen = label ? label : "";
    return 1;
}

const NqTAGNAME list_attrs[] = {
    NqAccess("ActiveByLabel", NqLLCA_ActiveByLabel, NqTID_STRING, label_get, label_set),
    NqField("AddNoneSelection", NqLLCA_AddNoneSelection, NqTID_BOOLEAN, NqIN(ListData, add_none)),
    NqField("FilterObject", NqLLCA_FilterObject, NqTID_OBJECT, NqIN(ListData, filter)),
    NqField("FilterMethod", NqLLCA_FilterMethod, NqTID_INTEGER, NqIN(ListData, filter_method)),
    NqTAGNAME{},
};

// The entries are read again and the entry a label named is shown.
void relist(NqCLASS *cl, NqOBJ *obj)
{
    ListState *st = state_of(cl, obj);
    if (!st) return;
    read_entries(cl, obj);
    if (!st->choose) return;
    st->choose = false;
    NqDoSuper(cl, obj, NqRM_SET, NqMXGA_Active, NqIntToWord(position_of(ldata(cl, obj), st->chosen.c_str())),
              NqTAG_END);
}

void init(NqCLASS *cl, NqOBJ *obj) { ldata(cl, obj)->state = new ListState; }

const NqATTRCLASS list_class = {list_attrs, nullptr, "ListLayerCycle", init, nullptr, nullptr};

// A new layer or any of this class's attributes reads the entries again.
bool lists_anew(NqTAG *tags)
{
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL)
        if (t->ident == NqWGA_UserData || NqAttrRow(&list_class, t->ident)) return true;
    return false;
}

// A copy reads its own entries (the cycle shows the labels of the object that read them).
void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &list_class);
    if (!c || !state_of(cl, obj)) return c;
    ldata(cl, c)->state = new ListState;
    read_entries(cl, c);
    return c;
}

void *list_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    NqTAG *tags = (NqTAG *)p3;
    if (method == NqRM_CREATE) {
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &list_class);
        if (o && lists_anew(tags)) relist(cl, o);
        return o;
    }
    if (method == NqRM_COPY) return copy(cl, obj, p1, p2, p3);
    if (method == NqRM_SET) {
        // What the SET announced may delete the widget: then nothing follows.
        NqHeld held(obj);
        NqAttrHandle(cl, obj, method, p1, p2, p3, &list_class, &answer);
        if (!held.deleted() && lists_anew(tags)) relist(cl, obj);
        return answer;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &list_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&list_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (method == NqRM_DELETE) {
        ListData *d = ldata(cl, obj);
        delete d->state;
        d->state = nullptr;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterListLayerCycleClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_CYCLE,
                                   NqCLID_LISTLAYERCYCLE,
                                   list_dispatch,
                                   (int)sizeof(ListData),
                                   "nqlistlayercycle",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterCycleClass(app) && NqClassRegister(app, &def, &list_reg);
}
