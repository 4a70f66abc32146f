/*
 * The packer (22, "nqpacker"): the layout manager of dialogs, tool bars and
 * property gadgets. It lays its slaves out in one line, side by side
 * (NqPAOF_HORIZONTAL) or stacked (NqPAOF_VERTICAL), in the order of its slave
 * list. Every slave carries one set of packing parameters per orientation.
 * Surplus room goes to expanding slaves; each slave is placed in its cell by
 * an anchor or by an alignment point shared with its neighbours, so that for
 * example the value fields of labelled gadgets line up. A frame widget may
 * surround the packer; packers nest.
 */
#ifndef NQ_OOPS_NQPACKER_H
#define NQ_OOPS_NQPACKER_H

#include "oops/nqgmanag.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PACKER 22u

/* Orientation (also the index of a slave's parameter set) */
#define NqPAOF_VERTICAL 0
#define NqPAOF_HORIZONTAL 1

/* Pack flags */
#define NqPAPF_EXPAND 1 /* a share of surplus space along the packing direction */
#define NqPAPF_FILLX 2  /* stretched to the cell's width */
#define NqPAPF_FILLY 4  /* stretched to the cell's height */

/* Anchors */
#define NqPAAF_CENTER 0
#define NqPAAF_N 1
#define NqPAAF_NE 2
#define NqPAAF_E 3
#define NqPAAF_SE 4
#define NqPAAF_S 5
#define NqPAAF_SW 6
#define NqPAAF_W 7
#define NqPAAF_NW 8
#define NqPAAF_ALIGN 9 /* by alignment point */

/* Packer flags */
#define NqF_STEALTH 1
#define NqF_NOSHRINK 2

/* One set of packing parameters */
typedef struct nqpackerattrs {
    int flags; /* pack flags */
    int anchor;
    int padx, pady;   /* outer padding on each side of the slave's cell */
    int ipadx, ipady; /* inner padding on each side of the slave's own size */
} NqPACKERATTRS;

/* One slave */
typedef struct nqpackerslave {
    NqNODE node;
    NqOBJ *obj;             /* referenced; may be NULL */
    int width, height;      /* NqWGA_MinWidth, NqWGA_MinHeight as last read */
    int align_x, align_y;   /* NqWGA_AlignX, NqWGA_AlignY as last read */
    NqPACKERATTRS attrs[2]; /* [NqPAOF_VERTICAL], [NqPAOF_HORIZONTAL] */
    int dynamic_expand[2];  /* NqWGA_DynamicExpandX, NqWGA_DynamicExpandY as last read */
} NqPACKERSLAVE;

/* Instance data */
typedef struct nqpacker {
    NqLIST slaves;
    int flags;
    int num_slaves;
    int req_width, req_height; /* the cached request; req_width 0: not computed */
    int shrinkiflarger_width, shrinkiflarger_height;
    int min_width, min_height; /* the largest request remembered by the no-shrink rule */
    int left, top, width, height;
    int orientation;
    int max_align_x, max_align_y; /* the packer's own alignment point */
    NqOBJ *frame;
    int frame_width_top, frame_width_right, frame_width_bottom, frame_width_left;
    int align_x_offset, align_y_offset; /* the shift an enclosing aligning packer applied */
} NqPACKER;

/* Methods */
#define NqPAM_GETFIRSTSLAVE 22000         /* the first slave's object or NULL */
#define NqPAM_GETSLAVEBYPOSITION 22001    /* p3 Nq2DPOINT *: the last slave whose centre lies before it */
#define NqPAM_GETSLAVESNEARPOSITION 22002 /* p1 NqOBJ ** before, p2 NqOBJ ** after, p3 Nq2DPOINT * */
#define NqPAM_ADD 22003                   /* p1 pack flags, p2 anchor, p3 slave */

/* Attributes and insert parameters */
#define NqPA_Orientation 22500
#define NqPA_PackFlags 22501
#define NqPA_Anchor 22502
#define NqPA_PadX 22503
#define NqPA_PadY 22504
#define NqPA_IPadX 22505
#define NqPA_IPadY 22506
#define NqPA_SlaveList 22507   /* get: NqLIST * of NqPACKERSLAVE */
#define NqPA_InsertAfter 22508 /* insert: the slave after which the new one goes; NULL: first */

/* Registers the class (and what it builds on) once; 1 when it exists. */
int NqRegisterPackerClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
