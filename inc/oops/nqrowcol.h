/*
 * The row/column manager (23, "nqrowcol", a packer): wraps its slaves into
 * lines. Its own slaves are inner packers, one per line, named "row0",
 * "row1" ...; each inserted widget goes into the current line until the line
 * holds NqRA_RowsCols widgets or, with NqRA_RowsCols 0, until the widgets'
 * minimum sizes would exceed the recommended size. Lines run in the
 * row/column's orientation (NqPA_Orientation) and are stacked the other way.
 * REMOVE, the insert-parameter messages and the gadget enumeration reach the
 * widgets through the lines.
 */
#ifndef NQ_OOPS_NQROWCOL_H
#define NQ_OOPS_NQROWCOL_H

#include "oops/nqpacker.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ROWCOL 23u

/* Instance data */
typedef struct nqrowcol {
    int orientation;   /* of the lines; the outer packer has the other one */
    int rowscols;      /* widgets per line; 0: wrap by size */
    NqOBJ *current_rc; /* the line being filled */
    int num_in_current;
    int width_of_current; /* sum of the widgets' sizes along the line */
    int rows;             /* lines made so far; numbers the names, never reset */
    int rwidth, rheight;  /* recommended minimum width and height: the wrap limits */
} NqROWCOL;

/* A widget taken out of its line during a reset, with its packing parameters. */
typedef struct nqhangernode {
    NqNODE n;
    NqOBJ *child; /* referenced while held */
    int packflags, anchor, padx, pady, ipadx, ipady;
} NqHANGERNODE;

#define NqRCM_RESET 23000 /* re-wraps all widgets, keeping their order */
#define NqRA_RowsCols 23500

/* Registers the class (and what it builds on) once; 1 when it exists. */
int NqRegisterRowColClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
