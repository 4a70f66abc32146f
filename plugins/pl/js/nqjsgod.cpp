// The script class nqGod, the base of the wrapper script classes: a wrapper makes a native
// object (new nqGod(classid, tags)) or binds to one (nqAttach), reads and writes its public
// attributes by name (Get, Set) and lets it go (nqDetach). While a wrapper is bound the
// language object keeps the native object referenced through an attach record; the wrapper's
// collection drops the record at the interpreter's next run.
#include <stdio.h>
#include <string.h>

#include <atomic>

#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "plugins/pl/js/jsutils.h"
#include "plugins/pl/js/nqjs.h"
#include "plugins/pl/js/nqjsconv.h"
#include "plugins/pl/js/nqjsglobal.h"

namespace {

// A wrapper's private value: its interpreter and the key of its attach records, a number no
// other wrapper of the process had.
struct GodKey {
    NqOBJ *language;
    uintptr_t key;
};

uintptr_t next_key()
{
    static std::atomic<uintptr_t> counter{0};
    return ++counter;
}

extern const NqJsClassDef god_class;

int fail(NqJsRealm *r, const char *text)
{
    NqJsReportError(r, text);
    return 0;
}

NqOBJ *language(NqJsRealm *r) { return nqjs_language_of(r); }

// The key of a wrapper's records: that of an nqGod object (also of a subclass), else none.
void *key_of(NqJsRealm *r, NqJsVal self)
{
    GodKey *k = (GodKey *)NqJsGetPrivate(r, self, &god_class);
    return k ? (void *)k->key : NULL;
}

// The native object a wrapper's "nqobj" names.
NqOBJ *bound_object(NqJsRealm *r, NqJsVal self)
{
    NqJsVal v;
    if (NqJsTypeOf(r, self) != NqJS_OBJECT || !NqJsGetProperty(r, self, "nqobj", &v)) return NULL;
    return jsval_to_nqobj(r, v);
}

int god_construct(NqJsRealm *r, NqJsCall *call)
{
    NqJsVal self = NqJsThis(call);
    GodKey *k = new GodKey{language(r), next_key()};
    if (!NqJsSetPrivate(r, self, &god_class, k)) {
        delete k;
        return fail(r, "Cannot create object");
    }
    void *key = (void *)k->key;
    if (NqJsArgc(call) == 0) return 1; // unbound
    int32_t clid;
    const int kind = NqJsTypeOf(r, NqJsArg(call, 0));
    if ((kind != NqJS_INT && kind != NqJS_DOUBLE) || !NqJsToInt32(r, NqJsArg(call, 0), &clid))
        return fail(r, "Parameter is not a class id");
    NqTAG tags[200];
    alignas(16) static thread_local unsigned char scratch[200][NqJS_SCRATCHSIZE];
    int count = 200;
    NqLIST mem;
    NqNewList(&mem);
    tags[0].ident = NqTAG_END;
    NqJsVal hook = NqJsUndefined(), data = NqJsUndefined();
    if (NqJsArgc(call) > 1 && NqJsTypeOf(r, NqJsArg(call, 1)) != NqJS_UNDEFINED) {
        if (!jsargs_to_taglist(r, language(r), NqJsArg(call, 1), tags, scratch, &count, &hook, &data, &mem)) {
            jsval_free_mem(&mem);
            return fail(r, "Cannot read parameters");
        }
    }
    if (!nqjs_may_create(r, (NqCLID)clid, NqJsArgc(call) > 1 && NqJsTypeOf(r, NqJsArg(call, 1)) != NqJS_UNDEFINED)) {
        jsval_free_mem(&mem);
        return 0;
    }
    NqOBJ *obj = clid >= 0 && NqClassFind((NqCLID)clid) ? (NqOBJ *)NqObjectCreateA((NqCLID)clid, tags) : NULL;
    jsval_free_mem(&mem);
    if (!obj) return fail(r, "Cannot create object");
    nqjs_note_made(r, obj);
    // A window, or an object given a script function, calls the script through a hook record.
    if (NqObjectIsOfKind(obj, 20) || NqJsTypeOf(r, hook) == NqJS_OBJECT) {
        NqTAG hook_tags[] = {{NqRA_Hook, &hook}, {NqRA_HookData, &data}, {NqTAG_END, NULL}};
        NqSendMsgA3(language(r), NqJSM_INSTALLHOOK, obj, &self, hook_tags);
    }
    NqSendMsgA3(language(r), NqJSM_ATTACH, key, NqIntToWord(1), obj); // made here: the record owns it
    if (!NqJsSetProperty(r, self, "nqobj", nqobj_to_jsval(r, obj))) {
        NqSendMsgA3(language(r), NqJSM_DETACH, NULL, NULL, key);
        return 0;
    }
    return 1;
}

int god_attach(NqJsRealm *r, NqJsCall *call)
{
    if (NqJsArgc(call) < 1) return 0;
    NqJsVal target = NqJsArg(call, 0);
    NqOBJ *obj = NULL;
    if (NqJsTypeOf(r, target) == NqJS_OBJECT) {
        if (!NqJsHasProperty(r, target, "nqobj")) return fail(r, "Object has no 'nqobj' property");
        obj = bound_object(r, target);
    } else {
        double d;
        if (!NqJsToNumber(r, target, &d)) return fail(r, "Wrong parameter to nqAttach()");
        obj = jsval_to_nqobj(r, target);
    }
    if (!obj) return 0;
    // A restricted script binds only to live objects of the classes its allow-list names.
    if (!nqjs_may_reach(r, obj)) return 0;
    NqJsVal self = NqJsThis(call);
    if (NqObjectIsOfKind(obj, 20)) { // a window's closing releases it: a record without a function
        NqTAG hook_tags[] = {{NqRA_Hook, NULL}, {NqRA_HookData, NULL}, {NqTAG_END, NULL}};
        NqSendMsgA3(language(r), NqJSM_INSTALLHOOK, obj, &self, hook_tags);
    }
    NqSendMsgA3(language(r), NqJSM_ATTACH, key_of(r, self), NULL, obj);
    if (!NqJsSetProperty(r, self, "nqobj", target)) {
        nqjs_drop_records(language(r), obj);
        return fail(r, "Setting nqobj property failed");
    }
    return 1;
}

int god_detach(NqJsRealm *r, NqJsCall *call)
{
    NqOBJ *obj = bound_object(r, NqJsThis(call));
    if (!obj) {
        NqJsSetResult(call, NqJsUndefined());
        return fail(r, "Cannot dispose");
    }
    nqjs_drop_records(language(r), obj); // "nqobj" stays: a handle, no longer a hold
    return 1;
}

int undefined_attribute(NqJsRealm *r, const char *name)
{
    char text[600];
    snprintf(text, sizeof text, "Undefined attribute %s", name);
    return fail(r, text);
}

// The attribute's descriptor and value buffer through the object's public-attribute lookup.
bool public_attr(NqOBJ *obj, const char *name, NqTAGNAME *descr, void *value)
{
    memset(descr, 0, sizeof *descr);
    return NqSendMsgA3(obj, NqRM_GETPUBATTR, (void *)name, descr, value) != NULL;
}

// A restricted script names an attribute of the object itself (a dotted name would lead into
// other objects) that its allow-list grants.
int may_name(NqJsRealm *r, NqOBJ *obj, const char *name, int kind)
{
    if (!nqjs_restricted(r)) return 1;
    if (!name || strchr(name, '.')) return nqjs_refuse(r, "This scene script may not name attributes of other objects");
    NqTAGNAME d;
    memset(&d, 0, sizeof d);
    if (!NqSendMsgA3(obj, NqRM_FINDTAGDESCRBYNAME, (void *)name, NULL, &d)) return undefined_attribute(r, name);
    return nqjs_may_access(r, obj, kind, d.tag, (int)d.type, (int)d.flags, 0);
}

int god_get(NqJsRealm *r, NqJsCall *call)
{
    if (NqJsArgc(call) != 1) return fail(r, "Wrong parameter count");
    NqOBJ *obj = bound_object(r, NqJsThis(call));
    if (!obj) {
        NqJsSetResult(call, NqJsUndefined());
        return fail(r, "Cannot dispose");
    }
    // Reading the name may run script code that disposes of the object: it is held meanwhile.
    NqHeld held(obj);
    const char *name = NqJsToUTF8(r, NqJsArg(call, 0));
    if (held.deleted()) return fail(r, "Cannot dispose");
    if (!name) name = "???";
    if (!may_name(r, obj, name, NqJSG_GET)) return 0;
    NqTAGNAME d;
    alignas(16) unsigned char value[NqJS_SCRATCHSIZE] = {};
    if (!public_attr(obj, name, &d, value)) return undefined_attribute(r, name);
    NqJsVal result;
    if (!nq_var_to_js(&result, (NqTYPEID)d.type, value, r)) return 0;
    NqJsSetResult(call, result);
    return 1;
}

int god_set(NqJsRealm *r, NqJsCall *call)
{
    if (NqJsArgc(call) != 2) return fail(r, "Wrong parameter count");
    NqOBJ *obj = bound_object(r, NqJsThis(call));
    if (!obj) {
        NqJsSetResult(call, NqJsUndefined());
        return fail(r, "Cannot dispose");
    }
    // Reading the name and the value may run script code that disposes of the object: it is
    // held meanwhile, and nothing is set on an object that went.
    NqHeld held(obj);
    const char *name = NqJsToUTF8(r, NqJsArg(call, 0));
    if (held.deleted()) return fail(r, "Cannot dispose");
    if (!may_name(r, obj, name, NqJSG_SET)) return 0;
    NqTAGNAME d;
    alignas(16) unsigned char value[NqJS_SCRATCHSIZE] = {};
    if (!name || !public_attr(obj, name, &d, value)) return undefined_attribute(r, name ? name : "???");
    if (d.type > 0 && d.type < NqTID_LAST && NqSizeofType((NqTYPEID)d.type) > NqJS_SCRATCHSIZE)
        return fail(r, "Type too large");
    memset(value, 0, sizeof value);
    NqJsVal given = NqJsArg(call, 1);
    if (!js_var_to_nq(&given, (NqTYPEID)d.type, value, r)) {
        char text[64];
        snprintf(text, sizeof text, "Undefined type %d", (int)d.type);
        return fail(r, text);
    }
    if (held.deleted()) return fail(r, "Cannot dispose");
    NqSendMsgA3(obj, NqRM_SETPUBATTR, (void *)name, NULL, value);
    return 1;
}

// Called during a collection: the records go later (a release may run any code).
void god_finalize(void *priv)
{
    GodKey *k = (GodKey *)priv;
    nqjs_wrapper_collected(k->language, (void *)k->key);
    delete k;
}

const NqJsMethod god_methods[] = {{"nqDetach", god_detach, 0},
                                  {"nqAttach", god_attach, 1},
                                  {"Get", god_get, 1},
                                  {"Set", god_set, 2},
                                  {NULL, NULL, 0}};

const NqJsClassDef god_class = {"nqGod", god_construct, 1, god_methods, NULL, god_finalize, NULL};

} // namespace

int nqjs_define_god(NqJsRealm *r) { return NqJsInitClass(r, &god_class); }

void *nqjs_god_key(NqJsRealm *r, NqJsVal wrapper) { return key_of(r, wrapper); }

NqJsVal nqjs_new_god(NqJsRealm *r)
{
    GodKey *k = new GodKey{language(r), next_key()};
    NqJsVal obj = NqJsNewInstance(r, &god_class, k);
    if (NqJsTypeOf(r, obj) != NqJS_OBJECT) delete k;
    return obj;
}
