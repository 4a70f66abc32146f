/*
 * The trim-curve tool bar (1409, "s3trmnrb", a NURBS curve tool bar 608 made in trim-curve
 * mode) shown for selected trim curves (215): the NURBS bar's buttons without trim and surface
 * buttons, then To3D (map the trim curves to 3D NURBS curves), Weld (start the weld
 * interactor), and the Trim and Invert toggles that show and set whether the selected curves
 * cut and which side they cut away.
 */
#ifndef NQ_SELGAD_S3TRMNRB_H
#define NQ_SELGAD_S3TRMNRB_H

#include "selgad/s3nurbs.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TRIMNURBSTOOLGADGET 1409u

#define NqTNTGM_MAPTO3D 1409000       /* p1 event code */
#define NqTNTGCM_QUERYMAPTO3D 1409001 /* class method: p1 count, p2 query id, p3 list: TRUE when count > 0 */
#define NqTNTGM_FILLET 1409002        /* p1 event code */
#define NqTNTGCM_QUERYFILLET 1409003  /* class method: TRUE when count > 1 */
#define NqTNTGM_TRIM 1409004          /* p1 event code, p3 the toggle's state */
#define NqTNTGM_INVERT 1409005        /* p1 event code, p3 the toggle's state */

/* Query ids of the trim curve's tools */
#define NqTNTGC_QueryPrimDeleteId 1409501
#define NqTNTGC_QueryPrimInvertId 1409502
#define NqTNTGC_QueryMapto3DId 1409503
#define NqTNTGC_QueryFilletId 1409504

typedef struct nqtrimnurbstooldata {
    NqOBJ *window;
    NqOBJ *packer;
    NqOBJ *gad_mapto3d;
    NqOBJ *gad_trim;
    NqOBJ *gad_invert;
    NqOBJ *gad_fillet;
    NqOBJ *prims;
    NqOBJ *layer;
} NqTRIMNURBSTOOLDATA;

int NqRegisterTrimNurbsToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
