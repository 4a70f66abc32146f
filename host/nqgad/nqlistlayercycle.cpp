// The host's list-layer cycle (246): a cycle whose entries are the named objects of a layer,
// filtered by the owner's method, with an optional "None" entry first (nqgad/nqvalgad.h).
#include <string>
#include <vector>

#include "nqgadprivate.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"

namespace {

struct ListState {
    NqOBJ *layer = nullptr;
    bool add_none = false;
    NqOBJ *filter = nullptr;
    int filter_method = 0;
    std::vector<std::string> names; // the entries' labels; "" stands for the None entry
    std::vector<char *> labels;     // the same, NULL-terminated, as the cycle shows them
};

struct ListData {
    ListState *state;
};

NqCLASSREG list_reg;

const char *const NONE_LABEL = "None";

bool is_own_tag(NqINT tag) { return tag >= NqLLCA_ActiveByLabel && tag <= NqLLCA_FilterMethod; }

// The tags for the cycle below: this class's own taken out, ended.
std::vector<NqTAG> cycle_tags(NqTAG *tags)
{
    std::vector<NqTAG> kept;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL)
        if (!is_own_tag(t->ident)) kept.push_back(*t);
    kept.push_back({NqTAG_END, NULL});
    return kept;
}

ListState *state_of(NqCLASS *cl, NqOBJ *obj) { return ((ListData *)NqCL_IADDR(cl, obj))->state; }

std::string name_of(NqOBJ *obj)
{
    const char *name = nullptr;
    NqGetAttrs(obj, NqRA_Name, &name, NqTAG_END);
    return name ? name : "";
}

// Reads the entries from the layer again and shows them; the chosen position is kept where it
// still names an entry.
void read_entries(NqCLASS *cl, NqOBJ *obj, ListState *st)
{
    // The candidates are collected first: the filter may change the layer.
    std::vector<NqOBJ *> candidates;
    if (st->layer && NqObjectIsOfKind(st->layer, NqCLID_OBJECTLAYER))
        for (int i = 0, n = NqObjectLayerCount(st->layer); i < n; i++)
            if (NqOBJ *o = NqObjectLayerGet(st->layer, i)) candidates.push_back(o);
    st->names.clear();
    if (st->add_none) st->names.push_back("");
    for (NqOBJ *o : candidates) {
        if (st->filter && st->filter_method && !NqSendMsgA3(st->filter, st->filter_method, NULL, NULL, o)) continue;
        std::string name = name_of(o);
        if (!name.empty()) st->names.push_back(name);
    }
    st->labels.clear();
    for (size_t i = 0; i < st->names.size(); i++)
        st->labels.push_back(st->add_none && i == 0 ? (char *)NONE_LABEL : (char *)st->names[i].c_str());
    st->labels.push_back(nullptr);
    NqINT active = 0;
    NqDoSuper(cl, obj, NqRM_GET, NqMXGA_Active, &active, NqTAG_END);
    if (active < 0 || active >= (NqINT)st->names.size()) active = 0;
    NqDoSuper(cl, obj, NqRM_SET, NqMXILTGA_Labels, st->labels.data(), NqMXGA_Active, NqIntToWord(active), NqTAG_END);
}

// The position of the entry labelled `label`: the None entry (or the first) when none is.
NqINT position_of(const ListState *st, const char *label)
{
    for (size_t i = st->add_none ? 1 : 0; label && *label && i < st->names.size(); i++)
        if (st->names[i] == label) return (NqINT)i;
    return 0;
}

const char *active_label(NqCLASS *cl, NqOBJ *obj, const ListState *st)
{
    NqINT active = -1;
    NqDoSuper(cl, obj, NqRM_GET, NqMXGA_Active, &active, NqTAG_END);
    if (active < 0 || active >= (NqINT)st->names.size() || (st->add_none && active == 0)) return nullptr;
    return st->names[active].c_str();
}

// Takes this class's attributes from a SET or a creation; the others went to the cycle.
void *list_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    ListState *st = state_of(cl, obj);
    bool reread = false, choose = false;
    const char *chosen = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_UserData: st->layer = (NqOBJ *)t->value; break;
        case NqLLCA_AddNoneSelection: st->add_none = t->value != NULL; break;
        case NqLLCA_FilterObject: st->filter = (NqOBJ *)t->value; break;
        case NqLLCA_FilterMethod: st->filter_method = NqWordToInt(t->value); break;
        case NqLLCA_ActiveByLabel:
            choose = true;
            chosen = (const char *)t->value;
            break;
        default: continue;
        }
        reread = true;
    }
    if (!reread) return NULL;
    // The label may be one of the entries read again: it is copied first.
    const std::string label = chosen ? chosen : "";
    read_entries(cl, obj, st);
    if (choose) NqDoSuper(cl, obj, NqRM_SET, NqMXGA_Active, NqIntToWord(position_of(st, label.c_str())), NqTAG_END);
    return tags;
}

void *list_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    ListState *st = state_of(cl, obj);
    std::vector<NqTAG> others = cycle_tags(tags);
    void *up = others.size() > 1 ? NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, others.data()) : NULL;
    void *own = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (!t->value) continue;
        switch (t->ident) {
        case NqLLCA_ActiveByLabel: *(const char **)t->value = active_label(cl, obj, st); break;
        case NqLLCA_AddNoneSelection: *(NqINT *)t->value = st->add_none ? 1 : 0; break;
        case NqLLCA_FilterObject: *(NqOBJ **)t->value = st->filter; break;
        case NqLLCA_FilterMethod: *(NqINT *)t->value = st->filter_method; break;
        default: continue;
        }
        own = tags;
    }
    return up ? up : own;
}

void *list_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&list_reg);
        if (method != NqRM_CREATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        std::vector<NqTAG> others = cycle_tags((NqTAG *)p3);
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, others.data());
        if (!o) return NULL;
        ((ListData *)NqCL_IADDR(cl, o))->state = new ListState;
        list_set(cl, o, (NqTAG *)p3);
        return o;
    }
    case NqRM_DELETE: {
        ListData *d = (ListData *)NqCL_IADDR(cl, obj);
        delete d->state;
        d->state = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_SET: {
        // The superclass's creation sets attributes before this class's state exists.
        std::vector<NqTAG> others = cycle_tags((NqTAG *)p3);
        void *up = others.size() > 1 ? NqDoSuperA3(cl, obj, method, p1, p2, others.data()) : NULL;
        if (!state_of(cl, obj)) return up;
        void *own = list_set(cl, obj, (NqTAG *)p3);
        return up ? up : own;
    }
    case NqRM_GET:
        if (!state_of(cl, obj)) break;
        return list_get(cl, obj, (NqTAG *)p3);
    default: break;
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
