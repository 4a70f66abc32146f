/*
 * The host's memory pool 300 ("nqremember"): many small blocks handed out quickly and freed
 * together. Blocks come from chunks of NqREMA_Size bytes; a request larger than NqREMA_Limit
 * bytes gets a chunk of its own. NqREMA_MemParam (GET, an NqMEMPARAM * to fill) gives the
 * allocator record for NqAltObjectCreate and direct use: alloc(key, size, flags) answers
 * memory aligned to 16 bytes (cleared with NqMEMF_CLEAR) or NULL; free(key, block, size) of
 * a single block gives its memory back only when it had a chunk of its own. NqREMM_FREE and
 * deleting the pool release every block at once, and with them the objects made in it.
 * Allocation is safe from several threads at once.
 *
 * NqGetProcessorCount: the number of workers background work may split into (the machine's
 * processors, unless the stand-in was told another number).
 */
#ifndef NQ_NQSYSTEM_NQREMEMBER_H
#define NQ_NQSYSTEM_NQREMEMBER_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_REMEMBER 300u

#define NqREMA_Size 300501     /* bytes of a chunk (default 4096) */
#define NqREMA_Limit 300502    /* larger requests get a chunk of their own (default Size / 4) */
#define NqREMA_MemParam 300506 /* GET: NqMEMPARAM * to fill */

#define NqREMM_FREE 300001 /* releases every block; the pool stays usable; 1 */

/* Nonzero when the class exists after the call. */
int NqRegisterRememberClass(NqAPP *app);

int NqGetProcessorCount(void);

NQ_EXTERN_C_END

#endif
