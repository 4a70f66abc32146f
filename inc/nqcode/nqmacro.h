/*
 * The host's macro recorder (class 101), the application's macro object
 * (NqAppMacros). Tools and gadgets send it recordable user actions.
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

NQ_EXTERN_C_END

#endif
