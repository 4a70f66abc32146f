/*
 * Conversions between script values and the object system's values (libnqjs).
 *
 * Native objects travel in scripts as handles: a number holding the object's address, or a
 * wrapper object whose property "nqobj" holds it. A handle names an object only while that
 * object is live (made and not yet deleted, see NqObjectIsLive); any other number names no
 * object and is never dereferenced.
 *
 * The untyped conversion (jsval_to_nqoops) and the typed one (jsval_to_nqoops_t) turn one
 * script value into one message word: small values as themselves, others as a pointer into the
 * caller's 128-byte scratch area, into the private value of a script value object, into a
 * string kept until the realm's value frame closes, or into a block of the conversion's memory
 * list, which the caller frees with jsval_free_mem after sending the message.
 */
#ifndef NQ_PLUGINS_PL_JS_NQJSCONV_H
#define NQ_PLUGINS_PL_JS_NQJSCONV_H

#include "jsapi/nqjsapi.h"
#include "oops/nqlists.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

NQ_EXTERN_C_BEGIN

#define NqJS_SCRATCHSIZE 128 /* bytes of the scratch area of one converted value */

/* A script value class the conversions recognise: its engine class and the maker of a new
   object holding a copy of a native value. Each class's source fills its entry when the class is
   made; an entry without a class makes the class's objects plain objects to the conversions,
   and native values of its type convert to null. */
typedef struct nqjs_valueclass {
    const NqJsClassDef *def;
    NqJsVal (*make)(NqJsRealm *cx, const void *value);
} NqJSVALUECLASS;

typedef struct nqjs_valueclasses {
    NqJSVALUECLASS vect, vect4, matrix, list, coordsys, axis, boundingbox, intc, floatc;
} NqJSVALUECLASSES;
extern NqJSVALUECLASSES nqjs_value_classes;

/* A block of a conversion's memory list. */
typedef struct nqjs_memnode {
    NqNODE node;
    void *data; /* allocated cleared */
    int32_t size;
} NqJSMEMNODE;

NqJSMEMNODE *jsval_alloc_mem(int size);
void jsval_free_memnode(NqJSMEMNODE *node);
void jsval_free_mem(NqLIST *list);

/* The live object a value names (a handle, or an object with a handle in "nqobj"); NULL for
   anything else. */
NqOBJ *jsval_to_nqobj(NqJsRealm *cx, NqJsVal value);
/* The handle of an object: a number holding its address (0 for NULL). */
NqJsVal nqobj_to_jsval(NqJsRealm *cx, NqOBJ *obj);

int jsval_to_nqoops(NqJsRealm *cx, NqJsVal value, void **out, void *scratch, NqLIST *mem);
int jsval_to_nqoops_t(NqJsRealm *cx, NqJsVal value, NqJsVal type, NqJsVal flags, void **out, void *scratch,
                      NqLIST *mem);
/* A script tag list (an array of tag, value pairs, nested arrays flattened) into `tags`, which
   holds `*count` entries on entry (the terminator among them) and the entries written on
   return; each entry's scratch area is its index times 128 bytes from `scratch`, which holds as
   many. The values of the hook tags go to hook and hook_data. */
int jsargs_to_taglist(NqJsRealm *cx, NqOBJ *language, NqJsVal array, NqTAG *tags, void *scratch, int *count,
                      NqJsVal *hook, NqJsVal *hook_data, NqLIST *mem);
int taglist_to_jsargs(void);

/* The value a script gives an attribute of the type (for NqSet): the tag value in *out, which
   may point into scratch; 1 on success, 0 after reporting "Illegal parameter" once. */
int nqjs_attr_value(NqJsRealm *cx, NqJsVal value, int type, void **out, void *scratch);
/* An attribute read for a script (for NqGet): index -1 for a plain attribute, else the index of
   an indexed one; flags as the attribute's descriptor gives them. The value goes to *result
   (undefined on failure); 1 on success. */
int nqjs_read_attr(NqJsRealm *cx, NqOBJ *obj, NqINT tag, int index, int type, int flags, NqJsVal *result);

NQ_EXTERN_C_END

#endif
