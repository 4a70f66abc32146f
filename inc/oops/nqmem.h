/*
 * Memory blocks and bounded strings of the kernel.
 *
 * Every record of the kernel, the gadget libraries and the plug-ins is
 * allocated and freed here. Fixed-size text buffers are filled with the
 * bounded copy and concatenation, whose `max` is the size in bytes of the
 * destination buffer: the result holds at most max - 1 characters and is
 * always terminated. The wildcard matcher compares names with patterns.
 */
#ifndef NQ_OOPS_NQMEM_H
#define NQ_OOPS_NQMEM_H

#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

/* ---- allocation flags ---- */
#define NqMEMF_CLEAR (1 << 16)   /* zeroed memory */
#define NqMEMF_LARGEST (1 << 17) /* accepted, no effect here */
#define NqMEMF_TOTAL (1 << 19)   /* accepted, no effect here */

/* Smallest block handed out: smaller requests are served with this many bytes. */
#define NqMEM_MINBLOCK 8

/* A block of at least 8 bytes (zeroed with NqMEMF_CLEAR), or NULL; never reports. */
void *NqAllocSilent(size_t size, int flags);
/* As NqAllocSilent, but a failure is reported to the log and the error handler. */
void *NqAllocMem(size_t size, int flags);
/* Short name of NqAllocMem. */
void *NqAlloc(size_t size, int flags);
/* Frees a block of NqAllocMem, NqAllocSilent or NqReAllocMem; pass the size allocated. */
void NqFreeMem(void *addr, size_t size);
/*
 * Resizes a block keeping its contents. Equal sizes (also after the 8-byte
 * minimum) give `old` unchanged; a NULL `old` is a fresh NqAllocMem. With
 * NqMEMF_CLEAR the bytes from max(oldsize, 8) up to the new size are zeroed.
 * NULL when resizing fails: the old block is then untouched and still the
 * caller's. A failed resize is not reported.
 */
void *NqReAllocMem(void *old, size_t oldsize, size_t newsize, int flags);

/* Copy of `s` in strlen(s) + 1 bytes; NULL for NULL or when memory is short. */
char *NqStrDup(const char *s);
/* An empty string in a block of length + 1 bytes; NULL for 0. */
char *NqStrAlloc(size_t length);
/* Frees a string of NqStrDup or NqStrAlloc (strlen(s) + 1 bytes); NULL is ignored. */
void NqStrFree(char *s);

/* Copies `src` cut to max - 1 characters; all `max` bytes of dst are written, the rest zero. */
void NqStrCpy(char *dst, const char *src, int max);
/* Appends `src`; the result holds at most max - 1 characters; nothing is written past max bytes. */
void NqStrCat(char *dst, const char *src, int max);
/* Case-blind comparison (lower-case table of the current locale): lower(a[i]) - lower(b[i]). */
int NqStrCaseCmp(const char *a, const char *b);
/* As NqStrCaseCmp over at most n bytes; n 0 gives 0. */
int NqStrNCaseCmp(const char *a, const char *b, size_t n);
/* Removes every byte `c` from `s` in place. */
void NqStrRemoveCharsOfKind(char *s, int c);

/*
 * Wildcard matching of a whole string: `*` any run (also empty), `?` any one
 * character, `[...]` a set of characters and ranges (`a-z`, bounds in either
 * order, no negation), `\` makes the next character ordinary. An empty set,
 * an unclosed set or a trailing `\` match nothing. 1 on a match, else 0.
 */
int NqStringMatch(const char *string, const char *pattern);
/* The same, letters outside sets compared without regard to case. */
int NqStringMatchIgnoreCase(const char *string, const char *pattern);

NQ_EXTERN_C_END

#endif
