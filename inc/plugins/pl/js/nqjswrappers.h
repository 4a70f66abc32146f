/*
 * libnqjswrappers: the wrapper table of the JavaScript binding as code, one registration
 * function per library of the application, each sending the library's rows (class id, script
 * class, wrapper script) to the JavaScript class (NqJSCM_REGISTERWRAPPER). The functions assume
 * that the class exists; register_js_wrappers (libnqjs) calls them all in their order.
 */
#ifndef NQ_PLUGINS_PL_JS_NQJSWRAPPERS_H
#define NQ_PLUGINS_PL_JS_NQJSWRAPPERS_H

#ifdef __cplusplus
extern "C" {
#endif

#define NQJS_WRAPPERS(name) void name(void);
#include "nqjswrappers_list.inc" /* written at build time from the table */
#undef NQJS_WRAPPERS

/* Calls every registration function once, in the table's order. */
void register_js_wrappers(void);

#ifdef __cplusplus
}
#endif

#endif
