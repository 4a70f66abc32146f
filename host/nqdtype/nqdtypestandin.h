/*
 * What only the stand-in's data-type library has: the registration of the
 * classes that only the host itself asks for. Host code and tests include it
 * as "nqdtype/nqdtypestandin.h".
 */
#ifndef NQ_HOST_NQDTYPE_NQDTYPESTANDIN_H
#define NQ_HOST_NQDTYPE_NQDTYPESTANDIN_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

/* Registers every class of the data-type library in dependency order; 1 when all of them exist. */
int NqRegisterDTypeClasses(NqAPP *app);

/* The base classes of the data types: the data type (201), the file data type (204), the raw
   data type (784) and the raw image (558). */
int NqRegisterDataTypeClass(NqAPP *app);
int NqRegisterDTFileClass(NqAPP *app);
int NqRegisterRawDTypeClass(NqAPP *app);
int NqRegisterRawImageClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
