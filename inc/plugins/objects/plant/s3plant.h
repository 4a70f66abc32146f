/*
 * The plant generator's tool bars (below the base tool bar 609): the plant bar 2558 ("s3plant",
 * Variate and Reset, shown for every plant object), the branch bar 2549 ("s3branch", Leaf and
 * Branch buttons and six value fields, for branches and tree roots), the seed bar 2548
 * ("s3seed", Randomize, Root and Branch buttons and two value fields) and the leaf bar 2787
 * ("s3leaf", six value fields). A button runs its operation, an extension method of the
 * primitive layer (class 73), through the macro recorder on "NqCurrentPrims"; a value field
 * writes the selected objects, one drag one undo step.
 */
#ifndef NQ_PLUGINS_OBJECTS_PLANT_S3PLANT_H
#define NQ_PLUGINS_OBJECTS_PLANT_S3PLANT_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SEEDTOOLGADGET 2548u
#define NqCLID_BRANCHTOOLGADGET 2549u
#define NqCLID_PLANTTOOLGADGET 2558u
#define NqCLID_LEAFTOOLGADGET 2787u

/* The widgets' events (p1 the event code, p3 a field's value). */
#define NqPLANTTGM_VARIATE 2558000
#define NqPLANTTGM_RESET 2558001
#define NqBRANCHTGM_ADDBRANCH 2549000
#define NqBRANCHTGM_ADDLEAF 2549001
#define NqBRANCHTGM_AGE 2549002         /* NqBRANCHA_Age */
#define NqBRANCHTGM_THICKNESS 2549003   /* NqBRANCHA_Thickness */
#define NqBRANCHTGM_ANGLE 2549004       /* NqBRANCHA_Angle */
#define NqBRANCHTGM_GROWTH 2549005      /* NqBRANCHA_Growth */
#define NqBRANCHTGM_GRAVITY 2549006     /* NqBRANCHA_Gravity */
#define NqBRANCHTGM_DEFORMATION 2549007 /* NqBRANCHA_NoiseAmplitude */
#define NqSEEDTGM_RANDOMIZE 2548000
#define NqSEEDTGM_ADDROOT 2548001
#define NqSEEDTGM_ADDBRANCH 2548002
#define NqSEEDTGM_HEIGHT 2548003    /* NqSEEDA_Height */
#define NqSEEDTGM_THICKNESS 2548004 /* NqSEEDA_Thickness */
#define NqLEAFTGM_SIZE 2787000      /* NqLEAFA_Size (vector) */
#define NqLEAFTGM_SIZERND 2787001   /* NqLEAFA_SizeRnd (vector) */
#define NqLEAFTGM_ANGLE 2787002     /* NqLEAFA_Angle */
#define NqLEAFTGM_ANGLERND 2787003  /* NqLEAFA_AngleRnd */
#define NqLEAFTGM_POSRND 2787004    /* NqLEAFA_PosRnd */
#define NqLEAFTGM_GRAVITY 2787005   /* NqLEAFA_Gravity */

/* The bars' records; the widgets belong to the bar's window. */
typedef struct nqplanttooldata {
    NqOBJ *window, *packer; /* the base's packer, referenced while the bar lives */
    NqOBJ *gad_variate, *gad_reset;
    NqOBJ *prims, *layer; /* a button does nothing without the layer */
} NqPLANTTOOLDATA;

typedef struct nqbranchtooldata {
    NqOBJ *window, *packer;
    NqOBJ *gad_addleaf, *gad_addbranch, *gad_separator;
    NqOBJ *gad_Age, *gad_Growth, *gad_Thickness, *gad_Angle, *gad_Deformation, *gad_Gravity;
    NqOBJ *prims, *layer;
    NqINT undo_active; /* the bracket of the field drag under way */
} NqBRANCHTOOLDATA;

typedef struct nqseedtooldata {
    NqOBJ *window, *packer;
    NqOBJ *gad_addroot, *gad_addbranch, *gad_randomize, *gad_separator;
    NqOBJ *gad_Height, *gad_Thickness;
    NqOBJ *prims, *layer;
    NqINT undo_active;
} NqSEEDTOOLDATA;

typedef struct nqleaftooldata {
    NqOBJ *window, *packer;
    NqOBJ *gad_separator;
    NqOBJ *gad_Size, *gad_SizeRnd, *gad_Angle, *gad_AngleRnd, *gad_PosRnd, *gad_Gravity;
    NqOBJ *prims, *layer;
    NqINT undo_active;
} NqLEAFTOOLDATA;

/* Each registers the base tool bar first (the branch bar also the branch and leaf classes);
   the plant, branch and seed bars add their operations to the primitive layer and to the base
   bar's tool table. 1 when the class exists. */
int NqRegisterPlantToolGadgetClass(NqAPP *app);
int NqRegisterBranchToolGadgetClass(NqAPP *app);
int NqRegisterSeedToolGadgetClass(NqAPP *app);
int NqRegisterLeafToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
