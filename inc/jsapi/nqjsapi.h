/*
 * libnqjsapi: the JavaScript engine behind one small interface.
 *
 * The engine is SpiderMonkey; only this library sees its headers. A thread has one engine
 * context, made when its first realm is made. A realm is one global object with its own
 * variables, bound to the thread that made it and to a private pointer (the language object
 * that owns it). Every call of this interface enters the realm it is given.
 *
 * Values are slots of the realm's value stack, where the collector finds and moves them. A
 * value frame (NqJsFrame) marks the stack's height and gives back every slot and every converted
 * string made while it lived; a value is used only inside the frame that made it.
 *
 * Failures of script are reported through the realm's reporter once, with the pending exception
 * turned into a report, and the call answers 0. An evaluation ended from outside the script (its
 * time limit, its memory bound, NqJsEndEvaluation) is reported once as well, and no script can
 * catch it.
 *
 * Bounds. The engine heap is the thread's: one context serves every realm of the thread, so the
 * realms of the user's interpreters and a scene script share NqJS_HEAP_LIMIT bytes of collected
 * heap (JSGC_MAX_BYTES). A scene script's realm is bounded (NqJsRealmNewBounded): it can take no
 * more than the others leave; when the heap is full its allocations fail and its evaluation ends,
 * and the collector gives the memory back to the other realms once the scene's realm is freed.
 * What lives outside the collected heap (the characters of long strings, the elements of large
 * arrays) is bounded by the realm's memory limit: while its evaluation runs, the interrupt
 * callback compares the process's resident memory with what it was when the evaluation began
 * and ends the evaluation past the limit. Strings the adapter makes or converts are at most
 * NqJS_MAXSTRING characters long.
 */
#ifndef NQ_JSAPI_NQJSAPI_H
#define NQ_JSAPI_NQJSAPI_H

#include <stddef.h>
#include <stdint.h>

typedef struct NqJsRealm NqJsRealm;

/* A value: a slot of the realm's value stack. Slot 0 always holds undefined. */
typedef struct NqJsVal {
    uint32_t slot;
} NqJsVal;

/* The kinds of values. */
enum {
    NqJS_UNDEFINED,
    NqJS_NULL,
    NqJS_BOOLEAN,
    NqJS_INT,    /* a number the engine keeps as a 32-bit integer */
    NqJS_DOUBLE, /* any other number */
    NqJS_STRING,
    NqJS_OBJECT,
    NqJS_OTHER /* symbols, big integers */
};

/* An error or warning of script, as the reporter receives it (UTF-8 texts, NULL when absent). */
typedef struct NqJsReport {
    const char *message;
    const char *filename;
    unsigned lineno;
    const char *linebuf; /* the source line, when the engine has it */
    int warning;
} NqJsReport;

typedef void (*NqJsReporter)(void *priv, const NqJsReport *report);

/* Why a realm could not be made. */
enum { NqJSE_NONE, NqJSE_RUNTIME, NqJSE_GLOBAL };

#define NqJS_HEAP_LIMIT (256u * 1024u * 1024u) /* bytes of the engine heap of a thread's context */
#define NqJS_MAXSTRING (16u * 1024u * 1024u)   /* characters of a string the adapter makes or converts */

/* ---- realms ---- */
NqJsRealm *NqJsRealmNew(void *priv, int *why);
/* A realm for scripts of unknown origin: its global holds of the engine's standard names only
   those of `keep` (NULL-terminated; the typed-array, ArrayBuffer and Atomics constructors among
   the rest are deleted, the standard classes having been set up first so that none comes back),
   and it has no SharedArrayBuffer. WebAssembly is off in every realm. */
NqJsRealm *NqJsRealmNewBounded(void *priv, const char *const *keep, int *why);
/* Drops the realm's pending jobs and roots; the engine frees its objects when it collects. Only
   the realm's thread frees it: on another thread the call does nothing. */
void NqJsRealmFree(NqJsRealm *r);
void *NqJsRealmPrivate(NqJsRealm *r);
/* 1 when the calling thread made the realm (no other thread may use it). */
int NqJsRealmOnThread(NqJsRealm *r);
void NqJsRealmSetReporter(NqJsRealm *r, NqJsReporter reporter);
/* Seconds a top-level evaluation may run before it is ended (0: no limit). */
void NqJsRealmSetTimeLimit(NqJsRealm *r, double seconds);
/* Bytes the process's resident memory may grow by while a top-level evaluation of the realm runs
   before it is ended (0: no limit). */
void NqJsRealmSetMemoryLimit(NqJsRealm *r, size_t bytes);
/* The process's resident memory in bytes (0 when it cannot be read). */
size_t NqJsResidentMemory(void);
/* Ends the realm's running evaluation from a native function: the text is reported now (with
   the script's file and line), no script can catch it, every native function called until the
   top-level evaluation has returned fails at once, that evaluation answers 0 and the realm's
   pending jobs are dropped. The native returns 0 afterwards. */
void NqJsEndEvaluation(NqJsRealm *r, const char *text);
/* 1 while an evaluation of the realm is being ended. */
int NqJsEnding(NqJsRealm *r);
/* Jobs (promise reactions) of the realm waiting to run. */
size_t NqJsRealmPendingJobs(NqJsRealm *r);
/* Collects garbage of the calling thread's context (tests). */
void NqJsCollect(void);
/* Collects and compacts: live objects may move to new addresses (tests). */
void NqJsCollectCompacting(void);

/* ---- value frames ---- */
uint32_t NqJsFrameOpen(NqJsRealm *r);
void NqJsFrameClose(NqJsRealm *r, uint32_t mark);

#ifdef __cplusplus
struct NqJsFrame {
    NqJsRealm *realm;
    uint32_t mark;
    explicit NqJsFrame(NqJsRealm *r) : realm(r), mark(NqJsFrameOpen(r)) {}
    ~NqJsFrame() { NqJsFrameClose(realm, mark); }
    NqJsFrame(const NqJsFrame &) = delete;
    NqJsFrame &operator=(const NqJsFrame &) = delete;
};
#endif

/* ---- evaluation ---- */
/* Runs text in the realm's global scope; result may be NULL. 1 on success. After a top-level
   evaluation the realm's jobs run, unless the evaluation was ended by its time limit. */
int NqJsEvaluate(NqJsRealm *r, const char *text, size_t length, const char *filename, unsigned line, NqJsVal *result);
/* Compiles and runs a UTF-8 file in the global scope. */
int NqJsEvaluateFile(NqJsRealm *r, const char *path, NqJsVal *result);
/* Reports text as an error of script, the text taken as it stands (never as a format). */
void NqJsReportError(NqJsRealm *r, const char *text);
/* Reports and clears a pending exception, if any; 1 when there was one. */
int NqJsReportPending(NqJsRealm *r);

/* ---- values ---- */
int NqJsTypeOf(NqJsRealm *r, NqJsVal v);
NqJsVal NqJsUndefined(void);
NqJsVal NqJsNull(NqJsRealm *r);
NqJsVal NqJsBoolean(NqJsRealm *r, int b);
NqJsVal NqJsInt(NqJsRealm *r, int32_t i);
NqJsVal NqJsNumber(NqJsRealm *r, double d);
NqJsVal NqJsDouble(NqJsRealm *r, double d); /* kept as a double even when it is integral */
/* A new string copied from UTF-8 text; undefined (slot 0) when the engine cannot make it or the
   text is longer than NqJS_MAXSTRING bytes. */
NqJsVal NqJsString(NqJsRealm *r, const char *utf8);
NqJsVal NqJsGlobal(NqJsRealm *r);

int NqJsToNumber(NqJsRealm *r, NqJsVal v, double *out);
int NqJsToInt32(NqJsRealm *r, NqJsVal v, int32_t *out);
int NqJsToBoolean(NqJsRealm *r, NqJsVal v);
/* The value's string conversion as UTF-8, kept until the frame closes; NULL on failure (a string
   longer than NqJS_MAXSTRING characters fails with an error of script). */
const char *NqJsToUTF8(NqJsRealm *r, NqJsVal v);
/* For a value of kind NqJS_INT the integer, for NqJS_DOUBLE the double, for NqJS_BOOLEAN 0/1. */
int32_t NqJsIntOf(NqJsRealm *r, NqJsVal v);
double NqJsDoubleOf(NqJsRealm *r, NqJsVal v);
/* 1 for null, false and the integers 0 to 3: the values a handle word of 7 or less named. */
int NqJsIsSmallWord(NqJsRealm *r, NqJsVal v);

/* ---- persistent roots ---- */
/* Keeps a value alive (and findable after the collector moved it) beyond its frame, until
   NqJsRootRemove or the realm goes; answers the root's id, 0 when it cannot be kept. */
uint32_t NqJsRootAdd(NqJsRealm *r, NqJsVal v);
/* The rooted value in a new slot of the current frame; undefined for an id not kept. */
NqJsVal NqJsRootGet(NqJsRealm *r, uint32_t id);
void NqJsRootRemove(NqJsRealm *r, uint32_t id);

/* ---- objects kept by native code ---- */
/* An object a native structure points at. A strong hold keeps the object alive; a weak one does
   not, and forgets the object when it is collected. Either way the hold follows the object to
   its new address when a collection moves it. When the realm goes the hold is emptied (no realm,
   no object); its owner still frees it, on the realm's thread. */
typedef struct NqJsHeld NqJsHeld;
/* NULL when v is no object. */
NqJsHeld *NqJsHeldNew(NqJsRealm *r, NqJsVal v, int strong);
void NqJsHeldFree(NqJsHeld *h);
void NqJsHeldSetStrong(NqJsHeld *h, int strong);
/* The realm, NULL once the realm or the object went. */
NqJsRealm *NqJsHeldRealm(NqJsHeld *h);
/* The object's current address, NULL once it went. */
void *NqJsHeldAddress(NqJsHeld *h);
/* The object in a slot of r's current frame; undefined once it went. */
NqJsVal NqJsHeldValue(NqJsRealm *r, NqJsHeld *h);
/* A hold of the calling thread's context whose object is at the address, NULL for none: the
   address names a live object only when some hold knows it. */
NqJsHeld *NqJsHeldFind(const void *address);
/* Calls the object's method in the object's own realm; the arguments are values of that realm.
   1 on success; a failure is reported through the realm's reporter. */
int NqJsHeldCall(NqJsHeld *h, const char *name, unsigned argc, const NqJsVal *argv);

/* ---- objects whose reads a native function answers ---- */
/* Answers the read of the named property (an index as its decimal text) in *out; 0 fails the
   read, without a message unless the hook reported one. */
typedef int (*NqJsReadHook)(NqJsRealm *r, const char *name, NqJsVal *out);
/* A new object whose every property read the hook answers; assignments, definitions and
   enumeration act on the object as on a plain one. Undefined on failure. */
NqJsVal NqJsNewReadHookObject(NqJsRealm *r, NqJsReadHook hook);

/* ---- objects and arrays ---- */
int NqJsIsArray(NqJsRealm *r, NqJsVal v, uint32_t *length);
NqJsVal NqJsNewArray(NqJsRealm *r, uint32_t length);
NqJsVal NqJsNewObject(NqJsRealm *r);
int NqJsGetElement(NqJsRealm *r, NqJsVal obj, uint32_t index, NqJsVal *out);
int NqJsSetElement(NqJsRealm *r, NqJsVal obj, uint32_t index, NqJsVal v);
/* 1 when the object has the property (own or inherited). */
int NqJsHasProperty(NqJsRealm *r, NqJsVal obj, const char *name);
int NqJsGetProperty(NqJsRealm *r, NqJsVal obj, const char *name, NqJsVal *out);
int NqJsSetProperty(NqJsRealm *r, NqJsVal obj, const char *name, NqJsVal v);
int NqJsCallFunctionName(NqJsRealm *r, NqJsVal obj, const char *name, unsigned argc, const NqJsVal *argv,
                         NqJsVal *result);
/* The names a for-in loop over the object visits (enumerable properties, own first, then those
   of each prototype, each name once) as a new array of strings; undefined when v is no object or
   the names cannot be listed. At most NqJS_MAXENUMERATE names are listed. */
#define NqJS_MAXENUMERATE 100000u
NqJsVal NqJsEnumerate(NqJsRealm *r, NqJsVal obj);
/* The name of the object's class ("Object", "Array", a native class's name); NULL for no object. */
const char *NqJsClassNameOf(NqJsRealm *r, NqJsVal v);

/* ---- native functions ---- */
typedef struct NqJsCall NqJsCall;
/* A native function: 1 on success; 0 after reporting an error (NqJsReportError). */
typedef int (*NqJsNative)(NqJsRealm *r, NqJsCall *call);
unsigned NqJsArgc(NqJsCall *call);
NqJsVal NqJsArg(NqJsCall *call, unsigned i); /* undefined beyond the last argument */
NqJsVal NqJsThis(NqJsCall *call);
void NqJsSetResult(NqJsCall *call, NqJsVal v);
int NqJsIsConstructing(NqJsCall *call);
/* Converts the arguments by a format: d a double, i a 32-bit integer, s a UTF-8 string
   (const char *, kept until the frame closes), o an object or null (NqJsVal); a '/' makes the
   rest optional. Fewer arguments than required, or one that does not convert, reports the
   engine's error and answers 0. */
int NqJsConvertArguments(NqJsRealm *r, NqJsCall *call, const char *format, ...);
int NqJsDefineFunction(NqJsRealm *r, NqJsVal obj, const char *name, NqJsNative fn, unsigned nargs);

/* ---- classes with native private data ---- */
typedef struct NqJsMethod {
    const char *name;
    NqJsNative fn;
    unsigned nargs;
} NqJsMethod;

/* An accessor property on a class's prototype: get answers the value (NqJsSetResult) for
   NqJsThis; set receives the assigned value as argument 0. Either may be NULL. */
typedef struct NqJsProperty {
    const char *name;
    NqJsNative get;
    NqJsNative set;
} NqJsProperty;

typedef struct NqJsClassDef {
    const char *name;
    NqJsNative constructor; /* makes the private value with NqJsSetPrivate on NqJsThis */
    unsigned nargs;
    const NqJsMethod *methods;        /* NULL-named terminator */
    const NqJsMethod *static_methods; /* on the constructor; NULL-named terminator */
    /* Called during a collection: frees the private memory and nothing else. */
    void (*finalize)(void *priv);
    /* Accessors on the prototype (names, also index forms such as "0"); NULL-named terminator. */
    const NqJsProperty *properties;
} NqJsClassDef;

/* Defines the class in the realm's global (once per realm); 1 on success. */
int NqJsInitClass(NqJsRealm *r, const NqJsClassDef *def);
/* A new object of the class holding priv (owned by it from now on); undefined on failure. */
NqJsVal NqJsNewInstance(NqJsRealm *r, const NqJsClassDef *def, void *priv);
/* The private value when v is an object of the class, else NULL. */
void *NqJsGetPrivate(NqJsRealm *r, NqJsVal v, const NqJsClassDef *def);
int NqJsSetPrivate(NqJsRealm *r, NqJsVal v, const NqJsClassDef *def, void *priv);
/* 1 when v is an object of the class. */
int NqJsInstanceOf(NqJsRealm *r, NqJsVal v, const NqJsClassDef *def);

#endif
