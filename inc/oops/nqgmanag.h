/*
 * The geometry-manager class (24, "nqgmanag"): the common base of the layout
 * managers (packer 22, row/column 23, placer 25).
 *
 * A manager is a widget that owns a rectangle and arranges its slaves inside
 * it. Sizes flow bottom-up: the owner asks the manager's NqWGA_MinWidth and
 * NqWGA_MinHeight, which the manager computes from its slaves. Positions flow
 * top-down: the owner sets the manager's NqWGA_Left, Top, Width and Height and
 * sends NqWGM_REFRESH; the manager sets each slave's rectangle and refreshes
 * it, which recurses into nested managers. Slaves are added with
 * NqGMM_INSERT and removed with NqGMM_REMOVE (tag NqGMA_Slave); a message
 * naming a slave of a nested manager is forwarded to it, so every widget of a
 * layout tree can be addressed through its top manager.
 */
#ifndef NQ_OOPS_NQGMANAG_H
#define NQ_OOPS_NQGMANAG_H

#include "oops/nqwidget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_GMANAGER 24u

/* Instance data */
typedef struct nqgmanager {
    int dirty;             /* a refresh was requested and not yet carried out */
    NqOBJ *parent_manager; /* the manager that holds this one as a slave; not referenced */
} NqGMANAGER;

/* Methods */
#define NqGMM_INSERT 24000       /* p3 tags: NqGMA_Slave and the manager's insert parameters */
#define NqGMM_REMOVE 24001       /* p3 tags: NqGMA_Slave */
#define NqGMM_REALREFRESH 24002  /* the layout itself */
#define NqGMM_REFRESHDIRTY 24003 /* carries out a pending refresh */
#define NqGMM_ENUMGADGETS 24004  /* p1 target, p2 method, p3 data: the method is sent per gadget */
#define NqGMM__private 24005
#define NqGMM_SETINSERTPARAMS 24006 /* p3 tags: NqGMA_Slave and parameters */
#define NqGMM_GETINSERTPARAMS 24007 /* p3 tags: NqGMA_Slave and (parameter, address) pairs */

/* Attributes */
#define NqGMA_Slave 24500
#define NqGMA_Frame 24501               /* frame widget around the manager's area */
#define NqGMA_Stealth 24502             /* requests no space, lays nothing out, hides its slaves */
#define NqGMA_NoShrink 24503            /* the request does not shrink below what it once was */
#define NqGMA_ShrinkIfLargerWidth 24504 /* ... until it reaches this width */
#define NqGMA_ShrinkIfLargerHeight 24505
#define NqGMA_ParentManager 24506

/* "No threshold" of the shrink thresholds. */
#define NqGM_NOTHRESHOLD 16777215

/* Registers the class (and the widget class) once; 1 when it exists. */
int NqRegisterGmanagerClass(NqAPP *app);

/* Sends the layout manager `method` (NqGMM_INSERT, or NqGMM_SETINSERTPARAMS to move widgets
   already in it) for each of the `count` widgets that exists (NULL entries are skipped), with
   {NqGMA_Slave: the widget, NqPA_Anchor: anchor}. Nothing without a manager. */
void NqInsertWithParams(NqOBJ *manager, int method, NqINT anchor, NqOBJ *const *widgets, int count);

NQ_EXTERN_C_END

#endif
