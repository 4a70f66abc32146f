/*
 * The placer (25, "nqplacer"): puts each slave at its own position and size
 * inside the placer's inner rectangle, in pixels or as fractions of the inner
 * size, so that panes keep their proportions when the window is resized.
 * Between two panes a splitter (the host's class 284) may sit: the placer
 * places it from its neighbours and turns the user's drag (its NqSPLTA_Delta)
 * into new relative sizes of the two panes within their minimum sizes.
 */
#ifndef NQ_OOPS_NQPLACER_H
#define NQ_OOPS_NQPLACER_H

#include "oops/nqgmanag.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PLACER 25u

#define SPLITTER_SIZE 6     /* initial splitter thickness in pixels */
#define NqPLSLF_PROCESSED 1 /* the slave was measured in the current size calculation */

/* One slave */
typedef struct nqplacerslave {
    NqNODE node;
    NqOBJ *obj;                      /* referenced */
    int width, height;               /* the absolute size, else the minimum size; -1 when not given */
    int min_width, min_height;       /* NqWGA_MinWidth, NqWGA_MinHeight as last read */
    int x, y;                        /* absolute position in the inner rectangle; -1 when not given */
    NqFLOAT rwidth, rheight, rx, ry; /* fractions of the inner size; negative: use the absolute value */
    int abs_width_set, abs_height_set;
    int splitter; /* this slave is a splitter */
    struct {
        struct nqplacerslave *left, *right, *top, *bottom;
    } neighbours; /* of a splitter: the panes; of a pane: its splitters */
    int flags;    /* NqPLSLF_PROCESSED */
} NqPLACERSLAVE;

/* Instance data */
typedef struct nqplacer {
    NqLIST slaves;
    int stealth;
    int num_slaves;
    int req_width, req_height;
    int noshrink;
    int min_width, min_height;
    int left, top, width, height;
    NqOBJ *frame;
    int frame_width_left, frame_width_top, frame_width_right, frame_width_bottom;
    int splitters_visible;
    int refreshed;
} NqPLACER;

/* Methods */
#define NqPLM_CHANGEATTRS 25000  /* p3 tags: NqGMA_Slave and position/size parameters */
#define NqPLM_SPLITCHANGED 25001 /* p1 changed tag, p2 splitter: the applied delta */

/* Insert parameters */
#define NqPA_X 25500
#define NqPA_Y 25501
#define NqPA_Width 25502
#define NqPA_Height 25503
#define NqPA_RX 25504 /* whole percent */
#define NqPA_RY 25505
#define NqPA_RWidth 25506
#define NqPA_RHeight 25507
#define NqPA_FRX 25508 /* NqFLOAT *: fraction */
#define NqPA_FRY 25509
#define NqPA_FRWidth 25510
#define NqPA_FRHeight 25511
#define NqPA_Splitter 25512
#define NqPA_SplitterLeft 25513
#define NqPA_SplitterRight 25514
#define NqPA_SplitterTop 25515
#define NqPA_SplitterBottom 25516
/* Placer attributes */
#define NqPA_SplittersVisible 25517
#define NqPLA_SlaveList 25518
/* Class attribute: the splitter thickness shared by all placers */
#define NqPCA_SplitterSize 25519

/* Registers the class (and what it builds on) once; 1 when it exists. */
int NqRegisterPlacerClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
