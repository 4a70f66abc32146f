/*
 * The host's interactors of subdivision surfaces ("nqiasubdiv"): started by the
 * subdivision-surface tool bar on the current layer (NqLAYM_NEWINTERACTOR with the class id),
 * then given their options with NqRM_SET. Headless, each is an interactor (126) that keeps its
 * options (an attribute store: GET answers what was set, or the start value) and edits nothing
 * itself.
 */
#ifndef NQ_NQIA_NQIASUBDIV_H
#define NQ_NQIA_NQIASUBDIV_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

/* The face tool: moves, adds and edits faces. */
#define NqCLID_IASUBDIVISION 1325u
#define NqIASUBDA_EditSelected 1325501 /* boolean: work on the selected faces (0 at start) */

/* Extrudes (or subdivides) the selected faces. */
#define NqCLID_IASUBDIVEXTRUDE 1327u
#define NqIASUBDIVEXTA_RegionOption 1327500 /* NqSUBDIVEXTRREGIONOPT_ (GROUPS at start) */
#define NqIASUBDIVEXTA_Action 1327502       /* NqSUBDIVACTION_ (EXTRUDE at start) */
#define NqSUBDIVEXTRREGIONOPT_GROUPS 0
#define NqSUBDIVEXTRREGIONOPT_SEPARATE 1
#define NqSUBDIVACTION_EXTRUDE 0
#define NqSUBDIVACTION_SUBDIVIDE 1

#define NqCLID_IASUBDIVEXTRUDEVERTEX 1240u /* extrudes the selected vertices */
#define NqCLID_IASDSSPLITEDGES 1863u       /* splits the edges clicked */

/* Bevels the selected vertices or edges. */
#define NqCLID_IASUBDIVBEVEL 1256u
#define NqIASUBDIVBEVELA_Action 1256500 /* NqIASUBBEVELACTION_ (BEVELVERTEX at start) */
#define NqIASUBBEVELACTION_BEVELVERTEX 0
#define NqIASUBBEVELACTION_BEVELEDGE 1

#define NqCLID_IASDSTRIANGULATE 2279u      /* divides the faces clicked into triangles */
#define NqCLID_IASUBDIVJOINFACES 1281u     /* joins two faces by a tunnel */
#define NqCLID_IASDSFILLHOLES 1990u        /* closes the holes clicked */
#define NqCLID_IASDSAUTOCREASE 2487u       /* makes the edges sharp above an angle */
#define NqCLID_IASUBDIVTRANSFORMFACE 1326u /* moves the selected faces along their normals */
#define NqCLID_IASUBDIVADDPOINTS 1328u     /* adds points on the faces clicked */

/* Each registers its class (after the interactor base); nonzero when the class exists. */
int NqRegisterIaSubdivisionClass(NqAPP *app);
int NqRegisterIaSubdivisionExtrudeClass(NqAPP *app);
int NqRegisterIaSubdivisionExtrudeVertexClass(NqAPP *app);
int NqRegisterIaSubdivisionTransformFaceClass(NqAPP *app);
int NqRegisterIaSubdivisionBevelClass(NqAPP *app);
int NqRegisterIaSubdivisionAddPointsClass(NqAPP *app);
int NqRegisterIaSubdivisionJoinFacesClass(NqAPP *app);
int NqRegisterIaSubdivisionFillHolesClass(NqAPP *app);
int NqRegisterIaSubdivAutoCreaseClass(NqAPP *app);
int NqRegisterIaSubdivisionSplitEdgesClass(NqAPP *app);
int NqRegisterIaSubdivisionTriangulateClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
