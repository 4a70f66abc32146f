/*
 * The host's macro recorder (class 101), the application's macro object
 * (NqAppMacros). Tools and gadgets send it recordable user actions.
 *
 * This headless recorder keeps every message it is sent (its method, its
 * three parameters and, for the tag-list methods, a flat copy of the tags) so
 * that a test or a script can read the actions back; it does not execute
 * them yet and answers NULL.
 */
#ifndef NQ_NQCODE_NQMACRO_H
#define NQ_NQCODE_NQMACRO_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MACCL 101u

/* Methods */
#define NqMCM_EXECSNDMSG 101001     /* p3 tags: execute and record an action */
#define NqMCM_ADDMACEVENT 101015    /* p3 tags: record an action without executing it */
#define NqMCM_FINDNAMEDMACRO 101021 /* p3 name: the macro of that name, or NULL */

/* Tags */
#define NqMCT_RecordMode 101502
#define NqMCT_ExecOn 101503
#define NqMCT_ExecMth 101504
#define NqMCT_ExecEMth 101505
#define NqMCT_ExecTag 101506
#define NqMCT_ExecParam 101507
#define NqMCT_ExecType 101508
#define NqMCT_ObjName 101509
#define NqMCT_MacroName 101513

/* One message the recorder received. */
typedef struct nqmacrorecord {
    int method;
    void *p1, *p2, *p3;
    NqTAG *tags;  /* flat copy of a p3 tag list (NqMCM_EXECSNDMSG, NqMCM_ADDMACEVENT, NqRM_SET), ended
                     by NqTAG_END; NULL for other methods */
    int tagcount; /* entries before the end */
} NqMACRORECORD;

int NqRegisterMacroRecorderClass(NqAPP *app);

/* The messages received so far, oldest first; NULL for an index out of range. The records stay
   valid until NqMacroRecorderClear or the recorder's deletion. */
int NqMacroRecorderCount(NqOBJ *recorder);
const NqMACRORECORD *NqMacroRecorderAt(NqOBJ *recorder, int index);
void NqMacroRecorderClear(NqOBJ *recorder);

NQ_EXTERN_C_END

#endif
