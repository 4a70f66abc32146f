/*
 * The model class: the superclass of every object that others watch.
 *
 * A model keeps a list of dependents. When attributes of the model change, its
 * owner sends it NqMM_CHANGED with the changed (tag, value) pairs and every
 * dependent receives one NqRM_UPDATE per changed attribute (p1 the value, p2
 * the dependent's model identifier, p3 the tag): at once when the dependent is
 * NqMF_SYNC and the change runs on the main thread or the dependent is
 * NqMF_NOGUI, otherwise through the idle queue. Between
 * NqMM_BEGINATOMARYCHANGE and NqMM_ENDATOMARYCHANGE changes are collected and
 * delivered when the outermost bracket closes; of several values given to one
 * tag inside a bracket the dependents receive the last one last. What a
 * dependent collects under a bracket it opens while a closing bracket delivers
 * is delivered by whichever of the two closes last.
 *
 * A model deleted (or released for the last time) by a dependent while it
 * notifies notifies nobody more and finishes its deletion when the
 * notification is over; it counts as deleted at once (NqObjectIsDeleted), so
 * a holder stops sending to it, and no later release deletes it again.
 *
 * The dependents list may be changed and notified from several threads.
 */
#ifndef NQ_OOPS_NQMODEL_H
#define NQ_OOPS_NQMODEL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MODEL 6u

/* Methods */
#define NqMM_ADDDEPENDENT 6000    /* p1 flags, p2 model identifier, p3 dependent */
#define NqMM_REMOVEDEPENDENT 6001 /* p3 dependent */
#define NqMM_CHANGED 6002         /* p3 tag list of changed attributes */
#define NqMM_BEGINATOMARYCHANGE 6003
#define NqMM_ENDATOMARYCHANGE 6004

/* Dependent flags */
#define NqMF_SYNC (1 << 0)       /* may be updated at once */
#define NqMF_NOUPDATE (1 << 1)   /* receives no updates */
#define NqMF_NOREF (1 << 2)      /* the model holds no reference to the dependent */
#define NqMF_NOGUI (1 << 3)      /* no user-interface object: updated at once from any thread */
#define NqMF_NOTIFYING (1 << 16) /* internal: the dependent is being notified */

typedef struct nqdependent {
    NqNODE node;
    NqOBJ *obj; /* NULL once removed */
    int flags;
    int model_identifier;
    int busy; /* internal: deliveries to this node now running */
} NqDEPENDENT;

typedef struct nqchangenode {
    NqNODE n;
    int ident;
    void *value;
} NqCHANGENODE;

typedef struct nqatomarychangedata {
    NqINT level;
    NqLIST list;    /* of NqCHANGENODE */
    int delivering; /* internal: a closing bracket is delivering the list */
} NqATOMARYCHANGEDATA;

/* Instance data */
typedef struct nqmodel {
    NqLIST dependents;
    NqATOMARYCHANGEDATA *atomary_change;
    int notifying;      /* internal: notifications of this model now running */
    int delete_pending; /* internal: DELETE came while notifying; done when the last ends */
} NqMODEL;

/* Registers the class once; 1 when it exists. */
int NqRegisterModelClass(NqAPP *app);

/* Brackets of collected changes. */
#define NqBeginAtomaryChange(model) NqSendMsgA((model), NqMM_BEGINATOMARYCHANGE, NULL)
#define NqEndAtomaryChange(model) NqSendMsgA((model), NqMM_ENDATOMARYCHANGE, NULL)

NQ_EXTERN_C_END

#endif
