// The host's constructor (1810): a level that deforms, moves or animates its targets; its switches (NqCONSTRUCTORA_Enabled, Target, Animator) live in the primitive's attribute store.
// The targets are the objects bound to it, kept in bind order.
#include <algorithm>
#include <mutex>
#include <vector>

#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqTAGNAME constructor_attrs[] = {
    attr_descr("Enabled", NqCONSTRUCTORA_Enabled, NqTID_BOOLEAN),
    attr_descr("Target", NqCONSTRUCTORA_Target, NqTID_BOOLEAN),
    attr_descr("Animator", NqCONSTRUCTORA_Animator, NqTID_BOOLEAN),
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

ConstructorData *cdata(NqOBJ *obj) { return (ConstructorData *)NqCL_IADDR(constructor_reg.cl, obj); }

bool is_constructor(NqOBJ *obj) { return obj && constructor_reg.cl && NqObjectIsOfKind(obj, NqCLID_CONSTRUCTOR); }

void announce_binding(NqOBJ *obj)
{
    NqTAG changed[] = {{NqCONSTRUCTORM_BINDOBJ, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
}

bool bind(NqOBJ *obj, int method, NqOBJ *target)
{
    std::vector<NqOBJ *> &t = *cdata(obj)->targets;
    if (!target || target == obj || std::find(t.begin(), t.end(), target) != t.end()) return false;
    t.push_back(target);
    NqHostLogObjOp(obj, method, target);
    return true;
}

bool unbind(NqOBJ *obj, int method, NqOBJ *target)
{
    std::vector<NqOBJ *> &t = *cdata(obj)->targets;
    auto it = std::find(t.begin(), t.end(), target);
    if (!target || it == t.end()) return false;
    t.erase(it);
    NqHostLogObjOp(obj, method, target);
    return true;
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
    case NqRM_COPY: {
        // A copy acts on the same targets, in a list of its own.
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (c) ((ConstructorData *)NqCL_IADDR(cl, c))->targets = new std::vector<NqOBJ *>(*cdata(obj)->targets);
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
    const std::vector<NqOBJ *> &t = *cdata(constructor)->targets;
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
