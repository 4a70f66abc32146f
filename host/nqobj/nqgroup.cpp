// The host's point group (1403, "nqgroup"): a level that references points of its targets,
// enumerates them for the tool bars, inverts its references and takes the exclusive-or with
// another group.
#include "nqobj/nqgroup.h"

#include <string.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "nqobjprivate.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"

using namespace nqobj;

namespace {

struct Group {
    std::vector<NqGROUPPOINT> points;
    std::vector<NqOBJ *> targets; // referenced
};

struct GroupData {
    Group *group;
};

NqCLASSREG group_reg;

Group &group_of(NqCLASS *cl, NqOBJ *obj) { return *((GroupData *)NqCL_IADDR(cl, obj))->group; }

void announce(NqOBJ *obj, NqINT tag)
{
    NqTAG changed[2] = {{tag, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
}

// The primitive's point count follows the records whenever they change (it stays an attribute
// of its own that a SET may give).
void count_points(NqCLASS *cl, NqOBJ *obj, const Group &g)
{
    NqTAG count[2] = {{NqPRIMA_PointCount, NqIntToWord((intptr_t)g.points.size())}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, count);
}

void set_targets(Group &g, NqOBJ *const *list)
{
    std::vector<NqOBJ *> targets;
    for (NqOBJ *const *o = list; o && *o; o++) {
        NqSendMsgA(*o, NqRM_REF, NULL);
        targets.push_back(*o);
    }
    for (NqOBJ *o : g.targets) NqSendMsgA(o, NqRM_UNREF, NULL);
    g.targets.swap(targets);
}

NqINT unique_id(NqOBJ *obj)
{
    NqINT id = 0;
    NqGetAttrs(obj, NqTTA_UniqueId, &id, NqTAG_END);
    return id;
}

NqOBJ *target_of(const Group &g, const NqGROUPTAG &tag)
{
    if (tag.ident != NqTTA_UniqueId) return nullptr;
    for (NqOBJ *o : g.targets)
        if (unique_id(o) == tag.value) return o;
    return nullptr;
}

NqINT point_count_of(NqOBJ *obj)
{
    NqINT count = 0;
    NqGetAttrs(obj, NqPRIMA_PointCount, &count, NqTAG_END);
    return count;
}

// The new references keep no position: the targets' points are where the positions are.
void *invert_references(NqCLASS *cl, NqOBJ *obj, Group &g)
{
    std::vector<NqGROUPPOINT> inverted;
    for (NqOBJ *target : g.targets) {
        const NqINT id = unique_id(target);
        std::set<int32_t> referenced;
        for (const NqGROUPPOINT &p : g.points)
            if (p.target.ident == NqTTA_UniqueId && p.target.value == id) referenced.insert(p.index);
        for (int32_t i = 0; i < point_count_of(target); i++) {
            if (referenced.count(i)) continue;
            NqGROUPPOINT p = {{0, 0, 0}, i, {NqTTA_UniqueId, id}};
            inverted.push_back(p);
        }
    }
    g.points.swap(inverted);
    count_points(cl, obj, g);
    announce(obj, NqGROUPM_INVERTREFERENCES);
    return obj;
}

bool same_point(const NqGROUPPOINT &a, const NqGROUPPOINT &b)
{
    return a.index == b.index && a.target.ident == b.target.ident && a.target.value == b.target.value;
}

// The boolean difference with `other`, a group: the points both reference leave both groups
// (each keeps the points only it references).
void *exclusive_or(NqCLASS *cl, NqOBJ *obj, NqOBJ *other)
{
    if (!other || other == obj || !NqObjectIsOfKind(other, NqCLID_GROUP)) return NULL;
    GroupData *od = (GroupData *)NqCL_IADDR(cl, other);
    if (!od->group) return NULL;
    Group &mine = group_of(cl, obj), &theirs = *od->group;
    auto in = [](const std::vector<NqGROUPPOINT> &v, const NqGROUPPOINT &p) {
        return std::any_of(v.begin(), v.end(), [&p](const NqGROUPPOINT &q) { return same_point(p, q); });
    };
    std::vector<NqGROUPPOINT> kept_mine, kept_theirs;
    for (const NqGROUPPOINT &p : mine.points)
        if (!in(theirs.points, p)) kept_mine.push_back(p);
    for (const NqGROUPPOINT &p : theirs.points)
        if (!in(mine.points, p)) kept_theirs.push_back(p);
    if (kept_mine.size() == mine.points.size()) { // nothing in common: nothing changes, and the user is told
        NqError("nqgroup: the two groups refer to no point in common: no point is left out");
        return obj;
    }
    mine.points.swap(kept_mine);
    theirs.points.swap(kept_theirs);
    count_points(cl, obj, mine);
    count_points(cl, other, theirs);
    announce(obj, NqGROUPM_XOR);
    announce(other, NqGROUPM_XOR);
    return obj;
}

void *enum_target_points(const Group &g, NqTAG *tags)
{
    NqTAG *t;
    auto hook = (t = NqTagFind(NqRA_Hook, tags)) != NULL ? (int (*)(NqOBJ *, int, void *))t->value : nullptr;
    void *data = (t = NqTagFind(NqRA_HookData, tags)) != NULL ? t->value : NULL;
    if (!hook) return NULL;
    // A copy: the hook may change the group (a selection change is announced to dependents).
    const std::vector<NqGROUPPOINT> points = g.points;
    std::vector<NqOBJ *> targets;
    for (const NqGROUPPOINT &p : points) targets.push_back(target_of(g, p.target));
    for (NqOBJ *o : targets)
        if (o) NqSendMsgA(o, NqRM_REF, NULL);
    for (size_t i = 0; i < points.size(); i++)
        if (targets[i] && !hook(targets[i], points[i].index, data)) break;
    for (NqOBJ *o : targets)
        if (o) NqSendMsgA(o, NqRM_UNREF, NULL);
    return NqIntToWord(1);
}

void *enumerate(NqOBJ *obj, NqTAG *tags)
{
    NqTAG *t;
    auto hook = (t = NqTagFind(NqRA_Hook, tags)) != NULL ? (int (*)(NqOBJ *, void *))t->value : nullptr;
    void *data = (t = NqTagFind(NqRA_HookData, tags)) != NULL ? t->value : NULL;
    if (hook) hook(obj, data);
    return NqIntToWord(1);
}

// The records: their count (a SET resizes them; give it before the records of the same SET),
// the records themselves (copied in at the count), and the targets (referenced; not read back).
int count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)group_of(cl, obj).points.size();
    return 1;
}

int count_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Group &g = group_of(cl, obj);
    g.points.resize((size_t) * (const NqINT *)v, NqGROUPPOINT{});
    count_points(cl, obj, g);
    return 1;
}

int points_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Group &g = group_of(cl, obj);
    *(void **)v = g.points.empty() ? NULL : g.points.data();
    return 1;
}

int points_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Group &g = group_of(cl, obj);
    const void *given = *(void **)v;
    if (given && given != g.points.data()) memcpy(g.points.data(), given, g.points.size() * sizeof(NqGROUPPOINT));
    return 1;
}

int targets_get(NqCLASS *, NqOBJ *, void *v)
{
    *(void **)v = NULL;
    return 1;
}

int targets_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_targets(group_of(cl, obj), *(NqOBJ *const **)v);
    return 1;
}

const NqTAGNAME group_attrs[] = {
    NqAccess("PointCount", NqGROUPA_PointCount, NqTID_INTEGER, count_get, count_set).floor(0),
    NqAccess("Points", NqGROUPA_Points, NqTID_WORD, points_get, points_set)
        .flagged(NqTNF_ARRAY)
        .counted(NqGROUPA_PointCount),
    NqAccess("Targets", NqGROUPA_Targets, NqTID_WORD, targets_get, targets_set).flagged(NqTNF_ARRAY),
    NqTAGNAME{},
};

void new_group(NqCLASS *cl, NqOBJ *obj) { ((GroupData *)NqCL_IADDR(cl, obj))->group = new Group; }

const NqATTRCLASS group_class = {group_attrs, nullptr, "Group", new_group, nullptr, nullptr};

} // namespace

static void *group_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    const bool instance = (NqOBJ *)cl != obj;
    // Before its records are made (while the superclass creates the object) the group is a level.
    if (instance && method != NqRM_CREATE && !((GroupData *)NqCL_IADDR(cl, obj))->group)
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRM_COPY) {
        // The copy has a group of its own, which holds the same targets.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &group_class);
        if (!c) return NULL;
        Group *g = new Group(*((GroupData *)NqCL_IADDR(cl, obj))->group);
        for (NqOBJ *t : g->targets) NqSendMsgA(t, NqRM_REF, NULL);
        ((GroupData *)NqCL_IADDR(cl, c))->group = g;
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &group_class, &answer)) return answer;
    if (!instance) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&group_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: {
        Group *g = ((GroupData *)NqCL_IADDR(cl, obj))->group;
        set_targets(*g, NULL);
        delete g;
        ((GroupData *)NqCL_IADDR(cl, obj))->group = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqPRIMM_ENUM: return enumerate(obj, (NqTAG *)p3);
    case NqGROUPM_ENUMTARGETPOINTS: return enum_target_points(group_of(cl, obj), (NqTAG *)p3);
    case NqGROUPM_INVERTREFERENCES: return invert_references(cl, obj, group_of(cl, obj));
    case NqGROUPM_XOR: return exclusive_or(cl, obj, (NqOBJ *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterGroupClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, NqCLID_GROUP, group_dispatch, (int)sizeof(GroupData), "nqgroup", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterLevelClass(app) && NqClassRegister(app, &def, &group_reg);
}
