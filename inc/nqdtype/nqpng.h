/*
 * The PNG writer (class 2514) of the host plug-in "nqpng" (libnqpng.so), a file data type:
 * create it with NqDTFA_FileName, NqDTFA_Mode NqDTMODE_WRITE, NqDTYPEA_Width and
 * NqDTYPEA_Height, BEGIN, write every row from the top with NqDTYPEM_SETROWBYTE (three
 * values per pixel) and END, which completes the file. Rows out of order are refused, and
 * an END before the last row fails (the file would be incomplete).
 */
#ifndef NQ_NQDTYPE_NQPNG_H
#define NQ_NQDTYPE_NQPNG_H

#include "nqdtype/nqdtype.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PNG 2514u

int NqRegisterPNGClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
