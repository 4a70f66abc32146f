/*
 * Names a peer gives for files of the daemon's proxy directory. A name is taken with its
 * backslashes read as separators and its device part removed; it is refused when it is empty,
 * holds a ".." component, or does not fit, and when an existing component under the directory
 * is a symbolic link or (but for the last) no directory.
 */
#ifndef NQ_NQFRIO_NQFRIOPATH_H
#define NQ_NQFRIO_NQFRIOPATH_H

#include <stddef.h>

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

/* The name inside `dir` (which ends with a separator): 1 with the whole path in out (size
   bytes), 0 when the name is refused. *relative (when given) points to the name's part in out. */
int NqFrioNameInside(const char *dir, const char *name, char *out, size_t size, const char **relative);
/* Opens the file of a name NqFrioNameInside took, following no symbolic link on the way:
   the descriptor, or -1. */
int NqFrioOpenInside(const char *dir, const char *relative, int flags);

NQ_EXTERN_C_END

#endif
