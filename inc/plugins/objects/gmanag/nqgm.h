/*
 * The geometry-manager base 2586 ("nqgm") of the geometry-manager plug-in: a constructor (a
 * level with children) that owns a box, a host cube whose corners P0-P3 span it, and arranges
 * its children (its slaves) inside it. The box's client coordinate system has its origin at P0
 * and the axes P1 - P0, P2 - P0, P3 - P0; the client-space size is the three edge lengths.
 * Minimum and modulo sizes are kept in absolute units (what the attributes show and the file
 * keeps) and in the manager's local units. The packer 2585 derives from it and the replicator
 * 2627 from the packer; other plug-ins test objects for this kind and read NqGMA_Width.
 */
#ifndef NQ_PLUGINS_OBJECTS_GMANAG_NQGM_H
#define NQ_PLUGINS_OBJECTS_GMANAG_NQGM_H

#include "core/nqcoordsys.h"
#include "core/nqvector.h"
#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_GM 2586u

/* Methods (p1, p2, p3 as given; results are words). */
#define NqGMM_GETCLIENTCS 2586000            /* p3 NqCOORDSYS * out: origin P0, axes to P1, P2, P3 */
#define NqGMM_SETCLIENTCS 2586001            /* p3 NqCOORDSYS *: the box's corners from the system */
#define NqGMM_FIT 2586002                    /* the box follows what the children need */
#define NqGMM_REFRESH 2586003                /* asks for a deferred layout */
#define NqGMM_GETMINSIZE 2586004             /* p3 NqVECTOR * out: the local minimum */
#define NqGMM_SETMINSIZE 2586005             /* p3 NqVECTOR *: the local minimum */
#define NqGMM_GETBBSIZE 2586006              /* p3 NqVECTOR * out: the box's bounding-box extent */
#define NqGMM_SETBBSIZE 2586007              /* p3 NqVECTOR *: scales the box to that extent */
#define NqGMM_ROTCLIENTSPACE 2586008         /* p1 NqVECTOR * centre or NULL, p2 NqVECTOR * axis, p3 NqFLOAT * angle */
#define NqGMM_SNAPCSTOMODULO 2586009         /* p3 NqVECTOR * in/out: TRUE when a modulo is active or a value rose */
#define NqGMM_NORMALIZESLAVES 2586010        /* the children's axes parallel to the client axes */
#define NqGMM_UPDATEMINSIZE 2586011          /* the minimum raised to the current size */
#define NqGMM_SETCSSIZE 2586012              /* p3 NqVECTOR *: the edge lengths */
#define NqGMM_GETCSSIZE 2586013              /* p3 NqVECTOR * out: the edge lengths */
#define NqGMM_DOREFRESH 2586014              /* p3 force: runs a pending refresh */
#define NqGMM_resev 2586015                  /* not handled */
#define NqGMM_GETREQSIZE 2586016             /* p3 NqVECTOR * out: the size the manager asks for */
#define NqGMM_SETSLAVEATTRS 2586017          /* p1 tag, p2 index, p3 value */
#define NqGMCM_REGISTERINSERTHANDLER 2586018 /* class method of the packer: p3 a handler */

/* Attributes. */
#define NqGMA_Width 2586500          /* NqFLOAT *: |P1 - P0|, at least MinWidth */
#define NqGMA_Height 2586501         /* NqFLOAT *: |P2 - P0|, at least MinHeight */
#define NqGMA_Depth 2586502          /* NqFLOAT *: |P3 - P0|, at least MinDepth */
#define NqGMA_X 2586503              /* NqFLOAT *: x of P0 */
#define NqGMA_Y 2586504              /* NqFLOAT *: y of P0 */
#define NqGMA_Z 2586505              /* NqFLOAT *: z of P0 */
#define NqGMA_P0 2586506             /* NqVECTOR * */
#define NqGMA_P1 2586507             /* NqVECTOR * */
#define NqGMA_P2 2586508             /* NqVECTOR * */
#define NqGMA_P3 2586509             /* NqVECTOR * */
#define NqGMA_Geometry 2586510       /* GET NqOBJ **: the box's cube */
#define NqGMA_MinWidth 2586511       /* NqFLOAT *, absolute units */
#define NqGMA_MinHeight 2586512      /* NqFLOAT * */
#define NqGMA_MinDepth 2586513       /* NqFLOAT * */
#define NqGMA_ModuloWidth 2586514    /* NqFLOAT *: 0 no modulo */
#define NqGMA_ModuloHeight 2586515   /* NqFLOAT * */
#define NqGMA_ModuloDepth 2586516    /* NqFLOAT * */
#define NqGMA_ResLocalX 2586517      /* not handled */
#define NqGMA_ResLocalY 2586518      /* not handled */
#define NqGMA_ResLocalZ 2586519      /* not handled */
#define NqGMA_Sampling 2586520       /* int: ray sampling resolution of snapping */
#define NqGMA_Orientation 2586521    /* int: NqSNAPCS_ */
#define NqGMA_PrimarySnapDir 2586522 /* int: NqSNAPDIR_ */
#define NqGMA_SecondSnapDir 2586523  /* int: NqSNAPDIR_ */
#define NqGMA_ThirdSnapDir 2586524   /* int: NqSNAPDIR_ */
#define NqGMA_RotateType 2586525     /* int: NqSNAPROT_ */
#define NqGMA_RotateAxis 2586526     /* int: NqSNAPROTAX_ */
#define NqGMA_SnapRange 2586527      /* NqFLOAT *: search range */
#define NqGMA_SnapContact 2586528    /* int: NqSNAP_ */

#define NqSNAPCS_OBJECT 0
#define NqSNAPCS_ABS 1
#define NqSNAPCS_IPLANE 2
#define NqSNAPDIR_ALL 0
#define NqSNAPDIR_X 1
#define NqSNAPDIR_Y 2
#define NqSNAPDIR_Z 3
#define NqSNAPDIR_XY 4
#define NqSNAPDIR_YZ 5
#define NqSNAPDIR_XZ 6
#define NqSNAPDIR_NONE 7
#define NqSNAPROT_SHORTESTROUTE 0
#define NqSNAPROT_HEADPITCH 1
#define NqSNAPROT_HEADONLY 2
#define NqSNAPROT_NONE 3
#define NqSNAPROTAX_ANY 0
#define NqSNAPROTAX_X 1
#define NqSNAPROTAX_XNEG 2
#define NqSNAPROTAX_Y 3
#define NqSNAPROTAX_YNEG 4
#define NqSNAPROTAX_Z 5
#define NqSNAPROTAX_ZNEG 6
#define NqSNAP_BBOX 0
#define NqSNAP_PIVOT 1
#define NqSNAP_SURFACE 2

/* The smallest edge length, and the threshold of every test for a vanishing length or step. */
#define NqMINSIZE 1e-10

/* Bits of nqgmdata.flags. */
#define NqF_IGNORECHILDCHANGED (1 << 0) /* child-changed notifications are ignored */
#define NqF_REFRESHPENDING (1 << 4)     /* a refresh waits in the idle queue */

/* The corners' indices in the box's point array. */
typedef enum { NqLS_ORIGIN = 0, NqLS_X = 1, NqLS_Y = 2, NqLS_Z = 3 } nqlocalsize;

/* Instance record of the class. */
typedef struct nqgmdata {
    NqINT flags;
    NqOBJ *geom; /* the box: a cube owned by the manager (one reference) */
    NqVECTOR min_size, min_local_size;
    NqVECTOR modulo_size, modulo_local_size;
    NqUBYTE Sampling, Orientation, PrimarySnapDir, SecondSnapDir, ThirdSnapDir, RotateType, RotateAxis, SnapContact;
    NqFLOAT SnapRange;
    NqVECTOR *points; /* the geometry's corner array, fetched on first use */
} nqgmdata;

int NqRegisterGmClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
