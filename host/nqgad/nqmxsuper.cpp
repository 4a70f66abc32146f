// The host's mx super gadget (829, "nqmxsuper"): one choice of several entries, shown by a
// member gadget (an mx button unless NqMXSPA_GadgetClass names another class) that it makes
// from its creation tags. The member's picks become the group's NqMXGA_Active and are reported
// to the group's mappings; a programmatic SET is shown and never reported.
#include "nqgad/nqmxsuper.h"

#include <map>
#include <string>
#include <vector>

#include "nqgadstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqhold.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace {

// What a new member is made with besides the group's window and choice: the member's class and
// the creation tags that describe it (the caller's arrays of labels, tool tips and icons, which
// the member keeps as the caller's; copies of the texts).
struct Recipe {
    NqCLID member_class = NqCLID_MXBUTTON;
    std::vector<NqTAG> words;           // arrays and numbers, as given
    std::map<NqINT, std::string> texts; // texts, copied
};

const NqINT described_by_word[] = {NqMXILTGA_Labels,     NqMXILTGA_ToolTips,  NqMXILTGA_Icons, NqMXILTGA_IconWidth,
                                   NqMXILTGA_IconHeight, NqMXILTGA_IconDepth, NqMXA_RadioStyle};
const NqINT described_by_text[] = {NqGA_Text, NqGA_ToolTip, NqWGA_HelpURL};

Recipe recipe_of(NqTAG *tags)
{
    Recipe r;
    if (NqTAG *t = NqTagFind(NqMXSPA_GadgetClass, tags)) r.member_class = (NqCLID)NqWordToInt(t->value);
    for (NqINT tag : described_by_word)
        if (NqTAG *t = NqTagFind(tag, tags)) r.words.push_back(*t);
    for (NqINT tag : described_by_text)
        if (NqTAG *t = NqTagFind(tag, tags)) {
            if (t->value) r.texts[tag] = (const char *)t->value;
        }
    return r;
}

struct MxSuperData {
    NqOBJ *member; // owned
    NqINT active;
    NqINT conflict;
    Recipe *recipe; // owned
};

NqCLASSREG mxsuper_reg;

MxSuperData *mdata(NqCLASS *cl, NqOBJ *obj) { return (MxSuperData *)NqCL_IADDR(cl, obj); }

NqOBJ *live_member(const MxSuperData *d) { return d->member && !NqObjectIsDeleted(d->member) ? d->member : nullptr; }

int member_class_get(NqCLASS *cl, NqOBJ *obj, void *value)
{
    const MxSuperData *d = mdata(cl, obj);
    if (!d->recipe) return 0;
    *(NqINT *)value = (NqINT)d->recipe->member_class;
    return 1;
}

// The member's size is the group's recommended size.
template <NqINT TAG>
int member_size_get(NqCLASS *cl, NqOBJ *obj, void *value)
{
    NqOBJ *member = live_member(mdata(cl, obj));
    if (!member) return 0;
    NqGetAttrs(member, TAG, value, NqTAG_END);
    return 1;
}

// The choice and the conflict mark are the group's; what the member shows as well (they, the
// disabled mark and the geometry its manager gives the group, and the window) the member is
// handed after the group took it. The class is the member's, named at creation.
const NqTAGNAME mxsuper_attrs[] = {
    NqField("Active", NqMXGA_Active, NqTID_INTEGER, NqIN(MxSuperData, active)),
    NqField("Conflict", NqGA_Conflict, NqTID_BOOLEAN, NqIN(MxSuperData, conflict)),
    NqAccess("GadgetClass", NqMXSPA_GadgetClass, NqTID_INTEGER, member_class_get, nullptr),
    NqFollowed("Disabled", NqGA_Disabled, NqTID_BOOLEAN),
    NqFollowed("Parent", NqWGA_Parent, NqTID_OBJECT),
    NqFollowed("Left", NqWGA_Left, NqTID_INTEGER),
    NqFollowed("Top", NqWGA_Top, NqTID_INTEGER),
    NqFollowed("Width", NqWGA_Width, NqTID_INTEGER),
    NqFollowed("Height", NqWGA_Height, NqTID_INTEGER),
    NqAccess("RecommendedMinWidth", NqWGA_RecommendedMinWidth, NqTID_INTEGER,
             member_size_get<NqWGA_RecommendedMinWidth>, nullptr),
    NqAccess("RecommendedMinHeight", NqWGA_RecommendedMinHeight, NqTID_INTEGER,
             member_size_get<NqWGA_RecommendedMinHeight>, nullptr),
    NqTAGNAME{},
};

void changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    NqOBJ *member = why == NqACH_SET ? live_member(mdata(cl, obj)) : nullptr;
    if (!member) return;
    std::vector<NqTAG> shown;
    for (const NqTAG *t = taken; t->ident != NqTAG_END; t++)
        // The member follows the group into a new window: left behind, it would go with the old
        // one. (A window that ends hands its children no window; the member is its child too.)
        if (t->ident != NqWGA_Parent || t->value) shown.push_back(*t);
    if (shown.empty()) return;
    shown.push_back({NqTAG_END, NULL});
    NqSetAttrsA(member, shown.data());
}

const MxSuperData mxsuper_defaults = {nullptr, 0, 0, nullptr};
const NqATTRCLASS mxsuper_class = {mxsuper_attrs, &mxsuper_defaults, "MxSuperGadget", nullptr, changed, nullptr};

void map_member(NqOBJ *obj, NqOBJ *member, bool map)
{
    NqSendMsg(member, map ? NqWGM_MAPCHANGES : NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod,
              NqIntToWord(NqMXSPM_MEMBERCHANGED), NqTAG_END);
}

// The group takes its new member; a group without its member is no group: it is deleted.
NqOBJ *take_member(NqOBJ *o, MxSuperData *d, NqOBJ *member)
{
    if (!member) {
        NqObjectDelete(o);
        return NULL;
    }
    // The group holds its member: the member is a child of the group's window, which may go
    // before the group (a strip kept by its bar, a group moved to another window).
    d->member = member;
    NqSendMsgA(member, NqRM_REF, NULL);
    map_member(o, member, true);
    return o;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &mxsuper_class);
    if (!o) return NULL;
    MxSuperData *d = mdata(cl, o);
    d->recipe = new Recipe(recipe_of(tags));
    return take_member(o, d, (NqOBJ *)NqObjectCreateA(d->recipe->member_class, tags));
}

// A copy has a member of its own, made as the original's was, in the original's window (the copy
// has none yet: given one, its member follows), showing the copy's choice.
void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    const MxSuperData *d = mdata(cl, obj);
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &mxsuper_class);
    if (!c) return NULL;
    MxSuperData *cd = mdata(cl, c);
    cd->member = nullptr;
    cd->recipe = new Recipe(d->recipe ? *d->recipe : Recipe());
    NqOBJ *window = nullptr;
    NqGetAttrs(obj, NqWGA_Parent, &window, NqTAG_END);
    std::vector<NqTAG> tags = cd->recipe->words;
    for (const auto &text : cd->recipe->texts) tags.push_back({text.first, (void *)text.second.c_str()});
    tags.push_back({NqWGA_Parent, window});
    tags.push_back({NqMXGA_Active, NqIntToWord(cd->active)});
    tags.push_back({NqGA_Conflict, NqIntToWord(cd->conflict)});
    tags.push_back({NqTAG_END, NULL});
    return take_member(c, cd, window ? (NqOBJ *)NqObjectCreateA(cd->recipe->member_class, tags.data()) : nullptr);
}

void *mxsuper_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    MxSuperData *d = mdata(cl, obj);
    if (NqOBJ *member = d->member) {
        d->member = nullptr;
        if (!NqObjectIsDeleted(member)) {
            map_member(obj, member, false);
            NqObjectDelete(member);
        }
        NqSendMsgA(member, NqRM_UNREF, NULL);
    }
    delete d->recipe;
    d->recipe = nullptr;
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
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
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) return copy(cl, obj, p1, p2, p3);
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &mxsuper_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&mxsuper_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    MxSuperData *d = mdata(cl, obj);
    switch (method) {
    case NqRM_DELETE: return mxsuper_delete(cl, obj, p1, p2, p3);
    case NqMXSPM_MEMBERCHANGED: return member_changed(obj, d, p1, p3);
    case NqWGM_REALIZE:
        if (NqOBJ *member = live_member(d)) NqSendMsgA3(member, NqWGM_REALIZE, NULL, NULL, NULL);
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
