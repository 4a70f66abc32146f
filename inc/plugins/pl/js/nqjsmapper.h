/*
 * The JavaScript mapper (class 1934, "nqjsmapper"): an object of the object system that stands
 * for a script object as a dependent of a model. Each change the model announces (NqRM_UPDATE
 * with the value word, the model identifier and the attribute tag) becomes a call of the script
 * object's method UPDATE(value, identifier, tag).
 *
 * A mapper is counted as every object is; each nqMapper script object holding it owns one
 * reference. While a model holds it too, the mapper keeps its nqMapper script object and that
 * object's target alive for the engine's collector, and follows them when a collection moves
 * them; the model removing it, a detach and the interpreter's deletion let them go. UPDATE runs
 * on the interpreter's thread only: a change announced on another thread is queued for the
 * main thread.
 */
#ifndef NQ_PLUGINS_PL_JS_NQJSMAPPER_H
#define NQ_PLUGINS_PL_JS_NQJSMAPPER_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_JAVASCRIPTMAPPER 1934u

/* Attributes (creation, SET, GET) */
#define NqJSMA_Context 1934000 /* NqJsRealm *: the interpreter whose object is called */
/* The script object whose UPDATE is called: SET takes NULL (detached, the mapper stays) or the
   address of an object the interpreter already keeps; GET answers its current address. */
#define NqJSMA_Object 1934001

/* Registers the class once; 1 on success or when done before. */
int NqRegisterJavaScriptMapperClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
