/*
 * The host's macro-monitor plug-in "nqmacmon" (class 2474, "nqmacmon"): shows recorded actions
 * as lines of script in a text shell. Script languages register one writer each; a monitor calls
 * every writer, in registration order, with its shell and the recorded event.
 */
#ifndef NQ_NQCODE_NQMACMON_H
#define NQ_NQCODE_NQMACMON_H

#include "core/nqcolor.h"
#include "core/nqcoordsys.h"
#include "core/nqvector.h"
#include "core/nqvector4.h"
#include "oops/nqapp.h"
#include "oops/nqlists.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MACROMONITOR 2474u

/* The value kinds of a recorded parameter beyond those of nqcode/nqmacro.h. */
#ifndef NqMCTP_VECTOR4
#define NqMCTP_VECTOR4 6
#endif
#ifndef NqMCTP_COLOR3
#define NqMCTP_COLOR3 7
#endif

/* How a recorded action was sent: by method number (NqSEND_MSG) or extension-method name
   (NqSEND_EMSG); the A forms are never recorded. */
enum { NqSEND_MSGA, NqSEND_EMSGA, NqSEND_MSG, NqSEND_EMSG };

/* One parameter of a recorded action: tag 0 for a plain parameter, else the tag of a tag/value
   pair; type one of the NqMCTP_ kinds, the value copied into the union. */
typedef struct nqmaceventparam {
    int tag;
    int type;
    union {
        int i;
        NqFLOAT f;
        char *s; /* may be NULL */
        NqVECTOR v;
        NqFLOATCOLOR c;
        NqCOORDSYS cs;
        NqVECTOR4 v4;
        NqFLOATCOLOR3 c3;
        struct {
            double u, v;
        } uv;
        NqOBJ *obj;
    } value;
} NqMACEVENTPARAM;

/* One recorded action as a monitor receives it (valid during NqMMM_EVENT only): the name the
   recorder knows the target by ("NqCurrentPrims" ...), the method, and the parameters, plain
   ones first in the message's order, then the tag/value pairs in tag-list order. */
typedef struct nqmacevent {
    NqNODE n;
    int type; /* NqSEND_ */
    char *target;
    union {
        int mth;
        char *emth;
    } m;
    int recursion;
    int num_params;
    NqMACEVENTPARAM *params; /* num_params entries, right after the record */
} NqMACEVENT;

/* A writer: appends the script text of one event to the shell (NqSHELLM_WRITE). */
typedef void (*NqMACEVENTHANDLER)(NqOBJ *shell, void *event);

/* Class method: p1 the writer, p2 its language's class id, p3 the language name (not copied).
   A language registered again gets the new writer. 1, 0 when the table is full. */
#define NqCMMM_REGISTERHANDLER 2474005
/* p3 one recorded event (an NqMACEVENT *): every writer is called with the monitor's shell and
   the event; 1. The application's macro recorder sends it for each action it records. */
#define NqMMM_EVENT 2474000

#define NqMMA_Shell 2474500 /* NqOBJ * (GET): the monitor's shell, made with the monitor */

#define NqMACMON_MAXHANDLERS 19

NQ_EXTERN_C_END

#endif
