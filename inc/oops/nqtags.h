/*
 * Tag lists: arrays of (identifier, value) entries that carry attributes.
 *
 * A list ends with NqTAG_END; NqTAG_MORE continues in the list its value
 * points to (NULL ends the whole list); NqTAG_IGNORE entries are passed
 * over. Every consumer walks a list with NqTagNext:
 *
 *     NqTAG *state = tags, *t;
 *     while ((t = NqTagNext(&state)) != NULL) switch (t->ident) { ... }
 *
 * Functions taking (tag, value, ..., 0) pairs gather them on their own stack
 * with NqTagGatherV (below); the list lives only during that call.
 */
#ifndef NQ_OOPS_NQTAGS_H
#define NQ_OOPS_NQTAGS_H

#include <stdarg.h>

#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

/* ---- typed tag identifiers: a type letter in the top byte ---- */
#define NqTT_MASK(t) ((NqINT)((NqUINT)(t) << 24))
#define NqTT_TYPE(t) ((int)(((NqUINT)(t) >> 24) & 0xff))
#define NqTT_REGULAR 0
#define NqTT_A 'A'
#define NqTT_AX 'X'
#define NqTT_C 'C'
#define NqTT_CS 'Y'
#define NqTT_D 'D'
#define NqTT_F 'F'
#define NqTT_I 'I'
#define NqTT_M 'M'
#define NqTT_P 'P'
#define NqTT_S 'S'
#define NqTT_V 'V'
#define NqTT_AMASK NqTT_MASK(NqTT_A)
#define NqTT_AXMASK NqTT_MASK(NqTT_AX)
#define NqTT_CMASK NqTT_MASK(NqTT_C)
#define NqTT_CSMASK NqTT_MASK(NqTT_CS)
#define NqTT_DMASK NqTT_MASK(NqTT_D)
#define NqTT_FMASK NqTT_MASK(NqTT_F)
#define NqTT_IMASK NqTT_MASK(NqTT_I)
#define NqTT_MMASK NqTT_MASK(NqTT_M)
#define NqTT_PMASK NqTT_MASK(NqTT_P)
#define NqTT_SMASK NqTT_MASK(NqTT_S)
#define NqTT_VMASK NqTT_MASK(NqTT_V)
/* Four characters packed into an identifier, `a` in the top byte. */
#define NqTT_MAKEID(a, b, c, d)                                                                                        \
    ((NqINT)(((NqUINT)(NqUBYTE)(a) << 24) | ((NqUINT)(NqUBYTE)(b) << 16) | ((NqUINT)(NqUBYTE)(c) << 8) |               \
             (NqUINT)(NqUBYTE)(d)))
/* Name characters below the type byte; character 0 is the highest of them. */
#define NqTT_CHARSINNAME 3
#define NqTT_NAMECHAR(tag, c) ((int)(((NqUINT)(tag) >> (16 - 8 * (c))) & 0xff))
#define NqTT_ISNAMECHAR_(ch) ((ch) >= ' ' && (ch) <= '~')
#define NqTT_HASNAME(tag)                                                                                              \
    (NqTT_ISNAMECHAR_(NqTT_NAMECHAR(tag, 0)) && NqTT_ISNAMECHAR_(NqTT_NAMECHAR(tag, 1)) &&                             \
     NqTT_ISNAMECHAR_(NqTT_NAMECHAR(tag, 2)))

/* ---- iteration and lookup ---- */

/* Next ordinary entry of the list `*state` walks, advancing past it; NULL at the end. */
NqTAG *NqTagNext(NqTAG **state);
/* The walk's step where it is called: an ordinary entry is taken at once, the control entries
   (end, chain, entries to pass over) go to the function. */
static inline NqTAG *NqTagNextInline(NqTAG **state)
{
    NqTAG *t = *state;
    if (t && t->ident != NqTAG_END && t->ident != NqTAG_MORE && t->ident != NqTAG_IGNORE) {
        *state = t + 1;
        return t;
    }
    return (NqTagNext)(state);
}
#define NqTagNext(state) NqTagNextInline(state)
#define NqTAGNEXT(t) NqTagNext(&(t))
/* The same over sized entries. */
NqSTAG *NqTagNextS(NqSTAG **state);
/* First entry NqTagNext yields with `ident`, or NULL. */
NqTAG *NqTagFind(NqINT ident, NqTAG *list);
/* Value of the first entry with `ident` (control identifiers included), else `def`. */
void *NqTagVal(NqTAG *list, NqINT ident, void *def);

/*
 * For each query entry, the first entry of `list` with its identifier
 * delivers the low `size` bytes of its value word to the query's `value`
 * (size is clamped to 0 ... sizeof(void *)). 1 when every query was found;
 * destinations of missing tags are left alone.
 */
int NqTagGetSA(NqTAG *list, NqSTAG *query);
/* (tag, destination, size) triples ended by 0, gathered with NqTagGatherSV. */
int NqTagGetS(NqTAG *list, NqINT first_tag, ...);

/* The unsized queries would write a whole word into smaller destinations: use NqTagGetS. */
#define NqTagGet FATAL_NqTagGet_illegal_for_V464API64
#define NqTagGetA FATAL_NqTagGetA_illegal_for_V4API64

/* Copies the entries NqTagNext yields from `src` into `dst` and ends it: a flat list. */
void NqTagCopyA(NqTAG *dst, NqTAG *src);
void NqTagCopy(NqTAG *dst, NqINT first_tag, ...);
/* Appends the entries of `src` at the NqTAG_END that closes `dst` (chains followed). */
void NqTagConcatA(NqTAG *dst, NqTAG *src);
void NqTagConcat(NqTAG *dst, NqINT first_tag, ...);

/* ---- gathering variable arguments ---- */

/*
 * Fills `array` (NqMAX_TAGS entries, usually on the caller's stack) from
 * (tag, value, ..., 0) arguments: `first_tag` is the first identifier, each
 * value is read as a word (void *), each further identifier as an int.
 * NqTAG_END ends the list (its value is not read); NqTAG_MORE is stored with
 * its value and ends the gathering, chaining the list it points to. A
 * value must be passed as a full word: cast integers, e.g.
 * (void *)(intptr_t)n, pointers pass as they are. After
 * 255 pairs a further identifier other than NqTAG_END is reported as "too
 * many tags", the list is ended after the 255th pair and no more arguments
 * are read. Answers the number of entries stored before the closing
 * NqTAG_END (a final NqTAG_MORE counts as one).
 *
 * A variadic wrapper is written
 *
 *     void *NqSendMsg(void *obj, int mth, NqINT first_tag, ...)
 *     {
 *         NqTAG tags[NqMAX_TAGS];
 *         va_list ap;
 *         va_start(ap, first_tag);
 *         NqTagGatherV(tags, first_tag, ap);
 *         va_end(ap);
 *         return ...call with tags...;
 *     }
 */
int NqTagGatherV(NqTAG *array, NqINT first_tag, va_list ap);

/*
 * The same for (tag, destination, size) triples of queries: the destination
 * is read as a word, the size as an int. NqTAG_MORE takes one argument, the
 * NqSTAG list that continues the query, and ends the gathering.
 */
int NqTagGatherSV(NqSTAG *array, NqINT first_tag, va_list ap);

NQ_EXTERN_C_END

#endif
