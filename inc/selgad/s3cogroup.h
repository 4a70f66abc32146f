/*
 * The construct-group tool bar (1900, "s3cogroup", a constructor tool bar 1918) of libnqselgad,
 * shown while point translators (group constructors, 1759) are selected: behind the constructor
 * bar's controls the base's Delete and Inv.Sel buttons, then Inv.Ref (invert which target points
 * are referred to), Difference (drop the points two translators both refer to), Select and
 * Deselect (the referred points in the target objects).
 */
#ifndef NQ_SELGAD_S3COGROUP_H
#define NQ_SELGAD_S3COGROUP_H

#include "selgad/s3constructor.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_COGROUPTOOLGADGET 1900u

/* Methods the buttons send (p1 event code); they act on the release (NqOGM_GADGETUP) only */
#define NqCOGROUPTOOLGADM_INVERTREFERENCES 1900000
#define NqCOGROUPTOOLGADM_AND 1900001    /* reserved */
#define NqCOGROUPTOOLGADM_ANDNOT 1900002 /* reserved */
#define NqCOGROUPTOOLGADM_XOR 1900003
#define NqCOGROUPTOOLGADM_OR 1900004 /* reserved */
#define NqCOGROUPTOOLGADM_SELECT 1900007
#define NqCOGROUPTOOLGADM_UNSELECT 1900008

/* Query class methods: p1 count, p2 query id, p3 list of NqSELECTED nodes */
#define NqCOGROUPTOOLGADCM_QUERYXOR 1900005    /* 1 when count >= 2 and the list is given */
#define NqCOGROUPTOOLGADCM_QUERYINVERT 1900006 /* 1 when count >= 1 and the list is given */
#define NqCOGROUPTOOLGADCM_QUERYSELECT 1900009 /* as QUERYXOR */

/* Query identifiers of the installed tools */
#define NqCOGROUPTOOLGADCA_QueryPrimDeleteId 1900501
#define NqCOGROUPTOOLGADCA_QueryPrimInvertId 1900502
#define NqCOGROUPTOOLGADCA_QueryInvertId 1900503
#define NqCOGROUPTOOLGADCA_QueryXORId 1900504
#define NqCOGROUPTOOLGADCA_QuerySelectId 1900505

/* Instance data (the Delete and Inv.Sel buttons are the base's) */
typedef struct nqcogrouptooldata {
    NqOBJ *window;
    NqOBJ *packer;
    NqOBJ *gad_invert;
    NqOBJ *gad_xor;
    NqOBJ *gad_select;
    NqOBJ *gad_unselect;
    NqOBJ *prims;
} NqCOGROUPTOOLDATA;

/* Registers the constructor tool bar first; adds the primitive layer's extension methods
   "NqCoGroupInvertReferences", "NqCoGroupXOR", "NqCoGroupSelect" and "NqCoGroupUnSelect" and
   installs six tools of point translators (with the base's delete and invert). */
int NqRegisterConstructGroupToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
