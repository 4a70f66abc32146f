// The host's channel gadget (631, nqgad/nqchannelgad.h): a list-layer cycle over the channel
// list in its model, which shows a channel by name and reports a pick as a tag item naming the
// chosen channel.
#include "nqgad/nqchannelgad.h"

#include <string>
#include <vector>

#include "nqgadstandin.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct ChannelState {
    std::string name;   // the name shown
    std::string picked; // the name of the last pick, which `reported` points to
    NqTAG reported = {NqCHANGA_ChannelName, nullptr};
};

struct ChannelData {
    ChannelState *state;
};

NqCLASSREG channel_reg;

ChannelState *state_of(NqCLASS *cl, NqOBJ *obj) { return ((ChannelData *)NqCL_IADDR(cl, obj))->state; }

// The tags in the list-layer cycle's words: the model is also the layer it lists, the none
// switch its None entry. The name is this class's own; `name` is set when the list gives one.
std::vector<NqTAG> cycle_tags(NqTAG *tags, const char **name, bool *has_name, bool *relist)
{
    std::vector<NqTAG> out;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Model:
            out.push_back(*t);
            out.push_back({NqWGA_UserData, t->value});
            *relist = true;
            break;
        case NqCHANGA_NoneEnabled:
            out.push_back({NqLLCA_AddNoneSelection, t->value});
            *relist = true;
            break;
        case NqCHANGA_ChannelName:
            *name = (const char *)t->value;
            *has_name = true;
            break;
        default: out.push_back(*t);
        }
    }
    out.push_back({NqTAG_END, NULL});
    return out;
}

// Shows the entry of the kept name (the list is read again).
void show_name(NqCLASS *cl, NqOBJ *obj, const ChannelState *st)
{
    NqDoSuper(cl, obj, NqRM_SET, NqLLCA_ActiveByLabel, st->name.c_str(), NqTAG_END);
}

void *channel_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    const char *name = nullptr;
    bool has_name = false, relist = false;
    std::vector<NqTAG> up = cycle_tags(tags, &name, &has_name, &relist);
    void *result = up.size() > 1 ? NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, up.data()) : NULL;
    ChannelState *st = state_of(cl, obj);
    if (!st) return result; // the superclass's creation, before this class's state exists
    if (has_name) st->name = name ? name : "";
    if (has_name || relist) show_name(cl, obj, st);
    return has_name ? tags : result;
}

void *channel_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    const ChannelState *st = state_of(cl, obj);
    std::vector<NqTAG> up;
    void *own = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqCHANGA_ChannelName && t->value) {
            *(const char **)t->value = st->name.c_str();
            own = tags;
        } else if (t->ident == NqCHANGA_NoneEnabled) {
            up.push_back({NqLLCA_AddNoneSelection, t->value});
        } else {
            up.push_back(*t);
        }
    }
    up.push_back({NqTAG_END, NULL});
    void *result = up.size() > 1 ? NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, up.data()) : NULL;
    return result ? result : own;
}

// The cycle reports the chosen position: it is passed on as the chosen channel's name.
void *report_pick(NqCLASS *cl, NqOBJ *obj, void *code)
{
    ChannelState *st = state_of(cl, obj);
    const char *label = nullptr;
    NqDoSuper(cl, obj, NqRM_GET, NqLLCA_ActiveByLabel, &label, NqTAG_END);
    st->picked = label ? label : "";
    st->name = st->picked;
    st->reported = {NqCHANGA_ChannelName, (void *)st->picked.c_str()};
    return NqDoSuperA3(cl, obj, NqWGM_DOMAP, code, NqIntToWord(NqWGMAPTYPE_VALUE), &st->reported);
}

void *channel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&channel_reg);
        if (method != NqRM_CREATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        const char *name = nullptr;
        bool has_name = false, relist = false;
        std::vector<NqTAG> up = cycle_tags((NqTAG *)p3, &name, &has_name, &relist);
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, up.data());
        if (!o) return NULL;
        ChannelState *st = new ChannelState;
        st->name = name ? name : "";
        ((ChannelData *)NqCL_IADDR(cl, o))->state = st;
        if (has_name) show_name(cl, o, st);
        return o;
    }
    case NqRM_DELETE: {
        ChannelData *d = (ChannelData *)NqCL_IADDR(cl, obj);
        delete d->state;
        d->state = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_SET: return channel_set(cl, obj, (NqTAG *)p3);
    case NqRM_GET:
        if (!state_of(cl, obj)) break;
        return channel_get(cl, obj, (NqTAG *)p3);
    case NqWGM_DOMAP:
        if (NqWordToInt(p2) != NqWGMAPTYPE_VALUE || !state_of(cl, obj)) break;
        return report_pick(cl, obj, p1);
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterChannelGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_LISTLAYERCYCLE,
                                   NqCLID_CHANNELGADGET,
                                   channel_dispatch,
                                   (int)sizeof(ChannelData),
                                   "nqchannelgad",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterListLayerCycleClass(app) && NqClassRegister(app, &def, &channel_reg);
}
