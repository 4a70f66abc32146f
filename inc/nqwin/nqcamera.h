/*
 * The host's view camera (71, "nqvcam"): how a view looks at the scene. Its coordinate system
 * (absolute space) has the view's centre as origin, the screen's right and up directions as
 * horizontal and vertical axis and the direction towards the viewer as normal axis. A new
 * camera looks straight down from above (top view, orthographic): horizontal (1, 0, 0),
 * vertical (0, 0, -1), normal (0, 1, 0).
 *
 * Projection to the view's pixels: x grows to the right and y downwards from the top left
 * corner, the origin of the coordinate system lies in the middle of the view. Orthographic:
 * the view is NqVCA_Scale units wide. Perspective: the eye is NqVCA_Scale units in front of the
 * origin along the normal axis, with a horizontal field of view of 90 degrees.
 */
#ifndef NQ_NQWIN_NQCAMERA_H
#define NQ_NQWIN_NQCAMERA_H

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "oops/nqoops.h"
#include "oops/nqwidget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_VCAM 71u

#define NqVCA_Projection 71501 /* int: NqVCP_PERSPECTIVE or NqVCP_ORTHOGRAPHIC */
#define NqVCA_Width 71502      /* int: pixels */
#define NqVCA_Height 71503     /* int: pixels */
#define NqVCA_Scale 71513      /* NqFLOAT *: see above */
#define NqVCA_CoordSys 71514   /* NqCOORDSYS *: copied both ways */

#define NqVCP_PERSPECTIVE 0
#define NqVCP_ORTHOGRAPHIC 1

#define NqVCAM_DEFAULTWIDTH 640
#define NqVCAM_DEFAULTHEIGHT 480
#define NqVCAM_DEFAULTSCALE 10.0

/* Projects `count` points p3d (absolute space, or the space `matrix` maps to absolute space)
   to view pixels: to3d receives x, y and the depth in front of the view (negative behind a
   perspective eye), p2d, when given, the pixels rounded. Answers 1 when every point lies in
   front of the eye, else 0 (its pixels are then not meaningful). */
#define NqVCM_DO3DTO2DANDSIGN 71010
/* The same projection of an array (p3 NqVCAMMSG); answers 1. */
#define NqVCM_DO3DTO2DARRAY 71002
/* The same projection of an array, answering as NqVCM_DO3DTO2DANDSIGN does. */
#define NqVCM_DO3DTO2DANDSIGNARRAY 71011
/* GET (NqFLOAT *): the nearest and farthest depth the view shows; this host's camera clips
   nothing and answers -HUGE_VAL and HUGE_VAL. */
#define NqVCA_MinClipDist 71520
#define NqVCA_MaxClipDist 71521

typedef struct nqvcammsg {
    NqVECTOR *p3d;             /* count points */
    NqVECTOR *to3d;            /* count results, or NULL */
    Nq2DPOINT *p2d;            /* count results, or NULL */
    NqFLOAT (*matrix)[4];      /* NqMATRIX applied to p3d first, or NULL */
    NqINT count;               /* 0 counts as 1 */
    NqINT viewmodelprojection; /* NqVC_, for NqIAM_MAP2DTO3D */
    /* NqIAM_MAP2DTO3D of an interactor (nqintact.h) maps the view ray through a pixel: the host
       fills the ray (ray_point on the view's plane, ray_dir into the scene) and points p3d at the
       point to write; the interactor may set base, normal and viewmodelprojection before passing
       the message on. */
    NqVECTOR base;   /* a point of the custom plane (NqVC_TOCUSTOMPLANE) or of the axis (NqVC_TOAXIS) */
    NqVECTOR normal; /* the custom plane's normal, or the axis direction */
    NqVECTOR ray_point, ray_dir;
} NqVCAMMSG;

/* What NqIAM_MAP2DTO3D maps the view ray onto */
#define NqVC_TOIPLANE 0      /* the interactor's construction plane (NqIAA_CoordSys) */
#define NqVC_TOIPLANEX 1     /* the construction plane's x axis through its origin */
#define NqVC_TOIPLANEY 2     /* its y axis */
#define NqVC_TOIPLANEZ 3     /* its normal */
#define NqVC_TOCAMERAPLANE 4 /* the view's plane through the construction plane's origin */
#define NqVC_TOCUSTOMPLANE 5 /* the plane through base with normal `normal` */
#define NqVC_TOAXIS 6        /* the line through base along `normal` */
#define NqVC_TO3D 7          /* as NqVC_TOIPLANE */

int NqRegisterVCamClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
