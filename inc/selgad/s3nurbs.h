/*
 * The NURBS curve tool bar (608, "s3nurbs", a base tool bar 609) of libnqselgad: the buttons the
 * host's selection window shows for selected NURBS curves. A button edits nothing itself: it
 * sends the macro recorder the events that run a curve operation (an extension method of the
 * primitive layer 73) on "NqCurrentPrims", or one event that starts a NURBS interactor on
 * "NqCurrentLayer". Created with NqNTGA_IsTrimCurveGadget TRUE it is the upper part of the
 * trimmed-NURBS tool bar (no Trim, Sweep, Rotate, X-Sect and Extrude; an invert-selection button).
 *
 * The operations, their applicability queries (class methods, p1 = number of selected objects,
 * p2 = query id, p3 = the list of NqSELECTED nodes) and the tool bindings of NURBS curves are
 * made by NqRegisterNurbsToolGadgetClass.
 */
#ifndef NQ_SELGAD_S3NURBS_H
#define NQ_SELGAD_S3NURBS_H

#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NURBSTOOLGADGET 608u

/* Button methods: p1 event code, p2 widget, p3 value (a menu item's message value) */
#define NqNTGM_CONCATENATE 608000
#define NqNTGM_SHARPEN 608001
#define NqNTGM_BREAK 608002
#define NqNTGM_DELPOINT 608003 /* numbered, not handled */
#define NqNTGM_INTERPOLATE 608004
#define NqNTGM_INCREASEORDER 608005
#define NqNTGM_CLOSE 608006
#define NqNTGM_OPEN 608007
#define NqNTGM_TOBEZIER 608008
#define NqNTGM_ELEVATEDEGREE 608009
#define NqNTGM_MAPTOUV 608010
#define NqNTGM_ADDPOINT 608017
#define NqNTGM_SWAPDIRECTION 608019
#define NqNTGM_INVKIN 608021
#define NqNTGM_WEIGHT 608023
#define NqNTGM_SWEEP 608025
#define NqNTGM_ROTATE 608027
#define NqNTGM_CROSSECT 608029
#define NqNTGM_EXTRUDE 608031
#define NqNTGM_REDUCEDEGREE 608034
#define NqNTGM_OPENCLOSE 608036
#define NqNTGM_SETPARAM 608037 /* p3: 0 uniform, 1 chord length, 2 centripetal */
#define NqNTGM_UNIFY 608038
#define NqNTGM_DEGREEMTH 608040
#define NqNTGM_PARAMMTH 608041
#define NqNTGM_OPENEXACT 608042
#define NqNTGM_SETSTART 608044
#define NqNTGM_MEASURE 608045
#define NqNTGM_DISTRIBUTE 608047
#define NqNTGM_PARALLEL 608049
#define NqNTGM_ROUND 608051
#define NqNTGM_SIMPLIFY 608053

/* Applicability queries (class methods) */
#define NqNTGCM_QUERYCONCATENATE 608011
#define NqNTGCM_QUERYSHARPEN 608012
#define NqNTGCM_QUERYBREAK 608013
#define NqNTGCM_QUERYDELPOINT 608014 /* numbered, not handled */
#define NqNTGCM_QUERYMAPTOUV 608015
#define NqNTGCM_QUERYISSELECTED 608016
#define NqNTGCM_QUERYADDPOINT 608018
#define NqNTGCM_QUERYSWAPDIRECTION 608020
#define NqNTGCM_QUERYINVKIN 608022
#define NqNTGCM_QUERYWEIGHT 608024
#define NqNTGCM_QUERYSWEEP 608026
#define NqNTGCM_QUERYROTATE 608028
#define NqNTGCM_QUERYCROSSECT 608030
#define NqNTGCM_QUERYEXTRUDE 608032
#define NqNTGCM_QUERYELEVATEDEGREE 608033
#define NqNTGCM_QUERYREDUCEDEGREE 608035
#define NqNTGCM_QUERYUNIFY 608039
#define NqNTGCM_QUERYSETSTART 608043
#define NqNTGCM_QUERYMEASURE 608046
#define NqNTGCM_QUERYDISTRIBUTE 608048
#define NqNTGCM_QUERYPARALLEL 608050
#define NqNTGCM_QUERYROUND 608052

/* Query ids of the tool bindings */
#define NqNTGCA_QueryConcatenateId 608501
#define NqNTGCA_QuerySharpenId 608502
#define NqNTGCA_QueryBreakId 608503
#define NqNTGCA_QueryMapToUVId 608505
#define NqNTGCA_QueryCloseId 608506
#define NqNTGCA_QueryOpenId 608507
#define NqNTGCA_QueryInvertId 608508
#define NqNTGCA_QueryToBezierId 608509
#define NqNTGCA_QueryElevateDegreeId 608510
#define NqNTGCA_QueryPrimDeleteId 608511
#define NqNTGCA_QueryPrimInvertId 608512
#define NqNTGCA_QueryAddPointId 608513
#define NqNTGCA_QuerySwapDirectionId 608514
#define NqNTGCA_QueryInvKinId 608515
#define NqNTGCA_QueryWeightId 608516
#define NqNTGCA_QuerySweepId 608517
#define NqNTGCA_QueryRotateId 608518
#define NqNTGCA_QueryCrossSectId 608519
#define NqNTGCA_QueryExtrudeId 608520
#define NqNTGCA_QueryReduceDegreeId 608521
#define NqNTGCA_QueryParamId 608522
#define NqNTGCA_QueryUnifyId 608523
#define NqNTGCA_QuerySetStartId 608524
#define NqNTGCA_QueryMeasureId 608526
#define NqNTGCA_QueryDistributeId 608527
#define NqNTGCA_QueryParallelId 608528
#define NqNTGCA_QueryRoundId 608529

/* Attributes */
#define NqNTGA_IsTrimCurveGadget 608525 /* creation: trim-curve mode */

/* Interactors the bar starts by id alone (the host's) */
#define NqCLID_IAINVKINEM 107u
#define NqCLID_IAWEIGHTS 112u
#define NqCLID_IASWEEP 664u
#define NqCLID_IAROTATECONSTRUCTOR 670u
#define NqCLID_IAXSECTCONSTRUCTOR 671u
#define NqCLID_IAEXTRUDECONSTRUCTOR 672u

/* Instance data */
typedef struct nqnurbstooldata {
    NqOBJ *window;
    NqOBJ *packer;
    NqOBJ *gad_addpnt;
    NqOBJ *gad_concat;
    NqOBJ *gad_sharpn;
    NqOBJ *gad_measure;
    NqOBJ *gad_distr;
    NqOBJ *gad_break;
    NqOBJ *gad_parallel;
    NqOBJ *gad_round;
    NqOBJ *gad_setstart;
    NqOBJ *gad_interp;
    NqOBJ *gad_close;
    NqOBJ *gad_param;
    NqOBJ *gad_bezier;
    NqOBJ *gad_eledeg;
    NqOBJ *gad_redudeg;
    NqOBJ *gad_maptouv;
    NqOBJ *gad_swapdir;
    NqOBJ *gad_weight;
    NqOBJ *gad_invkin;
    NqOBJ *gad_sweep;
    NqOBJ *gad_rotate;
    NqOBJ *gad_crossect;
    NqOBJ *gad_extrude;
    NqOBJ *gad_simplify;
    int sepcount;
    NqOBJ *prims;
    NqOBJ *layer;
    NqINT is_trimcurvegadget;
} NqNURBSTOOLDATA;

int NqRegisterNurbsToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
