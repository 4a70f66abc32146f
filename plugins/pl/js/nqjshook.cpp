// Hook records: native objects (windows, gadgets) that call script functions. Installing a
// record replaces the object's hook with the mapper of its class and points its hook data at
// the record; the mapper calls the record's script function with the key script value. A call
// on another thread than the interpreter's is not run there: a window event is sent again on
// the main thread through the idle queue, anything else is refused.
#include <string.h>

#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqidle.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "nqwin/nqwinhook.h"
#include "plugins/pl/js/jsutils.h"
#include "plugins/pl/js/nqjs.h"
#include "plugins/pl/js/nqjsconv.h"

namespace {

// Frees a record: the roots go, the object gets back what it had (restore) or no hook at all.
void free_hook(NqJSHOOKREC *rec, bool restore)
{
    NqRemove(&rec->node);
    const NqJSHOOKREC r = *rec;
    NqFreeMem(rec, sizeof *rec);
    if (r.function) NqJsRootRemove(r.realm, r.function);
    if (r.key_value) NqJsRootRemove(r.realm, r.key_value);
    if (!r.obj) return;
    NqSetAttrs(r.obj, NqRA_HookData, restore ? r.saved_data : NULL, NqRA_Hook, restore ? r.saved_hook : NULL,
               NqTAG_END);
    NqObjectLetGo(r.obj, r.held_from);
}

// The record an object's hook data names, when it is one of a live interpreter's.
NqJSHOOKREC *record_of(NqOBJ *obj)
{
    void *data = NULL;
    NqGetAttrs(obj, NqRA_HookData, &data, NqTAG_END);
    NqJSHOOKREC *rec = (NqJSHOOKREC *)data;
    if (!rec || !NqObjectIsLive(rec->language) || !nqjs_data_of(rec->language)) return NULL;
    return rec;
}

// Calls the record's script function with (key, event, value); the function's answer.
bool call_script(NqJSHOOKREC *rec, NqINT event, NqJsVal value, NqJsVal *result)
{
    NqJsRealm *r = rec->realm;
    NqJsVal fn = NqJsRootGet(r, rec->function);
    NqJsVal args[4] = {fn, NqJsRootGet(r, rec->key_value), NqJsInt(r, (int32_t)event), value};
    return NqJsCallFunctionName(r, fn, "call", 4, args, result) != 0;
}

bool on_own_thread(NqJSHOOKREC *rec)
{
    if (NqJsRealmOnThread(rec->realm)) return true;
    NqErrPos("nqjs", __LINE__);
    Nq_Error("A script hook called on another thread than its interpreter's is refused");
    return false;
}

void free_event(void *copy) { NqFreeMem(copy, sizeof(NqWINDOWEVENT)); }

// The window hears the event again on the main thread, with a copy of its record (the caller's
// lives only for this call); the copy is freed by the request queued after it, which runs once
// the event was delivered or dropped with a deleted window.
void resend_event(NqAPP *app, NqOBJ *window, NqINT event)
{
    const NqWINDOWEVENT *record = NULL;
    NqGetAttrs(window, NqWA_HookEvent, &record, NqTAG_END);
    NqWINDOWEVENT *copy = NULL;
    if (record && (copy = (NqWINDOWEVENT *)NqAllocMem(sizeof *copy, 0)) != NULL) *copy = *record;
    NqAppDoMsgAWhenIdle(app, window, (int)event, copy);
    if (copy) NqAppDoWhenIdle(app, free_event, copy);
}

} // namespace

void *nqjs_install_hook(NqOBJ *language, NqJSIDATA *d, NqOBJ *obj, NqJsVal *key, NqTAG *tags)
{
    if (!d || !d->realm || !obj) return NULL;
    NqJSHOOKFUNC mapper = nqjs_hook_mapper_of(obj);
    if (!mapper) return NULL;
    NqJsVal *fn = NULL, *data = NULL;
    NqTagGetS(tags, NqRA_Hook, &fn, sizeof fn, NqRA_HookData, &data, sizeof data, NqTAG_END);
    NqJsRealm *r = d->realm;
    NqJSHOOKREC *rec = (NqJSHOOKREC *)NqAllocMem(sizeof(NqJSHOOKREC), NqMEMF_CLEAR);
    if (!rec) return NULL;
    NqJsFrame frame(r);
    if (fn && NqJsTypeOf(r, *fn) == NqJS_OBJECT && !(rec->function = NqJsRootAdd(r, *fn))) {
        NqFreeMem(rec, sizeof *rec);
        return NULL;
    }
    const NqJsVal key_value = key ? *key : NqJsUndefined();
    rec->key_value = NqJsRootAdd(r, key_value);
    if (!rec->key_value) {
        if (rec->function) NqJsRootRemove(r, rec->function);
        NqFreeMem(rec, sizeof *rec);
        return NULL;
    }
    rec->usecount = 1;
    rec->key = nqjs_god_key(r, key_value);
    rec->realm = r;
    rec->language = language;
    rec->obj = obj;
    rec->held_from = NqObjectHold(obj);
    NqGetAttrs(obj, NqRA_Hook, &rec->saved_hook, NqRA_HookData, &rec->saved_data, NqTAG_END);
    rec->data = data ? jsval_to_nqobj(r, *data) : NULL;
    NqSetAttrs(obj, NqRA_Hook, mapper, NqRA_HookData, rec, NqTAG_END);
    NqAddHead(&d->hooks, &rec->node);
    return rec;
}

void *nqjs_remove_hook(NqJSIDATA *d, void *key)
{
    if (!d || !d->hooks.head) return NULL;
    for (NqNODE *n = d->hooks.head, *next; n && (next = n->next) != NULL; n = next) {
        NqJSHOOKREC *rec = (NqJSHOOKREC *)n;
        if (rec->key != key || --rec->usecount > 0) continue;
        free_hook(rec, true);
        return NqIntToWord(1);
    }
    return NULL;
}

void nqjs_drop_hooks(NqJSIDATA *d, NqOBJ *obj, int restore)
{
    if (!d || !d->hooks.head) return;
    for (NqNODE *n = d->hooks.head, *next; n && (next = n->next) != NULL; n = next)
        if (!obj || ((NqJSHOOKREC *)n)->obj == obj) free_hook((NqJSHOOKREC *)n, restore != 0);
}

void *window_c_to_js(NqOBJ *window, NqINT event)
{
    NqJSHOOKREC *rec = record_of(window);
    if (!rec) return NqIntToWord(1);
    if (!NqJsRealmOnThread(rec->realm)) {
        NqAPP *app = NqApplicationContext;
        if (!app) return (void *)(on_own_thread(rec) ? NqIntToWord(1) : NULL);
        resend_event(app, window, event);
        return NqIntToWord(1);
    }
    int32_t answer = 0;
    if (rec->function) {
        NqJsFrame frame(rec->realm);
        NqJsVal result;
        if (call_script(rec, event, NqJsNull(rec->realm), &result) && NqJsTypeOf(rec->realm, result) != NqJS_NULL)
            NqJsToInt32(rec->realm, result, &answer);
        else
            answer = 1;          // a failed call does not keep the window
        rec = record_of(window); // the script may have removed the record
        if (!rec) return NqIntToWord(1);
    }
    if (event == NqWM_CLOSEWINDOW && (!rec->function || answer != 0)) {
        // The record goes first: letting go of the window's attach record may free the window
        // (its caller holds it for this call).
        NqOBJ *language = rec->language;
        void *key = rec->key;
        free_hook(rec, false);
        NqSendMsgA3(window, NqWGM_DETACH, NULL, NULL, NULL);
        if (key) NqSendMsgA3(language, NqJSM_DETACH, NULL, NULL, key);
    }
    return NqIntToWord(1);
}

void *gadget_c_to_js(void *, NqOBJ *gadget, NqINT event, void *value)
{
    NqJSHOOKREC *rec = record_of(gadget);
    if (!rec) {
        NqErrPos("nqjs", __LINE__);
        Nq_Error("Class doesn't support callback inteface");
        return NqIntToWord(1);
    }
    // The value pointer lives only for this call: no later run on another thread can read it.
    if (!on_own_thread(rec) || !rec->function) return NqIntToWord(1);
    NqJsRealm *r = rec->realm;
    NqJsFrame frame(r);
    NqJsVal v = NqJsUndefined();
    const NqTYPEID type = nqjs_gadget_type_of(gadget);
    bool made = false;
    if (value) switch (type) {
        case NqTID_FLOAT:
        case NqTID_VECTOR:
        case NqTID_VECTOR4:
        case NqTID_MATRIX: made = nq_var_to_js(&v, type, value, r) != 0; break;
        case NqTID_STRING: made = nq_var_to_js(&v, type, &value, r) != 0; break;
        default: break;
        }
    if (!made) v = NqJsNumber(r, (double)(uintptr_t)value);
    NqJsVal result;
    call_script(rec, event, v, &result);
    return NqIntToWord(1);
}
