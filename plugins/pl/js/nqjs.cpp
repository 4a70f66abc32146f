// The JavaScript language class (1902, "nqjs"): one interpreter per object on a realm of the
// engine adapter, the class-wide registries the plug-ins fill, the include stack and the
// reporter that turns the engine's errors into NqPLM_ERROR of the object.
#include "plugins/pl/js/nqjs.h"

#include <inttypes.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "core/nqvector4.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"
#include "oops/nqvaltype.h"
#include "plugins/pl/js/nqjsclasses.h"
#include "plugins/pl/js/nqjsconv.h"
#include "plugins/pl/js/nqjsglobal.h"
#include "plugins/pl/js/nqjsmapper.h"

#include <mutex>
#include <vector>

// ---- catalogue ----
enum {
    // Runs scripts for language objects: js_dispatch receives each message and passes it to
    // interp, eval, setvar, getvar, the include stack or a registry. Much of the work travels as
    // script text: setvar and nqtojs compose statements, getvar evaluates member expressions, and
    // load sends a load() call back as NqPLM_INTERP. Each object's state lives in its NqJSIDATA,
    // set up by start and torn down by destroy, while the registries are shared by all
    // interpreters. Constructor hooks must be added before an interpreter is created, because
    // start runs them once.
    TXT_ERRINITRUNTIME,
    TXT_ERRINITCONTEXT,
    TXT_ERRLOADFILE,
    TXT_ERRINITCLASSES,
    TXT_WRONGPARAM,
    TXT_NOCALLBACK,
    TXT_WRONGPARAMCOUNT,
    TXT_STRINGEXPECTED,
    TXT_UNKNOWNATTRIBUTE,
    TXT_ARRAYNOTSUPPORTED,
    TXT_CANNOTCOMPILE,
    TXT_COUNT
};

// Indexed by the TXT_ values, so the rows must keep their order.
static NqLOCALE js_texts[TXT_COUNT] = {
    {(char *)"ErrInitRuntime", (char *)"Cannot create JavaScript runtime", 0},
    {(char *)"ErrInitContext", (char *)"Cannot initialize JavaScript context", 0},
    {(char *)"ErrLoadFile", (char *)"Cannot load file '%s'", 0},
    {(char *)"ErrInitClasses", (char *)"Cannot init default JavaScript classes", 0},
    {(char *)"WrongParam", (char *)"Illegal parameter", 0},
    {(char *)"NoCallback", (char *)"Class doesn't support callback inteface", 0},
    {(char *)"WrongParamCount", (char *)"Wrong number of parameters", 0},
    {(char *)"StringExpected", (char *)"String expected", 0},
    {(char *)"UnknownAttribute", (char *)"Undefined attribute", 0},
    {(char *)"ArrayNotSupported", (char *)"Array attribute not supported", 0},
    {(char *)"CannotCompile", (char *)"Compilation failed", 0},
};

static NqCLASSREG js_reg;

// Falls back to the built-in text both when the class record has no catalogue and when the entry
// is empty, so a message can be formed even before registration. The index must be below
// TXT_COUNT.
static const char *text(int n)
{
    const char *t = js_reg.texts ? js_reg.texts[n].value : NULL;
    return t ? t : js_texts[n].value;
}

// ---- class-wide registries ----
namespace {

// The class attribute Include refers to this buffer directly, and free_class_state puts the
// default path back.
char include_path[NqJS_INCLUDEPATHSIZE] = "scripts/js";

// Indexed directly by class id; a row whose script_class is null counts as empty.
NqJSWRAPPER *wrappers = NULL;
NqINT wrapper_rows = 0;
// Class ids beyond this are refused rather than grow the table without bound.
const NqINT kMaxWrapperRows = 1 << 20;

// Parallel arrays: entry i of both belongs together, and only the first hook_count entries are
// valid. The handler and gadget tables below work the same way.
NqINT hook_classes[NqJS_MAXHOOKMAPPERS];
NqJSHOOKFUNC hook_functions[NqJS_MAXHOOKMAPPERS];
int hook_count = 0;

NqJSCONSTRUCTORHOOK constructors[NqJS_MAXCONSTRUCTORS];
int constructor_count = 0;

int handler_methods[NqJS_MAXMETHODHANDLERS];
NqJSMETHODHANDLER handler_functions[NqJS_MAXMETHODHANDLERS];
int handler_count = 0;

NqCLID gadget_classes[NqJS_MAXGADGETTYPES];
NqTYPEID gadget_types[NqJS_MAXGADGETTYPES];
int gadget_count = 0;

void *add_constructor(NqJSCONSTRUCTORHOOK hook)
{
    // The last slot is kept empty: a table of N slots takes N - 1 hooks. The hook mapper and
    // method handler tables have the same limit, while the gadget table fills up completely.
    if (constructor_count >= NqJS_MAXCONSTRUCTORS - 1) {
        NqErrPos("nqjs", __LINE__);
        Nq_Error("Too many JS constructors");
        return NULL;
    }
    constructors[constructor_count++] = hook;
    return NqIntToWord(1);
}

// Does not look for duplicates. nqjs_hook_mapper_of returns the first match, so for an object that
// fits two entries the one added earlier decides.
void *add_hook_mapper(NqINT clid, NqJSHOOKFUNC fn)
{
    if (hook_count >= NqJS_MAXHOOKMAPPERS - 1) {
        NqErrPos("nqjs", __LINE__);
        Nq_Error("Too many mapper functions");
        return NULL;
    }
    hook_classes[hook_count] = clid;
    hook_functions[hook_count++] = fn;
    return NqIntToWord(1);
}

void *add_method_handler(int method, NqJSMETHODHANDLER fn)
{
    for (int i = 0; i < handler_count; i++)
        if (handler_methods[i] == method) return NqIntToWord(1); // the first one stays
    // Tested after the duplicate search, so repeating a known method succeeds even when the table
    // is full. A new method is then refused without a report.
    if (handler_count >= NqJS_MAXMETHODHANDLERS - 1) return NULL;
    handler_methods[handler_count] = method;
    handler_functions[handler_count++] = fn;
    return NqIntToWord(1);
}

void *add_gadget_type(NqCLID gadget, NqTYPEID type)
{
    if (gadget_count >= NqJS_MAXGADGETTYPES) return NULL;
    gadget_classes[gadget_count] = gadget;
    gadget_types[gadget_count++] = type;
    return NqIntToWord(1);
}

// Keeps the two string pointers and not copies, so the caller's strings must live as long as the
// table. The table is made on the first call and grows on demand.
void *register_wrapper(NqINT clid, const char *script_class, const char *path)
{
    if (clid < 0 || clid >= kMaxWrapperRows) {
        NqErrPos("nqjs", __LINE__);
        Nq_Error("Class id %d has no wrapper row", (int)clid);
        return NULL;
    }
    if (!wrappers) {
        wrappers = (NqJSWRAPPER *)NqAllocMem(sizeof(NqJSWRAPPER) * NqJS_WRAPPERS_AT_START, NqMEMF_CLEAR);
        if (!wrappers) return NULL;
        wrapper_rows = NqJS_WRAPPERS_AT_START;
    }
    if (clid >= wrapper_rows) {
        // Grows in fixed steps until clid is a valid index; a clid equal to the present row count
        // already needs one step, since the highest index is one less than the count.
        NqINT rows = wrapper_rows;
        while (clid >= rows) rows += NqJS_WRAPPERS_GROWTH;
        NqJSWRAPPER *grown = (NqJSWRAPPER *)NqAllocMem(sizeof(NqJSWRAPPER) * rows, NqMEMF_CLEAR);
        if (!grown) return NULL;
        // Only the old rows are copied. The cleared allocation makes the new ones read as empty,
        // and if it failed, the old table is still in place.
        memcpy(grown, wrappers, sizeof(NqJSWRAPPER) * wrapper_rows);
        NqFreeMem(wrappers, sizeof(NqJSWRAPPER) * wrapper_rows);
        wrappers = grown;
        wrapper_rows = rows;
    }
    NqJSWRAPPER &row = wrappers[clid];
    // A second registration is reported but not refused: the new class and path replace the old
    // ones.
    if (row.script_class) {
        NqErrPos("nqjs", __LINE__);
        Nq_Error("%s redefined in '%s'.\nFirst defined in '%s'", row.script_class, path ? path : "",
                 row.wrapper_path ? row.wrapper_path : "");
    }
    row.script_class = script_class;
    row.wrapper_path = path;
    return NqIntToWord(1);
}

void free_class_state()
{
    // NqFreeMem is given the size, so wrapper_rows must still hold the current count here and is
    // reset only afterwards.
    if (wrappers) NqFreeMem(wrappers, sizeof(NqJSWRAPPER) * wrapper_rows);
    wrappers = NULL;
    wrapper_rows = 0;
    // Setting the counts to zero empties the tables; the stale entries behind them are no longer
    // read.
    hook_count = constructor_count = handler_count = gadget_count = 0;
    strcpy(include_path, "scripts/js");
}

} // namespace

// The result points into the table, so it must not be kept across a registration, which may move
// the table.
const NqJSWRAPPER *nqjs_wrapper_of(NqCLID clid)
{
    if (!wrappers || (NqINT)clid >= wrapper_rows || !wrappers[clid].script_class) return NULL;
    return &wrappers[clid];
}

// The private pointer is the language object that start passes when it makes the realm.
NqOBJ *nqjs_language_of(NqJsRealm *realm) { return (NqOBJ *)NqJsRealmPrivate(realm); }

// Tests the object's kind before computing the data address, so a foreign object, or a call made
// before the class is registered, gives null. Use this for objects that come from outside; data_of
// below does no such test.
NqJSIDATA *nqjs_data_of(NqOBJ *language)
{
    if (!language || !js_reg.cl || !NqObjectIsOfKind(language, NqCLID_JAVASCRIPT)) return NULL;
    return (NqJSIDATA *)NqCL_IADDR(js_reg.cl, language);
}

const char *nqjs_include_path(void) { return include_path; }

NqJSHOOKFUNC nqjs_hook_mapper_of(NqOBJ *obj)
{
    for (int i = 0; i < hook_count; i++)
        if (NqObjectIsOfKind(obj, (NqCLID)hook_classes[i])) return hook_functions[i];
    return NULL;
}

NqTYPEID nqjs_gadget_type_of(NqOBJ *gadget)
{
    NqTYPEID type = (NqTYPEID)0;
    // There is no early exit, so the last matching entry wins, unlike the hook mappers. A derived
    // gadget class registered after its base can therefore override the base's type; with no match
    // the type is 0.
    for (int i = 0; i < gadget_count; i++)
        if (NqObjectIsOfKind(gadget, gadget_classes[i])) type = gadget_types[i];
    return type;
}

NqJSMETHODHANDLER nqjs_method_handler(int method)
{
    for (int i = 0; i < handler_count; i++)
        if (handler_methods[i] == method) return handler_functions[i];
    return NULL;
}

// ---- attach records ----
namespace {

// Wrappers the collector took: their records go when their interpreter next runs or goes.
struct Collected {
    // Used only for comparison and for the liveness test, since the object may be gone by the time
    // the entry is looked at.
    NqOBJ *language;
    void *key;
};
// Held only while the vector is swapped or extended, not while records are freed, because freeing
// sends messages to objects.
std::mutex collected_lock;
std::vector<Collected> collected_keys;

void free_attach(NqJSATTACHREC *rec)
{
    NqRemove(&rec->node);
    // The record is unlinked, copied and freed before the object is released, so whatever the
    // release sets off no longer finds it in the list.
    const NqJSATTACHREC r = *rec;
    NqFreeMem(rec, sizeof *rec);
    if (!r.obj) return;
    // Mirrors attach: an owned object had its reference counted with NqRM_REF, any other was held
    // with NqObjectHold, whose answer has to be given back here.
    if (r.owned)
        NqSendMsgA3(r.obj, NqRM_UNREF, NULL, NULL, NULL);
    else
        NqObjectLetGo(r.obj, r.held_from);
}

void *attach(NqJSIDATA *d, void *key, NqOBJ *obj, bool owned)
{
    // Allocated before any reference is taken, so a failure leaves the object's count alone. A
    // null obj is allowed; the record then carries only its key.
    NqJSATTACHREC *rec = (NqJSATTACHREC *)NqAllocMem(sizeof(NqJSATTACHREC), NqMEMF_CLEAR);
    if (!rec) return NULL;
    rec->key = key;
    rec->obj = obj;
    rec->owned = owned;
    if (obj && owned)
        NqSendMsgA3(obj, NqRM_REF, NULL, NULL, NULL);
    else if (obj)
        rec->held_from = NqObjectHold(obj);
    NqAddTail(&d->attached, &rec->node);
    return NqIntToWord(1);
}

void *detach(NqJSIDATA *d, void *key)
{
    // An empty list's head is its end marker, a node without a next, so the loop stops there; a
    // list that was never set up has a null head. Only the first record with the key is removed.
    for (NqNODE *n = d->attached.head; n && n->next; n = n->next) {
        NqJSATTACHREC *rec = (NqJSATTACHREC *)n;
        if (rec->key == key) {
            free_attach(rec);
            return NqIntToWord(1);
        }
    }
    return NULL;
}

// Drops the records of this language object's collected wrappers; those of interpreters that
// are gone are forgotten, those of others stay for them.
void drop_collected(NqOBJ *language, NqJSIDATA *d)
{
    std::vector<Collected> keys, others;
    {
        std::lock_guard<std::mutex> guard(collected_lock);
        // Takes the whole queue at once so that the records can be freed without the lock. Keys
        // queued meanwhile land in the emptied vector and survive, because the others are appended
        // to it at the end.
        keys.swap(collected_keys);
    }
    for (const Collected &c : keys) {
        if (c.language != language) {
            if (NqObjectIsLive(c.language)) others.push_back(c);
            continue;
        }
        // The next node is read first, since free_attach unlinks and frees the current one. Unlike
        // detach, this removes every record with the key.
        for (NqNODE *n = d->attached.head, *next; n && (next = n->next) != NULL; n = next)
            if (((NqJSATTACHREC *)n)->key == c.key) free_attach((NqJSATTACHREC *)n);
    }
    std::lock_guard<std::mutex> guard(collected_lock);
    collected_keys.insert(collected_keys.end(), others.begin(), others.end());
}

void free_attached(NqJSIDATA *d)
{
    // Starts again from the head after each record instead of remembering a next node, which a
    // release might have removed.
    NqNODE *n;
    while (d->attached.head && (n = d->attached.head)->next) free_attach((NqJSATTACHREC *)n);
}

} // namespace

void nqjs_wrapper_collected(NqOBJ *language, void *key)
{
    if (!key) return;
    // Only queues the key. The record is freed later by drop_collected, which interp and destroy
    // call.
    std::lock_guard<std::mutex> guard(collected_lock);
    collected_keys.push_back(Collected{language, key});
}

void nqjs_drop_records(NqOBJ *language, NqOBJ *obj)
{
    NqJSIDATA *d = nqjs_data_of(language);
    if (!d || !obj) return;
    // Hooks that involve the object go first, then the records that hold it.
    nqjs_drop_hooks(d, obj, 1);
    for (NqNODE *n = d->attached.head, *next; n && (next = n->next) != NULL; n = next)
        if (((NqJSATTACHREC *)n)->obj == obj) free_attach((NqJSATTACHREC *)n);
}

// ---- the reporter ----
// "file:line: [warning: ]" before the message when the report names them; the source line below.
static void error_reporter(void *priv, const NqJsReport *report)
{
    NqOBJ *obj = (NqOBJ *)priv;
    if (!obj) return;
    std::string prefix;
    if (report->filename && *report->filename) prefix = std::string(report->filename) + ":";
    if (report->lineno) prefix += std::to_string(report->lineno) + ": ";
    if (report->warning) prefix += "warning: ";
    std::string out;
    if (!prefix.empty()) {
        out = prefix + "\n";
        if (report->message) out += report->message;
        out += "\n";
        if (report->linebuf) {
            std::string shown = ":\n" + prefix + report->linebuf + "\n" + prefix + "\n";
            // Only the source line part is cut, so a very long script line cannot push out the
            // message, which comes first.
            if (shown.size() > 1023) shown.resize(1023);
            out += shown;
        }
    } else {
        if (report->message) out = std::string(report->message) + "\n";
        if (report->linebuf) out += report->linebuf;
    }
    if (out.size() > NqJS_ERRORSIZE - 1) out.resize(NqJS_ERRORSIZE - 1);
    // The text is passed as the argument of "%s", so percent signs in a script's message are not
    // taken as format directives.
    NqSendMsgA3(obj, NqPLM_ERROR, (void *)"%s", NULL, (void *)out.c_str());
    // Each report, a warning included, empties the include stack; a later pop_include finds
    // nothing and returns quietly.
    NqSendMsgA3(obj, NqJSM_CLEARINCLUDES, NULL, NULL, NULL);
}

// ---- the object's engine work ----
namespace {

NqJSIDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqJSIDATA *)NqCL_IADDR(cl, obj); }

// The realm, when this thread may use it; else a report and NULL.
NqJsRealm *realm_here(NqJSIDATA *d)
{
    // An object without a realm is refused silently; only a call from another thread is reported.
    if (!d->realm) return NULL;
    if (!NqJsRealmOnThread(d->realm)) {
        NqErrPos("nqjs", __LINE__);
        Nq_Error("A JavaScript interpreter is used only on the thread that created it");
        return NULL;
    }
    return d->realm;
}

int evaluate(NqJsRealm *r, const char *src, NqJsVal *result)
{
    // The result pointer may be null, as in interp, when only success matters.
    return NqJsEvaluate(r, src, strlen(src), "", 0, result);
}

// The script reports an error that is not the engine's own (through the object's reporter).
void report_text(NqOBJ *obj, const char *message)
{
    // Only the message is set, so the reporter prints it alone, without a file or line prefix.
    NqJsReport report = {};
    report.message = message;
    error_reporter(obj, &report);
}

// Whether every '(' ')', '[' ']' and '{' '}' of the text pairs up. Brackets inside string
// literals ('...', "..." and `...`, with their backslash escapes) do not count, so that a
// command naming a file such as "take (2.js" runs; those in comments do (a quote there starts
// no literal).
bool brackets_balanced(const char *s)
{
    // Only totals are compared, not nesting: "if (a) {" leaves curly at 1 and counts as
    // unfinished, while ")(" adds up to 0 and is left for the engine to judge.
    long round = 0, square = 0, curly = 0;
    char quote = 0;
    enum { CODE, LINE, BLOCK } where = CODE;
    for (; *s; s++) {
        if (quote) {
            // Skips an escaped character so that \" does not end the literal; the test of s[1]
            // keeps the loop from stepping over the terminating zero.
            if (*s == '\\' && s[1])
                s++;
            else if (*s == quote)
                quote = 0;
            continue;
        }
        if (where == CODE && *s == '/' && (s[1] == '/' || s[1] == '*')) {
            where = s[1] == '/' ? LINE : BLOCK;
            s++;
            continue;
        }
        if ((where == LINE && *s == '\n') || (where == BLOCK && *s == '*' && s[1] == '/')) {
            if (where == BLOCK) s++;
            where = CODE;
            continue;
        }
        switch (*s) {
        case '\'':
        case '"':
        case '`':
            if (where == CODE) quote = *s;
            break;
        case '(': round++; break;
        case ')': round--; break;
        case '[': square++; break;
        case ']': square--; break;
        case '{': curly++; break;
        case '}': curly--; break;
        default: break;
        }
    }
    return round == 0 && square == 0 && curly == 0;
}

// The answer is null for a wrong thread, for unbalanced text and for a failed run. Unbalanced text
// gives no report, so an interactive caller can add lines and try again.
void *interp(NqJSIDATA *d, const char *src)
{
    NqJsRealm *r = realm_here(d);
    if (!r || !src) return NULL;
    if (!brackets_balanced(src)) return NULL; // an interactive caller collects more lines
    int ok;
    {
        // The frame ends with this block, so the run's script values are let go before the records
        // of collected wrappers are dropped.
        NqJsFrame frame(r);
        ok = evaluate(r, src, NULL);
    }
    drop_collected(nqjs_language_of(r), d);
    return NqIntToWord(ok);
}

// Evaluates text to a number; out may be null when only success matters. It does not drop
// collected records, which wait for the next interp.
void *eval(NqJSIDATA *d, NqFLOAT *out, const char *src)
{
    NqJsRealm *r = realm_here(d);
    if (!r || !src) return NULL;
    NqJsFrame frame(r);
    NqJsVal v;
    if (!evaluate(r, src, &v)) return NULL;
    double n;
    if (!NqJsToNumber(r, v, &n)) {
        // The evaluation itself succeeded, so an exception raised by the number conversion would
        // stay pending unless it is reported here.
        NqJsReportPending(r);
        return NULL;
    }
    if (out) *out = n;
    return NqIntToWord(1);
}

// A double as script text that reads back as the same double; false for NaN and infinities,
// which have no number literal.
bool number_text(char *buf, size_t size, double v)
{
    if (!isfinite(v)) return false;
    // Seventeen significant digits are enough to restore a double: 0.1 is written as
    // 0.10000000000000001, and 1 as 1.
    int n = snprintf(buf, size, "%.17g", v);
    // snprintf returns the length it needed, so a result as large as the buffer means the text was
    // cut and is refused.
    return n > 0 && (size_t)n < size;
}

// On failure the numbers before the bad one are already in out, so the caller must discard the
// text, as setvar does.
bool numbers_text(std::string &out, const double *v, int n, const char *sep)
{
    for (int i = 0; i < n; i++) {
        char num[40];
        if (!number_text(num, sizeof num, v[i])) return false;
        if (i) out += sep;
        out += num;
    }
    return true;
}

void *setvar(NqOBJ *obj, NqJSIDATA *d, int type, const char *name, void *value)
{
    NqJsRealm *r = realm_here(d);
    if (!r || !name) return NULL;
    // The value is added to "var name = " and the statement evaluated: 0.5 for w gives "var w =
    // 0.5;", and a vector for p gives "var p = new nqVect(1,2,3)". The name is inserted as it
    // stands, so it must be a valid identifier.
    std::string st = std::string("var ") + name + " = ";
    bool ok = true;
    switch (type) {
    case NqTID_INTEGER:
    case NqTID_WORD:
    case NqTID_BYTE:
    case NqTID_INTEGER3:
    case NqTID_INTEGER4:
    // The integer is carried in the pointer itself and cut to 32 bits; it is not an address to
    // read from. FLOAT and the structured types do pass an address.
    case NqTID_BOOLEAN: st += std::to_string((int32_t)(intptr_t)value) + ";"; break;
    case NqTID_FLOAT:
        ok = value && numbers_text(st, (const double *)value, 1, "");
        st += ";";
        break;
    case NqTID_COLOR_RGBA:
    case NqTID_VECTOR4:
        st += "new nqVect4(";
        // The structure is read as a run of consecutive doubles, here four; the count must match
        // the native type and the script constructor's arguments.
        ok = value && numbers_text(st, (const double *)value, 4, ",");
        st += ")";
        break;
    case NqTID_COLOR_RGB:
    case NqTID_VECTOR:
        st += "new nqVect(";
        ok = value && numbers_text(st, (const double *)value, 3, ",");
        st += ")";
        break;
    case NqTID_STRING:
        if (!value) return NULL;
        // The text is inserted as an expression and not quoted, so a caller who wants a string
        // constant has to include the quotes.
        st += (const char *)value;
        st += ";";
        break;
    case NqTID_AXIS:
        st += "new nqAxis(";
        ok = value && numbers_text(st, (const double *)value, 6, ", ");
        st += ")";
        break;
    case NqTID_COORDSYS:
        st += "new nqCoordsys(";
        ok = value && numbers_text(st, (const double *)value, 12, ", ");
        st += ")";
        break;
    case NqTID_OBJECT: {
        // A wrapper object when the wrapper functions exist, else the handle itself.
        if (value && !NqObjectIsLive(value)) return NULL;
        char handle[32];
        // The address is written as a decimal number, so a null object becomes 0.
        snprintf(handle, sizeof handle, "%" PRIuPTR, (uintptr_t)value);
        bool wrappers_defined = false;
        {
            NqJsFrame frame(r);
            NqJsVal global = NqJsGlobal(r);
            wrappers_defined = NqJsHasProperty(r, global, "NqToJS");
        }
        // An object whose class has no wrapper script installed (and no object) stays a handle.
        NqINT clid = -1;
        // The id stays -1 for a null object, which then has no wrapper row and is written as 0.
        if (value) NqGetAttrs((NqOBJ *)value, NqRA_ClassID, &clid, NqTAG_END);
        const NqJSWRAPPER *row = clid >= 0 ? nqjs_wrapper_of((NqCLID)clid) : NULL;
        // With name m and handle 1234 the statement is "var m = NqToJS(1234); m.nqDetach()" when a
        // wrapper can be used, and "var m = 1234;" otherwise.
        if (wrappers_defined && row && nqjs_script_exists(row->wrapper_path))
            st += std::string("NqToJS(") + handle + "); " + name + ".nqDetach()";
        else
            st += std::string(handle) + ";";
        break;
    }
    case NqTID_BOUNDINGBOX: {
        if (!value) return NULL;
        const NqBOUNDINGBOX *b = (const NqBOUNDINGBOX *)value;
        const double v[6] = {b->minx, b->miny, b->minz, b->maxx, b->maxy, b->maxz};
        st += "new nqBoundingbox(";
        ok = numbers_text(st, v, 6, ", ");
        st += ")";
        break;
    }
    default: {
        NqJsFrame frame(r);
        NqJsReportError(r, text(TXT_ARRAYNOTSUPPORTED));
        NqJsReportPending(r);
        return NULL;
    }
    }
    // Also reached when a structured type or FLOAT was given a null pointer; the half-built
    // statement is dropped without being evaluated.
    if (!ok) {
        report_text(obj, "SETVAR refuses a value that is not a finite number");
        return NULL;
    }
    if (st.size() > NqJS_SETVARSIZE - 1) {
        report_text(obj, "SETVAR statement too long");
        return NULL;
    }
    NqJsFrame frame(r);
    return NqIntToWord(evaluate(r, st.c_str(), NULL));
}

// Evaluates name + suffix to a number.
bool eval_number(NqJsRealm *r, const char *name, const char *suffix, double *out)
{
    std::string expr = std::string(name) + suffix;
    // The limit applies to name and suffix together, and an expression that is too long fails
    // without a report.
    if (expr.size() > NqJS_NAMESIZE - 1) return false;
    NqJsFrame frame(r);
    NqJsVal v;
    if (!evaluate(r, expr.c_str(), &v)) return false;
    if (!NqJsToNumber(r, v, out)) {
        NqJsReportPending(r);
        return false;
    }
    return true;
}

// name.x, name.y and name.z into v, each stored as soon as it is evaluated.
bool eval_vector(NqJsRealm *r, const char *name, const char *suffix, NqVECTOR *v)
{
    std::string base = std::string(name) + suffix;
    // Stops at the first failure: if .y cannot be read, r is already new while s and t keep their
    // old values.
    return eval_number(r, base.c_str(), ".x", &v->r) && eval_number(r, base.c_str(), ".y", &v->s) &&
           eval_number(r, base.c_str(), ".z", &v->t);
}

// The simple types evaluate the expression once and convert the result. The structured types
// evaluate one member expression per number, so an expression with side effects takes effect
// several times.
void *getvar(NqJSIDATA *d, int type, const char *expr, void *dest)
{
    NqJsRealm *r = realm_here(d);
    if (!r || !expr) return NULL;
    switch (type) {
    case NqTID_INTEGER:
    case NqTID_INTEGER3:
    case NqTID_INTEGER4:
    case NqTID_BOOLEAN:
    case NqTID_WORD:
    case NqTID_BYTE:
    case NqTID_FLOAT:
    case NqTID_OBJECT:
    case NqTID_STRING: {
        NqJsFrame frame(r);
        NqJsVal v;
        // Answers 1 even for an expression that is too long or fails, so the caller has to preset
        // dest and cannot learn of the failure from the result.
        if (strlen(expr) > NqJS_NAMESIZE - 1 || !evaluate(r, expr, &v) || !dest) return NqIntToWord(1);
        int32_t i = 0;
        double n = 0;
        switch (type) {
        case NqTID_FLOAT:
            if (NqJsToNumber(r, v, &n)) *(NqFLOAT *)dest = n;
            break;
        case NqTID_WORD:
            // The value is cut to the width of the type, here and for BYTE below: 300 read as a
            // byte is stored as 44.
            if (NqJsToInt32(r, v, &i)) *(int16_t *)dest = (int16_t)i;
            break;
        case NqTID_BYTE:
            if (NqJsToInt32(r, v, &i)) *(int8_t *)dest = (int8_t)i;
            break;
        case NqTID_OBJECT: *(NqOBJ **)dest = jsval_to_nqobj(r, v); break;
        case NqTID_STRING: {
            const char *s = NqJsToUTF8(r, v);
            if (!s) break;
            size_t size = strlen(s) + 1;
            char *copy = (char *)NqAllocMem(size, 0);
            if (!copy) break;
            memcpy(copy, s, size);
            // The previous text is freed only once the new copy exists. The copy belongs to the
            // language object, so the pointer given out is valid until the next string is read
            // this way or the object is deleted.
            if (d->text) NqFreeMem(d->text, d->text_size);
            d->text = copy;
            d->text_size = size;
            *(char **)dest = copy;
            break;
        }
        default:
            if (NqJsToInt32(r, v, &i)) *(int32_t *)dest = i;
        }
        // Reports an exception left by a conversion that failed above, so that it does not stay
        // pending for the next script.
        NqJsReportPending(r);
        return NqIntToWord(1);
    }
    default: break;
    }
    if (!dest) return NULL;
    switch (type) {
    case NqTID_COLOR_RGB:
    case NqTID_VECTOR: return NqIntToWord(eval_vector(r, expr, "", (NqVECTOR *)dest));
    case NqTID_COLOR_RGBA:
    case NqTID_VECTOR4: {
        NqVECTOR4 *v = (NqVECTOR4 *)dest;
        // Starts from the old components, so that one that cannot be read keeps its value when the
        // three are copied back, on failure as well as on success.
        NqVECTOR xyz = {v->x, v->y, v->z};
        if (!eval_vector(r, expr, "", &xyz)) {
            v->x = xyz.r, v->y = xyz.s, v->z = xyz.t;
            return NULL;
        }
        v->x = xyz.r, v->y = xyz.s, v->z = xyz.t;
        // Read only after x, y and z have succeeded.
        return NqIntToWord(eval_number(r, expr, ".w", &v->w));
    }
    case NqTID_AXIS: {
        NqAXIS *a = (NqAXIS *)dest;
        // The results are ignored here, and for the bounding box and coordinate system below:
        // members that cannot be read keep their old values and the answer is still 1.
        eval_vector(r, expr, ".pos", &a->pos);
        eval_vector(r, expr, ".dir", &a->dir);
        return NqIntToWord(1);
    }
    case NqTID_BOUNDINGBOX: {
        NqBOUNDINGBOX *b = (NqBOUNDINGBOX *)dest;
        // Filled from the destination first, because all six numbers are written back whether or
        // not they were read.
        NqVECTOR lo = {b->minx, b->miny, b->minz}, hi = {b->maxx, b->maxy, b->maxz};
        eval_vector(r, expr, ".min", &lo);
        eval_vector(r, expr, ".max", &hi);
        b->minx = lo.r, b->miny = lo.s, b->minz = lo.t;
        b->maxx = hi.r, b->maxy = hi.s, b->maxz = hi.t;
        return NqIntToWord(1);
    }
    case NqTID_COORDSYS: {
        NqCOORDSYS *cs = (NqCOORDSYS *)dest;
        eval_vector(r, expr, ".origin", &cs->origin);
        eval_vector(r, expr, ".hor", &cs->hor);
        eval_vector(r, expr, ".vert", &cs->vert);
        eval_vector(r, expr, ".norm", &cs->norm);
        return NqIntToWord(1);
    }
    default: {
        NqJsFrame frame(r);
        NqJsReportError(r, text(TXT_ARRAYNOTSUPPORTED));
        NqJsReportPending(r);
        return NULL;
    }
    }
}

} // namespace

// ---- LOAD and the include stack ----
namespace {

// Text as a script string literal: quotes, backslashes and control characters escaped, so that
// a file name can never end the literal.
std::string string_literal(const char *s)
{
    std::string out = "\"";
    for (; *s; s++) {
        // Taken as unsigned so that bytes above 0x7f, as in UTF-8 names, are not mistaken for
        // control characters and pass through unchanged.
        unsigned char c = (unsigned char)*s;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char hex[8];
                snprintf(hex, sizeof hex, "\\x%02x", c);
                out += hex;
            } else {
                out += (char)c;
            }
        }
    }
    return out + "\"";
}

// Counts the variables nqtojs makes, for the plug-in.
long wrapper_counter = 0;

void *load(NqOBJ *obj, const char *name)
{
    if (!name) return NULL;
    // The name a.js gives the statement load("a.js"); and brackets in a file name do not disturb
    // the balance test in interp, since they stand inside a literal.
    std::string st = "load(" + string_literal(name) + ");";
    if (st.size() > NqJS_NAMESIZE - 1) {
        report_text(obj, "File name too long to load");
        return NULL;
    }
    // Goes through the object's own message, so the thread test and the cleanup of collected
    // records in interp apply here too.
    return NqSendMsgA3(obj, NqPLM_INTERP, NULL, NULL, (void *)st.c_str());
}

void *push_include(NqJSIDATA *d, const char *name)
{
    NqJSINCLUDENODE *n = (NqJSINCLUDENODE *)NqAllocMem(sizeof(NqJSINCLUDENODE), NqMEMF_CLEAR);
    if (!n) return NULL;
    // Keeps the caller's pointer and not a copy, so the name must stay valid until it is popped or
    // the stack is cleared.
    n->filename = name;
    NqAddHead(&d->includes, &n->node);
    return n;
}

void pop_include(NqJSIDATA *d, const char *expected)
{
    NqJSINCLUDENODE *n = (NqJSINCLUDENODE *)NqRemHead(&d->includes);
    if (!n) return;
    // Compares the pointers and not the texts: the caller has to pass the very pointer it pushed.
    // On a mismatch the node is removed all the same.
    if (n->filename != expected) {
        NqErrPos("nqjs", __LINE__);
        Nq_Error("INTERNAL ERROR IN INCLUDE HIERARCHY");
    }
    NqFreeMem(n, sizeof(NqJSINCLUDENODE));
}

void clear_includes(NqJSIDATA *d)
{
    NqNODE *n;
    while ((n = NqRemHead(&d->includes)) != NULL) NqFreeMem(n, sizeof(NqJSINCLUDENODE));
}

const char *current_include(NqJSIDATA *d)
{
    // The newest include is at the head; in an empty list the head is the end marker, which has no
    // next.
    NqNODE *head = d->includes.head;
    return head && head->next ? ((NqJSINCLUDENODE *)head)->filename : NULL;
}

// Frees the nodes of a record list (hook and attach records keep no more than their node here).
// ---- attributes ----
void model_variables(NqOBJ *obj, NqJSIDATA *d, NqOBJ *model)
{
    // Without a realm there is no script to tell; start calls this again for a model given at
    // creation.
    if (!d->realm) return;
    NqSendMsgA3(obj, NqPLM_SETVAR, NqIntToWord(NqTID_OBJECT), (void *)"_nqmodel", model);
    NqAPP *app = js_reg.app;
    // A scene script has no part in the application's windows.
    NqOBJ *gui = model && app && !d->sandbox ? app->window : NULL;
    // Without a model, and for a restricted interpreter, this stores a null object, so _nqgui
    // reads as 0.
    NqSendMsgA3(obj, NqPLM_SETVAR, NqIntToWord(NqTID_OBJECT), (void *)"_nqgui", gui);
}

bool set_time_limit(NqJSIDATA *d, const double *seconds)
{
    if (!seconds) return false;
    // Kept even when there is no realm yet; start applies it once the realm exists.
    d->time_limit = *seconds;
    if (d->realm) NqJsRealmSetTimeLimit(d->realm, *seconds);
    return true;
}

// A restricted interpreter's limit may only get shorter.
int time_limit_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqJSIDATA *d = data_of(cl, obj);
    const double *seconds = (const double *)v;
    // With a present limit of 5, a value of 3 is accepted, while 8 and 0 are refused. Written as a
    // negated condition so that NaN, for which both comparisons are false, is refused as well.
    if (d->sandbox && !(*seconds > 0 && *seconds <= d->time_limit)) return 0;
    return set_time_limit(d, seconds);
}
int time_limit_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(double *)v = data_of(cl, obj)->time_limit;
    return 1;
}
// A restricted interpreter keeps its checks.
int checked_words_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqJSIDATA *d = data_of(cl, obj);
    if (d->sandbox) return 0;
    d->checked_words = *(const NqINT *)v != 0;
    return 1;
}
int checked_words_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = data_of(cl, obj)->checked_words ? 1 : 0;
    return 1;
}
int sandbox_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(const char **)v = data_of(cl, obj)->sandbox;
    return 1;
}
int allow_list_get(NqCLASS *, NqOBJ *, void *v)
{
    *(void **)v = NULL;
    return 1;
}

// A new model is told to the script before the language base keeps it.
int model_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    // The new model is taken from the tag, because the language base still holds the previous one
    // at this point.
    model_variables(obj, data_of(cl, obj), (NqOBJ *)given->value);
    return 1;
}

// The restriction (folder and allow-list) is given at creation only. The model is the
// language base's.
const NqTAGNAME js_attrs[] = {
    NqFollowed("Model", NqPLA_Model, NqTID_OBJECT, model_before).hidden(),
    NqAccess("TimeLimit", NqJSA_TimeLimit, NqTID_FLOAT, time_limit_get, time_limit_set).floor(0).refused().unit("s"),
    NqAccess("CheckedWords", NqJSA_CheckedWords, NqTID_BOOLEAN, checked_words_get, checked_words_set),
    NqAccess("SandboxFolder", NqJSA_SandboxFolder, NqTID_STRING, sandbox_get, nullptr).hidden(),
    NqAccess("AllowList", NqJSA_AllowList, NqTID_OBJECT, allow_list_get, nullptr).hidden(),
    NqTAGNAME{},
};

// A function, so that the subtype can be set on the row before it is copied into the constant
// table below.
NqTAGNAME include_descr()
{
    NqTAGNAME d = NqClassVar("Include", NqJSCA_Include, NqTID_STRING, &include_path).refused();
    d.subtype = NqTNS_FILENAME;
    return d;
}

const NqTAGNAME js_class_attrs[] = {include_descr(), NqTAGNAME{}};

const NqATTRCLASS js_class = {js_attrs, nullptr, "nqjs", nullptr, nullptr, js_class_attrs};

// ---- CREATE and DELETE ----
// The interpreter of a new language object (its base made): its realm, its restriction, its
// globals, the settings of `p3` and the startup script. NULL (the object deleted) when it cannot
// be made.
void *start(NqCLASS *cl, NqOBJ *created, void *p3)
{
    NqJSIDATA *d = data_of(cl, created);
    // The lists are set up before the first step that can fail, since a failure deletes the object
    // and destroy then walks them.
    NqNewList(&d->hooks);
    NqNewList(&d->attached);
    NqNewList(&d->includes);
    int why = NqJSE_NONE;
    // A restricted interpreter's global keeps of the engine's names only those scene scripts and
    // the wrapper scripts use.
    static const char *const scene_names[] = {"Array", "String", "undefined", "NaN", "Infinity", NULL};
    // Decided from the tag itself, because the kind of realm has to be chosen before
    // nqjs_set_restriction has filled d->sandbox.
    const bool restricted = p3 && NqTagFind(NqJSA_SandboxFolder, (NqTAG *)p3);
    d->realm = restricted ? NqJsRealmNewBounded(created, scene_names, &why) : NqJsRealmNew(created, &why);
    if (!d->realm) {
        NqErrPos("nqjs", __LINE__);
        Nq_Error("%s", text(why == NqJSE_GLOBAL ? TXT_ERRINITCONTEXT : TXT_ERRINITRUNTIME));
        // Deleting runs destroy, which copes with a missing realm and frees what has been set up
        // so far.
        NqObjectDelete(created);
        return NULL;
    }
    NqJsRealmSetReporter(d->realm, error_reporter);
    // A restriction holds from the start: the startup script already runs under it.
    if (!nqjs_set_restriction(d, (NqTAG *)p3)) {
        NqObjectDelete(created);
        return NULL;
    }
    // Both limits are set before the globals are defined and the startup script runs, so they
    // cover that work too.
    if (d->time_limit > 0) NqJsRealmSetTimeLimit(d->realm, d->time_limit);
    if (d->sandbox) NqJsRealmSetMemoryLimit(d->realm, NqJS_RESTRICTEDMEMORY);
    if (!nqjs_define_globals(d->realm, d->sandbox != NULL) || !nqjs_define_god(d->realm) ||
        !nqjs_define_vectors(d->realm) || !nqjs_define_value_classes(d->realm, d->sandbox != NULL)) {
        NqErrPos("nqjs", __LINE__);
        Nq_Error("%s", text(TXT_ERRINITCLASSES));
        NqObjectDelete(created);
        return NULL;
    }
    if (!d->sandbox) { // the plug-ins' classes are no part of a scene script's world
        NqJsFrame frame(d->realm);
        NqJsVal global = NqJsGlobal(d->realm);
        // Each hook runs once per interpreter at this point; one added later reaches only
        // interpreters created afterwards.
        for (int i = 0; i < constructor_count; i++) constructors[i](created, d->realm, global);
    }
    NqSendMsgA3(created, NqPLM_DEFINEVAR, NqIntToWord(NqTID_INTEGER), NULL, (void *)"_nqmodel");
    NqSendMsgA3(created, NqPLM_DEFINEVAR, NqIntToWord(NqTID_INTEGER), NULL, (void *)"_nqgui");
    // The model of the creation tags is the script's too (the table took the settings).
    if (NqTAG *m = p3 ? NqTagFind(NqPLA_Model, (NqTAG *)p3) : NULL) model_variables(created, d, (NqOBJ *)m->value);
    // The startup script, through the script function load when the interpreter has one.
    bool has_load = false;
    {
        NqJsFrame frame(d->realm);
        has_load = NqJsHasProperty(d->realm, NqJsGlobal(d->realm), "load");
    }
    // The answer is ignored, so a startup script that is missing or fails does not prevent the
    // object from being created.
    if (has_load) NqSendMsgA3(created, NqPLM_INTERP, NULL, NULL, (void *)"load(\"startup.js\")");
    return created;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *created = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &js_class);
    return created ? start(cl, created, p3) : NULL;
}

// A copy is a new interpreter of the original's settings and model: the realm, its scripts'
// state and the native objects they hold are the original's alone. A restricted interpreter is
// not copied.
void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqJSIDATA *d = data_of(cl, obj);
    if (d->sandbox) NqFAIL(NULL, "nqjs: a restricted interpreter is not copied");
    NqOBJ *model = NULL;
    NqGetAttrs(obj, NqPLA_Model, &model, NqTAG_END);
    double limit = d->time_limit;
    NqTAG settings[] = {{NqPLA_Model, model}, {NqTAG_END, NULL}};
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &js_class);
    if (!c) return NULL;
    // Wiped without freeing anything: pointers carried over by the base copy belong to the
    // original, and releasing them from the copy would take them away from it.
    memset(data_of(cl, c), 0, sizeof(NqJSIDATA));
    data_of(cl, c)->checked_words = d->checked_words;
    data_of(cl, c)->time_limit = limit;
    // The settings hold no folder tag, so start makes an unrestricted realm; if it fails, it
    // deletes the copy and answers null.
    return start(cl, c, settings);
}

void *destroy(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    NqJSIDATA *d = data_of(cl, obj);
    // Mappers, lists, hooks and attach records are released while the realm still exists; the
    // realm itself goes after them.
    nqjs_release_mappers(obj);
    nqjs_release_lists(obj);
    if (d->hooks.head) nqjs_drop_hooks(d, NULL, 0);
    if (d->attached.head) {
        // Comes before free_attached so that this object's queued keys leave the shared queue
        // while its records can still be matched.
        drop_collected(obj, d);
        free_attached(d);
    }
    if (d->includes.head) clear_includes(d);
    // On a foreign thread the engine is not entered and the realm is left unfreed; everything else
    // is still released.
    if (d->realm && !NqJsRealmOnThread(d->realm)) {
        NqErrPos("nqjs", __LINE__);
        Nq_Error("A JavaScript interpreter deleted on another thread than its own keeps its engine realm");
    } else if (d->realm) {
        NqJsRealmFree(d->realm); // its pending jobs never run
    }
    d->realm = NULL;
    if (d->text) NqFreeMem(d->text, d->text_size);
    d->text = NULL;
    nqjs_free_restriction(d);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, NULL, NULL, p3);
}

void *js_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Creation and copying are handled before the attribute table sees the message, because start
    // has to run after the base's part of the work.
    switch (method) {
    case NqRM_CREATE: return create(cl, obj, p1, p2, p3);
    case NqRM_COPY: return copy(cl, obj, p1, p2, p3);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &js_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE: return destroy(cl, obj, p3);
    case NqRCM_FREECLASS:
        free_class_state();
        // The class record is freed only when the message is addressed to this class itself.
        if ((NqOBJ *)cl == obj) NqClassRegFree(&js_reg);
        return NULL;
    case NqRCM_FREECACHE: return NULL;

    case NqPLM_INTERP: return interp(data_of(cl, obj), (const char *)p3);
    case NqPLM_EVAL: return eval(data_of(cl, obj), (NqFLOAT *)p1, (const char *)p3);
    // Nothing to do: a variable comes into being with the var statement that setvar evaluates.
    case NqPLM_DEFINEVAR: return NqIntToWord(1);
    case NqPLM_SETVAR: return setvar(obj, data_of(cl, obj), NqWordToInt(p1), (const char *)p2, p3);
    case NqPLM_GETVAR: return getvar(data_of(cl, obj), NqWordToInt(p1), (const char *)p2, p3);
    case NqPLM_LOAD: return load(obj, (const char *)p3);

    case NqJSCM_ADDCONSTRUCTORHOOK: return add_constructor((NqJSCONSTRUCTORHOOK)p3);
    case NqJSCM_ADDHOOKMAPPER: return add_hook_mapper(NqWordToInt(p1), (NqJSHOOKFUNC)p3);
    case NqJSCM_ADDMETHODHANDLER: return add_method_handler(NqWordToInt(p1), (NqJSMETHODHANDLER)p3);
    case NqJSCM_REGISTERWRAPPER: return register_wrapper(NqWordToInt(p1), (const char *)p2, (const char *)p3);
    case NqJSCM_REGISTERGADGETTYPE: return add_gadget_type((NqCLID)NqWordToInt(p1), (NqTYPEID)NqWordToInt(p3));

    case NqJSM_INSTALLHOOK: return nqjs_install_hook(obj, data_of(cl, obj), (NqOBJ *)p1, (NqJsVal *)p2, (NqTAG *)p3);
    case NqJSM_REMOVEHOOK: return nqjs_remove_hook(data_of(cl, obj), p3);
    // Any non-null p2 means that the record owns a counted reference to the object.
    case NqJSM_ATTACH: return attach(data_of(cl, obj), p1, (NqOBJ *)p3, p2 != NULL);
    case NqJSM_DETACH: return detach(data_of(cl, obj), p3);
    case NqJSM_PUSHINCLUDE: return push_include(data_of(cl, obj), (const char *)p3);
    case NqJSM_POPINCLUDE: pop_include(data_of(cl, obj), (const char *)p3); return NULL;
    case NqJSM_CLEARINCLUDES: clear_includes(data_of(cl, obj)); return NULL;
    case NqJSM_CURRENTINCLUDE: return (void *)current_include(data_of(cl, obj));
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

// Makes the script object for a native one by running a short script: it includes the wrapper
// script, creates the object, attaches the address and ends with the variable's name, so that the
// evaluation yields the new object. Failures are raised as script errors and answered with 0.
int nqtojs(NqJsRealm *r, NqOBJ *obj, NqJsVal *result)
{
    NqINT clid = 0;
    NqGetAttrs(obj, NqRA_ClassID, &clid, NqTAG_END);
    const NqJSWRAPPER *row = clid >= 0 ? nqjs_wrapper_of((NqCLID)clid) : NULL;
    if (!row || !row->script_class) {
        char msg[64];
        snprintf(msg, sizeof msg, "No javascript interface to class %d", (int)clid);
        NqJsReportError(r, msg);
        return 0;
    }
    // Each conversion gets a fresh number, so one that takes place while another wrapper is being
    // made uses a different variable: the seventh uses _jso7.
    const long n = ++wrapper_counter;
    char buf[2048];
    const int len =
        snprintf(buf, sizeof buf, "include(%s);\n_jso%ld = new %s();\n_jso%ld.nqAttach(%" PRIu64 ");\n_jso%ld;",
                 string_literal(row->wrapper_path ? row->wrapper_path : "").c_str(), n, row->script_class, n,
                 (uint64_t)(uintptr_t)obj, n);
    // snprintf returns the full length needed, so a text that did not fit is refused instead of
    // being run cut short.
    if (len < 0 || (size_t)len >= sizeof buf) {
        NqJsReportError(r, "No javascript interface to class: wrapper text too long");
        return 0;
    }
    if (!NqJsEvaluate(r, buf, (size_t)len, "", 0, result)) {
        NqJsReportError(r, buf);
        return 0;
    }
    return 1;
}

int NqRegisterJavaScriptClass(NqAPP *app)
{
    if (!NqRegisterPrgLngClass(app) || !NqRegisterFileClass(app)) return 0;
    // Asked before the registration below, after which the class is found in either case.
    const bool registered_before = NqClassFind(NqCLID_JAVASCRIPT) != NULL;
    static NqTAG tags[] = {
        {NqRCA_Description, (void *)"JavaScript"}, {NqRCA_ClassAttrs, (void *)js_class_attrs}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_PRGLNG, NqCLID_JAVASCRIPT, js_dispatch, sizeof(NqJSIDATA), "nqjs", "nqjs", js_texts, TXT_COUNT, tags,
        NULL};
    if (!NqClassRegister(app, &def, &js_reg)) return 0;
    if (!NqRegisterJavaScriptMapperClass(app)) return 0;
    // The hook mapper and gadget tables accept duplicates, so sending the messages below a second
    // time would fill them with repeated rows.
    if (registered_before) return 1;
    NqSendClassMsgA3(NqCLID_PRGLNG, NqCPLM_REGISTERLANGUAGE, NqIntToWord(NqCLID_JAVASCRIPT), (void *)"JavaScript",
                     (void *)"js");
    // The hooks of windows and gadgets that call scripts.
    NqSendClassMsgA3(NqCLID_JAVASCRIPT, NqJSCM_ADDHOOKMAPPER, NqIntToWord(20), NULL, (void *)window_c_to_js);
    NqSendClassMsgA3(NqCLID_JAVASCRIPT, NqJSCM_ADDHOOKMAPPER, NqIntToWord(21), NULL, (void *)gadget_c_to_js);
    // Scripts add script objects to models through mappers.
    NqSendClassMsgA3(NqCLID_JAVASCRIPT, NqJSCM_ADDMETHODHANDLER, NqIntToWord(NqMM_ADDDEPENDENT), NULL,
                     (void *)nqmm_adddependent);
    // The value types of the gadgets whose values scripts read and write.
    static const struct {
        NqCLID gadget;
        NqTYPEID type;
    } gadget_values[] = {{27, NqTID_STRING},   {270, NqTID_STRING}, {69, NqTID_VECTOR}, {607, NqTID_VECTOR},
                         {650, NqTID_VECTOR4}, {68, NqTID_FLOAT},   {278, NqTID_STRING}};
    // The order of the rows counts: for a gadget that fits several classes, nqjs_gadget_type_of
    // takes the last one registered.
    for (const auto &g : gadget_values)
        NqSendClassMsgA3(NqCLID_JAVASCRIPT, NqJSCM_REGISTERGADGETTYPE, NqIntToWord(g.gadget), NULL,
                         NqIntToWord(g.type));
    return 1;
}
