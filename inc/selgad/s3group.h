/*
 * The point-group tool bar (1407, "s3group", a base tool bar 609) of libnqselgad: the base's
 * delete and invert-selection buttons, invert references, difference, select and deselect, and
 * the selected objects' point count, shown while point groups are selected. Select and deselect
 * turn a group's references into a point selection of its target objects.
 */
#ifndef NQ_SELGAD_S3GROUP_H
#define NQ_SELGAD_S3GROUP_H

#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_GROUPTOOLGADGET 1407u

/* Button methods (p1 event code, p2 widget, p3 value) */
#define NqGRPTGM_INVERTREFERENCES 1407000
#define NqGRPTGM_XOR 1407003
#define NqGRPTGM_SELECT 1407007
#define NqGRPTGM_UNSELECT 1407008

/* Query class methods: p1 count, p2 query id, p3 list of NqSELECTED nodes */
#define NqGRPTGCM_QUERYXOR 1407005
#define NqGRPTGCM_QUERYINVERTREFERENCES 1407006
#define NqGRPTGCM_QUERYSELECT 1407009

/* Query identifiers of the installed tools */
#define NqGRPTGCA_QueryDeleteId 1407501
#define NqGRPTGCA_QueryInvertId 1407502
#define NqGRPTGCA_QueryInvertReferencesId 1407503
#define NqGRPTGCA_QueryXORId 1407504
#define NqGRPTGCA_QuerySelectId 1407505

/* Instance data */
typedef struct nqgrouptooldata {
    NqOBJ *window;
    NqOBJ *packer;
    NqOBJ *gad_invref;
    NqOBJ *gad_xor;
    NqOBJ *gad_select;
    NqOBJ *gad_unselect;
    NqOBJ *gad_count;
    NqOBJ *prims;
} NqGROUPTOOLDATA;

int NqRegisterGroupToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
