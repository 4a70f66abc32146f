/*
 * The JavaScript language class (1902, "nqjs"), a subclass of the programming-language class
 * 260, and the entry of the plug-in libnqjs.
 *
 * Every object of the class is one interpreter: a realm of the JavaScript engine with its own
 * global object, bound to the thread that created the object. The host and other plug-ins drive
 * it by messages: INTERP runs text, EVAL evaluates an expression to a number, SETVAR and GETVAR
 * write and read variables by attribute type, LOAD runs a file through the script function load.
 * Errors of script reach class 260's NqPLM_ERROR of the object, always as "%s" and the text.
 *
 * Class-wide registries (constructor hooks, hook mappers, method handlers, wrappers, gadget value
 * types) are filled by plug-in entries through class messages and read by every interpreter.
 */
#ifndef NQ_PLUGINS_PL_JS_NQJS_H
#define NQ_PLUGINS_PL_JS_NQJS_H

#include <string.h>

#include "jsapi/nqjsapi.h"
#include "nqcode/nqmacmon.h"
#include "oops/nqapp.h"
#include "oops/nqlists.h"
#include "oops/nqprglng.h"
#include "oops/nqvaltype.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_JAVASCRIPT 1902u

/* Class attribute */
#define NqJSCA_Include 1902000 /* char *: search path of script files, ';'-separated */

/* Attribute: seconds an evaluation of the object may run before it is ended (double *; 0, the
   default, for no limit). */
#define NqJSA_TimeLimit 1902500
/* Attribute: checked words (BOOL, SET at creation or later, GET). Set, message sending takes a
   script integer as a plain parameter, or as the value of a tag that no descriptor types or that
   is typed as a word, only when it is a live object or can name no memory (below 64 KiB, or
   negative); the restricted interpreters that run scripts of unknown origin set it. Objects
   (typed 22, in NqSet and NqGet too) are live objects or NULL in every interpreter. */
#define NqJSA_CheckedWords 1902501

/* Attributes of a restricted interpreter, for scripts of unknown origin (a scene file): given at
   creation only, never lifted. NqJSA_SandboxFolder (char *, copied) restricts the object: load
   and include read only files below that folder or the include path (no file outside them,
   also through links), and the script may do only what the allow-list NqJSA_AllowList
   (const NqJSGRANT *, ended by a row of kind NqJSG_END, copied; at most NqJS_MAXGRANTS rows)
   grants: create the classes it names, call the methods, set and read the attributes (with
   their types) it names on objects of their classes, whatever object the call reached through.
   Anything else ends the script at once with an error naming the class and the method or
   attribute; no script can catch it. Checked words are on; the global holds only the names
   scene scripts and the wrapper scripts use (no typed arrays, ArrayBuffer, Atomics,
   SharedArrayBuffer, WebAssembly, no NqNew, NqExit, NqClassFind, GetJS or model functions);
   no constructor hook runs for it. A run ends when NqJSA_TimeLimit (NqJS_RESTRICTEDTIME seconds
   unless given a limit) is over, or when the process's resident memory grows by more than
   NqJS_RESTRICTEDMEMORY bytes while it runs. Its collected heap is the thread's engine heap,
   shared with the user's interpreters of the thread (see jsapi/nqjsapi.h). */
#define NqJSA_SandboxFolder 1902502
#define NqJSA_AllowList 1902504
#define NqJS_MAXGRANTS 4096
#define NqJS_RESTRICTEDTIME 60.0
#define NqJS_RESTRICTEDMEMORY ((size_t)512 << 20)

/* One row of an allow-list. */
enum {
    NqJSG_END,    /* ends a table */
    NqJSG_CREATE, /* objects of exactly `clid` may be made (new nqGod(clid) and the wrappers) */
    NqJSG_SET,    /* NqSet of `id` with `type`/`flags`, on objects of `clid` (or a subclass) */
    NqJSG_GET,    /* NqGet of `id` with `type`/`flags`, on objects of `clid` */
    NqJSG_METHOD, /* the message `id` to objects of `clid`, with the parameters of `param` */
    NqJSG_NATIVE  /* a native setter of the binding (NqSetFaces) writes `id` of objects of `clid` */
};
/* What the target of a row, and each parameter of a method, may be. */
enum {
    NqJSO_NONE, /* a parameter: nothing (a NULL word) */
    NqJSO_LIVE, /* any live object (of `param_class` for a parameter, when it is not 0) */
    NqJSO_MADE  /* an object the interpreter made itself */
};
typedef struct nqjsgrant {
    NqUBYTE kind;          /* NqJSG_ */
    NqUBYTE target;        /* NqJSO_LIVE or NqJSO_MADE */
    NqCLID clid;           /* the class */
    NqINT id;              /* the tag or the method */
    NqTYPEID type;         /* SET, GET: the value's type */
    NqUWORD flags;         /* SET, GET: NqTNF_ARRAY for a whole array */
    NqUBYTE param[3];      /* METHOD: what p1, p2 and p3 may be (NqJSO_) */
    NqCLID param_class[3]; /* METHOD: the class a parameter object must be of (0: any) */
} NqJSGRANT;

/* A row of an allow-list; a method's parameters are NqJSO_NONE until set. */
static inline NqJSGRANT NqJSGrantRow(int kind, int target, NqCLID clid, NqINT id, NqTYPEID type, NqUWORD flags)
{
    NqJSGRANT g;
    memset(&g, 0, sizeof g);
    g.kind = (NqUBYTE)kind;
    g.target = (NqUBYTE)target;
    g.clid = clid;
    g.id = id;
    g.type = type;
    g.flags = flags;
    return g;
}

/* Methods */
#define NqJSCM_ADDCONSTRUCTORHOOK 1902001 /* p3 hook; 1, 0 when full */
#define NqJSCM_ADDHOOKMAPPER 1902002      /* p1 class id, p3 hook function; 1, 0 when full */
#define NqJSM_INSTALLHOOK 1902003         /* p1 object, p2 key (NqJsVal *), p3 tags; the NqJSHOOKREC or NULL */
#define NqJSM_REMOVEHOOK 1902004          /* p3 key (the wrapper's record key); 1 when a record went, else 0 */
#define NqJSM_ATTACH 1902005              /* p1 key, p2 nonzero: the wrapper made the object, p3 object; 1 */
#define NqJSM_DETACH 1902006              /* p3 key: its first record goes; 1, 0 without one */
#define NqJSM_PUSHINCLUDE 1902007         /* p3 file name (not copied); the new node or NULL */
#define NqJSM_POPINCLUDE 1902008          /* p3 the expected file name; 0 */
#define NqJSM_CLEARINCLUDES 1902009       /* 0 */
#define NqJSM_CURRENTINCLUDE 1902010      /* the top file name or NULL */
#define NqJSCM_ADDMETHODHANDLER 1902011   /* p1 method id, p3 handler; 1, 0 when full */
#define NqJSCM_REGISTERWRAPPER 1902012    /* p1 class id, p2 script class name, p3 wrapper path */
#define NqJSCM_REGISTERGADGETTYPE 1902013 /* p1 gadget class id, p3 value type id; 1, 0 when full */

/* Registry sizes */
#define NqJS_INCLUDEPATHSIZE 1024
#define NqJS_WRAPPERS_AT_START 3000
#define NqJS_WRAPPERS_GROWTH 1000
#define NqJS_MAXHOOKMAPPERS 200    /* at most 199 used */
#define NqJS_MAXCONSTRUCTORS 200   /* at most 199 used */
#define NqJS_MAXMETHODHANDLERS 100 /* at most 99 used */
#define NqJS_MAXGADGETTYPES 200
#define NqJS_SETVARSIZE 500 /* a SETVAR statement holds at most 499 characters */
#define NqJS_NAMESIZE 512   /* LOAD statements and GETVAR names hold at most 511 characters */
#define NqJS_ERRORSIZE 2048 /* an error text */
#define NqJS_MAXSCRIPTFILE ((unsigned long long)256 << 20) /* bytes of a script file load and include run */

/* A constructor hook: called for every new interpreter with the language object, its realm and
   its global object (inside a value frame of the realm); its result is ignored. */
typedef int (*NqJSCONSTRUCTORHOOK)(NqOBJ *language, NqJsRealm *realm, NqJsVal global);
/* Hook mappers and method handlers are kept as the plug-ins give them. */
typedef void *NqJSHOOKFUNC;
typedef void *NqJSMETHODHANDLER;

/* One entry of the include stack. */
typedef struct nqjs_includenode {
    NqNODE node;
    const char *filename; /* the caller's text, not copied */
} NqJSINCLUDENODE;

/* Instance data of a language object. */
typedef struct nqjs_idata {
    NqJsRealm *realm; /* the engine realm; NULL after DELETE */
    NqLIST hooks;     /* hook records of native objects */
    NqLIST attached;  /* attach records of native objects */
    NqLIST includes;  /* NqJSINCLUDENODE, the head is the top */
    double time_limit;
    char *text; /* the string of the last GETVAR of a string, kept until the next or DELETE */
    size_t text_size;
    int checked_words;                    /* NqJSA_CheckedWords */
    char *sandbox;                        /* NqJSA_SandboxFolder, resolved; NULL: not restricted */
    struct nqjs_restriction *restriction; /* the allow-list and the objects the script made */
} NqJSIDATA;

/* An attach record: the language object keeps a native object while a script object of it
   (the key, a wrapper's identity) lives. An object the wrapper made (NqJSM_ATTACH with p2
   nonzero) is referenced and goes with the record's release; any other is held
   (NqObjectHold), so letting it go never deletes what its owner keeps. */
typedef struct nqjs_attachrec {
    NqNODE node;
    NqOBJ *obj;
    void *key;
    int owned;         /* made by the wrapper */
    NqULONG held_from; /* NqObjectHold's answer, for an object not owned */
} NqJSATTACHREC;

/* A hook record: while it exists the native object's hook is the mapper of its class and its
   NqRA_HookData this record, which calls the script function with the key script value. Given
   to NqJSM_INSTALLHOOK: NqRA_Hook an NqJsVal * naming the script function (or NULL, or a value
   that is no function: no function), NqRA_HookData an NqJsVal * naming the hook data (a native
   object or nothing); p2 an NqJsVal * of the key script value, usually the wrapper, whose record
   key (that of its attach records) names the record for NqJSM_REMOVEHOOK and NqJSM_DETACH. The
   function and the key value are kept as roots of the realm; the object is held. */
typedef struct nqjs_hookrec {
    NqNODE node;
    int32_t usecount;
    uint32_t function; /* root of the script function, 0 for none */
    NqOBJ *data;       /* the native object the hook data named */
    void *key;         /* the wrapper's record key */
    NqJsRealm *realm;
    NqOBJ *language;
    NqOBJ *obj;         /* held while the record exists */
    uint32_t key_value; /* root of the key script value */
    void *saved_hook;   /* the object's NqRA_Hook before installation */
    void *saved_data;   /* its NqRA_HookData */
    NqULONG held_from;  /* NqObjectHold's answer */
} NqJSHOOKREC;

/* One row of the wrapper table. */
typedef struct nqjs_wrapper {
    const char *script_class; /* not copied */
    const char *wrapper_path; /* not copied */
} NqJSWRAPPER;

/* The plug-in entry. */
int NqLibraryInit(NqAPP *app);
int NqLibraryFree(NqAPP *app);
/* Registers the class once; 1 on success or when done before. */
int NqRegisterJavaScriptClass(NqAPP *app);

/* The macro monitor's writer for JavaScript (registered with class 2474 by the entry): appends the
   statements that repeat one recorded action to the shell. */
void js_dump_macevent(NqOBJ *shell, NqMACEVENT *event);

/* Restricted interpreters. Every check answers 1 for an interpreter that is not restricted, and
   for a restricted one 1 when the allow-list grants the call; a refusal ends the script (see
   NqJSA_AllowList) and answers 0. */
int nqjs_restricted(NqJsRealm *realm);
/* An object of exactly the class may be made; creation tags (`with_tags`) are refused. */
int nqjs_may_create(NqJsRealm *realm, NqCLID clid, int with_tags);
/* The object was made by the script (a wrapper's construction): grants for made objects reach it. */
void nqjs_note_made(NqJsRealm *realm, NqOBJ *obj);
/* The method may go to the target (before its parameters are converted); then its converted
   parameters may go with it. */
int nqjs_may_call(NqJsRealm *realm, NqOBJ *target, int method);
int nqjs_may_pass(NqJsRealm *realm, NqOBJ *target, int method, void *const params[3]);
/* Extension methods and method handlers are never granted. */
int nqjs_may_call_extension(NqJsRealm *realm, NqOBJ *target, const char *name);
/* NqSet (NqJSG_SET), NqGet (NqJSG_GET) or a native setter (NqJSG_NATIVE) of the tag with the
   script's type and flags on the object; an indexed access is refused. */
int nqjs_may_access(NqJsRealm *realm, NqOBJ *target, int kind, NqINT tag, int type, int flags, int indexed);
/* A script object may be bound to the object (an object of a class the allow-list names). */
int nqjs_may_reach(NqJsRealm *realm, NqOBJ *obj);
/* A script file (a resolved path) may be read. */
int nqjs_may_read(NqJsRealm *realm, const char *path);
/* Ends a restricted script with the text (refusing whatever it asked for); answers 0. */
int nqjs_refuse(NqJsRealm *realm, const char *text);
/* Takes the restriction tags of a creation (1, also without them; 0 when they cannot be kept)
   and frees what it kept. */
int nqjs_set_restriction(NqJSIDATA *d, NqTAG *tags);
void nqjs_free_restriction(NqJSIDATA *d);

/* Whether a script's type and flags for an attribute agree with its descriptor's (or a grant's):
   the value travels the same way (the same kind of word or pointer of the same width, an array
   or none, for reading a string copied or pointed to, a matrix by value or by pointer). */
int nqjs_types_agree(int type, int flags, int described_type, int described_flags, int reading);

/* The language object whose realm this is (the realm's private pointer). */
NqOBJ *nqjs_language_of(NqJsRealm *realm);
/* The wrapper row of a class id, NULL when none is registered. */
const NqJSWRAPPER *nqjs_wrapper_of(NqCLID clid);

/* The instance data of a language object, NULL for anything else. */
NqJSIDATA *nqjs_data_of(NqOBJ *language);
/* The class-wide include path (NqJSCA_Include). */
const char *nqjs_include_path(void);
/* The handler registered for a method id, NULL when none is. */
NqJSMETHODHANDLER nqjs_method_handler(int method);
/* Drops every attach record of the object (with its reference): before a script deletes it. */
void nqjs_drop_records(NqOBJ *language, NqOBJ *obj);
/* The script object of a native object, made by its class's wrapper script (the wrapper table):
   a new global variable _jso<n> holding a wrapper attached to the object. 1 on success; 0 after
   reporting the failure. */
int nqtojs(NqJsRealm *realm, NqOBJ *obj, NqJsVal *result);
/* The record key of a wrapper (an nqGod object or one of a subclass), NULL for other values. */
void *nqjs_god_key(NqJsRealm *realm, NqJsVal wrapper);
/* The hook mapper of the first registered class the object is of, NULL when none is. */
NqJSHOOKFUNC nqjs_hook_mapper_of(NqOBJ *obj);
/* The value type of a gadget's reports: that of the last registered gadget class it is of, 0. */
NqTYPEID nqjs_gadget_type_of(NqOBJ *gadget);
/* Hook functions of windows (class 20) and gadgets (class 21), registered as their mappers. */
void *window_c_to_js(NqOBJ *window, NqINT event);
void *gadget_c_to_js(void *unused, NqOBJ *gadget, NqINT event, void *value);
/* Language-object messages of hook records. */
void *nqjs_install_hook(NqOBJ *language, NqJSIDATA *d, NqOBJ *obj, NqJsVal *key, NqTAG *tags);
void *nqjs_remove_hook(NqJSIDATA *d, void *key);
/* Drops the hook records of an object (NULL: of every object), each putting back the hook it
   replaced (restore) or clearing the object's hook and data. */
void nqjs_drop_hooks(NqJSIDATA *d, NqOBJ *obj, int restore);

/* A wrapper object of the language object was collected (called by the collector): the attach
   records of its key go when the language object next runs or goes. */
void nqjs_wrapper_collected(NqOBJ *language, void *key);

NQ_EXTERN_C_END

#endif
