/*
 * The script import/export plug-in libnqjsio: scenes saved as JavaScript programs that rebuild
 * them when run, and loaded by running them in a restricted interpreter.
 *
 * "nqjsio" (1565, a subclass of the import/export class 109) is announced to the filer as the
 * saver and loader of the format "JavaSript" (files ".js"). Saving writes the header into a
 * temporary file beside the target, the objects into a work file in the user's temporary
 * folder, and on ENDWRITE (or a deletion after a write without failure) joins them and renames
 * the result over the target: a failed export leaves the old file as it was. Loading runs the
 * opened file by its full path in one language object per I/O object, restricted to the scene's
 * folder and the include path, what the exporter's lines do (its allow-list), a time limit and a
 * memory bound, in one undo bracket of the scene's primitive layer: a load that fails leaves
 * the scene as it was.
 *
 * "nqjsiom" (2353) and "nqjsiog" (2352) are the format's options model and gadget for a host
 * whose load requester (16) takes options and that has no filer.
 */
#ifndef NQ_PLUGINS_IO_JS_NQJSIO_H
#define NQ_PLUGINS_IO_JS_NQJSIO_H

#include "oops/nqapp.h"
#include "oops/nqlists.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_JSIO 1565u
#define NqCLID_JSIOMODEL 2353u
#define NqCLID_JSIOGADGET 2352u

#define NqJSIO_FORMATNAME "JavaSript"
#define NqJSIO_EXTENSION ".js"
#define NqJSIO_MAXDEPTH 1024    /* levels nested deeper are refused */
#define NqJSIO_MAXFACELIST 4090 /* characters of one subdivision face's index list */
#define NqJSIO_TIMELIMIT 60.0   /* seconds a loaded scene script may run, at most */

/* Class attribute (double *, SETCLATTR and GETCLATTR): the seconds a loaded scene script may run,
   above 0 and at most NqJSIO_TIMELIMIT (the default). */
#define NqJSIOCA_TimeLimit 1565500

/* The export state the writers use (part of the I/O object's record). */
typedef struct nqjsexport {
    NqOBJ *work;     /* file object: the object program while the export runs */
    NqOBJ *target;   /* file object: header and include lines */
    int first;       /* 1 until the first object has been written */
    int depth;       /* open level blocks */
    NqLIST includes; /* NqJSINCLUDE nodes: wrapper paths already included */
} NqJSEXPORT;

/* Writes one line: 4 blanks per depth, the text of `format` (printf directives %d, %s, %%),
   " // " and the comment when one is given, a line feed. Lines have no length limit. Nonzero on
   success, 0 when a write failed. */
int nqputs(NqOBJ *file, int depth, const char *comment, const char *format, ...);
/* The include line of a wrapper path, once per export; 1 when listed before, else the write's
   result. */
int nqputs_load(NqJSEXPORT *state, const char *path);
/* The construction line of a script class; the first object of the file declares obj and root,
   every other top-level object sets root. */
int nqputs_new(NqJSEXPORT *state, const char *script_class);
int nqputs_root(NqJSEXPORT *state, NqOBJ *obj);
int nqputs_prim(NqJSEXPORT *state, NqOBJ *obj);
int nqputs_level(NqJSEXPORT *state, NqOBJ *obj);
int nqputs_light(NqJSEXPORT *state, NqOBJ *obj);
int nqputs_map(NqJSEXPORT *state, NqOBJ *obj);
/* Writes one object by its exact class (one of the 35 of the table); 1 when every line was
   written, 0 on a failed write or for a class the table does not have (nothing written). `cl`
   is the I/O class (not used). */
int NqWriteObjects(NqCLASS *cl, NqJSEXPORT *state, NqOBJ *obj);
/* The script class and wrapper path of a class id of the table; 0 for another class. */
int NqJSExportClass(NqCLID clid, const char **script_class, const char **wrapper_path);
/* The allow-list of a loaded scene (for NqJSA_AllowList), made from the table: the classes it may
   create and, per class, the attributes (with their types) the table's lines set through the
   wrapper scripts, the method that puts an object into its level and the calls of the header
   and the insertion into the project. A scene script can do nothing else; a new row of the
   table is the only way to widen it. Ended by a row of kind NqJSG_END. */
struct nqjsgrant;
const struct nqjsgrant *NqJSExportAllowList(void);
/* Frees the include list's nodes. */
void nqjs_free_includes(NqJSEXPORT *state);
/* The level brackets of the I/O class. */
int NqJSBeginLevel(NqJSEXPORT *state, NqOBJ *level);
int NqJSEndLevel(NqJSEXPORT *state, NqOBJ *level);

int NqRegisterJavaScriptIoClass(NqAPP *app);
int NqRegisterJSIoModelClass(NqAPP *app);
int NqRegisterJSIoGadgetClass(NqAPP *app);
int NqLibraryInit(NqAPP *app);
int NqLibraryFree(NqAPP *app);

NQ_EXTERN_C_END

#endif
