/*
 * The NURBS-mesh tool bar (624, "s3numesh", a tool bar 609): the bar the selection window
 * shows while NURBS meshes are selected. Its delete button, edit-resolution selector, nineteen
 * buttons (eleven with a popup menu of variants) and separator edit nothing themselves: each
 * records and runs, through the macro recorder, an extension method of the primitive layer
 * (the operations, see s3numeshops) or the start of an interactor on the current layer.
 * Registration also installs the mesh tools in the tool-binding table.
 */
#ifndef NQ_SELGAD_S3NUMESH_H
#define NQ_SELGAD_S3NUMESH_H

#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NURBSMESHTOOLGADGET 624u

/* Methods (NqNMTGCM_: class methods, the queries: p1 count, p2 query id, p3 NqSELECTED list) */
#define NqNMTGM_CONCATENATE 624000
#define NqNMTGM_SHARPEN 624001
#define NqNMTGM_BREAK 624002
#define NqNMTGM_DELPOINT 624003
#define NqNMTGM_INTERPOLATE 624004
#define NqNMTGM_RESOLUTIONCHANGE 624005
#define NqNMTGM_SWAPU 624006
#define NqNMTGM_SWAPV 624007
#define NqNMTGM_WELD 624008
#define NqNMTGM_FILLET 624009
#define NqNMTGM_DEFINETEXTUREUV 624010
#define NqNMTGCM_QUERYCONCATENATE 624011
#define NqNMTGCM_QUERYSWAP 624012
#define NqNMTGCM_QUERYINTERPOLATE 624013
#define NqNMTGCM_QUERYWELD 624014
#define NqNMTGCM_QUERYFILLET 624015
#define NqNMTGCM_QUERYDEFINETEXTUREUV 624016
#define NqNMTGM_SWAP 624017
#define NqNMTGM_ADDCURVE 624018
#define NqNMTGM_ADDCURVEU 624019
#define NqNMTGM_ADDCURVEV 624020
#define NqNMTGM_BREAKU 624021
#define NqNMTGM_BREAKV 624022
#define NqNMTGM_SHARPENU 624023
#define NqNMTGM_SHARPENV 624024
#define NqNMTGM_OPENU 624025
#define NqNMTGM_CLOSEU 624026
#define NqNMTGM_OPENCLOSEU 624027
#define NqNMTGM_OPENV 624028
#define NqNMTGM_CLOSEV 624029
#define NqNMTGM_OPENCLOSEV 624030
#define NqNMTGCM_QUERYISSELECTED 624031
#define NqNMTGM_TOCURVES 624032
#define NqNMTGM_TOCURVESU 624033
#define NqNMTGM_TOCURVESV 624034
#define NqNMTGM_TOCURVESUV 624035
#define NqNMTGCM_QUERYSETSTART 624036
#define NqNMTGM_SETSTART 624037
#define NqNMTGM_SETSTARTU 624038
#define NqNMTGM_SETSTARTV 624039
#define NqNMTGM_DEGREEMTH_U 624040
#define NqNMTGM_ELEVATEDEGREE_U 624041
#define NqNMTGM_INCREASEORDER_U 624042
#define NqNMTGM_REDUCEDEGREE_U 624043
#define NqNMTGM_DEGREEMTH_V 624044
#define NqNMTGM_ELEVATEDEGREE_V 624045
#define NqNMTGM_INCREASEORDER_V 624046
#define NqNMTGM_REDUCEDEGREE_V 624047
#define NqNMTGCM_QUERYELEVATEDEGREE_U 624048
#define NqNMTGCM_QUERYELEVATEDEGREE_V 624049
#define NqNMTGCM_QUERYREDUCEDEGREE_U 624050
#define NqNMTGCM_QUERYREDUCEDEGREE_V 624051
#define NqNMTGM_SWAPUV 624052
#define NqNMTGM_WEIGHT 624053

/* Class attributes used as query ids */
#define NqNMTGCA_QueryConcatenateId 624501
#define NqNMTGCA_QuerySwapUId 624502
#define NqNMTGCA_QuerySwapVId 624503
#define NqNMTGCA_QueryInterpolateId 624504
#define NqNMTGCA_QueryWeldId 624505
#define NqNMTGCA_QueryFilletId 624506
#define NqNMTGCA_QueryDefineTextureUVId 624507
#define NqNMTGCA_QueryOpenUId 624508
#define NqNMTGCA_QueryCloseUId 624509
#define NqNMTGCA_QueryOpenVId 624510
#define NqNMTGCA_QueryCloseVId 624511
#define NqNMTGCA_QueryToCurvesUId 624512
#define NqNMTGCA_QueryToCurvesVId 624513
#define NqNMTGCA_QueryToCurvesUVId 624514
#define NqNMTGCA_QueryReduceDegreeUId 624515
#define NqNMTGCA_QueryReduceDegreeVId 624516
#define NqNMTGCA_QueryElevateDegreeUId 624517
#define NqNMTGCA_QueryElevateDegreeVId 624518
#define NqNMTGCA_QuerySwapUVId 624519

/* Interactors the bar starts by class (the host registers them) */
#define NqCLID_IAWEIGHTS 112u
#define NqCLID_IAFILLET 673u
#define NqCLID_IAWELD 690u

/* Instance data (every widget is a child of `window`; NULL until it exists) */
typedef struct nqnumeshdata {
    NqOBJ *window;
    NqOBJ *packer;
    NqOBJ *gad_sharpen;
    NqOBJ *gad_break;
    NqOBJ *gad_weld;
    NqOBJ *gad_fillet;
    NqOBJ *gad_concat;
    NqOBJ *gad_interp;
    NqOBJ *gad_resolution;
    NqOBJ *gad_swapu;
    NqOBJ *gad_addcurve;
    NqOBJ *gad_defuv;
    NqOBJ *gad_separator;
    NqOBJ *gad_close_u;
    NqOBJ *gad_close_v;
    NqOBJ *gad_tocurves;
    NqOBJ *gad_setstart;
    NqOBJ *gad_swapuv;
    NqOBJ *gad_weight;
    NqOBJ *prims;
    NqOBJ *layer;
    NqOBJ *gad_eledeg_u;
    NqOBJ *gad_redudeg_u;
    NqOBJ *gad_eledeg_v;
    NqOBJ *gad_redudeg_v;
} NqNUMESHTOOLDATA;

int NqRegisterNurbsMeshToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
