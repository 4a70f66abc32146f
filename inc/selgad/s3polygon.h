/*
 * The polygon tool bar (1661, "s3polygon", a base tool bar 609) shown for selected polygons
 * (1648): the base's RT and WF toggles, then an edit-mode gadget that switches the selected
 * polygons between object and point editing, the base's delete button and an Add Point button
 * that starts the host's polygon point interactor on the current layer.
 */
#ifndef NQ_SELGAD_S3POLYGON_H
#define NQ_SELGAD_S3POLYGON_H

#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_POLYGONTOOLGADGET 1661u

#define NqPOLYGONTGM_ADDPOINT 1661000      /* p1 event code: Add Point */
#define NqPOLYGONTGCM_QUERYENABLED 1661001 /* class method: p1 count, p2 query id, p3 list of NqSELECTED nodes */
#define NqPOLYGONTGM_EDITMODE 1661002      /* p1 event code, p3 the edit mode chosen */

/* Query ids of the polygon's tools */
#define NqPOLYGONTGA_QueryDelPointsId 1661500
#define NqPOLYGONTGCA_QueryAddPointsId 1661501

typedef struct nqpolygontooldata {
    NqOBJ *window;
    NqOBJ *packer;
    NqOBJ *prims;
    NqOBJ *gad_emode;
    NqOBJ *gad_addpoint;
    NqOBJ *layer;
} NqPOLYGONTOOLDATA;

int NqRegisterPolygonToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
