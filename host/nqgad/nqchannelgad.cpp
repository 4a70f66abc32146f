// The host's channel gadget (631, nqgad/nqchannelgad.h): an OS gadget that keeps the name of
// the chosen channel and reports a choice as a tag item carrying that name.
#include <string>
#include <vector>

#include "nqgad/nqchannelgad.h"
#include "nqgadprivate.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqtags.h"
#include "nqwin/nqwinstandin.h"

namespace {

struct ChannelState {
    bool has_name = false;
    std::string name;
    bool none_enabled = false;
    NqTAG reported = {NqCHANGA_ChannelName, nullptr}; // what the last choice carried
};

struct ChannelData {
    ChannelState *state;
};

NqCLASSREG channel_reg;

ChannelState *state_of(NqCLASS *cl, NqOBJ *obj) { return ((ChannelData *)NqCL_IADDR(cl, obj))->state; }

bool is_own_tag(NqINT tag) { return tag == NqCHANGA_NoneEnabled || tag == NqCHANGA_ChannelName; }

// The tags for the OS gadget below: this class's own taken out, ended.
std::vector<NqTAG> super_tags(NqTAG *tags)
{
    std::vector<NqTAG> kept;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL)
        if (!is_own_tag(t->ident)) kept.push_back(*t);
    kept.push_back({NqTAG_END, NULL});
    return kept;
}

void *channel_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    ChannelState *st = state_of(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (st && tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqCHANGA_NoneEnabled: st->none_enabled = t->value != NULL; break;
        case NqCHANGA_ChannelName:
            st->has_name = t->value != NULL;
            st->name = st->has_name ? (const char *)t->value : "";
            break;
        default: continue;
        }
        result = tags;
    }
    return result;
}

void *channel_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    ChannelState *st = state_of(cl, obj);
    std::vector<NqTAG> others = super_tags(tags);
    void *up = others.size() > 1 ? NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, others.data()) : NULL;
    void *own = NULL;
    NqTAG *state = tags, *t;
    while (st && tags && (t = NqTagNext(&state)) != NULL) {
        if (!t->value) continue;
        switch (t->ident) {
        case NqCHANGA_NoneEnabled: *(NqINT *)t->value = st->none_enabled ? 1 : 0; break;
        case NqCHANGA_ChannelName: *(const char **)t->value = st->has_name ? st->name.c_str() : nullptr; break;
        default: continue;
        }
        own = tags;
    }
    return up ? up : own;
}

// The user's choice (GADGETUP) and a loss of focus report the name shown as a tag item.
void *report_choice(NqOBJ *obj, ChannelState *st, int method)
{
    st->reported.value = st->has_name ? (void *)st->name.c_str() : nullptr;
    NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(method), NqIntToWord(NqWGMAPTYPE_VALUE), &st->reported);
    return NqIntToWord(1);
}

void *channel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&channel_reg);
        if (method != NqRM_CREATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        std::vector<NqTAG> others = super_tags((NqTAG *)p3);
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, others.data());
        if (!o) return NULL;
        ((ChannelData *)NqCL_IADDR(cl, o))->state = new ChannelState;
        channel_set(cl, o, (NqTAG *)p3);
        return o;
    }
    case NqRM_DELETE: {
        ChannelData *d = (ChannelData *)NqCL_IADDR(cl, obj);
        delete d->state;
        d->state = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_SET: {
        // During the superclass's creation this class's state does not exist yet.
        std::vector<NqTAG> others = super_tags((NqTAG *)p3);
        void *up = others.size() > 1 ? NqDoSuperA3(cl, obj, method, p1, p2, others.data()) : NULL;
        void *own = channel_set(cl, obj, (NqTAG *)p3);
        return up ? up : own;
    }
    case NqRM_GET: return channel_get(cl, obj, (NqTAG *)p3);
    case NqOGM_GADGETUP:
    case NqOGM_INACTIVE:
        if (ChannelState *st = state_of(cl, obj)) return report_choice(obj, st, method);
        break;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterChannelGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OSGADGET,
                                   NqCLID_CHANNELGADGET,
                                   channel_dispatch,
                                   (int)sizeof(ChannelData),
                                   "nqchannelgad",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterOSGadgetBase(app) && NqClassRegister(app, &def, &channel_reg);
}
