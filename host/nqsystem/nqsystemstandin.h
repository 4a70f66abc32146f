/*
 * What only the stand-in's system library has: the registration of its classes
 * that the system's code does not ask for by name, and helpers its tests use.
 * Host code and tests include it as "nqsystem/nqsystemstandin.h".
 */
#ifndef NQ_HOST_NQSYSTEM_NQSYSTEMSTANDIN_H
#define NQ_HOST_NQSYSTEM_NQSYSTEMSTANDIN_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

/* Registers every class of the system library in dependency order; 1 when all of them exist. */
int NqRegisterSystemClasses(NqAPP *app);

/* The signal class (the task and the message port classes register it for their signals). */
int NqRegisterSignalClass(NqAPP *app);

/* NqAppReadRegistry with the buffer's size: at most size-1 characters and the NUL. */
int NqAppReadRegistryN(NqAPP *app, void *handle, const char *name, char *buffer, int size);

NQ_EXTERN_C_END

#endif
