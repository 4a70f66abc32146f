/*
 * Host class of memory pools (class 38): a fixed set of equal items made at creation, so that
 * taking one needs no allocation. Items are cleared when taken. Any thread may take and return.
 */
#ifndef NQ_NQSYSTEM_NQMPOOL_H
#define NQ_NQSYSTEM_NQMPOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MPOOL 38u

#define NqMPOOLM_TAKE 38001   /* a cleared item, or NULL when every item is taken */
#define NqMPOOLM_RETURN 38002 /* p3 an item taken from this pool; 1, NULL for anything else */

#define NqMPOOLA_Count 38501    /* int, creation: items made (1 .. NqMPOOL_MAXCOUNT) */
#define NqMPOOLA_ItemSize 38502 /* int, creation: bytes of one item (1 .. NqMPOOL_MAXITEM) */
#define NqMPOOLA_Free 38503     /* int, get: items not taken */

#define NqMPOOL_MAXCOUNT 4096
#define NqMPOOL_MAXITEM 65536

int NqRegisterMemPoolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
