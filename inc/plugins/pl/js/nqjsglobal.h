/*
 * The global functions and the script classes every interpreter of libnqjs has.
 */
#ifndef NQ_PLUGINS_PL_JS_NQJSGLOBAL_H
#define NQ_PLUGINS_PL_JS_NQJSGLOBAL_H

#include "jsapi/nqjsapi.h"
#include "core/nqvector.h"
#include "core/nqvector4.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Defines the global functions (print, load, include, the NqDo family ...) in the realm; for a
   restricted interpreter only those scene scripts and the wrapper scripts call. */
int nqjs_define_globals(NqJsRealm *realm, int restricted);
/* 1 when load and include find a script file of the name (along the include path). */
int nqjs_script_exists(const char *name);
/* Defines the class nqGod, the base of the wrapper script classes. */
int nqjs_define_god(NqJsRealm *realm);
/* A new nqGod object bound to no native object; undefined when the engine cannot make it. */
NqJsVal nqjs_new_god(NqJsRealm *realm);
/* Defines the vector classes nqVect and nqVect4. */
int nqjs_define_vectors(NqJsRealm *realm);

#ifdef __cplusplus
}
#endif

#endif
