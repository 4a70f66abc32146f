/*
 * The host's macro recorder (class 101), the application's macro object
 * (NqAppMacros). Tools and gadgets send it recordable user actions.
 */
#ifndef NQ_NQCODE_NQMACRO_H
#define NQ_NQCODE_NQMACRO_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MACCL 101u
#define NqCLID_MACRO 826u /* a recorded macro, named by NqRA_Name */

#define NqMACROA_Label 826507       /* char *, copied */
#define NqMACROA_Description 826508 /* char *, copied */

/* Parameter types (NqMCT_ExecType); FLOAT, STRING and VECTOR are given by address */
#define NqMCTP_INT 0
#define NqMCTP_FLOAT 1
#define NqMCTP_STRING 2
#define NqMCTP_VECTOR 3
#define NqMCTP_COLOR 4
#define NqMCTP_COORDSYS 5
#define NqMCTP_UV 8
#define NqMCTP_OBJECT 9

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
