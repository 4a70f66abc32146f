/*
 * What only the stand-in's wire library has: the registration of its draw context, the list of
 * its classes, and the record the headless wireframe draw context keeps of what was drawn into
 * it. Host code and tests include it as "nqwire/nqwirestandin.h".
 */
#ifndef NQ_HOST_NQWIRE_NQWIRESTANDIN_H
#define NQ_HOST_NQWIRE_NQWIRESTANDIN_H

#include "core/nqcolor.h"
#include "nqwire/nqasyncdraw.h"
#include "nqwire/nqwire.h"
#include "nqobj/nqtriset.h"

NQ_EXTERN_C_BEGIN

/* One call of NqWFDCM_DRAWPOLY, SETCOLOR, DRAWFIXEDELEMENT, DRAWNUMSTRING or DRAWDIAMONDS, with
   copies of what it was given and the colour set at the time. RENDERPOINTARRAYS records one call per
   array (count and points, `center` its closed flag); DRAWARROW its start and end. */
typedef struct nqwiredrawcall {
    NqINT method;
    NqFLOATCOLOR color;         /* the context's colour when the call came */
    NqINT count;                /* DRAWPOLY: points */
    const NqVECTOR *points;     /* DRAWPOLY: the points; DRAWFIXEDELEMENT: the anchor */
    NqVECTOR start, end;        /* DRAWNUMSTRING */
    const char *text;           /* DRAWNUMSTRING: NqWFDCA_String ("" without one) */
    NqFLOAT size, offsety;      /* DRAWNUMSTRING: NqWFDCA_StringSize, NqWFDCA_StringOffsetY (0 without) */
    NqINT center, autoflip;     /* DRAWNUMSTRING */
    const NqINT *element;       /* DRAWFIXEDELEMENT: the stroke list, its closing 0 included */
    NqINT elementcount;         /* entries of element */
    NqINT answer;               /* what the context answered */
    const NqFLOATCOLOR *colors; /* DRAWDIAMONDS: the colour of each point (count of them), NULL without */
    /* RENDERTRISETSSHADED: the points (count, points), three colour bytes a point, the triangles,
       the two factors, and whether each point's block of 16 bytes was zero */
    const NqUBYTE *bytecolors;
    NqINT trianglecount;
    const NqTRISETFACE *triangles;
    NqFLOAT factor1, factor2;
    NqINT zeroed;
} NqWIREDRAWCALL;

/* The wireframe draw context 687 (on the host's recording draw context). */
int NqRegisterWireDrawContextClass(NqAPP *app);

/* The number of calls recorded, the call `index` (NULL outside), and forgetting them all. A
   call stays valid until the next NqWireDCClear or the deletion of the context. */
int NqWireDCCount(NqOBJ *dc);
const NqWIREDRAWCALL *NqWireDCCall(NqOBJ *dc, int index);
void NqWireDCClear(NqOBJ *dc);

/* The async draw 83 (nqasyncdraw.h). Nonzero when `tag` is one of its update events. */
int NqRegisterAsyncDrawClass(NqAPP *app);
int NqAsyncDrawIsUpdateEvent(NqINT tag);

/* Every class of the host's wire library in dependency order. 1 when they all exist. */
int NqRegisterWireClasses(NqAPP *app);

NQ_EXTERN_C_END

#endif
