/*
 * The geometry managers' tool bars: the manager bar 2620 ("nqiggm", below the base tool bar
 * 609) with the edit mode, width, height and depth of the selected managers and buttons that
 * turn their client space a quarter about x, y or z, fit them to their contents and make their
 * size their minimum; and the packer bar 2619 ("nqiggmpack", below 2620), which adds the
 * packing orientation and is the bar the selection shows for packers and replicators. The
 * buttons run through the macro recorder on "NqCurrentPrims"; the fields write the selection,
 * one drag one undo step.
 */
#ifndef NQ_PLUGINS_OBJECTS_GMANAG_NQIGGM_H
#define NQ_PLUGINS_OBJECTS_GMANAG_NQIGGM_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IAGMGADGET 2620u
#define NqCLID_IAGMPACKGADGET 2619u

/* The widgets' events (p1 the event code, p3 the value). */
#define NqIAGMGM_WIDTH 2620000
#define NqIAGMGM_HEIGHT 2620001
#define NqIAGMGM_DEPTH 2620002
#define NqIAGMGM_ROTATEX 2620003
#define NqIAGMGM_ROTATEY 2620004
#define NqIAGMGM_ROTATEZ 2620005
#define NqIAGMGM_FIT 2620006
#define NqIAGMGM_SETMIN 2620007
#define NqIAGMGM_EDITMODE 2620008
#define NqIAGMPGM_ORIENTATION 2619000       /* p3 the chosen index: NqGMPACKERA_Orientation */
#define NqIAGMPGCM_QUERYORIENTATION 2619001 /* class method: answers 1 */

/* The bars' records; the widgets belong to the bar's window. */
typedef struct nqiagmgadgetdata {
    NqOBJ *window, *packer; /* the base's packer */
    NqOBJ *gad_emode, *gad_width, *gad_height, *gad_depth;
    NqOBJ *gad_rotatex, *gad_rotatey, *gad_rotatez, *gad_fit, *gad_setmin;
    NqOBJ *prims;
    NqINT undo_active; /* the bracket of the field drag under way */
} NqIAGMGADGETDATA;

typedef struct nqiagmpackgadgetdata {
    NqOBJ *window, *packer;
    NqOBJ *gad_orientation;
    NqOBJ *prims;
} NqIAGMPACKGADGETDATA;

/* Each registers its superclass first (2620 the level tool bar 1442 and the base 609); 1 when
   the class exists. */
int NqRegisterIaGmGadgetClass(NqAPP *app);
int NqRegisterIaGmPackGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
