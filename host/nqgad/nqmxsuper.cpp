// The host's mx super gadget (829, "nqmxsuper"): one choice of several entries, shown by a
// member gadget (an mx button unless NqMXSPA_GadgetClass names another class) that it makes
// from its creation tags. The member's picks become the group's NqMXGA_Active and are reported
// to the group's mappings; a programmatic SET is shown and never reported.
#include "nqgad/nqmxsuper.h"

#include <vector>

#include "nqgadstandin.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace {

struct MxSuperData {
    NqOBJ *member; // owned
    NqINT active;
    NqINT conflict;
};

NqCLASSREG mxsuper_reg;

MxSuperData *mdata(NqCLASS *cl, NqOBJ *obj) { return (MxSuperData *)NqCL_IADDR(cl, obj); }

// What the member shows as well as the group: the choice, the conflict and disabled marks and
// the geometry its manager gives the group.
bool shown_by_member(NqINT tag)
{
    return tag == NqMXGA_Active || tag == NqGA_Conflict || tag == NqGA_Disabled ||
           (tag >= NqWGA_Left && tag <= NqWGA_Height);
}

void map_member(NqOBJ *obj, NqOBJ *member, bool map)
{
    NqSendMsg(member, map ? NqWGM_MAPCHANGES : NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod,
              NqIntToWord(NqMXSPM_MEMBERCHANGED), NqTAG_END);
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return NULL;
    MxSuperData *d = mdata(cl, o);
    NqTAG *t;
    NqCLID member_class = (t = NqTagFind(NqMXSPA_GadgetClass, tags)) ? (NqCLID)NqWordToInt(t->value) : NqCLID_MXBUTTON;
    if ((t = NqTagFind(NqMXGA_Active, tags)) != NULL) d->active = NqWordToInt(t->value);
    d->member = (NqOBJ *)NqObjectCreateA(member_class, tags);
    if (!d->member) {
        NqObjectDelete(o); // a group without its member is no group
        return NULL;
    }
    map_member(o, d->member, true);
    return o;
}

void *set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    MxSuperData *d = mdata(cl, obj);
    std::vector<NqTAG> member_tags;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqMXGA_Active) d->active = NqWordToInt(t->value);
        if (t->ident == NqGA_Conflict) d->conflict = NqWordToInt(t->value) != 0;
        if (shown_by_member(t->ident)) member_tags.push_back(*t);
        // The member follows the group into a new window: left behind, it would go with the old
        // one. (A window that ends hands its children no window; the member is its child too.)
        if (t->ident == NqWGA_Parent && t->value) member_tags.push_back(*t);
    }
    // The group moves first, so that its member stays after it among the window's children.
    void *result = NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, tags);
    if (!member_tags.empty() && d->member) {
        member_tags.push_back({NqTAG_END, NULL});
        NqSetAttrsA(d->member, member_tags.data());
    }
    return result;
}

void *get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    MxSuperData *d = mdata(cl, obj);
    std::vector<NqTAG> rest;
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if ((t->ident == NqMXGA_Active || t->ident == NqGA_Conflict) && t->value) {
            *(NqINT *)t->value = t->ident == NqMXGA_Active ? d->active : d->conflict;
            result = t;
        } else if ((t->ident == NqWGA_RecommendedMinWidth || t->ident == NqWGA_RecommendedMinHeight) && d->member) {
            NqGetAttrs(d->member, t->ident, t->value, NqTAG_END);
            result = t;
        } else {
            rest.push_back(*t);
        }
    }
    if (!rest.empty()) {
        rest.push_back({NqTAG_END, NULL});
        if (void *up = NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, rest.data())) result = up;
    }
    return result;
}

// A pick in the member: the group's choice changes and its mappings hear of it.
void *member_changed(NqOBJ *obj, MxSuperData *d, void *p1, void *p3)
{
    d->active = NqWordToInt(p3);
    return NqSendMsgA3(obj, NqWGM_DOMAP, p1, NqIntToWord(NqWGMAPTYPE_VALUE), p3);
}

} // namespace

static void *mxsuper_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&mxsuper_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    MxSuperData *d = mdata(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        if (d->member) {
            map_member(obj, d->member, false);
            NqObjectDelete(d->member);
            d->member = nullptr;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return set(cl, obj, (NqTAG *)p3);
    case NqRM_GET: return get(cl, obj, (NqTAG *)p3);
    case NqMXSPM_MEMBERCHANGED: return member_changed(obj, d, p1, p3);
    case NqWGM_REALIZE:
        if (d->member) NqSendMsgA3(d->member, NqWGM_REALIZE, NULL, NULL, NULL);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterMxSuperGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_MXILTGAD,
                                   NqCLID_MXSUPERGADGET,
                                   mxsuper_dispatch,
                                   (int)sizeof(MxSuperData),
                                   "nqmxsuper",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterMxIltGadgetClass(app) && NqRegisterMxButtonClass(app) && NqRegisterEasyMxClass(app) &&
           NqClassRegister(app, &def, &mxsuper_reg);
}

NqOBJ *NqHostMxSuperMember(NqOBJ *group)
{
    if (!group || !mxsuper_reg.cl || !NqObjectIsOfKind(group, NqCLID_MXSUPERGADGET)) return NULL;
    return mdata(mxsuper_reg.cl, group)->member;
}
