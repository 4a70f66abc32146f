/*
 * Typed value conversion (libnqjs): one value between its script form and its native form,
 * steered by an attribute type id (NqTYPEID). The native buffer holds the widest type (a matrix,
 * 16 doubles); a type whose values do not fit NqJS_VALUESIZE bytes is refused.
 */
#ifndef NQ_PLUGINS_PL_JS_JSUTILS_H
#define NQ_PLUGINS_PL_JS_JSUTILS_H

#include "jsapi/nqjsapi.h"
#include "oops/nqtypes.h"
#include "oops/nqvaltype.h"

NQ_EXTERN_C_BEGIN

#define NqJS_VALUESIZE 128 /* bytes of the native value buffer */

/* Script value to native value at destination; 1 on success, 0 (destination unchanged) on
   failure. */
int js_var_to_nq(NqJsVal *value, NqTYPEID type, void *destination, NqJsRealm *cx);
/* Native value at source to a script value at result; 1 on success. */
int nq_var_to_js(NqJsVal *result, NqTYPEID type, const void *source, NqJsRealm *cx);

NQ_EXTERN_C_END

#endif
