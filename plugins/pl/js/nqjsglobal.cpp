// The functions every interpreter's global object has: printing, running script files once or
// again, sending messages to native objects (the NqDo family and its typed forms), creating and
// deleting objects, attribute access by tag, and the small services (class lookup, version,
// home directories, logging).
//
// Message results go back to the script as numbers holding the whole word, so that an object a
// message answers is a handle the script can pass on. A language object with checked words set
// passes script numbers as message words only where they cannot name memory the conversion did
// not make (see checked_number).
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqattrcheck.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqprglng.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"
#include "oops/nqvaltype.h"
#include "plugins/pl/js/jsutils.h"
#include "plugins/pl/js/nqjs.h"
#include "plugins/pl/js/nqjsconv.h"
#include "plugins/pl/js/nqjsglobal.h"

namespace {

const char kWrongCount[] = "Wrong number of parameters";
const char kIllegal[] = "Illegal parameter";
const char kStringExpected[] = "String expected";

int fail(NqJsRealm *r, const char *text)
{
    NqJsReportError(r, text);
    return 0;
}

NqOBJ *language(NqJsRealm *r) { return nqjs_language_of(r); }

// A word as a script number: the whole word, so addresses stay whole (integers keep their sign).
NqJsVal word_value(NqJsRealm *r, void *word) { return NqJsNumber(r, (double)(intptr_t)word); }

// A number, or a text or boolean that reads as one (not NaN), as a 32-bit integer.
bool int_arg(NqJsRealm *r, NqJsVal v, int32_t *out)
{
    const int kind = NqJsTypeOf(r, v);
    if (kind != NqJS_INT && kind != NqJS_DOUBLE && kind != NqJS_STRING && kind != NqJS_BOOLEAN) return false;
    double d;
    if (!NqJsToNumber(r, v, &d) || isnan(d)) return false;
    return NqJsToInt32(r, v, out) != 0;
}

// Creation goes to a class object only: an object told to create would build over itself.
bool is_class_object(NqOBJ *obj) { return obj && (NqOBJ *)NqClassFind(((NqOBJECT *)obj)->clid) == obj; }

// ---- checked words ----

// Under checked words a script number becomes a message word only when it names no memory the
// conversion did not make: a live object, an integer below the lowest address the system maps
// (the first 64 KiB) or a negative one (the kernel's half). A number on a page no one mapped
// counts as an address too: whoever takes the word as a pointer would follow it.
constexpr uintptr_t kLowestMapped = 65536;

bool checked_number(NqJsRealm *r, NqJsVal v, void *word)
{
    const int kind = NqJsTypeOf(r, v);
    if (kind != NqJS_INT) return true; // doubles, strings, value objects: words the conversion made
    if (NqObjectIsLive(word)) return true;
    return (uintptr_t)word < kLowestMapped || (intptr_t)word < 0;
}

bool checked(NqJsRealm *r)
{
    NqJSIDATA *d = nqjs_data_of(language(r));
    return d && d->checked_words;
}

// ---- load and include ----

// Why a file cannot be run as a script: "" when it can (a regular, non-empty file of at most
// NqJS_MAXSCRIPTFILE bytes; nothing else is read).
std::string unusable(const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0) return "no such file";
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    if (st.st_size == 0) return "the file is empty";
    if ((unsigned long long)st.st_size > NqJS_MAXSCRIPTFILE) return "the file is larger than 256 MiB";
    return "";
}

// Runs a script file, read through the kernel's read path (regular files only).
int evaluate_file(NqJsRealm *r, const char *path)
{
    size_t size = 0;
    char *text = (char *)NqReadFileWhole(path, NqJS_MAXSCRIPTFILE, &size);
    if (!text) return 0;
    const int ok = NqJsEvaluate(r, text, size, path, 1, NULL);
    NqFreeMem(text, size + 1);
    return ok;
}

// The first file among the candidates of a name that can be run: the name itself when it is
// absolute (and nothing else), else under the home directory, then under each element of the
// include path. Without one, why: the reason of the first candidate that exists, else that
// there is none.
bool find_script(const char *name, std::string *found, std::string *why)
{
    if (NqIsAbsolutePath((char *)name)) {
        *why = unusable(name);
        if (!why->empty()) return false;
        *found = name;
        return true;
    }
    NqAPP *app = NqApplicationContext;
    why->clear();
    auto candidate = [&](const char *dir) {
        char buf[NqAPP_FILENAME_SIZE];
        buf[0] = '\0';
        NqAppConfigFileName(app, buf, (char *)dir, (char *)name);
        if (!buf[0]) return false;
        const std::string reason = unusable(buf);
        if (reason.empty()) {
            *found = buf;
            return true;
        }
        if (why->empty() && reason != "no such file") *why = reason;
        return false;
    };
    if (!app) {
        *why = "no application";
        return false;
    }
    if (candidate("")) return true;
    std::string paths = nqjs_include_path();
    char *rest = paths.empty() ? NULL : &paths[0];
    char dir[NqJS_INCLUDEPATHSIZE];
    while (rest && NqGetNextPath(dir, &rest))
        if (dir[0] && candidate(dir)) return true;
    if (why->empty()) *why = "no such file in the home folder or the include path";
    return false;
}

// The name of the variable that marks a file as included: "_" and the path's last 20
// characters, each character that may not stand in a name made '_', so no path runs code.
std::string include_guard(const std::string &path)
{
    std::string tail = path.size() > 20 ? path.substr(path.size() - 20) : path;
    for (char &c : tail)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) c = '_';
    return "_" + tail;
}

int run_file(NqJsRealm *r, NqJsCall *call, bool once)
{
    NqOBJ *lang = language(r);
    std::string found, why;
    const char *arg = NULL, *last = "";
    for (unsigned i = 0; i < NqJsArgc(call); i++) {
        const char *name = NqJsToUTF8(r, NqJsArg(call, i));
        if (!name) return fail(r, kStringExpected);
        last = name;
        if (find_script(name, &found, &why)) {
            arg = name;
            break;
        }
    }
    if (!arg) { // the name as the script gave it, and why it cannot be run
        std::string text = std::string("Cannot load file '") + last + "'";
        if (!why.empty()) text += ": " + why;
        return fail(r, text.c_str());
    }
    std::string guard;
    if (once) {
        guard = include_guard(found);
        std::string test = "var " + guard + ";\n" + guard + " !== undefined\n";
        NqJsVal seen;
        if (NqJsEvaluate(r, test.c_str(), test.size(), "", 0, &seen) && NqJsToBoolean(r, seen)) return 1;
    }
    if (!nqjs_may_read(r, found.c_str())) return 0;
    NqSendMsgA3(lang, NqJSM_PUSHINCLUDE, NULL, NULL, (void *)found.c_str());
    const int ok = evaluate_file(r, found.c_str());
    NqSendMsgA3(lang, NqJSM_POPINCLUDE, NULL, NULL, (void *)found.c_str());
    if (once) {
        std::string mark = "var " + guard + " = 1";
        NqJsEvaluate(r, mark.c_str(), mark.size(), "", 0, NULL);
    }
    if (!ok) {
        char text[NqJS_ERRORSIZE];
        snprintf(text, sizeof text, once ? "include(\"%s\") failed" : "load(\"%s\") failed", arg);
        return fail(r, text);
    }
    return 1;
}

int js_load(NqJsRealm *r, NqJsCall *call) { return run_file(r, call, false); }
int js_include(NqJsRealm *r, NqJsCall *call) { return run_file(r, call, true); }

int js_print(NqJsRealm *r, NqJsCall *call)
{
    for (unsigned i = 0; i < NqJsArgc(call); i++) {
        const char *s = NqJsToUTF8(r, NqJsArg(call, i));
        if (s) NqSendMsgA3(language(r), NqPLM_PRINT, (void *)"%s", NULL, (void *)s);
    }
    return 1;
}

int js_makeid(NqJsRealm *r, NqJsCall *call)
{
    if (NqJsArgc(call) != 4) return fail(r, kWrongCount);
    uint32_t id = 0;
    for (unsigned i = 0; i < 4; i++) {
        const char *s = NqJsToUTF8(r, NqJsArg(call, i));
        if (!s) return 0;
        id |= (uint32_t)(int32_t)(signed char)s[0] << (24 - 8 * i);
    }
    NqJsSetResult(call, NqJsNumber(r, (double)id));
    return 1;
}

// ---- message sending ----

struct Form {
    int plain;  // plain parameters: 0, 1 or 2
    bool ext;   // the method is an extension method's name
    bool one;   // the last argument is one value for p3 (the A forms), else a tag list
    bool typed; // every plain parameter and the A value are (value, type, flags) triples
};

// Room for the converted tags (the terminator among them) and a scratch area for each.
const int kTagRoom = 200;

struct Scratch {
    alignas(16) unsigned char params[3][NqJS_SCRATCHSIZE];
    alignas(16) unsigned char tags[kTagRoom][NqJS_SCRATCHSIZE];
};

struct HookRun {
    NqJsRealm *realm;
    NqJsVal function, data;
    bool live;
};

// The hook a tag list names for the length of one message: the object calls the script
// function with its handle and the hook data; the function's integer result is the answer.
void *message_hook(NqOBJ *obj, void *record)
{
    HookRun *h = (HookRun *)record;
    if (!h || !h->live) return NULL;
    NqJsRealm *r = h->realm;
    if (!NqJsRealmOnThread(r)) { // the interpreter runs on its own thread only
        NqErrPos("nqjs", __LINE__);
        Nq_Error("A script hook called on another thread than its interpreter's is refused");
        return NULL;
    }
    NqJsFrame frame(r);
    NqJsVal args[3] = {h->function, nqobj_to_jsval(r, obj), h->data};
    NqJsVal result;
    if (!NqJsCallFunctionName(r, h->function, "call", 3, args, &result)) return NULL;
    int32_t i = 0;
    NqJsToInt32(r, result, &i);
    return NqIntToWord(i);
}

int convert_plain(NqJsRealm *r, NqJsCall *call, unsigned at, bool typed, void **out, void *scratch, NqLIST *mem,
                  int number)
{
    NqJsVal v = NqJsArg(call, at);
    int ok = typed ? jsval_to_nqoops_t(r, v, NqJsArg(call, at + 1), NqJsArg(call, at + 2), out, scratch, mem)
                   : jsval_to_nqoops(r, v, out, scratch, mem);
    if (ok && checked(r) && !checked_number(r, v, *out)) ok = 0;
    if (!ok) {
        char text[64];
        snprintf(text, sizeof text, "Illegal parameter type 'p%d'", number);
        NqJsReportError(r, text);
    }
    return ok;
}

// Under checked words, the pairs of a script tag list whose value is a script integer: a tag
// that no descriptor types, or that is typed as a word (which the receiver may take as an
// address), takes it only as checked_number allows.
bool tag_array_checked(NqJsRealm *r, NqJsVal array, int depth)
{
    uint32_t n = 0;
    if (depth > 16 || !NqJsIsArray(r, array, &n)) return true;
    for (uint32_t i = 0; i < n; i++) {
        NqJsFrame frame(r);
        NqJsVal e;
        if (!NqJsGetElement(r, array, i, &e)) continue;
        if (NqJsTypeOf(r, e) == NqJS_OBJECT && NqJsIsArray(r, e, NULL)) {
            if (!tag_array_checked(r, e, depth + 1)) return false;
            continue;
        }
        int32_t tag = 0;
        if (!NqJsToInt32(r, e, &tag) || tag == 0) return true;
        NqJsVal value;
        if (++i >= n || !NqJsGetElement(r, array, i, &value) || NqJsTypeOf(r, value) != NqJS_INT) continue;
        void *words[4] = {NULL, NULL, NULL, NULL};
        const bool typed = NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_GETTYPEFORID, NqIntToWord(NqITS_ATTR),
                                            NqIntToWord(tag), words) != NULL;
        const int type = typed ? NqWordToInt(words[0]) : 0;
        if (typed && type != NqTID_WORD) continue;
        if (!checked_number(r, value, NqIntToWord(NqJsIntOf(r, value)))) return false;
    }
    return true;
}

// Sends one message of the NqDo family (fixed: NqNew and NqDispose, whose method is given).
int send_message(NqJsRealm *r, NqJsCall *call, Form f, int fixed_method, NqOBJ *fixed_target)
{
    const unsigned argc = NqJsArgc(call);
    const bool has_method = fixed_method < 0;
    const unsigned per = f.typed ? 3 : 1;
    const unsigned first_plain = has_method ? 2 : 1;
    const unsigned need = f.typed ? (unsigned)(2 + 2 * f.plain) : 2u + (unsigned)f.plain;
    if (has_method && argc < need) return fail(r, kWrongCount);
    NqOBJ *target = fixed_target ? fixed_target : argc ? jsval_to_nqobj(r, NqJsArg(call, 0)) : NULL;
    if (!target) return fail(r, "No object");
    // Reading the parameters may run script code that disposes of the target: it is held, and
    // the message goes only to an object still there.
    NqHeld held(is_class_object(target) ? NULL : target);
    int method = fixed_method;
    const char *emethod = NULL;
    if (has_method) {
        NqJsVal m = NqJsArg(call, 1);
        if (f.ext) {
            if (NqJsTypeOf(r, m) != NqJS_STRING || !(emethod = NqJsToUTF8(r, m))) return fail(r, kStringExpected);
        } else {
            int32_t id;
            if (!int_arg(r, m, &id)) return fail(r, kIllegal);
            method = id;
        }
    }
    if (method == NqRM_CREATE && !is_class_object(target)) return fail(r, kIllegal);
    // A restricted script sends only what its allow-list grants (NqNew's creation was checked).
    if (f.ext && !nqjs_may_call_extension(r, target, emethod)) return 0;
    if (!f.ext && method != NqRM_CREATE && !nqjs_may_call(r, target, method)) return 0;
    // A registered method handler answers the message itself.
    if (!f.ext) {
        NqJSMETHODHANDLER handler = nqjs_method_handler(method);
        if (handler) {
            NqJsVal a[3];
            for (unsigned i = 0; i < 3; i++) a[i] = NqJsArg(call, first_plain + i * per);
            typedef void *(*Handler)(NqJsRealm *, NqJsVal, NqOBJ *, int, NqJsVal, NqJsVal, NqJsVal);
            void *res = ((Handler)handler)(r, NqJsThis(call), target, f.plain + 1, a[0], a[1], a[2]);
            NqJsSetResult(call, word_value(r, res));
            return 1;
        }
    }
    Scratch scratch;
    Scratch *s = &scratch;
    struct Free {
        NqLIST mem;
        ~Free() { jsval_free_mem(&mem); }
    } owned;
    NqNewList(&owned.mem);
    void *p[3] = {NULL, NULL, NULL};
    unsigned at = first_plain;
    for (int i = 0; i < f.plain; i++, at += per) {
        if (!convert_plain(r, call, at, f.typed, &p[i], s->params[i], &owned.mem, i + 1)) {
            NqJsSetResult(call, NqJsInt(r, 0));
            return 0;
        }
    }
    NqTAG tags[kTagRoom + 3];
    HookRun hook{r, NqJsUndefined(), NqJsUndefined(), true};
    if (f.one) {
        if (argc > at) {
            if (!convert_plain(r, call, at, f.typed, &p[2], s->params[2], &owned.mem, 3)) {
                NqJsSetResult(call, NqJsInt(r, 0));
                return 0;
            }
        }
    } else {
        tags[0].ident = NqTAG_END;
        tags[0].value = NULL;
        p[2] = tags;
        if (argc > at && NqJsTypeOf(r, NqJsArg(call, at)) != NqJS_UNDEFINED) {
            NqJsVal array = NqJsArg(call, at);
            uint32_t length = 0;
            if (NqJsIsArray(r, array, &length) && length / 2 > (uint32_t)kTagRoom - 1) {
                NqJsSetResult(call, NqJsInt(r, 0));
                return fail(r, "Tag list of more than 199 pairs refused");
            }
            int count = kTagRoom;
            NqJsVal fn = NqJsUndefined(), data = NqJsUndefined();
            const int ok = jsargs_to_taglist(r, language(r), array, tags + 2, s->tags, &count, &fn, &data, &owned.mem);
            if (!ok || (checked(r) && !tag_array_checked(r, array, 0))) {
                NqJsReportError(r, "Illegal parameter type 'p3'");
                NqJsSetResult(call, NqJsInt(r, 0));
                return 0;
            }
            if (NqJsTypeOf(r, fn) == NqJS_OBJECT) {
                hook.function = fn;
                hook.data = data;
                tags[0] = NqTAG{NqRA_Hook, (void *)message_hook};
                tags[1] = NqTAG{NqRA_HookData, &hook};
                tags[2 + count] = NqTAG{NqTAG_END, NULL};
                p[2] = tags;
            } else {
                p[2] = tags + 2;
            }
        }
    }
    if (held.deleted()) return fail(r, "No object");
    if (!f.ext && method != NqRM_CREATE && !nqjs_may_pass(r, target, method, p)) return 0;
    void *res;
    if (f.ext) {
        res = NqSendEMsgA3(target, (char *)emethod, p[0], p[1], p[2]);
    } else if (f.plain == 0 && f.one) {
        res = NqSendMsgA3(target, method, NULL, NULL, p[2]);
    } else {
        res = NqSendMsgA3(target, method, p[0], p[1], p[2]);
    }
    hook.live = false; // an object that kept the hook gets no answer from it after the message
    NqJsSetResult(call, word_value(r, res));
    return 1;
}

template <int Plain, bool Ext, bool One, bool Typed>
int js_do(NqJsRealm *r, NqJsCall *call)
{
    return send_message(r, call, Form{Plain, Ext, One, Typed}, -1, NULL);
}

int js_new(NqJsRealm *r, NqJsCall *call)
{
    int32_t clid;
    if (NqJsArgc(call) < 1 || !int_arg(r, NqJsArg(call, 0), &clid)) return fail(r, kIllegal);
    NqCLASS *cl = clid >= 0 ? NqClassFind((NqCLID)clid) : NULL;
    if (!cl) return fail(r, "Class not registered");
    if (!nqjs_may_create(r, (NqCLID)clid, NqJsArgc(call) > 1 && NqJsTypeOf(r, NqJsArg(call, 1)) != NqJS_UNDEFINED))
        return 0;
    return send_message(r, call, Form{0, false, false, false}, NqRM_CREATE, (NqOBJ *)cl);
}

// The object is deleted once: the language object's records of it (which may hold its last
// reference) go while it is held, so that the deletion and its answer reach a live object
// however the records let go, and its memory goes when the hold ends.
int js_dispose(NqJsRealm *r, NqJsCall *call)
{
    if (NqJsArgc(call) != 1) return fail(r, kWrongCount);
    NqOBJ *obj = jsval_to_nqobj(r, NqJsArg(call, 0));
    if (!obj) return fail(r, "No object");
    if (!nqjs_may_call(r, obj, NqRM_DELETE)) return 0;
    void *res = NULL;
    {
        NqHeld held(obj);
        nqjs_drop_records(language(r), obj);
        if (!held.deleted()) res = NqSendMsgA3(obj, NqRM_DELETE, NULL, NULL, NULL);
    }
    NqJsSetResult(call, word_value(r, res));
    return 1;
}

// ---- attributes ----

// Types whose converted value is the element itself (a word), not a pointer to it.
bool word_element(int type)
{
    return type == NqTID_INTEGER || type == NqTID_WORD || type == NqTID_BYTE || type == NqTID_BOOLEAN ||
           type == NqTID_TAG || type == NqTID_ENUM || type == NqTID_STRING || type == NqTID_OBJECT;
}

// Classes answer SET differently (the root: a tag it did not take; many classes: the last tag
// they took): an answer counts as "undefined" only for a tag the object neither describes nor
// answers a GET of.
bool described(NqOBJ *obj, int32_t tag)
{
    NqTAGNAME d;
    memset(&d, 0, sizeof d);
    if (NqSendMsgA3(obj, NqRM_FINDTAGDESCR, NqIntToWord(tag), NULL, &d)) return true;
    alignas(16) unsigned char probe[NqJS_SCRATCHSIZE];
    memset(probe, 0xa5, sizeof probe);
    NqGetAttrs(obj, tag, probe, NqTAG_END);
    for (unsigned char b : probe)
        if (b != 0xa5) return true;
    return false;
}

// The array form of NqSet: a block of length + 1 cleared elements of the type's width, each
// converted as a single value; the object's array-size attribute, where its descriptor names
// one, must hold the array's length.
int array_write(NqJsRealm *r, NqJsCall *call, NqOBJ *obj, int32_t tag, int32_t index, NqJsVal value, int32_t type)
{
    uint32_t n = 0;
    if (!NqJsIsArray(r, value, &n)) return fail(r, kIllegal);
    NqTAGNAME d;
    memset(&d, 0, sizeof d);
    if (NqSendMsgA3(obj, NqRM_FINDTAGDESCR, NqIntToWord(tag), NULL, &d) && d.arraysize_tag) {
        // The length the table counts the array by: its count, plus or times a second row
        // where the table says so (knots of count + order, a grid of CountU x CountV).
        NqINT count_tag = d.arraysize_tag, plus_tag = 0, times_tag = 0;
        NqAttrArrayCounts(obj, tag, &count_tag, &plus_tag, &times_tag);
        NqINT size = -1, plus = 0, times = 1;
        NqGetAttrs(obj, count_tag, &size, NqTAG_END);
        if (plus_tag) NqGetAttrs(obj, plus_tag, &plus, NqTAG_END);
        if (times_tag) NqGetAttrs(obj, times_tag, &times, NqTAG_END);
        const int64_t length = (int64_t)size * times + plus;
        if (size < 0 || times < 0 || plus < 0 || length != (int64_t)n) return fail(r, "Invalid array length");
    }
    auto set = [&](void *word) {
        if (NqObjectIsDeleted(obj)) return fail(r, "No object"); // the caller holds it
        int unknown = index < 0 ? NqSetAttrs(obj, tag, word, NqTAG_END) : NqSetIndexedAttr(obj, tag, index, word);
        if (unknown && !described(obj, tag)) return fail(r, "Undefined attribute");
        NqJsSetResult(call, NqJsInt(r, 1));
        return 1;
    };
    if (n == 0) {
        static void *zero_word = NULL;
        return set(&zero_word);
    }
    const int width = type > 0 && type < NqTID_LAST ? NqSizeofType((NqTYPEID)type) : 0;
    if (width <= 0 || n > (1u << 20)) return fail(r, kIllegal);
    const size_t bytes = (size_t)(n + 1) * (size_t)width;
    unsigned char *block = (unsigned char *)NqAllocMem((NqSIZE)bytes, NqMEMF_CLEAR);
    if (!block) return fail(r, "Not enough memory");
    struct Free {
        unsigned char *p;
        size_t size;
        ~Free() { NqFreeMem(p, (NqSIZE)size); }
    } owned{block, bytes};
    for (uint32_t i = 0; i < n; i++) {
        NqJsFrame frame(r);
        NqJsVal e;
        if (!NqJsGetElement(r, value, i, &e)) continue; // stays zero
        alignas(16) unsigned char scratch[NqJS_SCRATCHSIZE] = {};
        void *word = NULL;
        if (!nqjs_attr_value(r, e, type, &word, scratch)) {
            NqJsSetResult(call, NqJsInt(r, 0));
            return 0;
        }
        if (!word) break; // this and the following elements stay zero
        unsigned char *slot = block + (size_t)i * (size_t)width;
        if (word_element(type)) {
            if (width >= (int)sizeof(void *))
                memcpy(slot, &word, sizeof(void *));
            else {
                const int32_t v = NqWordToInt(word);
                memcpy(slot, &v, (size_t)width < sizeof v ? (size_t)width : sizeof v);
            }
        } else {
            memcpy(slot, word, (size_t)width);
        }
    }
    return set(block);
}

// The script's type and flags for an attribute against those its class describes: a script that
// disagrees is refused in every interpreter, since the value would be read or written as the
// script chose, not as the object keeps it. Without a descriptor the script's type stands (a
// restricted script's was checked against its allow-list).
bool type_agrees(NqJsRealm *r, NqOBJ *obj, int32_t tag, int32_t type, int32_t flags, bool reading)
{
    NqTAGNAME d;
    memset(&d, 0, sizeof d);
    if (!NqSendMsgA3(obj, NqRM_FINDTAGDESCR, NqIntToWord(tag), NULL, &d)) return true;
    if (nqjs_types_agree(type, flags, (int)d.type, (int)d.flags, reading)) return true;
    const NqCLID clid = ((NqOBJECT *)obj)->clid;
    NqCLASS *cl = NqClassFind(clid);
    char text[256];
    snprintf(text, sizeof text, "Attribute %d of class %u (%s) is of type %d%s, not of type %d%s", (int)tag,
             (unsigned)clid, cl && cl->object.name ? cl->object.name : "?", (int)d.type,
             d.flags & NqTNF_ARRAY ? " (an array)" : "", (int)type, flags & NqTNF_ARRAY ? " (an array)" : "");
    if (nqjs_restricted(r)) return nqjs_refuse(r, text);
    return fail(r, text);
}

int attr_write(NqJsRealm *r, NqJsCall *call, NqOBJ *obj, int32_t tag, int32_t index, NqJsVal value, int32_t type,
               int32_t flags)
{
    if (!obj) return fail(r, "No object");
    // Reading the value may run script code that disposes of the object: it is held, and nothing
    // is set on an object that went.
    NqHeld held(obj);
    if (!nqjs_may_access(r, obj, NqJSG_SET, tag, type, flags, index >= 0)) return 0;
    if (!type_agrees(r, obj, tag, type, flags, false)) return 0;
    if (type > 0 && type < NqTID_LAST && NqSizeofType((NqTYPEID)type) > NqJS_SCRATCHSIZE)
        return fail(r, "Type too large");
    if (flags & NqTNF_ARRAY) return array_write(r, call, obj, tag, index, value, type);
    alignas(16) unsigned char scratch[NqJS_SCRATCHSIZE] = {};
    void *word = NULL;
    if (!nqjs_attr_value(r, value, type, &word, scratch)) return 0;
    if (held.deleted()) return fail(r, "No object");
    int unknown = index < 0 ? NqSetAttrs(obj, tag, word, NqTAG_END) : NqSetIndexedAttr(obj, tag, index, word);
    if (unknown && !described(obj, tag)) return fail(r, "Undefined attribute");
    NqJsSetResult(call, NqJsInt(r, 1));
    return 1;
}

int js_set(NqJsRealm *r, NqJsCall *call)
{
    if (NqJsArgc(call) < 5) return fail(r, kWrongCount);
    int32_t tag, type, flags;
    if (!int_arg(r, NqJsArg(call, 1), &tag) || !int_arg(r, NqJsArg(call, 3), &type) ||
        !int_arg(r, NqJsArg(call, 4), &flags))
        return fail(r, kIllegal);
    return attr_write(r, call, jsval_to_nqobj(r, NqJsArg(call, 0)), tag, -1, NqJsArg(call, 2), type, flags);
}

int js_set_indexed(NqJsRealm *r, NqJsCall *call)
{
    if (NqJsArgc(call) < 6) return fail(r, kWrongCount);
    int32_t tag, index, type, flags;
    if (!int_arg(r, NqJsArg(call, 1), &tag) || !int_arg(r, NqJsArg(call, 2), &index) ||
        !int_arg(r, NqJsArg(call, 4), &type) || !int_arg(r, NqJsArg(call, 5), &flags))
        return fail(r, kIllegal);
    return attr_write(r, call, jsval_to_nqobj(r, NqJsArg(call, 0)), tag, index, NqJsArg(call, 3), type, flags);
}

int attr_read(NqJsRealm *r, NqJsCall *call, unsigned argc, bool indexed)
{
    if (NqJsArgc(call) != argc) return fail(r, kWrongCount);
    int32_t tag, index = -1;
    if (!int_arg(r, NqJsArg(call, 1), &tag)) return fail(r, kIllegal);
    if (indexed && !int_arg(r, NqJsArg(call, 2), &index)) return fail(r, kIllegal);
    NqOBJ *obj = jsval_to_nqobj(r, NqJsArg(call, 0));
    if (!obj) return fail(r, "No object");
    const unsigned at = indexed ? 3 : 2;
    const int type = NqJsIntOf(r, NqJsArg(call, at)), flags = NqJsIntOf(r, NqJsArg(call, at + 1));
    if (!nqjs_may_access(r, obj, NqJSG_GET, tag, type, flags, indexed)) return 0;
    if (!type_agrees(r, obj, tag, type, flags, true)) return 0;
    if (type > 0 && type < NqTID_LAST && NqSizeofType((NqTYPEID)type) > NqJS_SCRATCHSIZE)
        return fail(r, "Type too large");
    NqJsVal result;
    if (!nqjs_read_attr(r, obj, tag, index, type, flags, &result)) return 0;
    NqJsSetResult(call, result);
    return 1;
}

int js_get(NqJsRealm *r, NqJsCall *call) { return attr_read(r, call, 4, false); }
int js_get_indexed(NqJsRealm *r, NqJsCall *call) { return attr_read(r, call, 5, true); }

// ---- services ----

int js_process_events(NqJsRealm *r, NqJsCall *call)
{
    if (NqJsArgc(call) != 1) return fail(r, kWrongCount);
    if (nqjs_restricted(r)) return nqjs_refuse(r, "This scene script may not process events");
    NqOBJ *obj = jsval_to_nqobj(r, NqJsArg(call, 0));
    if (!obj) return 0;
    NqProcessEvents(NqApplicationContext, obj, 0);
    return 1;
}

int js_exit(NqJsRealm *r, NqJsCall *)
{
    if (nqjs_restricted(r)) return nqjs_refuse(r, "This scene script may not end the application");
    if (NqApplicationContext) NqAppTerminate(NqApplicationContext);
    return 1;
}

int js_class_find(NqJsRealm *r, NqJsCall *call)
{
    int32_t clid;
    if (NqJsArgc(call) != 1) return fail(r, kWrongCount);
    if (nqjs_restricted(r)) return nqjs_refuse(r, "This scene script may not reach classes");
    if (!int_arg(r, NqJsArg(call, 0), &clid)) return fail(r, kIllegal);
    NqCLASS *cl = clid >= 0 ? NqClassFind((NqCLID)clid) : NULL;
    NqJsSetResult(call, nqobj_to_jsval(r, (NqOBJ *)cl));
    return 1;
}

int js_to_js(NqJsRealm *r, NqJsCall *call)
{
    if (NqJsArgc(call) < 1) return fail(r, kWrongCount);
    NqOBJ *obj = jsval_to_nqobj(r, NqJsArg(call, 0));
    if (!obj) return fail(r, "nqtojs failed");
    if (!nqjs_may_reach(r, obj)) return 0;
    NqJsVal result;
    if (!nqtojs(r, obj, &result)) return 0;
    NqJsSetResult(call, result);
    return 1;
}

// The value of a public attribute path of the language object's model: an object as its script
// object, any other value converted by its type; a path that leads nowhere leaves the result.
int js_get_js(NqJsRealm *r, NqJsCall *call)
{
    if (NqJsArgc(call) != 1) return fail(r, kWrongCount);
    if (nqjs_restricted(r)) return nqjs_refuse(r, "This scene script may not read attribute paths");
    const char *path = NqJsToUTF8(r, NqJsArg(call, 0));
    if (!path) return 1;
    NqTAGNAME d;
    memset(&d, 0, sizeof d);
    alignas(16) unsigned char value[NqJS_SCRATCHSIZE] = {};
    if (!NqSendMsgA3(language(r), NqPLM_GETPUBATTR, (void *)path, &d, value)) return 1;
    NqJsVal result;
    if (d.type == NqTID_OBJECT) {
        NqOBJ *obj = *(NqOBJ **)value;
        if (!obj || !nqtojs(r, obj, &result)) return 0;
    } else if (!nq_var_to_js(&result, (NqTYPEID)d.type, value, r)) {
        return 0;
    }
    NqJsSetResult(call, result);
    return 1;
}

int js_error(NqJsRealm *r, NqJsCall *call)
{
    if (NqJsArgc(call) == 1 && NqJsTypeOf(r, NqJsArg(call, 0)) == NqJS_STRING) {
        const char *s = NqJsToUTF8(r, NqJsArg(call, 0));
        NqErrPos("nqjs", __LINE__);
        Nq_Error("%s", s ? s : "");
    }
    return 0; // no engine error: the script stops, even inside a try block
}

int js_info(NqJsRealm *r, NqJsCall *call)
{
    if (NqJsArgc(call) != 1) return fail(r, kWrongCount);
    if (NqJsTypeOf(r, NqJsArg(call, 0)) != NqJS_STRING) return 0;
    const char *s = NqJsToUTF8(r, NqJsArg(call, 0));
    NqInfoPos("nqjs", __LINE__);
    Nq_Info("%s", s ? s : "");
    return 1;
}

int js_home(NqJsRealm *r, NqJsCall *call)
{
    int32_t which = 0;
    if (NqJsArgc(call) == 1 && !int_arg(r, NqJsArg(call, 0), &which)) return fail(r, kIllegal);
    NqAPP *app = NqApplicationContext;
    const char *dir = NULL;
    switch (which) {
    case 0: dir = app ? (app->nethome ? app->nethome : app->home) : NULL; break;
    case 1: dir = app ? app->home : NULL; break;
    case 2: dir = NqGetUserHome(); break;
    default: return fail(r, "Rarameter out of range");
    }
    std::string path = dir ? dir : ".";
    for (char &c : path)
        if (c == '\\') c = '/';
    NqJsSetResult(call, NqJsString(r, path.c_str()));
    return 1;
}

int js_version(NqJsRealm *r, NqJsCall *call)
{
    int32_t clid;
    if (NqJsArgc(call) != 1) return fail(r, kWrongCount);
    if (!int_arg(r, NqJsArg(call, 0), &clid)) return fail(r, kIllegal);
    NqCLASS *cl = clid >= 0 ? NqClassFind((NqCLID)clid) : NULL;
    if (!cl) return fail(r, "Class not registered");
    NqJsSetResult(call, NqJsInt(r, (int32_t)cl->version));
    return 1;
}

// ---- faces ----

// Bounds of a face list a script hands over: faces per object and vertices per face.
constexpr uint32_t kMaxFaces = 1u << 20;
constexpr uint32_t kMaxFaceVertices = 1u << 16;

// Element i of a script array, or false when it cannot be fetched.
bool element(NqJsRealm *r, NqJsVal array, uint32_t i, NqJsVal *item) { return NqJsGetElement(r, array, i, item) != 0; }

// A script array of n integer vertex indices, each naming one of `points` points.
bool index_list(NqJsRealm *r, NqJsVal v, NqINT points, std::vector<NqINT> &out)
{
    uint32_t n = 0;
    if (NqJsTypeOf(r, v) != NqJS_OBJECT || !NqJsIsArray(r, v, &n) || n == 0 || n > kMaxFaceVertices) return false;
    out.resize(n);
    for (uint32_t i = 0; i < n; i++) {
        NqJsFrame frame(r);
        NqJsVal item;
        double d;
        if (!element(r, v, i, &item) || NqJsTypeOf(r, item) == NqJS_OBJECT || !NqJsToNumber(r, item, &d)) return false;
        if (!(d >= 0 && d < (double)points) || d != floor(d)) return false;
        out[i] = (NqINT)d;
    }
    return true;
}

// The faces of a triangle set: `faces` an array of three vertex indices per face, `normals` an
// array of three vectors per face (the corner normals).
int set_triangle_faces(NqJsRealm *r, NqOBJ *obj, NqJsVal faces, NqJsVal normals, uint32_t n)
{
    uint32_t nn = 0;
    if (NqJsTypeOf(r, normals) != NqJS_OBJECT || !NqJsIsArray(r, normals, &nn) || nn != n)
        return fail(r, "One normal triple per face expected");
    NqINT points = 0;
    NqGetAttrs(obj, NqTRISA_PointCount, &points, NqTAG_END);
    std::vector<NqTRISETFACE> records(n);
    std::vector<NqINT> corner;
    for (uint32_t i = 0; i < n; i++) {
        NqJsFrame frame(r);
        NqJsVal f, nv;
        if (!element(r, faces, i, &f) || !index_list(r, f, points, corner) || corner.size() != 3)
            return fail(r, "A face is three indices of the object's points");
        uint32_t three = 0;
        if (!element(r, normals, i, &nv) || NqJsTypeOf(r, nv) != NqJS_OBJECT || !NqJsIsArray(r, nv, &three) ||
            three != 3)
            return fail(r, "A face has three normals");
        for (int k = 0; k < 3; k++) {
            records[i].vertexind[k] = (int32_t)corner[(size_t)k];
            NqJsVal item;
            alignas(16) unsigned char scratch[NqJS_SCRATCHSIZE] = {};
            void *word = NULL;
            if (!element(r, nv, (uint32_t)k, &item) || !nqjs_attr_value(r, item, NqTID_VECTOR, &word, scratch))
                return fail(r, "A normal is a nqVect");
            records[i].normal[k] = *(const NqVECTOR *)word;
        }
        if (NqObjAttrRefuses(obj, NqTRISA_Faces, &records[i].normal[0].r, 9)) return fail(r, "Illegal normal");
    }
    NqSetAttrs(obj, NqTRISA_FaceCount, NqIntToWord((NqINT)n), NqTRISA_Faces, n ? records.data() : NULL, NqTAG_END);
    NqINT now = -1;
    NqGetAttrs(obj, NqTRISA_FaceCount, &now, NqTAG_END);
    if (now != (NqINT)n) return fail(r, "The faces were refused");
    return 1;
}

// The faces of a subdivision surface: `faces` an array of vertex-index arrays, one per face.
int set_subdivision_faces(NqJsRealm *r, NqOBJ *obj, NqJsVal faces, uint32_t n)
{
    NqINT points = 0;
    NqGetAttrs(obj, NqSUBDIVA_PointCount, &points, NqTAG_END);
    std::vector<std::vector<NqINT>> lists(n);
    std::vector<NqSUBDIVFACE> records(n);
    for (uint32_t i = 0; i < n; i++) {
        NqJsFrame frame(r);
        NqJsVal f;
        if (!element(r, faces, i, &f) || !index_list(r, f, points, lists[i]))
            return fail(r, "A face is a list of indices of the object's points");
        records[i] = NqSUBDIVFACE{(NqINT)lists[i].size(), lists[i].data(), NULL, NULL, NULL, 0};
    }
    // The surface copies what it is given and keeps its old mesh when it refuses the faces.
    NqSetAttrs(obj, NqSUBDIVA_FaceCount, NqIntToWord((NqINT)n), NqSUBDIVA_Faces, n ? records.data() : NULL, NqTAG_END);
    NqINT now = -1;
    NqSUBDIVFACE *held = NULL;
    NqGetAttrs(obj, NqSUBDIVA_FaceCount, &now, NqSUBDIVA_Faces, &held, NqTAG_END);
    bool same = now == (NqINT)n;
    for (uint32_t i = 0; same && i < n; i++)
        same = held && held[i].vcount == records[i].vcount &&
               std::equal(lists[i].begin(), lists[i].end(), held[i].vertexindices);
    if (!same) return fail(r, "The faces were refused");
    return 1;
}

// NqSetFaces(object, faces[, normals]): the faces of a triangle set (three indices and three
// normals each) or of a subdivision surface (an index list each), set in one SET of the object.
int js_set_faces(NqJsRealm *r, NqJsCall *call)
{
    const unsigned argc = NqJsArgc(call);
    if (argc != 2 && argc != 3) return fail(r, kWrongCount);
    NqOBJ *obj = jsval_to_nqobj(r, NqJsArg(call, 0));
    if (!obj) return fail(r, "No object");
    const bool triangles = NqObjectIsOfKind(obj, NqCLID_TRISET) == 1;
    const bool subdivision = !triangles && NqObjectIsOfKind(obj, NqCLID_SUBDIVISION) == 1;
    if (!nqjs_may_access(r, obj, NqJSG_NATIVE, triangles ? NqTRISA_Faces : NqSUBDIVA_Faces, 0, 0, 0)) return 0;
    uint32_t n = 0;
    NqJsVal faces = NqJsArg(call, 1);
    if (NqJsTypeOf(r, faces) != NqJS_OBJECT || !NqJsIsArray(r, faces, &n)) return fail(r, "Array of faces expected");
    if (n > kMaxFaces) return fail(r, "Array too long");
    int ok;
    if (triangles) {
        if (argc != 3) return fail(r, kWrongCount);
        ok = set_triangle_faces(r, obj, faces, NqJsArg(call, 2), n);
    } else if (subdivision) {
        if (argc != 2) return fail(r, kWrongCount);
        ok = set_subdivision_faces(r, obj, faces, n);
    } else {
        return fail(r, "The object has no faces");
    }
    if (ok) NqJsSetResult(call, NqJsInt(r, 1));
    return ok;
}

const NqJsMethod global_functions[] = {
    {"print", js_print, 1},
    {"include", js_include, 1},
    {"load", js_load, 1},
    {"MakeID", js_makeid, 4},
    {"NqNew", js_new, 2},
    {"NqDispose", js_dispose, 1},
    {"NqDo", js_do<0, false, false, false>, 2},
    {"NqDo2", js_do<1, false, false, false>, 3},
    {"NqDo3", js_do<2, false, false, false>, 4},
    {"NqDoA", js_do<0, false, true, false>, 2},
    {"NqDoA2", js_do<1, false, true, false>, 3},
    {"NqDoA3", js_do<2, false, true, false>, 4},
    {"NqDoE", js_do<0, true, false, false>, 2},
    {"NqDoE2", js_do<1, true, false, false>, 3},
    {"NqDoE3", js_do<2, true, false, false>, 4},
    {"NqDoEA", js_do<0, true, true, false>, 2},
    {"NqDoEA2", js_do<1, true, true, false>, 3},
    {"NqDoEA3", js_do<2, true, true, false>, 4},
    {"Do", js_do<0, false, false, true>, 2},
    {"Do2", js_do<1, false, false, true>, 3},
    {"Do3", js_do<2, false, false, true>, 4},
    {"DoA", js_do<0, false, true, true>, 2},
    {"DoA2", js_do<1, false, true, true>, 3},
    {"DoA3", js_do<2, false, true, true>, 4},
    {"DoE", js_do<0, true, false, true>, 2},
    {"DoE2", js_do<1, true, false, true>, 3},
    {"DoE3", js_do<2, true, false, true>, 4},
    {"DoEA", js_do<0, true, true, true>, 2},
    {"DoEA2", js_do<1, true, true, true>, 3},
    {"DoEA3", js_do<2, true, true, true>, 4},
    {"NqSet", js_set, 4},
    {"NqGet", js_get, 4},
    {"NqSetIndexed", js_set_indexed, 5},
    {"NqGetIndexed", js_get_indexed, 5},
    {"NqSetFaces", js_set_faces, 3},
    {"NqProcessEvents", js_process_events, 1},
    {"NqExit", js_exit, 0},
    {"NqClassFind", js_class_find, 1},
    {"NqToJS", js_to_js, 1},
    {"GetJS", js_get_js, 1},
    {"error", js_error, 1},
    {"info", js_info, 1},
    {"NqHome", js_home, 1},
    {"NqGetVersion", js_version, 1},
    {NULL, NULL, 0},
};

} // namespace

int nqjs_script_exists(const char *name)
{
    std::string found, why;
    return name && find_script(name, &found, &why) ? 1 : 0;
}

int nqjs_define_globals(NqJsRealm *r, int restricted)
{
    // What scene scripts and the wrapper scripts call; nothing else is there for a scene.
    static const char *const scene_functions[] = {"include",    "load",   "error",     "NqSet", "NqGet",
                                                  "NqSetFaces", "NqToJS", "NqDo",      "NqDoA", "NqDoA2",
                                                  "DoA",        "DoA2",   "NqDispose", NULL};
    NqJsFrame frame(r);
    NqJsVal global = NqJsGlobal(r);
    for (const NqJsMethod *m = global_functions; m->name; m++) {
        bool wanted = !restricted;
        for (const char *const *n = scene_functions; restricted && *n && !wanted; n++) wanted = !strcmp(*n, m->name);
        if (wanted && !NqJsDefineFunction(r, global, m->name, m->fn, m->nargs)) return 0;
    }
    return 1;
}
