// The host's group constructor (1759): a constructor with a weight (NqCOGROUPA_Weight) that
// refers to points of its targets by index (a point translator).
#include <map>
#include <set>
#include <vector>

#include "nqobj/nqpolygon.h"
#include "nqderived.h"
#include "nqobjprivate.h"
#include "oops/nqerror.h"

using namespace nqobj;

namespace {

using References = std::map<NqOBJ *, std::set<int>>; // target: the indices of its referred points

// The object's instance block holds only a pointer; the map is on the heap and owned by one
// object, created in new_references or on NqRM_COPY and freed on NqRM_DELETE.
struct CoGroupData {
    References *refs;
};

NqCLASSREG cogroup_reg;

// Null when obj is null or of another kind, or when the class is not registered; the two NqHost
// functions below rely on this to turn away a wrong object.
References *refs_of(NqOBJ *obj)
{
    if (!obj || !cogroup_reg.cl || !NqObjectIsOfKind(obj, NqCLID_COGROUP)) return nullptr;
    return ((CoGroupData *)NqCL_IADDR(cogroup_reg.cl, obj))->refs;
}

std::vector<NqOBJ *> targets_of(NqOBJ *obj)
{
    // The first call, without a buffer, only returns the count; the second fills the vector.
    // Callers loop over this copy, so a message that changes the bindings cannot disturb their
    // iteration.
    std::vector<NqOBJ *> t((size_t)NqHostConstructorTargets(obj, NULL, 0));
    NqHostConstructorTargets(obj, t.data(), (int)t.size());
    return t;
}

// The number of points of a target (NqPRIMA_PointCount).
int point_count(NqOBJ *target)
{
    NqINT count = 0;
    NqGetAttrs(target, NqPRIMA_PointCount, &count, NqTAG_END);
    return count;
}

// Selects the referred points of every target (NqPRIMM_SELECTHANDLE), or takes them out of the
// target's point selection.
void *select_target_points(NqOBJ *obj, bool select)
{
    if (targets_of(obj).empty()) NqFAIL(NULL, "nqcogroup: the point translator is bound to no object");
    References &refs = *refs_of(obj);
    for (NqOBJ *target : targets_of(obj)) {
        // The lookup adds an empty set for a target that has no references yet, so such a target
        // is selected nowhere but still logged.
        const std::set<int> &referred = refs[target];
        if (select) {
            for (int i : referred) NqSendMsgA3(target, NqPRIMM_SELECTHANDLE, NqIntToWord(i), NULL, NULL);
        } else if (!referred.empty()) {
            const unsigned char *bytes = nullptr;
            NqGetAttrs(target, NqPRIMA_PointsSelection, &bytes, NqTAG_END);
            if (bytes) {
                // Works on a copy with one byte per point and writes it back whole: selection
                // 1,1,0,1 with points 1 and 3 referred to becomes 1,0,0,0.
                std::vector<unsigned char> kept(bytes, bytes + point_count(target));
                // References are not tied to the point count, so an index outside the present
                // points is skipped rather than written past the array.
                for (int i : referred)
                    if (i >= 0 && i < (int)kept.size()) kept[(size_t)i] = 0;
                NqSetAttrs(target, NqPRIMA_PointsSelection, kept.data(), NqTAG_END);
            }
        }
        NqHostLogObjOp(obj, NqCOGROUPM_SELECTTARGETPOINTS, target);
    }
    return (void *)1;
}

// The references changed by `method` (they are no attribute): an undo step open around the
// change keeps the state before it.
void announce(NqOBJ *obj, NqINT method)
{
    NqTAG changed[2] = {{method, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
}

// Each bound target's set is replaced by its complement within the present point count: with 4
// points, {1,3} becomes {0,2}. An index of 4 or more drops out, because only 0 to 3 are tested.
void *invert_references(NqOBJ *obj)
{
    if (targets_of(obj).empty()) NqFAIL(NULL, "nqcogroup: the point translator is bound to no object");
    References &refs = *refs_of(obj);
    for (NqOBJ *target : targets_of(obj)) {
        const int count = point_count(target);
        std::set<int> inverted;
        const std::set<int> &now = refs[target];
        for (int i = 0; i < count; i++)
            if (!now.count(i)) inverted.insert(i);
        // A target without points and without references stays as it is and is not announced.
        if (refs[target] != inverted) {
            refs[target] = inverted;
            announce(obj, NqCOGROUPM_INVERTREFERENCES);
        }
        NqHostLogObjOp(obj, NqCOGROUPM_INVERTREFERENCES, target);
    }
    return (void *)1;
}

// The points of each target that both refer to are left out of the receiver's references.
void *exclusive_or(NqOBJ *obj, NqOBJ *other)
{
    References *theirs = refs_of(other);
    // The receiver itself is refused: the loop below would otherwise erase from the very set it is
    // iterating.
    if (!theirs || other == obj) return NULL;
    bool any = false;
    for (auto &kv : *refs_of(obj)) {
        auto it = theirs->find(kv.first);
        if (it == theirs->end()) continue;
        // Only the receiver's set shrinks: {1,2,3} against {2,3,4} leaves {1}, and the other
        // object keeps all of its points. Each index removed is announced separately.
        for (int i : it->second)
            if (kv.second.erase(i)) {
                announce(obj, NqCOGROUPM_XOR);
                any = true;
            }
    }
    // Having nothing in common is reported, yet the call is still logged and answers 1; NULL is
    // kept for an unusable other object.
    if (!any) NqError("nqcogroup: the two point translators refer to no point in common: no point is left out");
    NqHostLogObjOp(obj, NqCOGROUPM_XOR, other);
    return (void *)1;
}

const NqTAGNAME cogroup_attrs[] = {
    number<NqCOGROUPA_Weight>("Weight"),
    NqTAGNAME{},
};

void new_references(NqCLASS *cl, NqOBJ *obj) { ((CoGroupData *)NqCL_IADDR(cl, obj))->refs = new References; }

const NqATTRCLASS cogroup_class = {cogroup_attrs, nullptr, "CoGroup", new_references, nullptr, nullptr};

void *cogroup_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY) {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &cogroup_class);
        // The copy needs a map of its own, as each object deletes its map on NqRM_DELETE.
        if (c) ((CoGroupData *)NqCL_IADDR(cl, c))->refs = new References(*refs_of(obj));
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &cogroup_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE:
        // Freed before the superclass runs; the pointer is then cleared, so refs_of gives null for
        // the rest of the deletion.
        delete ((CoGroupData *)NqCL_IADDR(cl, obj))->refs;
        ((CoGroupData *)NqCL_IADDR(cl, obj))->refs = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqCOGROUPM_INVERTREFERENCES: return invert_references(obj);
    case NqCOGROUPM_XOR: return exclusive_or(obj, (NqOBJ *)p3);
    case NqCOGROUPM_SELECTTARGETPOINTS: return select_target_points(obj, NqWordToInt(p3) != 0);
    case NqRCM_FREECLASS:
        // Subclasses pass this message up too, so the registration is released only when the class
        // being freed is this one.
        if ((NqOBJ *)cl == obj) NqClassRegFree(&cogroup_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

// Replaces the target's earlier references. Duplicates collapse, so {2,2,0} is kept as {0,2}; null
// indices or a count of zero leave an empty set.
void NqHostCoGroupRefer(NqOBJ *cogroup, NqOBJ *target, const int *indices, int count)
{
    References *refs = refs_of(cogroup);
    if (!refs || !target) return;
    std::set<int> &r = (*refs)[target];
    r.clear();
    for (int i = 0; indices && i < count; i++) r.insert(indices[i]);
}

// Writes at most max indices in ascending order but returns the full number: {0,2,5} with max 2
// writes 0 and 2 and returns 3. A null out just counts.
int NqHostCoGroupReferences(NqOBJ *cogroup, NqOBJ *target, int *out, int max)
{
    References *refs = refs_of(cogroup);
    if (!refs) return 0;
    auto it = refs->find(target);
    if (it == refs->end()) return 0;
    int n = 0;
    for (int i : it->second) {
        if (out && n < max) out[n] = i;
        n++;
    }
    return n;
}

int NqRegisterCoGroupClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_CONSTRUCTOR,
                                   NqCLID_COGROUP,
                                   cogroup_dispatch,
                                   (int)sizeof(CoGroupData),
                                   "nqcogroup",
                                   "nqobj",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    // The superclass must be registered first; if that fails, this class is not registered.
    return NqRegisterConstructorClass(app) && NqClassRegister(app, &def, &cogroup_reg);
}
