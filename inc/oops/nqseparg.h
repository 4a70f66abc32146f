/*
 * Two small gadgets that layouts use between their real controls.
 *
 * The separator (1465, "nqseparg", a subclass of the host's window class 20)
 * paints an etched groove and stretches across the layout direction it sits
 * in (NqWGA_Orientation 1: a vertical line between neighbours side by side,
 * 0: a horizontal line between stacked neighbours). Its minimum size is 3 x 3.
 *
 * The spacer (43, "nqspgdgt", a gadget) adds no data and no behaviour: a
 * gadget of the size given by its geometry tags that takes a place in a layout.
 */
#ifndef NQ_OOPS_NQSEPARG_H
#define NQ_OOPS_NQSEPARG_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SEPARATORGADGET 1465u
#define NqCLID_SPGADGET 43u

/* Instance data of the separator; the colours are the window's palette indexes. */
typedef struct nqseparator {
    int orientation; /* 1: horizontal layout (a vertical line), 0: vertical layout */
    NqOBJ *dc;       /* the window's draw context, fetched at the first redraw */
    struct {
        int bg, fg, topsh, botsh;
    } colors;
    int win_w, win_h; /* the size from the last resize event */
} NqSEPARATOR;

int NqRegisterSeparatorGadgetClass(NqAPP *app);
int NqRegisterSPGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
