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
/* Forms the user folder name from an application identifier (NULL or empty: "Nordquil3D"). */
void NqAppFormUserFolder(const char *appidentifier);

NQ_EXTERN_C_END

#endif
