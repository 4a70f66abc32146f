// The model object nqapp and the attribute-path functions Get, Set, Co, Attrs, Class, PrintCo,
// Next, Prev and Up: scripts reach the application's objects by dotted paths through the
// language object's methods (class 260), which resolve a name against the current path and the
// model root. nqapp answers only the reads of `current` (a new wrapper bound to nothing) and
// `PI`; every other read fails, and assignments are kept as on a plain object.
#include <stdio.h>
#include <string.h>

#include "oops/nqoops.h"
#include "oops/nqprglng.h"
#include "plugins/pl/js/jsutils.h"
#include "plugins/pl/js/nqjs.h"
#include "plugins/pl/js/nqjsclasses.h"
#include "plugins/pl/js/nqjsglobal.h"
#include "nqjsvalue.h"

using namespace nqjsvalue;

namespace {

const char kWrongParamCount[] = "Wrong parameter count";

// Room for any value an attribute read may deliver.
union Value {
    double d[32];
    void *p;
};

int app_read(NqJsRealm *r, const char *name, NqJsVal *out)
{
    if (strcmp(name, "PI") == 0) {
        *out = NqJsDouble(r, 3.141592653589793);
        return 1;
    }
    if (strcmp(name, "current") == 0) {
        if (!nqjs_language_of(r)) return 0;
        NqJsVal v = nqjs_new_god(r);
        if (!is_object(r, v)) return 0;
        *out = v;
        return 1;
    }
    return 0;
}

// Sends text to the language object's error output.
void error_out(NqOBJ *lang, const char *text) { NqSendMsgA3(lang, NqPLM_ERROR, (void *)"%s", NULL, (void *)text); }

// The attribute-path functions reach any object of the model by name and write it through the
// model (NqPLM_SETPUBATTR): a restricted script's allow-list grants none of them.
bool exact(NqJsRealm *r, NqJsCall *call, unsigned n)
{
    if (nqjs_restricted(r)) {
        nqjs_refuse(r, "This scene script may not use attribute paths");
        return false;
    }
    if (NqJsArgc(call) == n) return true;
    fail(r, kWrongParamCount);
    return false;
}

int undefined_attribute(NqJsRealm *r, const char *name)
{
    char text[NqJS_ERRORSIZE];
    snprintf(text, sizeof text, "Undefined attribute %s", name ? name : "");
    return fail(r, text);
}

int model_get_fn(NqJsRealm *r, NqJsCall *call)
{
    if (!exact(r, call, 1)) return 0;
    NqOBJ *lang = nqjs_language_of(r);
    const char *name = NqJsToUTF8(r, NqJsArg(call, 0));
    NqTAGNAME descr = {};
    Value value;
    memset(&value, 0, sizeof value);
    if (!lang || !name || !NqSendMsgA3(lang, NqPLM_GETPUBATTR, (void *)name, &descr, &value))
        return undefined_attribute(r, name);
    NqJsVal result = NqJsUndefined();
    const void *source = &value;
    // A matrix attribute without flags is read as a pointer to the object's matrix.
    if (descr.type == NqTID_MATRIX && !descr.flags) {
        if (!value.p) return undefined_attribute(r, name);
        source = value.p;
    }
    if (!nq_var_to_js(&result, (NqTYPEID)descr.type, source, r)) return 0;
    NqJsSetResult(call, result);
    return 1;
}

int model_set_fn(NqJsRealm *r, NqJsCall *call)
{
    if (!exact(r, call, 2)) return 0;
    NqOBJ *lang = nqjs_language_of(r);
    const char *name = NqJsToUTF8(r, NqJsArg(call, 0));
    NqTAGNAME descr = {};
    Value value;
    memset(&value, 0, sizeof value);
    if (!lang || !name || !NqSendMsgA3(lang, NqPLM_GETPUBATTR, (void *)name, &descr, &value))
        return undefined_attribute(r, name);
    Value in;
    memset(&in, 0, sizeof in);
    NqJsVal v = NqJsArg(call, 1);
    if (!js_var_to_nq(&v, (NqTYPEID)descr.type, &in, r)) {
        char text[NqJS_ERRORSIZE];
        snprintf(text, sizeof text, "Undefined type %s", name);
        return fail(r, text);
    }
    NqSendMsgA3(lang, NqPLM_SETPUBATTR, (void *)name, NULL, &in);
    return 1;
}

int co_fn(NqJsRealm *r, NqJsCall *call)
{
    if (!exact(r, call, 1)) return 0;
    NqOBJ *lang = nqjs_language_of(r);
    const char *path = NqJsToUTF8(r, NqJsArg(call, 0));
    if (!lang || !path) return 1;
    if (NqSendMsgA3(lang, NqPLM_MAKECURRENT, NULL, NULL, (void *)path)) return 1;
    error_out(lang, "Cannot make current");
    return 0;
}

int attrs_fn(NqJsRealm *r, NqJsCall *call)
{
    if (!exact(r, call, 1)) return 0;
    NqOBJ *lang = nqjs_language_of(r);
    const char *path = NqJsToUTF8(r, NqJsArg(call, 0));
    if (!lang || !path) return 0;
    NqSendMsgA3(lang, NqPLM_LISTPUBATTRS, NULL, NULL, (void *)path);
    return 1;
}

int class_fn(NqJsRealm *r, NqJsCall *call)
{
    if (!exact(r, call, 1)) return 0;
    NqOBJ *lang = nqjs_language_of(r);
    const char *path = NqJsToUTF8(r, NqJsArg(call, 0));
    if (!lang || !path) return 1;
    if (NqSendMsgA3(lang, NqPLM_PRINTCLASS, NULL, NULL, (void *)path)) return 1;
    error_out(lang, "no such object");
    return 0;
}

int printco_fn(NqJsRealm *r, NqJsCall *)
{
    if (NqOBJ *lang = nqjs_language_of(r)) NqSendMsgA3(lang, NqPLM_PRINTCURRENT, NULL, NULL, NULL);
    return 1;
}

int move_fn(NqJsRealm *r, int method)
{
    NqOBJ *lang = nqjs_language_of(r);
    return lang && NqSendMsgA3(lang, method, NULL, NULL, NULL) ? 1 : 0;
}

int next_fn(NqJsRealm *r, NqJsCall *) { return move_fn(r, NqPLM_NEXT); }
int prev_fn(NqJsRealm *r, NqJsCall *) { return move_fn(r, NqPLM_PREV); }

int up_fn(NqJsRealm *r, NqJsCall *call)
{
    if (!exact(r, call, 0)) return 0;
    NqOBJ *lang = nqjs_language_of(r);
    if (!lang) return 0;
    if (NqSendMsgA3(lang, NqPLM_PARENT, NULL, NULL, NULL)) return 1;
    error_out(lang, "No parent");
    return 0;
}

const NqJsMethod model_functions[] = {
    {"Get", model_get_fn, 1}, {"Set", model_set_fn, 2}, {"Co", co_fn, 1},
    {"Attrs", attrs_fn, 1},   {"Class", class_fn, 1},   {"PrintCo", printco_fn, 0},
    {"Next", next_fn, 0},     {"Prev", prev_fn, 0},     {"Up", up_fn, 0},
    {NULL, NULL, 0},
};

} // namespace

int model_get(NqJsRealm *cx, NqJsCall *call) { return model_get_fn(cx, call); }
int model_set(NqJsRealm *cx, NqJsCall *call) { return model_set_fn(cx, call); }

int js_InitModelClass(NqJsRealm *cx, NqJsVal global)
{
    NqJsFrame frame(cx);
    NqJsVal app = NqJsNewReadHookObject(cx, app_read);
    if (!is_object(cx, app) || !NqJsSetProperty(cx, global, "nqapp", app)) return 0;
    for (const NqJsMethod *m = model_functions; m->name; m++)
        if (!NqJsDefineFunction(cx, global, m->name, m->fn, m->nargs)) return 0;
    return 1;
}
