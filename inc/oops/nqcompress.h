/*
 * One-shot compression of a memory block with zlib (one zlib stream: the
 * RFC 1950 wrapper around deflate). Each call answers 1 on success, 0 otherwise;
 * *destLen holds the destination's capacity on entry and, on success only, the
 * length produced.
 */
#ifndef NQ_OOPS_NQCOMPRESS_H
#define NQ_OOPS_NQCOMPRESS_H

#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

/* Sources under 128 bytes are not compressed (0 at once); else NqCompress2 at zlib's default level. */
int NqCompress(void *dest, int *destLen, void *source, int sourceLen);
int NqCompress2(void *dest, int *destLen, void *source, int sourceLen, int level);
int NqUnCompress(void *dest, int *destLen, void *source, int sourceLen);

NQ_EXTERN_C_END

#endif
