/*
 * The host's system layer (libnqhost, folder host/nqsystem): start and stop steps of the
 * application, command-line options, locks, threads and GUI wake-up, the registry, locale
 * catalogues, paths, directory walking, library loading, the choice dialog, date and time and
 * the host's widget colours.
 *
 * This host is headless: dialogs print to standard error and answer at once, there are no
 * user-interface events. Everything else is real: locks are recursive mutexes, the registry is
 * a text file in the user folder, libraries are loaded with dlopen.
 *
 * The kernel (libnqcommon) takes these functions from the process by name.
 */
#ifndef NQ_NQSYSTEM_NQSYSTEM_H
#define NQ_NQSYSTEM_NQSYSTEM_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

/* ------------------------------------------------------------------------------------------
 * Command-line options
 *
 * One record describes one option. P3SystemDependInitP1 walks the application's argument
 * vector (argv[0] is never an option), stores the value of each described option at
 * `offset` bytes into the caller's values record, removes the parsed arguments from
 * app->argc/app->argv (the others stay in their order, argv stays NULL-terminated) and
 * stores `default_value` for every option that was not given.
 *
 * Kinds:
 *   NqOPT_NOARG      "-x"          the option alone; its presence stores `value`.
 *   NqOPT_STICKYARG  "-xVALUE"     the value is the rest of the same argument.
 *   NqOPT_SEPARG     "-x VALUE"    the value is the next argument.
 *   NqOPT_ARRAY      "-x V1 V2 .." the values are the following arguments up to the next one
 *                                  starting with '-' (or the end).
 * Types and what is stored at the offset:
 *   NqOPT_STRING  a `char *` (the argument text itself; argv texts are not copied);
 *                 the default and NOARG `value` are `char *` too.
 *   NqOPT_INT     an `int`, the argument read as a decimal number; the default and NOARG
 *                 `value` carry the number itself: (void *)(intptr_t)128.
 *   For NqOPT_ARRAY the stored value is a pointer: for STRING a NULL-terminated `char **`
 *   vector, for INT an `int *` whose element 0 is the number of values, followed by them.
 *   These vectors belong to the system layer and live until P3SystemDependDelete.
 *   An absent ARRAY option stores `default_value` as it is.
 *
 * A given option appearing twice keeps the last value. An option whose value is missing or
 * is not a number (INT) is reported and makes P3SystemDependInitP1 answer 0.
 * ------------------------------------------------------------------------------------------ */
#define NqOPT_NOARG 0
#define NqOPT_STICKYARG 1
#define NqOPT_SEPARG 2
#define NqOPT_ARRAY 3

#define NqOPT_STRING 0
#define NqOPT_INT 1

typedef struct nqoptiondesc {
    char *option_name;   /* "-plugins" */
    char *resource_name; /* "plugIns" */
    char *class_name;    /* "PlugIns" */
    int kind;            /* NqOPT_NOARG ... NqOPT_ARRAY */
    int type;            /* NqOPT_STRING, NqOPT_INT */
    void *default_value; /* stored when the option is not given */
    void *value;         /* stored when a NqOPT_NOARG option is given */
    int offset;          /* byte offset into the values record */
} NqOPTIONDESC;

/* ------------------------------------------------------------------------------------------
 * System steps, called by the application object
 * ------------------------------------------------------------------------------------------ */

/* First step of creation: makes the calling thread the main thread, parses the command line
   (above). `options` may be NULL with `count` 0; `values` may be NULL (nothing is stored, the
   options are still removed). Answers nonzero on success. */
int P3SystemDependInitP1(NqAPP *app, int gui, NqOPTIONDESC *options, int count, void *values);
/* Last step of creation; answers nonzero. */
int P3SystemDependInitP2(NqAPP *app, int gui, NqOPTIONDESC *options, int count, void *values);
/* First step of deletion: saves registry databases with unsaved changes. */
void P3SystemDependFree(NqAPP *app);
/* Second step of deletion: frees what the system layer keeps for the application
   (app->app_private, option vectors). */
void P3SystemDependDelete(NqAPP *app);
/* Start and end of the object system; P3OopsInit answers nonzero on success. */
int P3OopsInit(NqAPP *app);
void P3OopsFree(NqAPP *app);
/* Called after app->stay was cleared: wakes the main loop so that it sees it. */
void P3AppTerminate(NqAPP *app);

/* ------------------------------------------------------------------------------------------
 * Locks: recursive mutexes. The holding thread may lock again and must unlock as often.
 * A NULL handle is ignored by NqLock, NqUnlock and NqLockFree.
 * ------------------------------------------------------------------------------------------ */
void *NqLockAlloc(void);
void NqLock(void *lock);
void NqUnlock(void *lock);
void NqLockFree(void *lock);

/* ------------------------------------------------------------------------------------------
 * Threads
 * ------------------------------------------------------------------------------------------ */

/* Nonzero on the main thread: the thread that created the current application
   (P3SystemDependInitP1); before any application was created, the thread that loaded the
   host library (the process's first thread in practice). */
int NqIsMainThread(void);
/* From any thread: makes the main loop run an idle pass soon. */
void NqWakeUpGui(NqAPP *app);
void NqSleep(int seconds);
void NqSleepMs(int milliseconds);
/* The kernel's id of the calling thread (unique among the living threads of the process). */
unsigned long NqGetCurrentThreadId(void);
/* Ends the calling thread (pthread_exit: objects on its stack are destroyed by unwinding, so a
   thread wrapper that must clean up uses RAII). On the main thread it reports an error and
   returns, as ending the main thread would leave the process without its main loop. */
void NqTaskWaitTermination(void);

/* ------------------------------------------------------------------------------------------
 * Registry
 *
 * Three databases, each a text file in the user folder, loaded on first use:
 *   <user home>/<NqGetUserFolder()>/registry-machine.txt   (NqREG_MACHINE 0)
 *                                  /registry-user.txt      (NqREG_USER 1)
 *                                  /registry-private.txt   (NqREG_PRIVATE 2)
 * A file holds "[key]" lines, each followed by its "name=value" lines; in keys, names and
 * values a backslash escapes: "\n" newline, "\r" carriage return, "\\" backslash, "\=", "\[",
 * "\]", "\#" the character itself. Lines starting with '#' are comments. Keys and names are
 * compared exactly (case matters).
 *
 * A database is saved to a temporary file in the same folder which then replaces the old
 * file (rename), so a crash leaves either the old or the new file, never half of one.
 * Changes are saved when a handle that wrote (or created its key) is closed outside a write
 * batch, when the outermost NqAppEndRegistryWrite of the database ends, and at
 * P3SystemDependFree. A failed save is reported; the changes stay in memory.
 * Without a user home or user folder a database lives in memory only.
 * All functions may be called from any thread.
 * ------------------------------------------------------------------------------------------ */
#define NqREG_MACHINE 0
#define NqREG_USER 1
#define NqREG_PRIVATE 2

/* Size of the buffer NqAppReadRegistry fills (at most 511 characters and the NUL). */
#define NqREG_VALUE_SIZE 512

/* A handle of an existing key, or NULL when the key (or the database) does not exist. */
void *NqAppOpenRegistry(NqAPP *app, int database, const char *key);
/* A handle of the key, made when missing; NULL on a bad database number or key. */
void *NqAppCreateRegistry(NqAPP *app, int database, const char *key);
/* Copies the text of a value into buffer, which must hold NqREG_VALUE_SIZE (512) bytes: a
   longer value is cut at 511 characters. Nonzero when the value exists. */
int NqAppReadRegistry(NqAPP *app, void *handle, const char *name, char *buffer);
/* Nonzero when the value exists and is a whole decimal integer (resp. a number). */
int NqAppReadRegistryInt(NqAPP *app, void *handle, const char *name, int *value);
int NqAppReadRegistryFloat(NqAPP *app, void *handle, const char *name, double *value);
/* Store a value (an integer is stored as its decimal text); nonzero on success. */
int NqAppWriteRegistryString(NqAPP *app, void *handle, const char *name, const char *text);
int NqAppWriteRegistryInt(NqAPP *app, void *handle, const char *name, int *value);
void NqAppCloseRegistry(NqAPP *app, void *handle);
/* Bracket a batch of writes to one database: it is saved once, when the outermost bracket
   ends. Brackets nest. Both answer nonzero on success (End: also when the save succeeded). */
int NqAppBeginRegistryWrite(NqAPP *app, int database);
int NqAppEndRegistryWrite(NqAPP *app, int database);

/* ------------------------------------------------------------------------------------------
 * Locale catalogues
 *
 * NqAppOpenLocale looks for the catalogue of `library` in the application's language
 * (app->language), first in the user folder, then under the installation's home:
 *   <user home>/<NqGetUserFolder()>/locale/<language>/<library>.cat
 *   <app->home>/locale/<language>/<library>.cat
 * A catalogue is a text file like the registry's: "[section]" lines and "key=text" lines
 * with the same escapes. The first catalogue found that has the section is used.
 *
 * The answer is never NULL: when a catalogue gives a text for at least one key of the table,
 * it is a copy of the table (same order, keys and flags) with those texts replaced; otherwise
 * it is `table` itself. A catalogue text is data: callers show it, never use it as a format.
 * NqAppCloseLocale frees a copy that NqAppOpenLocale answered and ignores any other table.
 * ------------------------------------------------------------------------------------------ */
NqLOCALE *NqAppOpenLocale(NqAPP *app, const char *library, const char *section, NqLOCALE *table, int count);
void NqAppCloseLocale(NqAPP *app, NqLOCALE *table, int count);

/* ------------------------------------------------------------------------------------------
 * Files and paths
 * ------------------------------------------------------------------------------------------ */

/* $HOME, or NULL when it is unset or empty. */
char *NqGetUserHome(void);
/* Nonzero for a path starting with '/' (or '\', the separator of names written elsewhere). */
int NqIsAbsolutePathName(const char *path);
/* Convert between the system's form of a path and the application's ('/' separators).
   Copy at most size-1 characters and the NUL into dst; dst may be src. Answer dst.
   NqToSystemPath turns '\' into '/'; NqFromSystemPath copies (Linux paths already use '/'). */
char *NqToSystemPath(char *dst, const char *src, int size);
char *NqFromSystemPath(char *dst, const char *src, int size);
/* NqToSystemPath into a buffer of NqNATIVE_NAME_SIZE (512) bytes. */
#define NqNATIVE_NAME_SIZE 512
char *NqFileNameToNative(char *dst, const char *src);

/* Kinds of directory entries */
#define NqEDT_FILE 0
#define NqEDT_DIR 1
#define NqEDT_DEV 2  /* anything else: devices, pipes, sockets */
#define NqEDT_LINK 3 /* a symbolic link (not followed) */

typedef int (*NqEXAMINEDIRFUNC)(int kind, char *path, void *data);

/* Calls `callback` once for every entry of `directory` except "." and ".." (in the order of
   their names) with the entry's kind and full path (directory, '/', name). Stops when the
   callback answers 0. Answers 1 when every entry was handed over (also for an empty
   directory), 0 when a callback answered 0 or the directory cannot be read (reported). */
int NqExamineDir(const char *directory, NqEXAMINEDIRFUNC callback, void *data);

/* ------------------------------------------------------------------------------------------
 * Library loading
 *
 * NqLibraryOpen maps a plug-in with dlopen(RTLD_NOW | RTLD_GLOBAL), looks up its exported
 * "NqLibraryInit" and calls it with the application. When the library cannot be mapped, has
 * no NqLibraryInit or NqLibraryInit answers 0, the error is reported and the answer is NULL;
 * a library without NqLibraryInit is unmapped, one whose NqLibraryInit failed stays mapped
 * (classes it registered before failing point into its code). Otherwise the answer is the
 * library record below; it is added at the tail of app->extclasses, where the end of the
 * object system finds it and closes it. Opening a library that is already open (the same
 * file, under any name) answers its record again without a second NqLibraryInit; a library
 * that is opened again from inside its own NqLibraryInit is refused. `flags` and `reserved`
 * are 0. Main thread only.
 *
 * NqLibraryClose calls the library's "NqLibraryFree"(app) when it exports one (when `freeit`
 * is nonzero), takes the record off app->extclasses when it is still linked there, unmaps
 * the library and frees the record.
 * ------------------------------------------------------------------------------------------ */
typedef struct nqlibrary {
    NqNODE node;  /* node.name: the path the library was opened with */
    void *handle; /* the dlopen handle */
} NqLIBRARY;

typedef int (*NqLIBRARYINITFUNC)(NqAPP *app);
typedef int (*NqLIBRARYFREEFUNC)(NqAPP *app); /* its answer is not used */

void *NqLibraryOpen(NqAPP *app, const char *name, int flags, void *reserved);
void NqLibraryClose(NqAPP *app, void *library, int freeit);

/* ------------------------------------------------------------------------------------------
 * User interface (headless)
 * ------------------------------------------------------------------------------------------ */

/* A modal question. `buttons` names the buttons separated by '|' ("OK|Cancel"); the answer
   counts them from the left starting at 1, except the last button, which answers 0 (so
   "Yes|No" answers 1 for Yes, a lone "OK" answers 0). Headless: the question, formatted with
   the arguments, and the buttons are printed to standard error and, with nobody there to
   answer, the last button is chosen: a question that would replace or discard something is
   declined. */
int NqGetChoice(const char *buttons, const char *format, ...) __attribute__((format(printf, 2, 3)));
/* Dispatches pending user-interface events; the headless host has none: answers 0. */
int NqProcessEventsA(NqAPP *app, NqOBJ *window, NqTAG *tags);
/* Event handlers of the X windows the host's views show: the toolkit hands an event (an
   XEvent *) of the window `window` to the handler added for it, with its data. One handler a
   window: adding again replaces it. Whoever destroys a window removes its handler first, so that
   an event still queued for it reaches nothing freed with it. Add answers 1, 0 for a window 0 or
   no handler; Remove answers 1 when there was one, 0 when there was none. A handler may add and
   remove handlers, its own too. */
typedef void (*NqEVENTHANDLER)(NqAPP *app, void *event, void *data);
int NqAppAddEventHandler(NqAPP *app, unsigned long window, NqEVENTHANDLER handler, void *data);
int NqAppRemoveEventHandler(NqAPP *app, unsigned long window);
/* The event handed to the handler of `window` in `app`: 1 when one took it, 0 when none is added. */
int NqAppDispatchEvent(NqAPP *app, unsigned long window, void *event);
/* Local date "2026-12-15" and time "03:40:12" of `when` (seconds since 1970; 0: now) into
   two buffers of at least NqDATETIME_SIZE (32) bytes. Answers 1. */
#define NqDATETIME_SIZE 32
int NqGetDateTime(long when, char *date, char *time);

/* The host's widget colours (red, green, blue, alpha in 0..1; alpha is 1), filled into a
   colour record of four doubles (struct nqfloatcolor). */
struct nqfloatcolor;
#define NqWCOL_BACKGROUND 0
#define NqWCOL_FOREGROUND 1
#define NqWCOL_TOPSHADOW 2
#define NqWCOL_BOTTOMSHADOW 3
#define NqWCOL_DOWN 4
#define NqWCOL_DOWNFOREGROUND 5
#define NqWCOL_INPUTBACKGROUND 6
#define NqWCOL_ACTIVETITLEBACKGROUND 7
#define NqWCOL_INACTIVETITLEBACKGROUND 8
#define NqWCOL_TITLETEXT 9
#define NqWCOL_COUNT 10
void NqGetBackgroundColor(struct nqfloatcolor *color);
void NqGetForegroundColor(struct nqfloatcolor *color);
void NqGetTopshadowColor(struct nqfloatcolor *color);
void NqGetBottomshadowColor(struct nqfloatcolor *color);
void NqGetDownColor(struct nqfloatcolor *color);
void NqGetDownForegroundColor(struct nqfloatcolor *color);
void NqGetInputBackgroundColor(struct nqfloatcolor *color);
void NqGetActiveTitleBackgroundColor(struct nqfloatcolor *color);
void NqGetInactiveTitleBackgroundColor(struct nqfloatcolor *color);
void NqGetTitleTextColor(struct nqfloatcolor *color);

/* A modal notice: shows the message (literally, never as a format) in a box with one button
   labelled `button` and returns when the box is closed. */
void NqInformationDialog(const char *button, const char *message);
/* The modal error box NqErrorDialog is declared in nqsystem/nqerrordialog.h. */

NQ_EXTERN_C_END

#endif
