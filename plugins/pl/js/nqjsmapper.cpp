// The JavaScript mapper: the object-system class 1934 that stands for a script object as a
// model's dependent, and the script class nqMapper whose objects hold one native mapper each.
//
// The native mapper keeps its target and its nqMapper script object as holds of the engine
// adapter, which follow them when a collection moves them. While a model also holds the mapper
// (its count is above the script object's one reference) both holds are strong, so the engine
// cannot collect the script objects behind the model's back; once only the script object holds
// it, the hold of the script object is weak, and the script object's collection detaches and
// releases the mapper. An interpreter's deletion empties the holds: its mappers call nothing.
#include <pthread.h>
#include <string.h>

#include <mutex>
#include <unordered_set>
#include <vector>

#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqidle.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/pl/js/nqjsclasses.h"
#include "plugins/pl/js/nqjsconv.h"
#include "plugins/pl/js/nqjsmapper.h"
#include "nqjsvalue.h"

using namespace nqjsvalue;

namespace {

// Instance data: the interpreter and the object called, then what keeps them.
struct MapperData {
    void *context;    // NqJSMA_Context as given
    NqJsHeld *object; // the target; NULL: detached
    NqJsHeld *holder; // the nqMapper script object that holds the mapper, if any
    pthread_t thread; // the thread of the target's interpreter
};

NqCLASSREG mapper_reg;
NqAPP *mapper_app = NULL;

MapperData *data_of(NqOBJ *obj) { return (MapperData *)NqCL_IADDR(mapper_reg.cl, obj); }

bool is_mapper(NqOBJ *obj) { return obj && mapper_reg.cl && NqObjectIsOfKind(obj, NqCLID_JAVASCRIPTMAPPER); }

NqINT ref_count(NqOBJ *obj)
{
    NqINT n = 0;
    NqGetAttrs(obj, NqRA_RefCount, &n, NqTAG_END);
    return n;
}

// Strong holds while a model (or anything besides the script object) holds the mapper too.
void update_strength(NqOBJ *obj)
{
    MapperData *d = data_of(obj);
    const bool shared = d->object && d->holder && ref_count(obj) >= 2;
    if (d->holder) NqJsHeldSetStrong(d->holder, shared);
    if (d->object && d->holder) {
        const bool other = NqJsHeldAddress(d->object) != NqJsHeldAddress(d->holder);
        NqJsHeldSetStrong(d->object, other); // the script object keeps its target reachable
    }
}

void detach(MapperData *d)
{
    NqJsHeldFree(d->object);
    NqJsHeldFree(d->holder);
    d->object = d->holder = NULL;
    d->context = NULL;
}

// Attaches to a target of the realm, held by the script object self (undefined: none).
void attach(NqOBJ *obj, NqJsRealm *r, NqJsVal target, NqJsVal self)
{
    MapperData *d = data_of(obj);
    detach(d);
    d->context = r;
    d->thread = pthread_self();
    d->object = NqJsHeldNew(r, target, 0);
    if (is_object(r, self)) d->holder = NqJsHeldNew(r, self, 0);
    update_strength(obj);
}

// The object at an address a hold of this thread knows: NULL detaches, any other address is
// refused (1 when accepted).
bool set_object(NqOBJ *obj, void *address)
{
    MapperData *d = data_of(obj);
    if (!address) {
        NqJsHeldFree(d->object);
        NqJsHeldFree(d->holder);
        d->object = d->holder = NULL;
        return true;
    }
    NqJsHeld *known = NqJsHeldFind(address);
    NqJsRealm *r = NqJsHeldRealm(known);
    if (!r) {
        NqErrPos("nqjs", __LINE__);
        Nq_Error("A JavaScript mapper takes only a script object its interpreter keeps");
        return false;
    }
    NqJsFrame frame(r);
    NqJsHeld *h = NqJsHeldNew(r, NqJsHeldValue(r, known), 0);
    if (!h) return false;
    NqJsHeldFree(d->object);
    d->object = h;
    d->thread = pthread_self();
    update_strength(obj);
    return true;
}

int object_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(void **)v = NqJsHeldAddress(data_of(obj)->object);
    return 1;
}
int object_set(NqCLASS *, NqOBJ *obj, void *v) { return set_object(obj, *(void **)v); }

// The interpreter as given and the object called (an address a hold of this thread knows).
const NqTAGNAME mapper_attrs[] = {
    NqField("Context", NqJSMA_Context, NqTID_OBJECT, NqIN(MapperData, context)).hidden(),
    NqAccess("Object", NqJSMA_Object, NqTID_OBJECT, object_get, object_set).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS mapper_class = {mapper_attrs, nullptr, "JavaScript mapper", nullptr, nullptr, nullptr};

// The script sees a word's low 31 bits as a signed number.
int32_t script_integer(void *word) { return (int32_t)((uint32_t)(uintptr_t)word << 1) >> 1; }

void *update(NqOBJ *obj, void *p1, void *p2, void *p3)
{
    MapperData *d = data_of(obj);
    if (!d->object) return NqIntToWord(1);
    if (!pthread_equal(d->thread, pthread_self())) {
        // Only the interpreter's thread runs its scripts: the change waits for the main thread.
        if (mapper_reg.app) NqAppDoMsgA3WhenIdle(mapper_reg.app, obj, NqRM_UPDATE, p1, p2, p3);
        return NqIntToWord(1);
    }
    NqJsRealm *r = NqJsHeldRealm(d->object);
    if (!r) return NqIntToWord(1); // its interpreter went
    NqHeld hold(obj);              // UPDATE may detach or release the mapper
    NqJsFrame frame(r);
    const NqJsVal args[3] = {NqJsInt(r, script_integer(p1)), NqJsInt(r, script_integer(p2)),
                             NqJsInt(r, script_integer(p3))};
    if (!NqJsHeldCall(d->object, "UPDATE", 3, args)) {
        NqErrPos(__FILE__, __LINE__);
        Nq_Error("JavaScript object has no UPDATE method");
    }
    return NqIntToWord(1);
}

void *mapper_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY) {
        // A copy stands for no script object: the holds are the original's alone.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &mapper_class);
        if (c) data_of(c)->object = data_of(c)->holder = NULL;
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &mapper_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE: detach(data_of(obj)); return NqDoSuperA3(cl, obj, NqRM_DELETE, NULL, NULL, p3);
    case NqRM_UPDATE: return update(obj, p1, p2, p3);
    case NqRM_REF: {
        void *res = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        update_strength(obj);
        return res;
    }
    case NqRM_UNREF: {
        if (ref_count(obj) <= 1) return NqDoSuperA3(cl, obj, method, p1, p2, p3); // the last one
        void *res = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        update_strength(obj);
        return res;
    }
    case NqRCM_FREECLASS: NqClassRegFree(&mapper_reg); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- the script class nqMapper ----
extern const NqJsClassDef script_class;

// The private value of an nqMapper object: its native mapper and interpreter. The interpreter's
// deletion releases the mapper at once (the script object may be collected much later).
struct MapperRef {
    NqOBJ *mapper;
    NqOBJ *language;
};

std::mutex refs_lock;
std::unordered_set<MapperRef *> refs; // those whose mapper is not yet released

void release(NqOBJ *m)
{
    if (!NqObjectIsLive(m) || !is_mapper(m)) return;
    detach(data_of(m));
    NqSendMsgA3(m, NqRM_UNREF, NULL, NULL, NULL);
}

NqOBJ *mapper_of(NqJsRealm *r, NqJsVal v)
{
    MapperRef *ref = is_object(r, v) ? (MapperRef *)NqJsGetPrivate(r, v, &script_class) : NULL;
    return ref ? ref->mapper : NULL;
}

// Binds self to the mapper (NULL: to none); the old binding goes through the finalizer.
bool bind(NqJsRealm *r, NqJsVal self, NqOBJ *m)
{
    MapperRef *ref = m ? new MapperRef{m, nqjs_language_of(r)} : NULL;
    if (!NqJsSetPrivate(r, self, &script_class, ref)) {
        delete ref;
        return false;
    }
    if (ref) {
        std::lock_guard<std::mutex> guard(refs_lock);
        refs.insert(ref);
    }
    return true;
}

// Detaches and releases the native mapper of a script object that goes (also in a collection:
// the release frees the mapper's holds and nothing runs script).
void script_finalize(void *priv)
{
    MapperRef *ref = (MapperRef *)priv;
    bool mine;
    {
        std::lock_guard<std::mutex> guard(refs_lock);
        mine = refs.erase(ref) != 0;
    }
    if (mine) release(ref->mapper);
    delete ref;
}

int construct_on(NqJsRealm *r, NqJsVal self, bool has_target, NqJsVal target)
{
    if (has_target && !is_object(r, target)) {
        NqJsReportError(r, "Wrong parameter, object assumed");
        NqJsReportPending(r);
        return 1;
    }
    if (!NqRegisterJavaScriptMapperClass(mapper_app ? mapper_app : NqApplicationContext)) {
        NqJsReportError(r, "Cannot create JavaScript mapper object");
        NqJsReportPending(r);
        return 1;
    }
    NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_JAVASCRIPTMAPPER, NqTAG_END);
    if (!m) {
        NqJsReportError(r, "Cannot create JavaScript mapper object");
        NqJsReportPending(r);
        return 1;
    }
    if (!bind(r, self, m)) {
        NqObjectDelete(m);
        NqJsReportError(r, "Cannot set private data");
        NqJsReportPending(r);
        return 1;
    }
    NqSendMsgA3(m, NqRM_REF, NULL, NULL, NULL);
    attach(m, r, has_target ? target : self, self);
    return 1;
}

int script_construct(NqJsRealm *r, NqJsCall *call)
{
    const bool one = NqJsArgc(call) == 1;
    return construct_on(r, NqJsThis(call), one, NqJsArg(call, 0));
}

int get_nqobj(NqJsRealm *r, NqJsCall *call)
{
    NqOBJ *m = mapper_of(r, NqJsThis(call));
    NqJsSetResult(call, m ? nqobj_to_jsval(r, m) : NqJsInt(r, 0)); // the whole address
    return 1;
}

int set_nqobj(NqJsRealm *r, NqJsCall *call)
{
    NqJsVal self = NqJsThis(call);
    NqOBJ *old = mapper_of(r, self);
    if (!old) return 1;
    NqOBJ *m = jsval_to_nqobj(r, NqJsArg(call, 0));
    if (m && !is_mapper(m)) m = NULL; // only a mapper can stand behind the object
    if (m == old) return 1;
    // The old mapper is detached and released by the replacement (the class's finalizer).
    if (!bind(r, self, m)) return fail(r, "Cannot set private data");
    if (m) {
        NqSendMsgA3(m, NqRM_REF, NULL, NULL, NULL);
        attach(m, r, self, self);
    }
    return 1;
}

const NqJsProperty script_props[] = {{"nqobj", get_nqobj, set_nqobj}, {NULL, NULL, NULL}};
const NqJsMethod script_methods[] = {{NULL, NULL, 0}};

const NqJsClassDef script_class = {"nqMapper", script_construct, 1,           script_methods,
                                   NULL,       script_finalize,  script_props};

} // namespace

int NqRegisterJavaScriptMapperClass(NqAPP *app)
{
    if (mapper_reg.cl) return 1;
    mapper_app = app;
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_JAVASCRIPTMAPPER, mapper_dispatch, sizeof(MapperData), "nqjsmapper", "nqjs", NULL, 0, NULL,
        NULL};
    return NqClassRegister(app, &def, &mapper_reg);
}

int js_InitMapperClass(NqJsRealm *cx, NqJsVal) { return NqJsInitClass(cx, &script_class); }

NqJsVal nqjsmapper_new(NqJsRealm *cx, NqJsVal, NqJsVal target)
{
    NqJsVal obj = NqJsNewInstance(cx, &script_class, NULL);
    if (!is_object(cx, obj)) return NqJsUndefined();
    construct_on(cx, obj, true, target);
    return obj;
}

void nqjs_release_mappers(NqOBJ *language)
{
    std::vector<MapperRef *> mine;
    {
        std::lock_guard<std::mutex> guard(refs_lock);
        for (auto it = refs.begin(); it != refs.end();) {
            if ((*it)->language == language) {
                mine.push_back(*it);
                it = refs.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (MapperRef *ref : mine) {
        release(ref->mapper);
        ref->mapper = NULL; // the script object answers 0 until it is collected
    }
}

NqOBJ *nqjsmapper_get_private(NqJsRealm *cx, NqJsVal obj) { return mapper_of(cx, obj); }

int nqjsmapper_isofkind(NqJsRealm *cx, NqJsVal obj)
{
    return is_object(cx, obj) && NqJsInstanceOf(cx, obj, &script_class);
}

void *nqmm_adddependent(NqJsRealm *cx, NqJsVal, NqOBJ *model, int n, NqJsVal flags, NqJsVal identifier,
                        NqJsVal dependent)
{
    // The calling form answers with the result: an error is reported at once.
    auto refuse = [cx](const char *text) -> void * {
        NqJsReportError(cx, text);
        NqJsReportPending(cx);
        return NULL;
    };
    if (n != 3 || !is_object(cx, dependent)) return refuse(kWrongCount);
    NqJsVal mapper = nqjsmapper_new(cx, NqJsGlobal(cx), dependent);
    NqJsVal handle;
    if (!is_object(cx, mapper) || !NqJsGetProperty(cx, mapper, "nqobj", &handle) ||
        NqJsTypeOf(cx, handle) == NqJS_UNDEFINED)
        return refuse(kIllegal);
    NqOBJ *m = jsval_to_nqobj(cx, handle);
    if (!m) return refuse(kIllegal);
    int32_t f = 0, id = 0;
    NqJsToInt32(cx, flags, &f);
    NqJsToInt32(cx, identifier, &id);
    // The model always holds the mapper: without a reference of its own it would keep a pointer
    // to a mapper the collector may end.
    f &= ~NqMF_NOREF;
    return NqSendMsgA3(model, NqMM_ADDDEPENDENT, NqIntToWord(f), NqIntToWord(id), m);
}
