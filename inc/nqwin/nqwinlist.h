/*
 * The host's window list (89, "nqwinlist", a model): the views of the application, one entry
 * each carrying the object that stands for the view (its view model), and the entry the user
 * works in now (NqWLIA_AutoSelect). The entries are not referenced: whoever makes a view adds
 * its object and removes it before the object goes. Every change is announced to the
 * dependents: a SET of NqWLIA_AutoSelect with that tag, an entry added or removed as
 * NqWLIA_List.
 */
#ifndef NQ_NQWIN_NQWINLIST_H
#define NQ_NQWIN_NQWINLIST_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WINLIST 89u

/* One entry of NqWLIA_List. */
typedef struct nqwlnode {
    NqNODE n;
    NqOBJ *obj;
} NqWLNODE;

#define NqWLIA_List 89500       /* NqLIST * (GET) of NqWLNODE, first added first */
#define NqWLIA_AutoSelect 89505 /* NqOBJ *: the object of the entry worked in, or NULL */

/* p3 an object: appended as an entry (an object listed already is not added twice); 1, 0 for
   NULL. */
#define NqWLIM_ADDENTRY 89000
/* p3 an object: its entry removed (an auto-selected object is no longer selected); 1 when it
   was listed. */
#define NqWLIM_REMENTRY 89001

int NqRegisterWindowListClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
