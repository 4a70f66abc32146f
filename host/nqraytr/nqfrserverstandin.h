/*
 * What only the stand-in's frame server has, for tests: the statistics its renders report, a
 * creation that fails, renders that wait until they are released or aborted, and how often each
 * of its methods was called.
 */
#ifndef NQ_HOST_NQRAYTR_NQFRSERVERSTANDIN_H
#define NQ_HOST_NQRAYTR_NQFRSERVERSTANDIN_H

#include <stdint.h>

#include "oops/nqoops.h"

/* Forgets every setting and count below. */
void NqStandInFrameServerReset(void);
/* The n-th frame server created from now on (1: the next) fails; 0: none fails. */
void NqStandInFrameServerFailCreation(int n);
/* While held, a render waits (after writing its boxes and answering on the link) until it is
   released or aborted. */
void NqStandInFrameServerHold(int held);
/* Renders inside NqFRSM_RENDER now. */
int NqStandInFrameServerRendering(void);
/* The ten statistics each render reports, in the order of their tags (760506 ... 760515). */
void NqStandInFrameServerStats(const uint32_t stats[10]);
/* Calls of a method (NqFRSM_RENDER, NqFRSM_END, NqFRM_ABORT, NqFRM_NEWJOB, NqFRM_NEXTRENDER)
   and creations (NqRM_CREATE) since the reset. */
int NqStandInFrameServerCalls(int method);
/* The engine class of the last server made. */
NqCLID NqStandInFrameServerLastEngine(void);

#endif
