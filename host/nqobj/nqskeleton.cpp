// The host's skeleton (133, "nqskeleton", nqobj/nqskeleton.h): a level whose points are joints,
// with binding sets that tie points of other objects to its bones.
//
// What an edit changes (joints, their selection, the binding sets, the native pose) is one
// record of the instance data. For undo the record is read and written whole as one integer
// array of the stand-in's own (StateWords / State): an edit inside an atomic-undo bracket first
// has the layer keep that array, and the layer's undo sets it back.
#include "nqobj/nqskeleton.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "nqgad/nqeditmode.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqpolygon.h"
#include "nqderived.h"
#include "nqobjprivate.h"
#include "oops/nqattrcheck.h"
#include "oops/nqerror.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"

using namespace nqobj;

namespace {

// The stand-in's undo record of a skeleton: StateWords integers at State.
constexpr NqINT SKA_StateWords = 133990;
constexpr NqINT SKA_State = 133991;

struct Binding {
    NqOBJ *target; // compared only, never sent to: the object may be gone
    NqINT point;
    NqINT joint; // the bone that ends at this joint
    NqFLOAT fidelity, weight;
};

struct BindingSet {
    NqINT id;
    std::vector<Binding> bindings;
};

// Where a bound object lies, seen from the skeleton, as a loaded record gives it: `up` levels
// above the skeleton, the child `offset` places after (or before) the one the skeleton lies in
// (up 0: the skeleton itself), then down the ordinals of `path`.
struct Place {
    NqINT up = 0, offset = 0;
    std::vector<NqINT> path;
};

// A binding of a loaded record whose object is found once the scene around the skeleton is
// there: it then joins its binding set.
struct PendingBinding {
    size_t set;
    Binding binding; // without its target
    Place place;
};

struct State {
    std::vector<NqJOINT> joints;
    std::vector<unsigned char> selected; // as many as joints
    std::vector<BindingSet> sets;        // never empty
    NqINT current = 0;
    bool has_backup = false;
    std::vector<NqJOINT> backup;
    NqMATRIX native;
    std::vector<PendingBinding> pending; // kept out of the undo record: found at the next message
};

struct Skeleton {
    State state;
    bool editing = false;
    bool placing = false;     // finding the objects of pending bindings
    std::vector<NqINT> words; // the last undo record read
    // What a SET gave the joints, taken once all of its values are checked (the `changed`
    // hook): a count (-1: none), the joints, or that the joints were refused.
    NqINT count = -1;
    std::vector<NqJOINT> joints;
    bool joints_given = false, joints_refused = false;
};

struct SkeletonData {
    Skeleton *skel;
};

NqCLASSREG skeleton_reg;

std::atomic<NqINT> next_binding_id{1};

// Every skeleton of the process, for the walk that reaches the others.
std::mutex live_mutex;
std::vector<NqOBJ *> live;

std::vector<NqOBJ *> live_skeletons()
{
    std::lock_guard<std::mutex> hold(live_mutex);
    return live;
}

bool is_live(NqOBJ *obj)
{
    std::lock_guard<std::mutex> hold(live_mutex);
    return std::find(live.begin(), live.end(), obj) != live.end();
}

Skeleton *skel_of(NqCLASS *cl, NqOBJ *obj) { return ((SkeletonData *)NqCL_IADDR(cl, obj))->skel; }

BindingSet &current_set(State &s) { return s.sets[(size_t)s.current]; }

void announce(NqOBJ *obj, std::initializer_list<NqINT> tags)
{
    std::vector<NqTAG> changed;
    for (NqINT tag : tags) changed.push_back({tag, NULL});
    changed.push_back({NqTAG_END, NULL});
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed.data());
}

// The old state is kept for undo before an edit (only inside an open bracket).
void journal(NqOBJ *obj) { NqHostJournalChange(obj, SKA_State); }

// ---- the undo record ----

template <typename T>
void put(std::vector<unsigned char> &out, const T &v)
{
    const unsigned char *p = (const unsigned char *)&v;
    out.insert(out.end(), p, p + sizeof v);
}

template <typename T>
void put_all(std::vector<unsigned char> &out, const std::vector<T> &v)
{
    put(out, (NqINT)v.size());
    for (const T &e : v) put(out, e);
}

std::vector<NqINT> to_words(const State &s)
{
    std::vector<unsigned char> b;
    put_all(b, s.joints);
    put_all(b, s.selected);
    put(b, (NqINT)s.sets.size());
    for (const BindingSet &set : s.sets) {
        put(b, set.id);
        put_all(b, set.bindings);
    }
    put(b, s.current);
    put(b, (NqINT)s.has_backup);
    put_all(b, s.backup);
    put(b, s.native);
    std::vector<NqINT> words((b.size() + sizeof(NqINT) - 1) / sizeof(NqINT), 0);
    memcpy(words.data(), b.data(), b.size());
    return words;
}

struct Reader {
    const unsigned char *p, *end;
    template <typename T>
    bool get(T &v)
    {
        if ((size_t)(end - p) < sizeof v) return false;
        memcpy(&v, p, sizeof v);
        p += sizeof v;
        return true;
    }
    template <typename T>
    bool get_all(std::vector<T> &v)
    {
        NqINT n = 0;
        if (!get(n) || n < 0 || (size_t)n > (size_t)(end - p) / sizeof(T)) return false;
        v.resize((size_t)n);
        for (T &e : v)
            if (!get(e)) return false;
        return true;
    }
};

bool from_words(const NqINT *words, NqINT count, State &s)
{
    if (!words || count <= 0) return false;
    Reader r{(const unsigned char *)words, (const unsigned char *)(words + count)};
    State read;
    NqINT sets = 0, backup = 0;
    if (!r.get_all(read.joints) || !r.get_all(read.selected) || !r.get(sets) || sets <= 0) return false;
    read.sets.resize((size_t)sets);
    for (BindingSet &set : read.sets)
        if (!r.get(set.id) || !r.get_all(set.bindings)) return false;
    if (!r.get(read.current) || !r.get(backup) || !r.get_all(read.backup) || !r.get(read.native)) return false;
    if (read.selected.size() != read.joints.size() || read.current < 0 || read.current >= sets) return false;
    read.has_backup = backup != 0;
    s = std::move(read);
    return true;
}

// ---- geometry ----

NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
NqFLOAT dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }

NqFLOAT segment_distance(const NqVECTOR &p, const NqVECTOR &a, const NqVECTOR &b)
{
    const NqVECTOR ab = sub(b, a), ap = sub(p, a);
    const NqFLOAT len2 = dot(ab, ab);
    NqFLOAT u = len2 > 0 ? dot(ap, ab) / len2 : 0;
    u = std::min<NqFLOAT>(1, std::max<NqFLOAT>(0, u));
    const NqVECTOR q = {a.r + u * ab.r, a.s + u * ab.s, a.t + u * ab.t};
    const NqVECTOR d = sub(p, q);
    return std::sqrt(dot(d, d));
}

NqVECTOR to_abs(NqOBJ *obj, NqVECTOR v)
{
    NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
    return v;
}

// The joints in absolute space.
std::vector<NqVECTOR> joints_abs(NqOBJ *obj, const State &s)
{
    std::vector<NqVECTOR> out;
    for (const NqJOINT &j : s.joints) out.push_back(to_abs(obj, j.position));
    return out;
}

// The bone (by the joint it ends at) nearest to `p` among the bones `allowed` accepts; a
// skeleton of one joint binds to its root. -1 when there is none.
template <typename Allowed>
NqINT nearest_bone(const State &s, const std::vector<NqVECTOR> &abs, const NqVECTOR &p, NqFLOAT *distance,
                   Allowed allowed)
{
    NqINT best = -1;
    NqFLOAT best_d = 0;
    for (size_t j = 0; j < s.joints.size(); j++) {
        if (!allowed(j)) continue;
        const NqINT parent = s.joints[j].parent;
        const NqFLOAT d = parent >= 0 ? segment_distance(p, abs[(size_t)parent], abs[j])
                                      : (s.joints.size() == 1 ? std::sqrt(dot(sub(p, abs[j]), sub(p, abs[j]))) : -1);
        if (d < 0) continue;
        if (best < 0 || d < best_d) {
            best = (NqINT)j;
            best_d = d;
        }
    }
    if (distance) *distance = best_d;
    return best;
}

// The points of another object (absolute space) and their selection bytes (NULL: none).
struct TargetPoints {
    std::vector<NqVECTOR> points;
    const unsigned char *selected = nullptr;
};

TargetPoints target_points(NqOBJ *target)
{
    TargetPoints t;
    NqINT count = 0;
    NqVECTOR *points = nullptr;
    NqGetAttrs(target, NqPRIMA_PointCount, &count, NqPRIMA_Points, &points, NqPRIMA_PointsSelection, &t.selected,
               NqTAG_END);
    if (!points) NqGetAttrs(target, NqPOLYGONA_Points, &points, NqTAG_END); // the host's point rows
    for (NqINT i = 0; i < count; i++) {
        NqVECTOR p = {0, 0, 0};
        if (points) p = points[i];
        t.points.push_back(to_abs(target, p));
    }
    return t;
}

bool point_selected(const TargetPoints &t, size_t i) { return t.selected && t.selected[i]; }

// ---- joints ----

bool any_selected(const State &s)
{
    return std::any_of(s.selected.begin(), s.selected.end(), [](unsigned char b) { return b != 0; });
}

void *get_joint_flag(const State &s, NqINT flag, NqINT *conflict, NqINT *value)
{
    bool first = true, seen = false;
    NqINT v = 0;
    for (size_t j = 0; j < s.joints.size(); j++) {
        if (!s.selected[j]) continue;
        const NqINT has = (s.joints[j].flags & flag) ? 1 : 0;
        if (!first && has != v && conflict) *conflict = 1;
        if (first) v = has;
        first = false;
        seen = true;
    }
    if (value) *value = v;
    return seen ? (void *)1 : NULL;
}

void *set_joint_flag(NqOBJ *obj, Skeleton *k, NqINT flag, bool on, NqINT announced)
{
    State &s = k->state;
    if (!flag) return NULL;
    if (!any_selected(s)) NqFAIL(NULL, "nqskeleton: no joint is selected");
    journal(obj);
    for (size_t j = 0; j < s.joints.size(); j++)
        if (s.selected[j]) s.joints[j].flags = on ? s.joints[j].flags | flag : s.joints[j].flags & ~flag;
    announce(obj, {announced});
    return obj;
}

// Drops the bindings to joints the map leaves out (-1) and renumbers the others.
void renumber_bindings(State &s, const std::vector<NqINT> &new_index)
{
    for (BindingSet &set : s.sets) {
        std::vector<Binding> kept;
        for (Binding b : set.bindings) {
            if (b.joint < 0 || (size_t)b.joint >= new_index.size() || new_index[(size_t)b.joint] < 0) continue;
            b.joint = new_index[(size_t)b.joint];
            kept.push_back(b);
        }
        set.bindings = std::move(kept);
    }
}

void set_joints(State &s, const NqJOINT *joints, NqINT count)
{
    const size_t n = count > 0 ? (size_t)count : 0;
    std::vector<NqJOINT> given(n);
    for (size_t j = 0; j < n; j++) {
        given[j] = joints ? joints[j] : NqJOINT{};
        if (given[j].parent < 0 || (size_t)given[j].parent >= n || (size_t)given[j].parent == j) given[j].parent = -1;
    }
    std::vector<NqINT> same(s.joints.size());
    for (size_t j = 0; j < same.size(); j++) same[j] = j < n ? (NqINT)j : -1;
    renumber_bindings(s, same);
    s.joints = std::move(given);
    s.selected.assign(n, 0);
}

NqINT deletable(const State &s)
{
    NqINT n = 0;
    for (size_t j = 1; j < s.joints.size(); j++) n += s.selected[j] ? 1 : 0;
    return n;
}

// Removes the selected joints but the root; a removed joint's children hang from its parent.
void *delete_selected(NqOBJ *obj, Skeleton *k)
{
    State &s = k->state;
    if (!deletable(s)) return NULL;
    journal(obj);
    std::vector<NqINT> new_index(s.joints.size(), -1);
    auto kept_parent = [&](NqINT p) {
        while (p > 0 && s.selected[(size_t)p]) p = s.joints[(size_t)p].parent;
        return p;
    };
    std::vector<NqJOINT> kept;
    for (size_t j = 0; j < s.joints.size(); j++) {
        if (j > 0 && s.selected[j]) continue;
        new_index[j] = (NqINT)kept.size();
        kept.push_back(s.joints[j]);
    }
    for (NqJOINT &j : kept)
        if (j.parent >= 0) j.parent = new_index[(size_t)kept_parent(j.parent)];
    renumber_bindings(s, new_index);
    s.joints = std::move(kept);
    s.selected.assign(s.joints.size(), 0);
    announce(obj, {NqPRIMM_DELSELECTEDPOINTS, NqSKA_JointCount, NqSKA_Joints});
    return obj;
}

// Joint JNumber takes the name, position and flags of the record JValue; the joint it hangs
// from stays, so the hierarchy cannot be broken from outside.
void *set_joint(NqOBJ *obj, Skeleton *k, NqTAG *tags)
{
    State &s = k->state;
    const intptr_t index = NqWordToInt(NqTagVal(tags, NqSKA_JNumber, NqIntToWord(-1)));
    const NqJOINT *value = (const NqJOINT *)NqTagVal(tags, NqSKA_JValue, NULL);
    if (!value || index < 0 || (size_t)index >= s.joints.size()) return NULL;
    journal(obj);
    NqJOINT &j = s.joints[(size_t)index];
    memcpy(j.name, value->name, sizeof j.name);
    j.position = value->position;
    j.flags = value->flags;
    announce(obj, {NqSKM_SETJOINT});
    return obj;
}

void *select_joint(NqOBJ *obj, Skeleton *k, intptr_t index)
{
    State &s = k->state;
    if (index < 0 || (size_t)index >= s.joints.size()) return NULL;
    s.selected[(size_t)index] = 1;
    announce(obj, {NqPRIMM_SELECTHANDLE});
    return obj;
}

// ---- attachment and mirroring ----

NqOBJ *parent_of(NqOBJ *obj)
{
    NqOBJ *parent = nullptr;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
    return parent;
}

void *attach(NqCLASS *cl, NqOBJ *obj, Skeleton *k, bool on)
{
    NqOBJ *parent = parent_of(obj);
    NqINT index = -1;
    if (on) {
        if (!parent || !NqObjectIsOfKind(parent, NqCLID_SKELETON) || k->state.joints.empty()) return NULL;
        const State &ps = skel_of(cl, parent)->state;
        const NqVECTOR root = to_abs(obj, k->state.joints[0].position);
        NqFLOAT best = 0;
        for (size_t j = 0; j < ps.joints.size(); j++) {
            const NqVECTOR d = sub(to_abs(parent, ps.joints[j].position), root);
            if (index < 0 || dot(d, d) < best) {
                index = (NqINT)j;
                best = dot(d, d);
            }
        }
        if (index < 0) return NULL;
    }
    NqTAG set[] = {{NqSKA_ParentIndex, NqIntToWord(index)}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_SET, set); // the store journals and announces it
    announce(obj, {NqSKM_ATTACHTOPARENT});
    return obj;
}

// A mirrored copy of each sub-skeleton: across the y-z plane (heading) or the x-y plane
// (pitching) of this skeleton's space.
void *dup_mirror(NqOBJ *obj, intptr_t axis)
{
    if (axis != NqSKA_AngleA && axis != NqSKA_AngleB) return NULL;
    std::vector<NqOBJ *> subs;
    NqOBJ *child;
    for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++)
        if (NqObjectIsOfKind(child, NqCLID_SKELETON)) subs.push_back(child);
    for (NqOBJ *sub_skel : subs) {
        NqOBJ *copy = (NqOBJ *)NqSendMsgA(sub_skel, NqRM_COPY, NULL);
        if (!copy) NqFAIL(NULL, "nqskeleton: a sub-skeleton could not be copied");
        NqMATRIX m;
        NqFLOAT(*kept)[4] = nullptr;
        NqGetAttrs(sub_skel, NqPRIMA_Matrix, &kept, NqTAG_END);
        if (kept)
            NqMxCopy(m, kept);
        else
            NqMxIdentity(m);
        const int row = axis == NqSKA_AngleA ? 0 : 2;
        for (int c = 0; c < 4; c++) m[row][c] = -m[row][c];
        NqSetAttrs(copy, NqPRIMA_Matrix, m, NqTAG_END);
        if (!NqSendMsgA3(obj, NqLEVM_ADDTAIL, NULL, NULL, copy)) {
            NqObjectDelete(copy);
            NqFAIL(NULL, "nqskeleton: the mirrored sub-skeleton could not be added");
        }
        NqHostJournalInsert(copy); // an open bracket's undo takes the copy out again
    }
    announce(obj, {NqSKM_DUPMIRCHILDS});
    return obj;
}

// ---- binding ----

// Binds the points `take` accepts of `target` to the nearest bone `allowed` accepts, within
// `radius` when it is positive; answers the number bound. A point bound before is bound anew.
template <typename Take, typename Allowed>
int bind_points(NqOBJ *obj, State &s, NqOBJ *target, Take take, Allowed allowed, NqFLOAT radius)
{
    if (!target || target == obj || s.joints.empty()) return 0;
    const TargetPoints t = target_points(target);
    const std::vector<NqVECTOR> abs = joints_abs(obj, s);
    std::vector<Binding> &bindings = current_set(s).bindings;
    int bound = 0;
    for (size_t i = 0; i < t.points.size(); i++) {
        if (!take(t, i)) continue;
        NqFLOAT d = 0;
        const NqINT joint = nearest_bone(s, abs, t.points[i], &d, allowed);
        if (joint < 0 || (radius > 0 && d > radius)) continue;
        bindings.erase(std::remove_if(bindings.begin(), bindings.end(),
                                      [&](const Binding &b) { return b.target == target && b.point == (NqINT)i; }),
                       bindings.end());
        bindings.push_back({target, (NqINT)i, joint, 1, 1});
        bound++;
    }
    return bound;
}

auto all_points = [](const TargetPoints &, size_t) { return true; };

// The non-skeleton children of the skeleton's level and of the skeleton itself.
std::vector<NqOBJ *> siblings(NqOBJ *obj)
{
    std::vector<NqOBJ *> out;
    for (NqOBJ *level : {parent_of(obj), obj}) {
        if (!level) continue;
        NqOBJ *child;
        for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i)));
             i++)
            if (child != obj && !NqObjectIsOfKind(child, NqCLID_SKELETON)) out.push_back(child);
    }
    return out;
}

void *bind_siblings(NqOBJ *obj, Skeleton *k, bool by_volume, NqINT announced)
{
    NqFLOAT radius = 0;
    if (by_volume) {
        NqGetAttrs(obj, NqSKA_MapRadius, &radius, NqTAG_END);
        if (radius <= 0) NqFAIL(NULL, "nqskeleton: the map radius is 0: no bone's volume holds a point");
    }
    journal(obj);
    int bound = 0;
    for (NqOBJ *target : siblings(obj))
        bound += bind_points(
            obj, k->state, target, all_points, [](size_t) { return true; }, radius);
    announce(obj, {announced});
    if (!bound) NqFAIL(NULL, "nqskeleton: no point of the skeleton's siblings was bound");
    return obj;
}

void *bind_object(NqOBJ *obj, Skeleton *k, NqOBJ *target, bool selected_only, NqINT announced)
{
    if (!target) return NULL;
    State &s = k->state;
    journal(obj);
    int bound;
    if (selected_only)
        bound = bind_points(
            obj, s, target, point_selected, [&](size_t j) { return s.selected[j] != 0; }, 0);
    else
        bound = bind_points(
            obj, s, target, all_points, [](size_t) { return true; }, 0);
    announce(obj, {announced});
    if (!bound) NqFAIL(NULL, "nqskeleton: no point of the skeleton's siblings was bound");
    return obj;
}

// Whether binding `b` is of a selected point of `target` to a selected bone.
bool of_selection(const State &s, const Binding &b, NqOBJ *target, const TargetPoints &t)
{
    return b.target == target && (size_t)b.point < t.points.size() && point_selected(t, (size_t)b.point) &&
           (size_t)b.joint < s.selected.size() && s.selected[(size_t)b.joint];
}

void *unbind_object(NqOBJ *obj, Skeleton *k, NqOBJ *target, bool selected_only, NqINT announced)
{
    if (!target) return NULL;
    State &s = k->state;
    const TargetPoints t = target_points(target);
    std::vector<Binding> &bindings = current_set(s).bindings;
    auto goes = [&](const Binding &b) { return selected_only ? of_selection(s, b, target, t) : b.target == target; };
    if (std::none_of(bindings.begin(), bindings.end(), goes))
        NqFAIL(NULL, "nqskeleton: the skeleton moves no %s of the object", selected_only ? "selected point" : "point");
    journal(obj);
    bindings.erase(std::remove_if(bindings.begin(), bindings.end(), goes), bindings.end());
    announce(obj, {announced});
    return obj;
}

void *unbind_skeleton(NqOBJ *obj, Skeleton *k, bool release_id)
{
    journal(obj);
    BindingSet &set = current_set(k->state);
    set.bindings.clear();
    if (release_id) set.id = next_binding_id++;
    announce(obj, {NqSKM_UNBINDSKELETON});
    return obj;
}

// Selects or deselects the points of `target` bound to selected bones; the target announces
// its selection.
void *select_targets(NqOBJ *obj, Skeleton *k, NqOBJ *target, bool select)
{
    if (!target) return NULL;
    State &s = k->state;
    const TargetPoints t = target_points(target);
    if (!t.selected) NqFAIL(NULL, "nqskeleton: the object has no points to select");
    std::vector<unsigned char> bytes(t.selected, t.selected + t.points.size());
    bool any = false;
    for (const Binding &b : current_set(s).bindings)
        if (b.target == target && (size_t)b.point < bytes.size() && (size_t)b.joint < s.selected.size() &&
            s.selected[(size_t)b.joint]) {
            bytes[(size_t)b.point] = select ? 1 : 0;
            any = true;
        }
    if (!any) return NULL;
    NqSetAttrs(target, NqPRIMA_PointsSelection, bytes.data(), NqTAG_END);
    announce(obj, {select ? NqSKM_SELECTTARGETPOINTS : NqSKM_DESELECTTARGETPOINTS});
    return obj;
}

using BindingValue = NqFLOAT Binding::*;

BindingValue value_field(bool weight) { return weight ? &Binding::weight : &Binding::fidelity; }

void *get_point_value(Skeleton *k, NqOBJ *target, bool weight, NqINT *conflict, NqFLOAT *value)
{
    if (!target) return NULL;
    const State &s = k->state;
    const TargetPoints t = target_points(target);
    bool first = true;
    NqFLOAT v = 0;
    for (const Binding &b : s.sets[(size_t)s.current].bindings) {
        if (!of_selection(s, b, target, t)) continue;
        const NqFLOAT f = b.*value_field(weight);
        if (!first && f != v && conflict) *conflict = 1;
        if (first) v = f;
        first = false;
    }
    if (first) return NULL;
    if (value) *value = v;
    return (void *)1;
}

void *set_point_value(NqOBJ *obj, Skeleton *k, NqOBJ *target, bool weight, const NqFLOAT *value)
{
    if (!target || !value) return NULL;
    State &s = k->state;
    const TargetPoints t = target_points(target);
    std::vector<Binding> &bindings = current_set(s).bindings;
    if (std::none_of(bindings.begin(), bindings.end(), [&](const Binding &b) { return of_selection(s, b, target, t); }))
        return NULL;
    journal(obj);
    for (Binding &b : bindings)
        if (of_selection(s, b, target, t)) b.*value_field(weight) = *value;
    announce(obj, {weight ? NqSKM_SETWEIGHTTOSELECTED : NqSKM_SETFIDELITYTOSELECTED});
    return obj;
}

void *new_set(NqOBJ *obj, Skeleton *k)
{
    journal(obj);
    k->state.sets.push_back({next_binding_id++, {}});
    k->state.current = (NqINT)k->state.sets.size() - 1;
    announce(obj, {NqSKM_NEWBIND, NqSKA_MapCount, NqSKA_CurrentMap});
    return obj;
}

void *delete_set(NqOBJ *obj, Skeleton *k)
{
    State &s = k->state;
    journal(obj);
    if (s.sets.size() == 1)
        s.sets[0].bindings.clear();
    else
        s.sets.erase(s.sets.begin() + s.current);
    s.current = std::min<NqINT>(s.current, (NqINT)s.sets.size() - 1);
    announce(obj, {NqSKM_DELBIND, NqSKA_MapCount, NqSKA_CurrentMap});
    return obj;
}

// ---- native pose ----

void *backup(NqOBJ *obj, Skeleton *k)
{
    State &s = k->state;
    journal(obj);
    s.backup = s.joints;
    NqFLOAT(*m)[4] = nullptr;
    NqGetAttrs(obj, NqPRIMA_Matrix, &m, NqTAG_END);
    if (m)
        NqMxCopy(s.native, m);
    else
        NqMxIdentity(s.native);
    s.has_backup = true;
    announce(obj, {NqPRIMM_BACKUPPOINTS});
    return obj;
}

// The joints of the native pose come back; the matrix kept with them stays for the callers
// that ask for it (the object's own placement is not changed, so that an undo restores all).
void *restore_backup(NqOBJ *obj, Skeleton *k)
{
    State &s = k->state;
    if (!s.has_backup) return NULL;
    journal(obj);
    if (s.backup.size() == s.joints.size()) { // the same joints: their places only
        for (size_t j = 0; j < s.joints.size(); j++) s.joints[j].position = s.backup[j].position;
    } else {
        const std::vector<NqJOINT> native = s.backup;
        set_joints(s, native.data(), (NqINT)native.size());
    }
    announce(obj, {NqPRIMM_RESTOREBACKUPPOINTS, NqSKA_Joints});
    return obj;
}

// ---- the walk that reaches the other skeletons ----

struct Walk {
    NqPRIMENUMHOOK hook;
    void *data;
    std::unordered_set<NqOBJ *> met;
};

thread_local Walk *walking = nullptr;

int note_and_call(NqOBJ *obj, void *data)
{
    Walk *w = (Walk *)data;
    if (!w->met.insert(obj).second) return 1; // met before: its children are walked again, it is not
    return w->hook(obj, w->data);
}

void *enumerate(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    if (walking) return NqDoSuperA3(cl, obj, NqPRIMM_ENUM, NULL, NULL, tags); // met inside a walk
    NqPRIMENUMHOOK hook = (NqPRIMENUMHOOK)NqTagVal(tags, NqRA_Hook, NULL);
    if (!hook) return NULL;
    Walk w{hook, NqTagVal(tags, NqRA_HookData, NULL), {}};
    NqTAG mine[] = {{NqRA_Hook, (void *)&note_and_call}, {NqRA_HookData, &w}, {NqTAG_MORE, tags}};
    walking = &w;
    void *go_on = NqDoSuperA3(cl, obj, NqPRIMM_ENUM, NULL, NULL, mine);
    for (NqOBJ *other : live_skeletons()) {
        if (!go_on) break;
        if (w.met.count(other) || !is_live(other)) continue; // met already, or deleted by the hook
        go_on = NqSendMsgA3(other, NqPRIMM_ENUM, NULL, NULL, mine);
    }
    walking = nullptr;
    return go_on;
}

// ---- attributes ----

// The most joints a skeleton keeps (as many as a record may hold).
constexpr NqINT kMaxJoints = 1 << 16;

int joint_count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)skel_of(cl, obj)->state.joints.size();
    return 1;
}
int joint_count_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    skel_of(cl, obj)->count = *(const NqINT *)v;
    return 1;
}
int joints_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    std::vector<NqJOINT> &j = skel_of(cl, obj)->state.joints;
    *(NqJOINT **)v = j.empty() ? nullptr : j.data();
    return 1;
}
extern const NqATTRCLASS skeleton_class;

// Joints whose position is no number are refused whole (a field of each record, which the
// kernel's check of whole values cannot see); the count of the same SET goes with them.
int joints_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Skeleton *k = skel_of(cl, obj);
    const NqATTRARRAY &a = *(const NqATTRARRAY *)v;
    if (!a.values) return 0;
    const NqJOINT *given = (const NqJOINT *)a.values;
    const NqINT n = std::max<NqINT>(a.count, 0);
    for (NqINT i = 0; i < n; i++)
        if (NqVECTOR p = given[i].position; NqAttrRefuses(&skeleton_class, NqSKA_Joints, &p.r, 3)) {
            k->joints_refused = true;
            return 0;
        }
    const std::vector<NqJOINT> &own = k->state.joints;
    k->joints.assign(given, given + (given == own.data() ? std::min<size_t>((size_t)n, own.size()) : (size_t)n));
    k->joints.resize((size_t)n, NqJOINT{});
    k->joints_given = true;
    return 1;
}
int current_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = skel_of(cl, obj)->state.current;
    return 1;
}
int current_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    skel_of(cl, obj)->state.current = *(const NqINT *)v;
    return 1;
}
int map_count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)skel_of(cl, obj)->state.sets.size();
    return 1;
}
int selection_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    std::vector<unsigned char> &sel = skel_of(cl, obj)->state.selected;
    *(unsigned char **)v = sel.empty() ? nullptr : sel.data();
    return 1;
}
int selection_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    std::vector<unsigned char> &sel = skel_of(cl, obj)->state.selected;
    const unsigned char *b = *(const unsigned char **)v;
    if (!b) return 0;
    if (b != sel.data()) std::copy(b, b + sel.size(), sel.begin());
    return 1;
}
int native_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    State &s = skel_of(cl, obj)->state;
    *(NqFLOAT(**)[4])v = s.has_backup ? s.native : NULL;
    return 1;
}
// The undo record: the words of the whole state.
int words_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Skeleton *k = skel_of(cl, obj);
    const std::vector<NqINT> words = to_words(k->state);
    k->words.assign(words.begin(), words.end()); // in place: the words handed out stay where they were
    *(NqINT *)v = (NqINT)k->words.size();
    return 1;
}
int state_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqINT n = 0;
    words_get(cl, obj, &n);
    *(NqINT **)v = skel_of(cl, obj)->words.data();
    return 1;
}
int state_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqATTRARRAY &a = *(const NqATTRARRAY *)v;
    return a.values && from_words((const NqINT *)a.values, a.count, skel_of(cl, obj)->state);
}

// ---- the record: the joints, their selection, the binding sets (each bound object by its
// place in the scene seen from the skeleton), the current set and the native pose ----

// Version 1 of the record has the fields below; version 0 had none.
constexpr int kSkeletonVersion = 1;
constexpr NqLONG kMaxSavedJoints = kMaxJoints;
constexpr NqLONG kMaxSavedSets = 1 << 16;
constexpr NqLONG kMaxSavedBindings = 1 << 24;
constexpr NqLONG kMaxSavedDepth = 1 << 10;

NqOBJ *child_at(NqOBJ *level, intptr_t i)
{
    return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
}

// The ordinals among the saved children, from `level` down, of every object under it.
void index_tree(NqOBJ *level, std::vector<NqINT> &path, std::map<NqOBJ *, std::vector<NqINT>> &out)
{
    NqINT ordinal = 0;
    NqOBJ *c;
    for (intptr_t i = 0; (c = child_at(level, i)); i++) {
        if (!saved_child(c)) continue;
        path.push_back(ordinal++);
        out[c] = path;
        if (NqObjectIsOfKind(c, NqCLID_LEVEL)) index_tree(c, path, out);
        path.pop_back();
    }
}

// The place of the object at `target` from the skeleton at `mine` (both from the same top).
Place place_of(const std::vector<NqINT> &mine, const std::vector<NqINT> &target)
{
    size_t common = 0;
    while (common < mine.size() && common < target.size() && mine[common] == target[common]) common++;
    Place p;
    p.up = (NqINT)(mine.size() - common);
    if (p.up == 0) {
        p.path.assign(target.begin() + (long)common, target.end());
    } else {
        p.offset = target[common] - mine[common];
        p.path.assign(target.begin() + (long)common + 1, target.end());
    }
    return p;
}

bool write_joints(NqOBJ *file, const std::vector<NqJOINT> &joints)
{
    if (!write_long(file, (intptr_t)joints.size())) return false;
    for (const NqJOINT &j : joints)
        if (!write_bytes(file, (const unsigned char *)j.name, sizeof j.name) || !write_vector(file, j.position) ||
            !write_long(file, j.parent) || !write_long(file, j.flags))
            return false;
    return true;
}

bool write_binding(NqOBJ *file, const Binding &b, const Place &p)
{
    if (!write_long(file, p.up) || !write_long(file, p.offset) || !write_long(file, (intptr_t)p.path.size()))
        return false;
    for (NqINT o : p.path)
        if (!write_long(file, o)) return false;
    return write_long(file, b.point) && write_long(file, b.joint) && write_float(file, b.fidelity) &&
           write_float(file, b.weight);
}

void find_pending(NqOBJ *obj, Skeleton *k);

void *skeleton_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqskeleton: NqRM_WRITE without a file object");
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    Skeleton *k = skel_of(cl, obj);
    find_pending(obj, k);
    const State &s = k->state;
    // The bound objects are found in the tree the skeleton lies in, so that no binding to an
    // object that is gone is followed; a binding whose object is not there is not saved.
    NqOBJ *top = obj;
    while (NqOBJ *up = parent_of(top)) top = up;
    std::map<NqOBJ *, std::vector<NqINT>> where;
    std::vector<NqINT> path;
    index_tree(top, path, where);
    const std::vector<NqINT> mine = top == obj ? std::vector<NqINT>() : where[obj];
    if (!write_joints(file, s.joints) || !write_bytes(file, s.selected.data(), s.selected.size()) ||
        !write_long(file, (intptr_t)s.sets.size()))
        return NULL;
    for (size_t i = 0; i < s.sets.size(); i++) {
        std::vector<std::pair<const Binding *, Place>> kept;
        for (const Binding &b : s.sets[i].bindings) {
            auto found = where.find(b.target);
            if (found != where.end()) kept.push_back({&b, place_of(mine, found->second)});
        }
        for (const PendingBinding &p : s.pending)
            if (p.set == i) kept.push_back({&p.binding, p.place});
        if (!write_long(file, s.sets[i].id) || !write_long(file, (intptr_t)kept.size())) return NULL;
        for (const auto &b : kept)
            if (!write_binding(file, *b.first, b.second)) return NULL;
    }
    if (!write_long(file, s.current) || !write_long(file, s.has_backup) || !write_joints(file, s.backup)) return NULL;
    for (const auto &row : s.native)
        for (NqFLOAT v : row)
            if (!write_float(file, v)) return NULL;
    return NqIntToWord(1);
}

bool read_joints(NqOBJ *file, std::vector<NqJOINT> &joints)
{
    size_t count = 0;
    if (!read_count(file, kMaxSavedJoints, "nqskeleton", "joints", &count)) return false;
    joints.clear();
    for (size_t i = 0; i < count; i++) {
        NqJOINT j = {};
        NqLONG parent = 0, flags = 0;
        if (!read_bytes(file, (unsigned char *)j.name, sizeof j.name) || !read_vector(file, &j.position) ||
            !read_long(file, &parent) || !read_long(file, &flags))
            NqFAIL(false, "nqskeleton: a record cut short in its joints");
        if (parent < -1 || parent >= (NqLONG)count || parent == (NqLONG)i || !NqValuesOk(&j.position.r, 3))
            NqFAIL(false, "nqskeleton: a record with a corrupt joint %d", (int)i);
        j.name[sizeof j.name - 1] = 0;
        j.parent = (NqINT)parent;
        j.flags = (NqINT)flags;
        joints.push_back(j);
    }
    return true;
}

bool read_binding(NqOBJ *file, size_t joints, PendingBinding *p)
{
    NqLONG up = 0, offset = 0, point = 0, joint = 0;
    size_t depth = 0;
    if (!read_long(file, &up) || !read_long(file, &offset) ||
        !read_count(file, kMaxSavedDepth, "nqskeleton", "levels of a bound object's place", &depth))
        return false;
    if (up < 0 || up > kMaxSavedDepth) NqFAIL(false, "nqskeleton: a record with a corrupt binding");
    p->place.up = (NqINT)up;
    p->place.offset = (NqINT)offset;
    for (size_t i = 0; i < depth; i++) {
        NqLONG o = 0;
        if (!read_long(file, &o)) return false;
        if (o < 0) NqFAIL(false, "nqskeleton: a record with a corrupt binding");
        p->place.path.push_back((NqINT)o);
    }
    Binding &b = p->binding;
    if (!read_long(file, &point) || !read_long(file, &joint) || !read_float(file, &b.fidelity) ||
        !read_float(file, &b.weight))
        NqFAIL(false, "nqskeleton: a record cut short in its bindings");
    if (point < 0 || joint < 0 || (size_t)joint >= joints || !NqValueOk(b.fidelity) || !NqValueOk(b.weight))
        NqFAIL(false, "nqskeleton: a record with a corrupt binding");
    b.target = nullptr;
    b.point = (NqINT)point;
    b.joint = (NqINT)joint;
    return true;
}

void *skeleton_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nullptr;
    const int version = read_start(cl, obj, p1, p2, tags, NqCLID_SKELETON, kSkeletonVersion, "nqskeleton", &file);
    if (version < 0) return NULL;
    if (version == 0) return NqIntToWord(1); // written before the skeleton kept its joints
    State read;
    size_t sets = 0;
    if (!read_joints(file, read.joints)) return NULL;
    read.selected.assign(read.joints.size(), 0);
    if (!read_bytes(file, read.selected.data(), read.selected.size()) ||
        !read_count(file, kMaxSavedSets, "nqskeleton", "binding sets", &sets))
        return NULL;
    if (sets == 0) NqFAIL(NULL, "nqskeleton: a record without a binding set is corrupt");
    for (size_t i = 0; i < sets; i++) {
        NqLONG id = 0;
        size_t bindings = 0;
        if (!read_long(file, &id) || !read_count(file, kMaxSavedBindings, "nqskeleton", "bindings", &bindings))
            return NULL;
        read.sets.push_back({(NqINT)id, {}});
        for (size_t b = 0; b < bindings; b++) {
            PendingBinding p{i, {}, {}};
            if (!read_binding(file, read.joints.size(), &p)) return NULL;
            read.pending.push_back(std::move(p));
        }
    }
    NqLONG current = 0, has_backup = 0;
    if (!read_long(file, &current) || !read_long(file, &has_backup) || !read_joints(file, read.backup)) return NULL;
    if (current < 0 || (size_t)current >= sets) NqFAIL(NULL, "nqskeleton: a record with current set %d", (int)current);
    for (auto &row : read.native)
        for (NqFLOAT &v : row)
            if (!read_float(file, &v)) return NULL;
    read.current = (NqINT)current;
    read.has_backup = has_backup != 0;
    // A later binding set made here gets an id of its own.
    for (const BindingSet &set : read.sets)
        for (NqINT next = next_binding_id.load();
             set.id >= next && !next_binding_id.compare_exchange_weak(next, set.id + 1);)
            ;
    skel_of(cl, obj)->state = std::move(read); // nothing changes before the whole record was read
    return NqIntToWord(1);
}

// The bindings of `copy` (a copy of `obj` with copies of what it holds) to objects `obj` holds
// bind the copies of those objects, found at the same places.
void bind_copies(NqOBJ *obj, NqOBJ *copy, State &s)
{
    std::map<NqOBJ *, std::vector<NqINT>> held, copied;
    std::vector<NqINT> path;
    index_tree(copy, path, copied);
    if (copied.empty()) return; // copied without what it holds
    index_tree(obj, path, held);
    std::map<std::vector<NqINT>, NqOBJ *> by_place;
    for (const auto &c : copied) by_place[c.second] = c.first;
    for (BindingSet &set : s.sets)
        for (Binding &b : set.bindings) {
            auto h = held.find(b.target);
            if (h == held.end()) continue;
            auto c = by_place.find(h->second);
            if (c != by_place.end()) b.target = c->second;
        }
}

NqINT ordinal_in(NqOBJ *level, NqOBJ *child)
{
    NqOBJ *c;
    for (intptr_t i = 0; (c = child_at(level, i)); i++)
        if (c == child) return (NqINT)i;
    return -1;
}

// The object at `p` from the skeleton; NULL while it is not there (yet).
NqOBJ *object_at(NqOBJ *obj, const Place &p)
{
    NqOBJ *at = obj, *side = nullptr;
    for (NqINT i = 0; i < p.up; i++) {
        side = at;
        if (!(at = parent_of(at))) return nullptr;
    }
    if (p.up > 0) {
        const NqINT mine = ordinal_in(at, side);
        if (mine < 0 || (intptr_t)mine + p.offset < 0 || !(at = child_at(at, (intptr_t)mine + p.offset)))
            return nullptr;
    }
    for (NqINT o : p.path)
        if (!NqObjectIsOfKind(at, NqCLID_LEVEL) || !(at = child_at(at, o))) return nullptr;
    return at == obj ? nullptr : at;
}

// ---- inverse kinematics ----

// The joints below joint `j` (its subtree, itself included).
std::vector<size_t> subtree(const State &s, size_t j)
{
    std::vector<size_t> out{j};
    for (size_t i = 0; i < out.size(); i++)
        for (size_t c = 0; c < s.joints.size(); c++)
            if (s.joints[c].parent == (NqINT)out[i] && std::find(out.begin(), out.end(), c) == out.end())
                out.push_back(c);
    return out;
}

// Turns the points `moved` about `pivot` by the rotation that carries direction a onto b.
void turn(State &s, const std::vector<size_t> &moved, const NqVECTOR &pivot, NqVECTOR a, NqVECTOR b)
{
    const NqFLOAT la = sqrt(dot(a, a)), lb = sqrt(dot(b, b));
    if (la < 1e-12 || lb < 1e-12) return;
    a = {a.r / la, a.s / la, a.t / la};
    b = {b.r / lb, b.s / lb, b.t / lb};
    NqVECTOR axis = {a.s * b.t - a.t * b.s, a.t * b.r - a.r * b.t, a.r * b.s - a.s * b.r};
    const NqFLOAT sine = sqrt(dot(axis, axis)), cosine = dot(a, b);
    if (sine < 1e-12) return; // aligned already, or opposite: no single turn is better than another
    axis = {axis.r / sine, axis.s / sine, axis.t / sine};
    for (size_t m : moved) {
        const NqVECTOR v = sub(s.joints[m].position, pivot);
        const NqVECTOR kxv = {axis.s * v.t - axis.t * v.s, axis.t * v.r - axis.r * v.t, axis.r * v.s - axis.s * v.r};
        const NqFLOAT kv = dot(axis, v) * (1 - cosine);
        s.joints[m].position = {pivot.r + v.r * cosine + kxv.r * sine + axis.r * kv,
                                pivot.s + v.s * cosine + kxv.s * sine + axis.s * kv,
                                pivot.t + v.t * cosine + kxv.t * sine + axis.t * kv};
    }
}

// Cyclic coordinate descent: each joint above `j` (up to `depth` of them, anchored joints
// stopping the chain) turns the chain below it so that joint j points at the target.
void solve_ik(State &s, size_t j, const NqVECTOR &target, int depth, int sweeps)
{
    std::vector<size_t> chain;
    for (NqINT a = s.joints[j].parent; a >= 0 && (size_t)a < s.joints.size() && (int)chain.size() < depth;
         a = s.joints[(size_t)a].parent) {
        chain.push_back((size_t)a);
        if (s.joints[(size_t)a].flags & NqJOINTF_ANCHOR) break;
        if (chain.size() > s.joints.size()) break; // a loop of parents
    }
    for (int sweep = 0; sweep < sweeps; sweep++) {
        for (size_t a : chain) {
            const NqVECTOR pivot = s.joints[a].position;
            std::vector<size_t> moved = subtree(s, a);
            moved.erase(moved.begin()); // the pivot itself stays
            turn(s, moved, pivot, sub(s.joints[j].position, pivot), sub(target, pivot));
        }
        const NqVECTOR miss = sub(s.joints[j].position, target);
        if (dot(miss, miss) < 1e-18) break;
    }
}

Skeleton *skeleton_of(NqOBJ *obj)
{
    if (!obj || !skeleton_reg.cl || !NqObjectIsOfKind(obj, NqCLID_SKELETON)) return nullptr;
    return skel_of(skeleton_reg.cl, obj);
}

void *set_joint_flag_by_index(NqOBJ *obj, Skeleton *k, intptr_t index, NqINT flag, bool on)
{
    State &s = k->state;
    if (index < 0 || (size_t)index >= s.joints.size() || !flag) return NULL;
    NqJOINT &j = s.joints[(size_t)index];
    const NqINT flags = on ? j.flags | flag : j.flags & ~flag;
    if (flags == j.flags) return obj;
    journal(obj);
    s.joints[(size_t)index].flags = flags;
    announce(obj, {NqSKM_SETJOINTFLAGBYINDEX});
    return obj;
}

// The pending bindings whose objects are there now join their sets.
void find_pending(NqOBJ *obj, Skeleton *k)
{
    State &s = k->state;
    if (s.pending.empty() || k->placing) return;
    k->placing = true; // the messages sent here reach this skeleton again
    std::vector<PendingBinding> still;
    for (PendingBinding &p : s.pending) {
        if (p.set >= s.sets.size()) continue; // its set was deleted meanwhile
        if (NqOBJ *target = object_at(obj, p.place)) {
            p.binding.target = target;
            s.sets[p.set].bindings.push_back(p.binding);
        } else {
            still.push_back(std::move(p));
        }
    }
    s.pending.swap(still);
    k->placing = false;
}

bool editing(NqOBJ *obj, const Skeleton *k)
{
    NqINT mode = NqEDITMODE_OBJECT;
    NqGetAttrs(obj, NqPRIMA_EditResolution, &mode, NqTAG_END);
    return k->editing || mode != NqEDITMODE_OBJECT;
}

Skeleton *new_skeleton()
{
    Skeleton *k = new Skeleton;
    k->state.sets.push_back({next_binding_id++, {}});
    NqMxIdentity(k->state.native);
    return k;
}

void track(NqOBJ *obj)
{
    std::lock_guard<std::mutex> hold(live_mutex);
    live.push_back(obj);
}

void untrack(NqOBJ *obj)
{
    std::lock_guard<std::mutex> hold(live_mutex);
    live.erase(std::remove(live.begin(), live.end(), obj), live.end());
}

const NqTAGNAME skeleton_attrs[] = {
    NqAccess("JointCount", NqSKA_JointCount, NqTID_INTEGER, joint_count_get, joint_count_set)
        .range(0, kMaxJoints)
        .refused(),
    NqAccess("Joints", NqSKA_Joints, NqTID_WORD, joints_get, joints_set)
        .flagged(NqTNF_ARRAY)
        .counted(NqSKA_JointCount)
        .hidden(),
    NqAccess("CurrentMap", NqSKA_CurrentMap, NqTID_INTEGER, current_get, current_set)
        .floor(0)
        .below_row(NqSKA_MapCount)
        .refused(),
    integer<NqSKA_Type>("Type"),
    integer<NqSKA_ParentIndex>("ParentIndex"),
    integer<NqSKA_PreferredAnimMth>("PreferredAnimMth"),
    on_off<NqSKA_UseMapVolume>("UseMapVolume"),
    number<NqSKA_MapRadius>("MapRadius"),
    integer<NqSKA_Anchor>("Anchor"),
    NqAccess("MapCount", NqSKA_MapCount, NqTID_INTEGER, map_count_get, nullptr),
    point<NqSKA_ParentOffset>("ParentOffset"),
    integer<NqSKA_IKSampling>("IKSampling"),
    integer<NqSKA_IKDepth>("IKDepth"),
    integer<NqSKA_Interpolation>("Interpolation"),
    integer<NqSKA_AngleSystem>("AngleSystem"),
    on_off<NqSKA_AttachOrientation>("AttachOrientation"),
    on_off<NqSKA_AnimRootPos>("AnimRootPos"),
    NqListed("Target", NqCONSTRUCTORA_Target, NqTID_BOOLEAN), // a constructor drives it
    NqAccess("StateWords", SKA_StateWords, NqTID_INTEGER, words_get, nullptr),
    NqAccess("HostState", SKA_State, NqTID_INTEGER, state_get, state_set).flagged(NqTNF_ARRAY).counted(SKA_StateWords),
    // What the primitive asks of every class that keeps points.
    NqAccess("PointsSelection", NqPRIMA_PointsSelection, NqTID_BYTE, selection_get, selection_set)
        .flagged(NqTNF_ARRAY)
        .hidden(),
    NqAccess("PointCount", NqPRIMA_PointCount, NqTID_INTEGER, joint_count_get, nullptr).hidden(),
    NqAccess("NativeMatrix", NqPRIMA_NativeMatrix, NqTID_FLOAT, native_get, nullptr).flagged(NqTNF_ARRAY).hidden(),
    NqTAGNAME{},
};

void init_skeleton(NqCLASS *cl, NqOBJ *obj) { ((SkeletonData *)NqCL_IADDR(cl, obj))->skel = new_skeleton(); }

// Once the SET's values are taken: the joints given (or the ones it has) at the count given,
// unless the joints were refused, which refuses their count too.
void skeleton_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *, int)
{
    Skeleton *k = skel_of(cl, obj);
    if (!k->joints_refused && (k->count >= 0 || k->joints_given)) {
        std::vector<NqJOINT> now = k->joints_given ? k->joints : k->state.joints;
        if (k->count >= 0) now.resize((size_t)k->count, NqJOINT{});
        set_joints(k->state, now.data(), (NqINT)now.size());
    }
    k->count = -1;
    k->joints.clear();
    k->joints_given = k->joints_refused = false;
}

const NqATTRCLASS skeleton_class = {skeleton_attrs, nullptr, "Skeleton", init_skeleton, skeleton_changed, nullptr};

void *skeleton_method(NqCLASS *cl, NqOBJ *obj, Skeleton *k, int method, void *p1, void *p2, void *p3)
{
    State &s = k->state;
    switch (method) {
    case NqSKM_GETJOINTFLAG: return get_joint_flag(s, (NqINT)NqWordToInt(p1), (NqINT *)p2, (NqINT *)p3);
    case NqSKM_SETJOINTFLAG: return set_joint_flag(obj, k, (NqINT)NqWordToInt(p1), p3 != NULL, NqSKM_SETJOINTFLAG);
    case NqSKM_ANCHORJOINT: return set_joint_flag(obj, k, NqJOINTF_ANCHOR, p3 != NULL, NqSKM_ANCHORJOINT);
    case NqSKM_RIGIDJOINT: return set_joint_flag(obj, k, NqJOINTF_RIGID, p3 != NULL, NqSKM_RIGIDJOINT);
    case NqSKM_ANIMJOINTASIK: return set_joint_flag(obj, k, NqJOINTF_IK, p3 != NULL, NqSKM_ANIMJOINTASIK);
    case NqSKM_ANIMJOINTASANGLE: return set_joint_flag(obj, k, NqJOINTF_ANGLE, p3 != NULL, NqSKM_ANIMJOINTASANGLE);
    case NqSKM_SETJOINT: return set_joint(obj, k, (NqTAG *)p1);
    case NqSKM_SETJOINTFLAGBYINDEX:
        return set_joint_flag_by_index(obj, k, NqWordToInt(p1), (NqINT)NqWordToInt(p2), p3 != NULL);
    case NqSKM_ISJOINTSSELECTED: return any_selected(s) ? (void *)1 : NULL;
    case NqSKM_ATTACHTOPARENT: return attach(cl, obj, k, p3 != NULL);
    case NqSKM_DUPMIRCHILDS: return dup_mirror(obj, NqWordToInt(p3));
    case NqSKM_BINDSKELETONNEAREST: return bind_siblings(obj, k, false, NqSKM_BINDSKELETONNEAREST);
    case NqSKM_BINDSKELETONBYVOLUME: return bind_siblings(obj, k, true, NqSKM_BINDSKELETONBYVOLUME);
    case NqSKM_BINDOBJECTTOSKELETON: return bind_object(obj, k, (NqOBJ *)p3, false, NqSKM_BINDOBJECTTOSKELETON);
    case NqSKM_BINDSELECTED: return bind_object(obj, k, (NqOBJ *)p3, true, NqSKM_BINDSELECTED);
    case NqSKM_UNBINDOBJECTFROMSKELETON:
        return unbind_object(obj, k, (NqOBJ *)p3, false, NqSKM_UNBINDOBJECTFROMSKELETON);
    case NqSKM_UNBINDSELECTED: return unbind_object(obj, k, (NqOBJ *)p3, true, NqSKM_UNBINDSELECTED);
    case NqSKM_UNBINDSKELETON: return unbind_skeleton(obj, k, p3 != NULL);
    case NqSKM_SELECTTARGETPOINTS: return select_targets(obj, k, (NqOBJ *)p3, true);
    case NqSKM_DESELECTTARGETPOINTS: return select_targets(obj, k, (NqOBJ *)p3, false);
    case NqSKM_GETFIDELITYFROMSELECTED: return get_point_value(k, (NqOBJ *)p1, false, (NqINT *)p2, (NqFLOAT *)p3);
    case NqSKM_GETWEIGHTFROMSELECTED: return get_point_value(k, (NqOBJ *)p1, true, (NqINT *)p2, (NqFLOAT *)p3);
    case NqSKM_SETFIDELITYTOSELECTED: return set_point_value(obj, k, (NqOBJ *)p1, false, (const NqFLOAT *)p3);
    case NqSKM_SETWEIGHTTOSELECTED: return set_point_value(obj, k, (NqOBJ *)p1, true, (const NqFLOAT *)p3);
    case NqSKM_GETBINDINGID: return NqIntToWord(current_set(s).id);
    case NqSKM_NEWBIND: return new_set(obj, k);
    case NqSKM_DELBIND: return delete_set(obj, k);
    case NqPRIMM_BACKUPPOINTS: return backup(obj, k);
    case NqPRIMM_RESTOREBACKUPPOINTS: return restore_backup(obj, k);
    case NqTTM_FINDTAG:
        if (NqWordToInt(p3) == NqPRIMA_NativeMatrix) return s.has_backup ? (void *)1 : NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_FINDVARATTR:
        if (NqWordToInt(p3) == NqPRIMA_OrigPoints) return s.has_backup ? (void *)1 : NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_SETEDIT: k->editing = p3 != NULL; return (void *)1;
    case NqPRIMM_EDITING: return NqIntToWord(editing(obj, k));
    case NqPRIMM_SELECTHANDLE: return select_joint(obj, k, NqWordToInt(p1));
    case NqPRIMM_UNSELECTALLHANDLES:
        std::fill(s.selected.begin(), s.selected.end(), 0);
        announce(obj, {NqPRIMM_UNSELECTALLHANDLES});
        return obj;
    case NqPRIMM_SELECTCOUNT: return NqIntToWord(std::count(s.selected.begin(), s.selected.end(), 1));
    case NqPRIMM_DELETABLESELECTCOUNT: return NqIntToWord(deletable(s));
    case NqPLAYM_DELETECONDITIONAL: return delete_selected(obj, k);
    case NqPRIMM_ENUM: return enumerate(cl, obj, (NqTAG *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

void *skeleton_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Class messages come with a class object, which has no skeleton.
    const bool class_record = (NqOBJ *)cl == obj || (is_class_record(obj) && method != NqRM_CREATE);
    Skeleton *k = class_record || method == NqRM_CREATE ? nullptr : skel_of(cl, obj);
    if (!class_record && method != NqRM_CREATE && !k)
        return NqDoSuperA3(cl, obj, method, p1, p2, p3); // still being made by the superclasses
    if (method == NqRM_CREATE) {
        // A new skeleton hangs from no joint of a parent skeleton unless told otherwise.
        NqOBJ *o =
            (NqOBJ *)create_with(cl, obj, p1, p2, (NqTAG *)p3, {{NqSKA_ParentIndex, NqIntToWord(-1)}}, &skeleton_class);
        if (o) track(o);
        return o;
    }
    if (k && method == NqRM_SET) { // what an earlier SET refused is not this one's
        k->count = -1;
        k->joints_given = k->joints_refused = false;
    }
    if (k && method != NqRM_COPY && method != NqPRIMM_COPYWITHOUTCHILDREN && method != NqRM_DELETE &&
        method != NqRM_WRITE && method != NqRM_READ)
        find_pending(obj, k);
    void *answer;
    if (method != NqRM_COPY && (!class_record || !values_message(method)) &&
        NqAttrHandle(cl, obj, method, p1, p2, p3, &skeleton_class, &answer))
        return answer;
    if (class_record) {
        if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&skeleton_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_COPY:
    case NqPRIMM_COPYWITHOUTCHILDREN: {
        // The copy has joints and binding sets of its own, with the same binding ids; a binding
        // to an object the skeleton holds binds the copy of that object in the copy.
        NqOBJ *c = (NqOBJ *)(method == NqRM_COPY ? NqAttrCopy(cl, obj, p1, p2, p3, &skeleton_class)
                                                 : NqDoSuperA3(cl, obj, method, p1, p2, p3));
        if (!c) return NULL;
        Skeleton *copy = new Skeleton;
        copy->state = k->state;
        ((SkeletonData *)NqCL_IADDR(cl, c))->skel = copy;
        track(c);
        bind_copies(obj, c, copy->state);
        return c;
    }
    case NqRM_DELETE:
        untrack(obj);
        delete k;
        ((SkeletonData *)NqCL_IADDR(cl, obj))->skel = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_WRITE: return skeleton_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return skeleton_read(cl, obj, p1, p2, (NqTAG *)p3);
    default: return skeleton_method(cl, obj, k, method, p1, p2, p3);
    }
}

} // namespace

bool nqobj::skeleton_ik_get(NqOBJ *obj, NqINT index, NqVECTOR *out)
{
    Skeleton *k = skeleton_of(obj);
    if (!k || index < 0 || (size_t)index >= k->state.joints.size()) return false;
    if (out) *out = k->state.joints[(size_t)index].position;
    return true;
}

bool nqobj::skeleton_ik_set(NqOBJ *obj, NqINT index, const NqVECTOR &target)
{
    Skeleton *k = skeleton_of(obj);
    if (!k || index < 0 || (size_t)index >= k->state.joints.size() || !NqValuesOk(&target.r, 3)) return false;
    NqINT depth = 0, sampling = 0;
    NqGetAttrs(obj, NqSKA_IKDepth, &depth, NqSKA_IKSampling, &sampling, NqTAG_END);
    solve_ik(k->state, (size_t)index, target, depth > 0 ? (int)depth : (int)k->state.joints.size(),
             sampling > 0 ? std::min<int>((int)sampling, 100) : 50);
    announce(obj, {NqSKA_IKPosition, NqSKA_Joints});
    return true;
}

int NqRegisterSkeletonClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(kSkeletonVersion)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_LEVEL,
                                   NqCLID_SKELETON,
                                   skeleton_dispatch,
                                   (int)sizeof(SkeletonData),
                                   "nqskeleton",
                                   "nqobj",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    return NqRegisterLevelClass(app) && NqClassRegister(app, &def, &skeleton_reg);
}
