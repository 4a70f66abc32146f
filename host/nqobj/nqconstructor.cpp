// The host's constructor (1810): a level that deforms, moves or animates its targets; its switches (NqCONSTRUCTORA_Enabled, Target, Animator) live in the primitive's attribute store.
// The targets are the objects bound to it, kept in bind order.
#include <algorithm>
#include <mutex>
#include <memory>
#include <unordered_set>
#include <vector>

#include "nqlayer/nqlayerstandin.h" // the undo journal of the layers
#include "nqobj/nqttag.h"
#include "nqderived.h"
#include "nqobjprivate.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"

using namespace nqobj;

namespace {

struct ConstructorData {
    std::vector<NqOBJ *> *targets;
    std::vector<NqLONG> *pending; // read from a file: the targets' numbers there, until the load hands them over
};

NqCLASSREG constructor_reg;

// The constructors alive, so that a deleted object leaves every target list.
std::mutex live_mutex;
std::unordered_set<NqOBJ *> live;
// The live constructors that have had targets: those a deleted object may have to leave.
std::unordered_set<NqOBJ *> binding;

void note_binding(NqOBJ *obj)
{
    std::lock_guard<std::mutex> hold(live_mutex);
    if (live.count(obj)) binding.insert(obj);
}

// What the constructor, group and instance methods acted on (nqobjstandin.h).
struct ObjOp {
    NqOBJ *obj;
    int method;
    NqOBJ *target;
};
std::mutex ops_mutex;
std::vector<ObjOp> ops;
// A host that runs long keeps only the latest entries.
constexpr size_t kMaxLoggedOps = 4096;

ConstructorData *cdata(NqOBJ *obj) { return (ConstructorData *)NqCL_IADDR(constructor_reg.cl, obj); }

// The targets of `obj`: an empty list while the object is being made (before its list exists).
const std::vector<NqOBJ *> &targets_of(NqOBJ *obj)
{
    static const std::vector<NqOBJ *> none;
    const std::vector<NqOBJ *> *t = cdata(obj)->targets;
    return t ? *t : none;
}

bool is_constructor(NqOBJ *obj) { return obj && constructor_reg.cl && NqObjectIsOfKind(obj, NqCLID_CONSTRUCTOR); }

void announce_binding(NqOBJ *obj)
{
    NqTAG changed[] = {{NqCONSTRUCTORM_BINDOBJ, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
}

bool bind(NqOBJ *obj, int method, NqOBJ *target)
{
    if (!cdata(obj)->targets) return false;
    std::vector<NqOBJ *> &t = *cdata(obj)->targets;
    if (!target || target == obj || std::find(t.begin(), t.end(), target) != t.end()) return false;
    NqHostJournalChange(obj, NqHOSTCONA_Targets); // kept for undo inside an open bracket
    t.push_back(target);
    note_binding(obj);
    NqHostLogObjOp(obj, method, target);
    // The subclass takes the target's animation over.
    NqHeld held(obj);
    NqSendMsgA3(obj, NqCONSTRUCTORM_NEWCHOR, NULL, NULL, target);
    return !held.deleted();
}

bool unbind(NqOBJ *obj, int method, NqOBJ *target)
{
    if (!cdata(obj)->targets) return false;
    std::vector<NqOBJ *> &t = *cdata(obj)->targets;
    auto it = std::find(t.begin(), t.end(), target);
    if (!target) return false;
    if (it == t.end()) NqFAIL(false, "nqconstructor: the object is not bound to the constructor");
    NqHostJournalChange(obj, NqHOSTCONA_Targets);
    t.erase(it);
    NqHostLogObjOp(obj, method, target);
    NqHeld held(obj);
    NqSendMsgA3(obj, NqCONSTRUCTORM_DELCHOR, NULL, NULL, target);
    return !held.deleted();
}

// The most targets a constructor takes by SET or from a record.
constexpr NqLONG kMaxSavedTargets = 1 << 24;

int target_count_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)targets_of(obj).size();
    return 1;
}

int targets_get(NqCLASS *, NqOBJ *obj, void *v)
{
    const std::vector<NqOBJ *> &t = targets_of(obj);
    *(NqOBJ *const **)v = t.empty() ? NULL : t.data();
    return 1;
}

// The targets given as a count and an array (an undo restores them so) replace the list; no
// array: none.
int targets_set(NqCLASS *, NqOBJ *obj, void *v)
{
    const NqATTRARRAY *given = (const NqATTRARRAY *)v;
    std::vector<NqOBJ *> *t = cdata(obj)->targets;
    if (!t) return 0;
    NqOBJ *const *from = (NqOBJ *const *)given->values;
    if (from && from == t->data()) return 1; // its own list given back
    t->assign(from, from + (from && given->count > 0 ? given->count : 0));
    if (!t->empty()) note_binding(obj);
    return 1;
}

// The switches live in the primitive's store; the count of the targets is read only (a count
// alone changes nothing) and bounds the array of the same SET.
const NqTAGNAME constructor_attrs[] = {
    on_off<NqCONSTRUCTORA_Enabled>("Enabled"),
    on_off<NqCONSTRUCTORA_Target>("Target"),
    on_off<NqCONSTRUCTORA_Animator>("Animator"),
    NqAccess("TargetCount", NqHOSTCONA_TargetCount, NqTID_INTEGER, target_count_get, nullptr)
        .range(0, kMaxSavedTargets)
        .refused(),
    NqAccess("Targets", NqHOSTCONA_Targets, NqTID_OBJECT, targets_get, targets_set)
        .flagged(NqTNF_ARRAY)
        .counted(NqHOSTCONA_TargetCount),
    NqTAGNAME{},
};

void constructor_init(NqCLASS *cl, NqOBJ *obj)
{
    ((ConstructorData *)NqCL_IADDR(cl, obj))->targets = new std::vector<NqOBJ *>;
    ((ConstructorData *)NqCL_IADDR(cl, obj))->pending = nullptr;
    std::lock_guard<std::mutex> hold(live_mutex);
    live.insert(obj);
}

// Targets set are announced as a binding is.
void constructor_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_SET && NqTagFind(NqHOSTCONA_Targets, taken)) announce_binding(obj);
}

const NqATTRCLASS constructor_class = {constructor_attrs,   nullptr, "Constructor", constructor_init,
                                       constructor_changed, nullptr};

// ---- the record: after the level's fields, the number of targets the file holds and their
// numbers there, in bind order (nqlinks.cpp). A target the file does not hold is left out. ----

// Version 1 of the record has the targets; version 0 had no fields.
constexpr int kConstructorVersion = 1;

void *constructor_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqconstructor: NqRM_WRITE without a file object");
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    std::vector<NqLONG> links;
    for (NqOBJ *t : targets_of(obj)) {
        const NqLONG n = link_of(t, obj);
        if (n >= 0) links.push_back(n);
    }
    if (!write_long(file, (intptr_t)links.size())) return NULL;
    for (NqLONG n : links)
        if (!write_long(file, n)) return NULL;
    return (void *)1;
}

void *constructor_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nullptr;
    const int version =
        read_start(cl, obj, p1, p2, tags, NqCLID_CONSTRUCTOR, kConstructorVersion, "nqconstructor", &file);
    if (version < 0) return NULL;
    if (version == 0) return (void *)1; // written before the constructor kept its targets
    size_t count = 0;
    if (!read_count(file, kMaxSavedTargets, "nqconstructor", "targets", &count)) return NULL;
    std::vector<NqLONG> links; // grows as the file yields them
    for (size_t i = 0; i < count; i++) {
        NqLONG n = 0;
        if (!read_long(file, &n)) NqFAIL(NULL, "nqconstructor: a record cut short in its targets");
        links.push_back(n);
    }
    ConstructorData *d = cdata(obj);
    delete d->pending;
    d->pending = links.empty() ? nullptr : new std::vector<NqLONG>(std::move(links));
    return (void *)1;
}

// Binds (or unbinds) every other child of the constructor's level; the number changed.
intptr_t bind_siblings(NqOBJ *obj, int method, bool binding)
{
    NqOBJ *parent = NULL;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
    if (!parent) return 0;
    std::vector<NqOBJ *> siblings;
    NqOBJ *child;
    for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(parent, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++)
        if (child != obj) siblings.push_back(child);
    intptr_t changed = 0;
    for (NqOBJ *s : siblings) changed += binding ? bind(obj, method, s) : unbind(obj, method, s);
    return changed;
}

// A constructor acts on a primitive that is neither itself nor one of its ancestors.
bool valid_target(NqOBJ *obj, NqOBJ *target)
{
    if (!target || target == obj || !NqObjectIsOfKind(target, NqCLID_PRIMITIVE)) return false;
    NqOBJ *up = NULL;
    NqGetAttrs(obj, NqPRIMA_Parent, &up, NqTAG_END);
    for (int depth = 0; up && depth < 10000; depth++) {
        if (up == target) return false;
        NqOBJ *next = NULL;
        NqGetAttrs(up, NqPRIMA_Parent, &next, NqTAG_END);
        up = next;
    }
    return true;
}

// A constructor acts unless it was switched off.
bool acts(NqOBJ *obj, NqOBJ *target)
{
    if (!target || NqObjectIsDeleted(target)) return false;
    if (!NqSendMsgA3(obj, NqTTM_FINDTAG, NULL, NULL, NqIntToWord(NqCONSTRUCTORA_Enabled))) return true;
    NqINT enabled = 1;
    NqGetAttrs(obj, NqCONSTRUCTORA_Enabled, &enabled, NqTAG_END);
    return enabled != 0;
}

int gather_hook(NqOBJ *obj, void *data)
{
    ((std::vector<NqOBJ *> *)data)->push_back(obj);
    return 1;
}

// PREPARE: ChorMth to ChorObj for each target: the other children of the constructor's level
// (with Recursive their descendants too) when SiblingsOnly is set, else the bound targets.
// Without Force a target that ChorObj drives already is left out. The number of nonzero answers.
void *prepare(NqOBJ *obj, NqTAG *tags)
{
    const int mth = (int)NqWordToInt(NqTagVal(tags, NqCONSTRUCTORA_ChorMth, NULL));
    NqOBJ *chor_obj = (NqOBJ *)NqTagVal(tags, NqCONSTRUCTORA_ChorObj, obj);
    const bool siblings = NqWordToInt(NqTagVal(tags, NqCONSTRUCTORA_SiblingsOnly, NULL)) != 0;
    const bool recursive = NqWordToInt(NqTagVal(tags, NqCONSTRUCTORA_Recursive, NULL)) != 0;
    const bool force = NqWordToInt(NqTagVal(tags, NqCONSTRUCTORA_Force, NULL)) != 0;
    if (!mth || !chor_obj) return NULL;
    std::vector<NqOBJ *> targets;
    if (siblings) {
        NqOBJ *parent = NULL;
        NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
        NqOBJ *child;
        for (intptr_t i = 0; parent && (child = (NqOBJ *)NqSendMsgA3(parent, NqLEVM_GETSUBBYORDNUM, NULL, NULL,
                                                                     NqIntToWord(i))) != NULL;
             i++) {
            if (child == obj) continue;
            if (!recursive) {
                targets.push_back(child);
                continue;
            }
            NqTAG walk[] = {{NqRA_Hook, (void *)&gather_hook}, {NqRA_HookData, &targets}, {NqTAG_END, NULL}};
            NqSendMsgA3(child, NqPRIMM_ENUM, NULL, NULL, walk);
        }
    } else {
        targets = targets_of(obj);
    }
    std::vector<std::unique_ptr<NqHeld>> holds;
    for (NqOBJ *t : targets) holds.emplace_back(new NqHeld(t));
    NqHeld self(chor_obj);
    intptr_t n = 0;
    for (size_t i = 0; i < targets.size() && !self.deleted(); i++) {
        if (holds[i]->deleted()) continue;
        if (!force && mth == NqCONSTRUCTORM_NEWCHOR &&
            NqSendMsg(targets[i], NqTTM_ISMANAGED, NqTTA_KiObj, chor_obj, NqTAG_END))
            continue;
        if (NqSendMsgA3(chor_obj, mth, NULL, NULL, targets[i])) n++;
    }
    return NqIntToWord(n);
}

void *constructor_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_COPY) {
        // A copy acts on the same targets, in a list of its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &constructor_class);
        if (c) {
            ((ConstructorData *)NqCL_IADDR(cl, c))->targets = new std::vector<NqOBJ *>(targets_of(obj));
            ((ConstructorData *)NqCL_IADDR(cl, c))->pending = nullptr;
            std::lock_guard<std::mutex> hold(live_mutex);
            live.insert(c);
            if (!((ConstructorData *)NqCL_IADDR(cl, c))->targets->empty()) binding.insert(c);
        }
        return c;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &constructor_class, &answer)) return answer;
    switch (method) {
    case NqRM_WRITE: return constructor_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return constructor_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_DELETE: {
        {
            std::lock_guard<std::mutex> hold(live_mutex);
            live.erase(obj);
            binding.erase(obj);
        }
        // The targets' choreographies of this constructor go with it.
        const std::vector<NqOBJ *> bound = targets_of(obj);
        for (NqOBJ *t : bound) NqSendMsgA3(t, NqTTM_DELCHORBYINPUT, NULL, NULL, obj);
        delete ((ConstructorData *)NqCL_IADDR(cl, obj))->targets;
        ((ConstructorData *)NqCL_IADDR(cl, obj))->targets = nullptr;
        delete ((ConstructorData *)NqCL_IADDR(cl, obj))->pending;
        ((ConstructorData *)NqCL_IADDR(cl, obj))->pending = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqCONSTRUCTORM_VALIDTARGET: return valid_target(obj, (NqOBJ *)p3) ? (void *)1 : NULL;
    case NqCONSTRUCTORM_PREPARE: return prepare(obj, (NqTAG *)p3);
    case NqCONSTRUCTORM_NEWCHOR: return NULL; // a constructor of no kind drives nothing
    case NqCONSTRUCTORM_DELCHOR: return p3 ? NqSendMsgA3((NqOBJ *)p3, NqTTM_DELCHORBYINPUT, NULL, NULL, obj) : NULL;
    case NqCONSTRUCTORM_TRANSFORMATTR: return acts(obj, (NqOBJ *)p1) ? (void *)1 : NULL;
    case NqCONSTRUCTORM_BEGIN:
    case NqCONSTRUCTORM_END: return (void *)1;
    case NqCONSTRUCTORM_BINDOBJ:
    case NqCONSTRUCTORM_BIND:
    case NqCONSTRUCTORM_UNBIND: {
        const bool done =
            method != NqCONSTRUCTORM_UNBIND ? bind(obj, method, (NqOBJ *)p3) : unbind(obj, method, (NqOBJ *)p3);
        if (done) announce_binding(obj);
        return done ? (void *)1 : NULL;
    }
    case NqCONSTRUCTORM_BINDSIBLINGS:
    case NqCONSTRUCTORM_UNBINDSIBLINGS: {
        const intptr_t n = bind_siblings(obj, method, method == NqCONSTRUCTORM_BINDSIBLINGS);
        if (n) announce_binding(obj);
        return NqIntToWord(n);
    }
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&constructor_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

void NqHostLogObjOp(NqOBJ *obj, int method, NqOBJ *target)
{
    std::lock_guard<std::mutex> hold(ops_mutex);
    if (ops.size() >= kMaxLoggedOps) ops.erase(ops.begin(), ops.begin() + kMaxLoggedOps / 2); // the older half goes
    ops.push_back({obj, method, target});
}

int NqHostObjOpTargets(NqOBJ *obj, int method, NqOBJ **out, int max)
{
    std::lock_guard<std::mutex> hold(ops_mutex);
    int n = 0;
    for (const ObjOp &op : ops) {
        if (op.method != method || (obj && op.obj != obj)) continue;
        if (out && n < max) out[n] = op.target;
        n++;
    }
    return n;
}

void NqHostClearObjOps(void)
{
    std::lock_guard<std::mutex> hold(ops_mutex);
    ops.clear();
}

void NqHostConstructorForget(NqOBJ *obj)
{
    // Only constructors that have targets are visited: a scene of many unbound constructors
    // (or the undo copies of them) must not make every deletion walk them all.
    std::vector<NqOBJ *> bound_to;
    {
        std::lock_guard<std::mutex> hold(live_mutex);
        for (NqOBJ *c : binding) {
            const std::vector<NqOBJ *> *t = c != obj ? cdata(c)->targets : NULL;
            if (t && !t->empty()) bound_to.push_back(c);
        }
    }
    for (NqOBJ *c : bound_to) {
        std::vector<NqOBJ *> *t = cdata(c)->targets;
        if (t) t->erase(std::remove(t->begin(), t->end(), obj), t->end());
    }
}

int nqobj::constructor_resolve(NqOBJ *obj, const std::vector<NqOBJ *> &order)
{
    if (!is_constructor(obj)) return 0;
    ConstructorData *d = cdata(obj);
    if (!d->pending || !d->targets) return 0;
    std::vector<NqLONG> links;
    links.swap(*d->pending);
    delete d->pending;
    d->pending = nullptr;
    std::vector<NqOBJ *> &t = *d->targets;
    int n = 0;
    for (NqLONG link : links) {
        NqOBJ *target = link >= 0 && (size_t)link < order.size() ? order[(size_t)link] : nullptr;
        if (!target || target == obj || std::find(t.begin(), t.end(), target) != t.end()) continue;
        t.push_back(target);
        n++;
    }
    if (n) note_binding(obj);
    return n;
}

int NqHostConstructorTargets(NqOBJ *constructor, NqOBJ **out, int max)
{
    if (!is_constructor(constructor)) return 0;
    const std::vector<NqOBJ *> &t = targets_of(constructor);
    for (int i = 0; out && i < max && i < (int)t.size(); i++) out[i] = t[(size_t)i];
    return (int)t.size();
}

int NqRegisterConstructorClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(kConstructorVersion)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_LEVEL,
                                   NqCLID_CONSTRUCTOR,
                                   constructor_dispatch,
                                   (int)sizeof(ConstructorData),
                                   "nqconstructor",
                                   "nqobj",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    return NqRegisterLevelClass(app) && NqClassRegister(app, &def, &constructor_reg);
}
