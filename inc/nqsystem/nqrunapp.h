/*
 * Starting another program: NqRunApp runs argv[0] with the arguments argv[1 ...] (a NULL-ended
 * array) as they stand, each one argument of the program, without a shell. With `wait` 0 it
 * answers 1 as soon as the program has started; otherwise it waits for it and answers 1 when it
 * ended with status 0. 0 when it cannot be started.
 */
#ifndef NQ_NQSYSTEM_NQRUNAPP_H
#define NQ_NQSYSTEM_NQRUNAPP_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

int NqRunApp(const char *const *argv, int wait);

NQ_EXTERN_C_END

#endif
