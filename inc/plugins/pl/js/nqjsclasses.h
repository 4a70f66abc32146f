/*
 * The value script classes of libnqjs and the script side of the JavaScript mapper: one set of
 * entry points per class, for the conversions and for plug-ins that hand native values to
 * scripts.
 *
 * For each class: js_Init...Class defines it on a realm's global object (1, 0 on failure);
 * ..._new makes a new object holding a copy of a native value (undefined when the object or the
 * memory cannot be had); nqnew... does the same into *rval (1, 0 on failure, with the class's
 * report where it has one); ..._isofkind tells an object of the class; ..._get_private gives its
 * native value, NULL for any other value and for the class's prototype.
 */
#ifndef NQ_PLUGINS_PL_JS_NQJSCLASSES_H
#define NQ_PLUGINS_PL_JS_NQJSCLASSES_H

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "jsapi/nqjsapi.h"
#include "oops/nqapp.h"
#include "oops/nqlists.h"

NQ_EXTERN_C_BEGIN

/* ---- nqMatrix ---- */
int js_InitMatrixClass(NqJsRealm *cx, NqJsVal global);
NqJsVal nqmatrix_new(NqJsRealm *cx, const NqMATRIX m);
int nqmatrix_isofkind(NqJsRealm *cx, NqJsVal obj);
NqFLOAT (*nqmatrix_get_private(NqJsRealm *cx, NqJsVal obj))[4];
int nqnewmatrix(NqJsRealm *cx, const NqMATRIX m, NqJsVal *rval);
/* The vector of an nqVect value, the matrix of an nqMatrix value; NULL for anything else. */
NqVECTOR *jsval_to_vect(NqJsRealm *cx, NqJsVal v);
NqFLOAT (*jsval_to_matrix(NqJsRealm *cx, NqJsVal v))[4];

/* ---- the model object nqapp and the attribute-path functions ---- */
/* Defines nqapp on the global object and Get, Set, Co, Attrs, Class, PrintCo, Next, Prev, Up. */
int js_InitModelClass(NqJsRealm *cx, NqJsVal global);
/* The script functions Get(name) and Set(name, value). */
int model_get(NqJsRealm *cx, NqJsCall *call);
int model_set(NqJsRealm *cx, NqJsCall *call);

/* ---- nqList ---- */
int js_InitListClass(NqJsRealm *cx, NqJsVal global);
/* A list reaching the same members as v. It is read-only: its edits are refused, so the header
   behind a native list is never changed behind its owner's back. */
NqJsVal nqlist_new(NqJsRealm *cx, const NqLIST *v);
int nqnewlist(NqJsRealm *cx, const NqLIST *v, NqJsVal *rval);
int nqlist_isofkind(NqJsRealm *cx, NqJsVal obj);
NqLIST *nqlist_get_private(NqJsRealm *cx, NqJsVal obj);

/* ---- nqCoordsys and nqAxis ---- */
int js_InitCoordsysClass(NqJsRealm *cx, NqJsVal global);
NqJsVal nqcs_new(NqJsRealm *cx, const NqCOORDSYS *v);
int nqnewcoordsys(NqJsRealm *cx, const NqCOORDSYS *v, NqJsVal *rval);
int nqcs_isofkind(NqJsRealm *cx, NqJsVal obj);
NqCOORDSYS *nqcs_get_private(NqJsRealm *cx, NqJsVal obj);

int js_InitAxisClass(NqJsRealm *cx, NqJsVal global);
NqJsVal nqaxis_new(NqJsRealm *cx, const NqAXIS *v);
int nqnewaxis(NqJsRealm *cx, const NqAXIS *v, NqJsVal *rval);
int nqaxis_isofkind(NqJsRealm *cx, NqJsVal obj);
NqAXIS *nqaxis_get_private(NqJsRealm *cx, NqJsVal obj);

/* ---- nqFloat, nqInt and nqboundingbox ---- */
int js_InitFloatClass(NqJsRealm *cx, NqJsVal global);
NqJsVal nqfloat_new(NqJsRealm *cx, const NqFLOAT *v);
int nqnewfloat(NqJsRealm *cx, const NqFLOAT *v, NqJsVal *rval);
int nqfloat_isofkind(NqJsRealm *cx, NqJsVal obj);
NqFLOAT *nqfloat_get_private(NqJsRealm *cx, NqJsVal obj);
NqFLOAT *nqfloat_idata(NqJsRealm *cx, NqJsVal obj);

int js_InitIntClass(NqJsRealm *cx, NqJsVal global);
NqJsVal nqint_new(NqJsRealm *cx, const int32_t *v);
int nqnewint(NqJsRealm *cx, const int32_t *v, NqJsVal *rval);
int nqint_isofkind(NqJsRealm *cx, NqJsVal obj);
int32_t *nqint_get_private(NqJsRealm *cx, NqJsVal obj);
int32_t *nqint_idata(NqJsRealm *cx, NqJsVal obj);

/* Its constructor answers to "nqboundingbox" and "nqBoundingbox". */
int js_InitBoundingboxClass(NqJsRealm *cx, NqJsVal global);
NqJsVal nqbb_new(NqJsRealm *cx, const NqBOUNDINGBOX *v);
int nqnewboundingbox(NqJsRealm *cx, const NqBOUNDINGBOX *v, NqJsVal *rval);
int nqbb_isofkind(NqJsRealm *cx, NqJsVal obj);
NqBOUNDINGBOX *nqbb_get_private(NqJsRealm *cx, NqJsVal obj);

/* ---- nqMapper: script objects as dependents of models ---- */
/* Defines the script class nqMapper. */
int js_InitMapperClass(NqJsRealm *cx, NqJsVal global);
/* A new nqMapper object whose native mapper calls UPDATE of target (parent: the global object
   the realm has); undefined when the engine cannot make it. */
NqJsVal nqjsmapper_new(NqJsRealm *cx, NqJsVal parent, NqJsVal target);
/* The native mapper of an nqMapper object, NULL for anything else. */
NqOBJ *nqjsmapper_get_private(NqJsRealm *cx, NqJsVal obj);
int nqjsmapper_isofkind(NqJsRealm *cx, NqJsVal obj);
/* The handler of NqMM_ADDDEPENDENT sent from a script (NqDo3(model, 6000, flags, id, object)). */
void *nqmm_adddependent(NqJsRealm *cx, NqJsVal self, NqOBJ *model, int n, NqJsVal flags, NqJsVal identifier,
                        NqJsVal dependent);

/* Before an interpreter goes: its lists let go of their members, its nqMapper objects release
   their mappers (the script objects themselves are collected later, with nothing to release). */
void nqjs_release_lists(NqOBJ *language);
void nqjs_release_mappers(NqOBJ *language);

/* Defines every class of this header (the bounding box included) in a new interpreter; in a
   restricted one only those scene scripts construct (nqCoordsys and nqAxis). */
int nqjs_define_value_classes(NqJsRealm *cx, int restricted);

NQ_EXTERN_C_END

#endif
