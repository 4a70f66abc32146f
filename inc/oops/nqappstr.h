/*
 * The kernel's own localised texts: button labels, kernel error messages and
 * the names of the information levels. Before the application opens the
 * catalogue (library "nqcommon", section "nqappstr") the built-in texts are
 * given.
 *
 * Only NqAPPS_ERR_NOTENOUGHMEMORY is a format (one integer conversion, the
 * size); the memory module checks a localised version before using it. All
 * other texts are plain: pass them as arguments ("%s"), never as formats.
 */
#ifndef NQ_OOPS_NQAPPSTR_H
#define NQ_OOPS_NQAPPSTR_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

enum {
    NqAPPS_BUTTON_OK = 0,                  /* "OK" */
    NqAPPS_BUTTON_CANCEL = 1,              /* "Cancel" */
    NqAPPS_ERR_NOTENOUGHMEMORY = 2,        /* "Cannot allocate %du bytes" */
    NqAPPS_ERR_CONFLICTINGCLASSID = 3,     /* "Conflicting ClassID" */
    NqAPPS_ERR_CLASSNOTINSTALLED = 4,      /* "Class Not Installed" */
    NqAPPS_ERR_CANNOTINSTALLEXTENSION = 5, /* "Cannot Install Extension" */
    NqAPPS_ERR_CANNOTREPLACECLASS = 6,     /* "Cannot Replace Class" */
    NqAPPS_INFO_ERROR = 7,                 /* "Error" */
    NqAPPS_INFO_WARNING = 8,               /* "Warning" */
    NqAPPS_INFO_INFO = 9,                  /* "Info" */
    NqAPPS_INFO_DEBUG = 10,                /* "Debug" */
    NqAPPS_COUNT = 11
};

/* Opens the kernel strings through the host's locale catalogue (once). */
void NqAppInitStrings(NqAPP *app);
/* Text of entry `index`: localised once opened, built-in before; "" for an unknown index. */
char *NqAppStr(int index);
/* Closes the catalogue; a later NqAppInitStrings opens it again. */
void NqAppCloseStrings(NqAPP *app);

NQ_EXTERN_C_END

#endif
