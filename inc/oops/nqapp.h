/*
 * The application object: the single root of a process that uses the kernel.
 * It holds the class table, the handlers, the idle queues, names and homes.
 */
#ifndef NQ_OOPS_NQAPP_H
#define NQ_OOPS_NQAPP_H

#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

/* Application flags */
#define NqAF_DEBUG (1 << 1)
#define NqAF_TEST (1 << 2)

typedef struct nqappobj {
    struct nqclass **lookup; /* class table indexed by class id */
    uint32_t lookupsize;
    NqLIST classes;    /* classes registered without superclass */
    NqLIST extclasses; /* plug-in libraries opened for classes */
    int kbflags;
    int argc;
    char **argv;
    NqERRORHANDLER nqerror;
    void *app_private; /* data of the host's system layer */
    NqOBJ *main_thread;
    NqOBJ *event_thread;
    NqLIST *idleport;
    NqLIST *idlereply;
    NqOBJ *idlesignal;
    NqOBJ *macros;
    NqCLID max_clid;
    void *nqerror_data;
    NqINT flags;
    NqOBJ *root;
    char *appname;
    char language[128];
    NqOBJ *info;
    char version_string[256];
    NqLIST idlemain;
    int stay;
    NqOBJ *window;
    char *default_extension;
    void *idle_lock;
    NqLIST idleport_lowpri;
    char *appidentifier;
    char *company;
    char *home;
    char *nethome;
    NqERRORHANDLER nqinfo;
    NqBOOL explicit_exit;
    int dpi;
} NqAPP;

/* The current application of the process (NULL when none). */
extern NQ_EXPORT NqAPP *NqApplicationContext;

/* The user folder under the user's home, ".%s/%s-%d.%d" of the application identifier,
   the maker word and 9 and 1 (".Nordquil3D/Nordquil-9.1"); empty before the first creation. */
char *NqGetUserFolder(void);
/* Forms the user folder name from an application identifier (NULL or empty: "Nordquil3D").
   Answers 1, or 0 with a report, the folder name unchanged, when the name would not fit its
   256-byte buffer. */
int NqAppFormUserFolder(const char *appidentifier);

/* ------------------------------------------------------------------------------------------
 * Creation and deletion
 * ------------------------------------------------------------------------------------------ */

/* Creation tags of NqAppCreate */
#define NqAA_AutoConfig 30    /* char *: directory whose plug-ins are installed at the end */
#define NqAA_ErrorHook 31     /* NqERRORHANDLER */
#define NqAA_Gui 32           /* int: nonzero with a graphical user interface */
#define NqAA_MsgPort 33       /* accepted and ignored */
#define NqAA_OptionDesc 34    /* NqOPTIONDESC *: command-line options for the system layer */
#define NqAA_NumOptions 35    /* int: entries of that array */
#define NqAA_OptionsAddr 36   /* void *: record the system layer fills with option values */
#define NqAA_AppName 37       /* char *: application name (not copied) */
#define NqAA_Language 38      /* char **: a non-empty text becomes the language */
#define NqAA_Version 39       /* char *: version text (255 characters kept) */
#define NqAA_AppIdentifier 40 /* char *: names the user folder (not copied) */
#define NqAA_Company 41       /* char *: company name (not copied) */
#define NqAA_InfoHook 42      /* NqERRORHANDLER: information handler */
#define NqAA_ExplicitExit 43  /* int: value of explicit_exit */
#define NqAA_NoThread 44      /* int: nonzero, no main-thread task object */
#define NqAA_Test 45          /* int: nonzero sets, zero clears NqAF_TEST */

/* The application of the process: the first call creates it, later calls answer the same
   object (and ignore their arguments) until as many NqAppDelete calls have been made.
   NULL when creation fails; what was built is then taken down again. */
NqAPP *NqAppCreateA(int *argc, char ***argv, NqTAG *tags);
NqAPP *NqAppCreate(int *argc, char ***argv, NqINT first_tag, ...);
/* Drops one use; the last one destroys the application. Prints the farewell line
   (also for NULL) when the environment names an ordinary user. */
void NqAppDelete(NqAPP *app);
/* Clears app->stay, so that the host's main loop ends, and tells the host. */
void NqAppTerminate(NqAPP *app);
/* Dispatches pending user-interface events through the host. */
int NqProcessEvents(NqAPP *app, NqOBJ *window, NqINT first_tag, ...);

/* ------------------------------------------------------------------------------------------
 * Fields of the application
 * ------------------------------------------------------------------------------------------ */
NqOBJ *NqAppMacros(NqAPP *app);
/* The new recorder gets a reference, the replaced one loses the application's. */
void NqAppSetMacros(NqAPP *app, NqOBJ *m);
NqOBJ *NqAppGetRoot(NqAPP *app);
void NqAppSetRoot(NqAPP *app, NqOBJ *m);
void NqAppSetMainWindow(NqAPP *app, NqOBJ *m);
void NqAppSetInfo(NqAPP *app, NqOBJ *m);
/* Both answer the previous handler; NULL installs the default handler. */
NqERRORHANDLER NqAppSetErrorHandler(NqAPP *app, NqERRORHANDLER handler, void *data);
NqERRORHANDLER NqAppSetInfoHandler(NqAPP *app, NqERRORHANDLER handler, void *data);
typedef int (*NqRUNMODECALLBACK)(NqAPP *app, int code);
void NqAppSetRunModeCallback(NqAPP *app, NqRUNMODECALLBACK callback);
/* The run-mode callback's answer for (app, code); 0 when none is stored. */
int M3DRunMode(NqAPP *app, int code);
void NqAppWaitCursor(NqAPP *app, char *name);
void NqAppResetCursor(void);
/* A non-empty argument replaces home or nethome (the pointer is kept, not the text). */
void NqAppSetHome(NqAPP *app, char *home, char *nethome);

/* ------------------------------------------------------------------------------------------
 * File names relative to the application's directories
 *
 * `fullname` receives the result and must hold NqAPP_FILENAME_SIZE (512) bytes. A result that
 * would not fit is refused: it is reported as an error and `fullname` is left empty.
 * ------------------------------------------------------------------------------------------ */
#define NqAPP_FILENAME_SIZE 512
/* Under the home directory (an absolute `dir` replaces it); '\' becomes '/'. */
char *NqAppConfigFileName(NqAPP *app, char *fullname, char *dir, char *name);
/* Under the network home (else the home, else "."). */
char *NqAppConfigExternalFileName(NqAPP *app, char *fullname, char *dir, char *name);
/* In the user folder under the user's home directory. */
char *NqAppConfigUserFileName(NqAPP *app, char *fullname, char *dir, char *name);
/* The first of home/relativename and nethome/relativename that opens for reading, else
   relativename itself. */
char *NqAppCompleteFileName(NqAPP *app, char *fullname, char *relativename);
/* Rewrites `filename` (a buffer of NqAPP_SHORTNAME_SIZE, 256 bytes) relative to the home
   directory or to one of the ';'-separated `paths`; names longer than 255 characters are
   left as they are. */
#define NqAPP_SHORTNAME_SIZE 256
char *NqAppMakeRelativeFileName(NqAPP *app, char *filename, char *paths);
void NqAppSetDefaultExtension(NqAPP *app, char *ext);
/* The stored extension, or ".nqd". */
char *NqAppDefaultExtension(NqAPP *app);
/* Replaces the stored default extension at the end of `filename` (a buffer of 256 bytes)
   by `ext`. */
void NqAppReplaceExtension(NqAPP *app, char *filename, char *ext);
/* "name:line" of a source position (the name cut at its first '.') into `errcode`, a buffer
   of NqAPP_SHORTNAME_SIZE (256) bytes. */
void NqFileLineToErrorCode(char *errcode, char *file, int line);

NQ_EXTERN_C_END

#endif
