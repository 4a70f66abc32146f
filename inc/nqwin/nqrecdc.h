/*
 * The host's draw context of windows (4990, "nqrecdc", a subclass of the draw
 * context 267). Headless, it draws nothing: it records every drawing call
 * (NqDCM_ methods) in order, with copies of the points, rectangles and texts
 * that the call passed, so that tests and tools can read back what was drawn.
 */
#ifndef NQ_NQWIN_NQRECDC_H
#define NQ_NQWIN_NQRECDC_H

#include "oops/nqdc.h"
#include "oops/nqwidget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_RECDRAWCONTEXT 4990u

/* One recorded call. */
typedef struct nqdrawcall {
    NqINT method;       /* NqDCM_ ... */
    void *p1, *p2, *p3; /* as received */
    NqINT value;        /* p3 as an int: palette index, draw mode (CLEAR, SETCOLORINDEX, SETDRAWMODE) */
    NqINT count;        /* points of POLY and POLYFILL */
    const Nq2DPOINT *points;
    NqWORD rect[4];   /* RECT, RECTFILL: left, top, right, bottom; SETCLIPRECTANGLE: the clip tags */
    const char *text; /* TEXT: a copy of the text; p1, p2 are x, y */
} NqDRAWCALL;

NQ_EXTERN_C_END

#endif
