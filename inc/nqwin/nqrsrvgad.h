/*
 * The host's render-server gadget (2790): the server list of a render daemon with its
 * distribution settings, and the status graph (2792): one counter shown as a bar against its
 * total. Headless, both keep what they are set to; the render-server gadget reports a user's
 * action through its mappings (NqWGM_DOMAP) with the event number as p1 and the value as p3.
 */
#ifndef NQ_NQWIN_NQRSRVGAD_H
#define NQ_NQWIN_NQRSRVGAD_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_RSERVERGADGET 2790u
#define NqCLID_STATUSGRAPH 2792u

/* Events of the render-server gadget (p1 of its reports) */
#define NqRSGE_AUTODETECT 2790000  /* p3 boolean */
#define NqRSGE_MEMORYCHECK 2790001 /* p3 boolean */
#define NqRSGE_DISTRIBUTE 2790002  /* p3 boolean */
#define NqRSGE_MEMORY 2790003      /* p3 MB */
#define NqRSGE_SELECT 2790004      /* p3 index */
#define NqRSGE_DOUBLECLICK 2790005 /* p3 index */
#define NqRSGE_DISABLE 2790006     /* p3 server name */
#define NqRSGE_ENABLE 2790007      /* p3 server name */
#define NqRSGE_ADD 2790008         /* p3 server name */
#define NqRSGE_REMOVE 2790009      /* p3 server name */
#define NqRSGE_BOXX 2790010
#define NqRSGE_BOXY 2790011
#define NqRSGE_AUTOBOX 2790012
#define NqRSGE_AUTOTHREAD 2790013
#define NqRSGE_CONCURRENCY 2790014

/* Attributes of the render-server gadget */
#define NqRSGA_Servers 2790500     /* NqLIST * of render-server entries, shown (not copied) */
#define NqRSGA_RendDLabels 2790501 /* boolean, creation: the render daemon's labels */
#define NqRSGA_AutoDetect 2790502
#define NqRSGA_Memory 2790503
#define NqRSGA_BoxCountX 2790504
#define NqRSGA_BoxCountY 2790505
#define NqRSGA_AutoBox 2790506
#define NqRSGA_Concurrency 2790507
#define NqRSGA_AutoThread 2790508

/* Attributes of the status graph */
#define NqSGA_Level 2792500
#define NqSGA_Total 2792501

int NqRegisterRServerGadgetClass(NqAPP *app);
int NqRegisterStatusGraphClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
