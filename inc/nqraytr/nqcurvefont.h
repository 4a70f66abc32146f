/*
 * The host's glyph outlines: a text turned into the outlines of its characters in a built-in
 * font of one unit of width per character and a character height of one unit (the baseline at
 * y 0). Each outline is a polyline; a closed one repeats its first point at the end.
 */
#ifndef NQ_NQRAYTR_NQCURVEFONT_H
#define NQ_NQRAYTR_NQCURVEFONT_H

#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

/* Called once per outline with cnt points as x, y pairs in xy and the x offset of the
   character within the text (character i has offset i); answers 0 to stop. */
typedef int (*NqSTRINGCURVEFUNC)(NqFLOAT *xy, NqINT cnt, NqFLOAT offset, void *data);

/* Calls `func` for every outline of every character of `text`; a character the font lacks
   is drawn as a box. 1 when every call answered non-zero, 0 at the first that answered 0. */
int NqEnumStringCurves(const char *text, NqSTRINGCURVEFUNC func, void *data);

NQ_EXTERN_C_END

#endif
