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

#include "jsapi/nqjsapi.h"
#include "oops/nqapp.h"
#include "oops/nqlists.h"
#include "oops/nqprglng.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_JAVASCRIPT 1902u

/* Class attribute */
#define NqJSCA_Include 1902000 /* char *: search path of script files, ';'-separated */

/* Attribute: seconds an evaluation of the object may run before it is ended (double *; 0, the
   default, for no limit). */
#define NqJSA_TimeLimit 1902500
/* Attribute: checked words (BOOL, SET at creation or later, GET). Set, message sending takes a
   script integer as a plain parameter, or as the value of a tag that no descriptor types or that
   is typed as a word, only when it is a live object or addresses no mapped memory; the
   restricted interpreters that run scripts of unknown origin set it. */
#define NqJSA_CheckedWords 1902501

/* Methods */
#define NqJSCM_ADDCONSTRUCTORHOOK 1902001 /* p3 hook; 1, 0 when full */
#define NqJSCM_ADDHOOKMAPPER 1902002      /* p1 class id, p3 hook function; 1, 0 when full */
#define NqJSM_INSTALLHOOK 1902003
#define NqJSM_REMOVEHOOK 1902004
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
    int checked_words; /* NqJSA_CheckedWords */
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
/* A wrapper object of the language object was collected (called by the collector): the attach
   records of its key go when the language object next runs or goes. */
void nqjs_wrapper_collected(NqOBJ *language, void *key);

NQ_EXTERN_C_END

#endif
