// The host's constructor (1810): a level that deforms, moves or animates its targets; its switches (NqCONSTRUCTORA_Enabled, Target, Animator) live in the primitive's attribute store.
// The targets are the objects bound to it, kept in bind order.
#include <algorithm>
#include <mutex>
#include <vector>

#include "nqlayer/nqlayerstandin.h" // the undo journal of the layers
#include "nqobjprivate.h"
#include "oops/nqerror.h"

using namespace nqobj;

namespace {

const NqTAGNAME constructor_attrs[] = {
    attr_descr("Enabled", NqCONSTRUCTORA_Enabled, NqTID_BOOLEAN),
    attr_descr("Target", NqCONSTRUCTORA_Target, NqTID_BOOLEAN),
    attr_descr("Animator", NqCONSTRUCTORA_Animator, NqTID_BOOLEAN),
    attr_descr("TargetCount", NqHOSTCONA_TargetCount, NqTID_INTEGER),
    array_descr("Targets", NqHOSTCONA_Targets, NqTID_OBJECT, NqHOSTCONA_TargetCount),
    NqTAGNAME{},
};

struct ConstructorData {
    std::vector<NqOBJ *> *targets;
};

NqCLASSREG constructor_reg;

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
    NqHostLogObjOp(obj, method, target);
    return true;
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
    return true;
}

// SET: the targets given as a count and an array (an undo restores them so) are taken out of
// the list, the others go to the superclass.
void *set_targets(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, NqTAG *tags)
{
    std::vector<NqTAG> rest;
    intptr_t count = -1;
    bool changed = false;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqHOSTCONA_TargetCount) {
            count = NqWordToInt(t->value);
        } else if (t->ident == NqHOSTCONA_Targets) {
            NqOBJ **given = (NqOBJ **)t->value;
            if (!cdata(obj)->targets) continue;
            cdata(obj)->targets->assign(given, given + (given && count > 0 ? count : 0));
            changed = true;
        } else {
            rest.push_back(*t);
        }
    }
    rest.push_back({NqTAG_END, NULL});
    if (changed && method == NqRM_SET) announce_binding(obj);
    if (rest.size() == 1) return changed ? (void *)tags : NULL;
    return NqDoSuperA3(cl, obj, method, p1, p2, rest.data());
}

void *get_targets(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    void *up = NqDoSuperA3(cl, obj, NqRM_GET, p1, p2, tags); // answers the two as never set
    std::vector<NqOBJ *> *targets = cdata(obj)->targets;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (!t->value) continue;
        const bool any = targets && !targets->empty();
        if (t->ident == NqHOSTCONA_TargetCount) *(NqINT *)t->value = targets ? (NqINT)targets->size() : 0;
        if (t->ident == NqHOSTCONA_Targets) *(NqOBJ ***)t->value = any ? targets->data() : NULL;
    }
    return up;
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

void *constructor_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, constructor_attrs, &answer)) return answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o) ((ConstructorData *)NqCL_IADDR(cl, o))->targets = new std::vector<NqOBJ *>;
        return o;
    }
    case NqRM_SET: return set_targets(cl, obj, method, p1, p2, (NqTAG *)p3);
    case NqRM_GET: return get_targets(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: {
        // A copy acts on the same targets, in a list of its own.
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (c) ((ConstructorData *)NqCL_IADDR(cl, c))->targets = new std::vector<NqOBJ *>(targets_of(obj));
        return c;
    }
    case NqRM_DELETE:
        delete ((ConstructorData *)NqCL_IADDR(cl, obj))->targets;
        ((ConstructorData *)NqCL_IADDR(cl, obj))->targets = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqCONSTRUCTORM_BIND:
    case NqCONSTRUCTORM_UNBIND: {
        const bool done =
            method == NqCONSTRUCTORM_BIND ? bind(obj, method, (NqOBJ *)p3) : unbind(obj, method, (NqOBJ *)p3);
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

int NqHostConstructorTargets(NqOBJ *constructor, NqOBJ **out, int max)
{
    if (!is_constructor(constructor)) return 0;
    const std::vector<NqOBJ *> &t = targets_of(constructor);
    for (int i = 0; out && i < max && i < (int)t.size(); i++) out[i] = t[(size_t)i];
    return (int)t.size();
}

int NqRegisterConstructorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_LEVEL,
                                   NqCLID_CONSTRUCTOR,
                                   constructor_dispatch,
                                   (int)sizeof(ConstructorData),
                                   "nqconstructor",
                                   "nqobj",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterLevelClass(app) && NqClassRegister(app, &def, &constructor_reg);
}
