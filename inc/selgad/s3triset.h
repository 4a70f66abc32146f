/*
 * The triangle-set tool bar (610, "s3triset", a base tool bar 609) of libnqselgad: add face,
 * delete, smooth, flat, auto smooth, flip and merge buttons and the selection-resolution cycle,
 * shown while triangle sets are selected. A press records and runs an extension method through
 * the application's macro recorder; the same operations are installed as tools with queries.
 */
#ifndef NQ_SELGAD_S3TRISET_H
#define NQ_SELGAD_S3TRISET_H

#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TRISETTOOLGADGET 610u

/* Button methods (p1 event code, p2 widget, p3 value) */
#define NqTRISTGM_ADDFACE 610000
#define NqTRISTGM_DELETE 610001
#define NqTRISTGM_RESOLUTIONCHANGE 610002
#define NqTRISTGM_SMOOTH 610003
#define NqTRISTGM_FLATTEN 610004
#define NqTRISTGM_MERGE 610005
#define NqTRISTGM_ANGLE 610011
#define NqTRISTGM_FLIP 610012

/* Query class methods: p1 count, p2 query id, p3 list of NqSELECTED nodes; TRUE when the
   operation applies to the selection */
#define NqTRISTGCM_QUERYADDFACE 610006
#define NqTRISTGCM_QUERYDELETE 610007
#define NqTRISTGCM_QUERYMERGE 610008
#define NqTRISTGCM_QUERYSMOOTH 610009
#define NqTRISTGCM_QUERYFLATTEN 610010

/* Query identifiers of the installed tools */
#define NqTRISTGCA_QueryAddFaceId 610501
#define NqTRISTGCA_QueryDeleteId 610502
#define NqTRISTGCA_QueryMergeId 610503
#define NqTRISTGCA_QuerySmoothId 610504
#define NqTRISTGCA_QueryFlattenId 610505

/* Instance data */
typedef struct nqtrisettooldata {
    NqOBJ *window;
    NqOBJ *packer;
    NqOBJ *gad_addface;
    NqOBJ *gad_delete;
    NqOBJ *gad_smooth;
    NqOBJ *gad_flatten;
    NqOBJ *gad_merge;
    NqOBJ *gad_resolution;
    NqOBJ *gad_angle;
    NqOBJ *gad_flip;
    NqOBJ *prims;
    NqOBJ *layer;
} NqTRISETTOOLDATA;

int NqRegisterTrisetToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
