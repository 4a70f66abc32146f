/*
 * The error database (class 596, "nqerrdb"): classes publish the texts of
 * their error codes here at registration, callers turn a code into its text.
 * The database keeps copies of the texts until it is freed; they may hold printf
 * conversions for the caller.
 */
#ifndef NQ_OOPS_NQERRDB_H
#define NQ_OOPS_NQERRDB_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ERRORDATABASE 596u

/* Class methods (NqSendClassMsg) */
#define NqERRDBCM_REGISTERERROR 596000  /* p1 error code, p3 text; 1, 0 when memory is short */
#define NqERRDBCM_GETERRORSTRING 596001 /* p3 error code; the text or NULL */

/* Registers the class once; 1 when it exists. */
int NqRegisterErrorDatabaseClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
