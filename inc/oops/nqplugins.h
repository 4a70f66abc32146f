/*
 * Plug-ins: shared objects the host loads at start from one plug-in directory, and that
 * other plug-ins load by name when they build on them.
 *
 * The plug-in directory is one process-wide text (255 characters at most), empty at start.
 * Its default is "<home>/plugins", taken from the application's network home when that is
 * set and not empty, else from its home. Each plug-in is opened through the host's library
 * loader, which calls the plug-in's exported entry point
 *
 *     int NqLibraryInit(NqAPP *app)     registers the plug-in's classes; nonzero on success
 *     int NqLibraryFree(NqAPP *app)     called when the library is unloaded (its answer is not used)
 *
 * Everything here runs on the main thread, during start-up and while plug-ins initialise.
 */
#ifndef NQ_OOPS_NQPLUGINS_H
#define NQ_OOPS_NQPLUGINS_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

/* The file suffix of plug-ins. */
#define NqPLUGIN_SUFFIX ".so"

/* Sets the plug-in directory; NULL empties it. A directory of 256 characters or more is
   refused with a report, and the one set before is kept. */
void NqSetPluginDir(NqAPP *apphnd, char *plugindir);
/* The plug-in directory ("" while none is set): where plug-ins find the files they ship. */
const char *NqGetPluginDir(void);

/* Loads every plug-in of a directory: load_path when given (it also becomes the plug-in
   directory while that is still empty), else the plug-in directory. Only regular files whose
   names end in ".so" (exactly so, case matters) are opened; one that fails to load is
   skipped. Answers 1, or 0 with a report when load_path has 256 characters or more. */
int NqRegisterExternalClasses(NqAPP *apphnd, char *load_path);

/* Opens the library `name` through the host's loader, whatever its kind and name: 1 when it
   was loaded and its NqLibraryInit succeeded, else 0 (a directory walker then stops). */
int NqOpenHook(int type, char *name, void *app);

/* Gives every entry of `path` to the loader (no kind or name test) and answers what the
   host's directory walker answers: 0 as soon as one entry failed to load. */
int NqAutoConfig(NqAPP *app, char *path);

/* Loads one plug-in by name from the plug-in directory: "lib" is put in front unless the name
   starts with it, ".so" is appended unless the name contains it (both compared without
   regard to case); "nqmeasure" opens "<plug-in directory>/libnqmeasure.so". An empty plug-in
   directory is first set from the homes. TRUE when the library was loaded; FALSE when it
   could not be, or when the name or path is longer than 255 characters. */
NqBOOL NqLoadPluginLibrary(NqAPP *app, char *name);

NQ_EXTERN_C_END

#endif
