// The host's channel gadget (631, nqgad/nqchannelgad.h): a list-layer cycle over the channel
// list in its model, which shows a channel by name and reports a pick as a tag item naming the
// chosen channel.
#include "nqgad/nqchannelgad.h"

#include <string>

#include "nqgadstandin.h"
#include "nqwin/nqwinprivate.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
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
    const NqCLID *phases; // kept, not owned
};

NqCLASSREG channel_reg;

ChannelState *state_of(NqCLASS *cl, NqOBJ *obj) { return ((ChannelData *)NqCL_IADDR(cl, obj))->state; }

// The None entry is the list-layer cycle's.
int none_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqDoSuper(cl, obj, NqRM_GET, NqLLCA_AddNoneSelection, v, NqTAG_END);
    return 1;
}

int none_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqDoSuper(cl, obj, NqRM_SET, NqLLCA_AddNoneSelection, NqIntToWord(*(NqINT *)v), NqTAG_END);
    return 1;
}

// The name is this class's own, kept even when the list has no such channel.
const NqTAGNAME channel_attrs[] = {
    NqAccess("NoneEnabled", NqCHANGA_NoneEnabled, NqTID_BOOLEAN, none_get, none_set),
    NqAccess("ChannelName", NqCHANGA_ChannelName, NqTID_STRING,
             nqwin::text_member_get<ChannelState, state_of, &ChannelState::name>,
             nqwin::text_member_set<ChannelState, state_of, &ChannelState::name>),
    NqField("Phases", NqCHANGA_Phases, NqTID_LIST, NqIN(ChannelData, phases)).hidden(),
    NqTAGNAME{},
};

void init(NqCLASS *cl, NqOBJ *obj) { ((ChannelData *)NqCL_IADDR(cl, obj))->state = new ChannelState; }

const NqATTRCLASS channel_class = {channel_attrs, nullptr, "ChannelGadget", init, nullptr, nullptr};

// Shows the entry of the kept name (the list is read again).
void show_name(NqCLASS *cl, NqOBJ *obj)
{
    NqDoSuper(cl, obj, NqRM_SET, NqLLCA_ActiveByLabel, state_of(cl, obj)->name.c_str(), NqTAG_END);
}

// After the table took `tags`: the model is also the layer listed; a new list or name shows the
// entry of the kept name (at creation only a name given does).
void follow_tags(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    NqTAG *model = tags ? NqTagFind(NqWGA_Model, tags) : NULL;
    if (model) NqDoSuper(cl, obj, NqRM_SET, NqWGA_UserData, model->value, NqTAG_END);
    bool named = tags && NqTagFind(NqCHANGA_ChannelName, tags);
    bool relisted = model || (tags && NqTagFind(NqCHANGA_NoneEnabled, tags));
    if (named || (relisted && !creating)) show_name(cl, obj);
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

// A copy shows the same name from a state of its own.
void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &channel_class);
    if (!c) return NULL;
    const ChannelState *st = state_of(cl, obj);
    ChannelState *own = new ChannelState;
    if (st) own->name = st->name;
    ((ChannelData *)NqCL_IADDR(cl, c))->state = own;
    return c;
}

void *channel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    NqTAG *tags = (NqTAG *)p3;
    if (method == NqRM_CREATE) {
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &channel_class);
        if (o) follow_tags(cl, o, tags, true);
        return o;
    }
    if (method == NqRM_COPY) return copy(cl, obj, p1, p2, p3);
    if (method == NqRM_SET) {
        // The superclass's creation sets attributes before this class's state exists.
        NqHeld held(obj);
        NqAttrHandle(cl, obj, method, p1, p2, p3, &channel_class, &answer);
        if (!held.deleted() && state_of(cl, obj)) follow_tags(cl, obj, tags, false);
        return answer;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &channel_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&channel_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: {
        ChannelData *d = (ChannelData *)NqCL_IADDR(cl, obj);
        delete d->state;
        d->state = nullptr;
        break;
    }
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
