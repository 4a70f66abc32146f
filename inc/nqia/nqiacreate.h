/*
 * The host's generic creation tools and the interactors they start.
 *
 * Interactors (each keeps the settings it is given: GET answers what SET gave, as an NqINT, and
 * a setting never given leaves its destination as it was):
 *  - the sphere interactor 123 and the circle interactor 144 (n-point interactors 121) and the
 *    NURBS interactor 120 (121) keep every attribute of their own number range (123500..123999,
 *    144500.., 120500..);
 *  - the rectangle interactor 1400 (on the rectangle interactor 145), the sphere interactor
 *    1370 (on 123) and the circle interactor 1401 (on 144) are the creation tools' versions of
 *    them and add nothing.
 *
 * Creation tools (tools 187, toggle buttons of a tool group): the rectangle tool 561, the
 * sphere tool 562, the circle tool 563 and the NURBS tool 190. Each keeps its superclass
 * attribute (the tool's id x 1000 + 500, an NqINT) and answers the replace option of the tool
 * base. NqTOOLM_RECORDMACROOPTIONS adds to the macro being recorded the start of the tool's
 * interactor on "NqCurrentLayer" (NqLAYM_NEWINTERACTOR with the replace option and the
 * interactor class, without running it); NqTOOLM_MAKEMACRONAME (p1 the name buffer, p3 the
 * full-name buffer, each NULL or NqTOOL_MACRONAMESIZE bytes) names the macro after the tool's
 * button text, cut to fit.
 *
 * The lathe tool 1676 (a tool 187) starts the lathe interactor 1678 (an n-point interactor) on
 * its layer through the macro recorder. The lathe interactor keeps its angle, radius and depth
 * (NqFLOAT *) and its mode (NqINT), announces each point entered or taken back (NqMM_CHANGED
 * {NqIAM_ENTER or NqIAM_UNDO: 0}) and counts the lathe methods it was sent.
 */
#ifndef NQ_NQIA_NQIACREATE_H
#define NQ_NQIA_NQIACREATE_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IANURBS 120u
#define NqCLID_IASPHERE 123u
#define NqCLID_IACIRCLE 144u
#define NqCLID_IARECT2 1400u
#define NqCLID_IASPHERE2 1370u
#define NqCLID_IACIRCLE2 1401u

#define NqCLID_RECTANGLETOOL2 561u
#define NqCLID_SPHERETOOL2 562u
#define NqCLID_CIRCLETOOL2 563u
#define NqCLID_NURBSTOOL 190u

#define NqCLID_LATHETOOL 1676u
#define NqCLID_IALATHE 1678u

/* The tools' messages the host sends to name and fill a macro being recorded. */
#ifndef NqTOOLM_RECORDMACROOPTIONS
#define NqTOOLM_RECORDMACROOPTIONS 187023
#endif
#ifndef NqTOOLM_MAKEMACRONAME
#define NqTOOLM_MAKEMACRONAME 187024
#endif
/* p3 a layer: the tool starts its interactor there (a class message or one to a tool) */
#ifndef NqTOOLCM_CREATEINTERACTOR
#define NqTOOLCM_CREATEINTERACTOR 187020
#endif
/* The size of each buffer of NqTOOLM_MAKEMACRONAME. */
#define NqTOOL_MACRONAMESIZE 64
/* NqINT: the id of the tool class a tool object was made for (kept by the tool base). */
#ifndef NqTOOLA_Identifier
#define NqTOOLA_Identifier 187508
#endif

/* The superclass attributes of the creation tools. */
#define NqRECTANGLETOOL2A_Super 561500
#define NqSPHERETOOL2A_Super 562500
#define NqCIRCLETOOL2A_Super 563500
#define NqNURBSTOOLA_Super 190500

/* The lathe interactor's attributes and methods. */
#define NqIALATHEA_Angle 1678500  /* NqFLOAT * */
#define NqIALATHEA_Mode 1678501   /* NqINT: NqIALATHEMODE_ */
#define NqIALATHEA_Radius 1678502 /* NqFLOAT * */
#define NqIALATHEA_D 1678503      /* NqFLOAT * */
#define NqIALATHEMODE_C0 0
#define NqIALATHEMODE_C1 1
#define NqIALATHEM_ENTERBYRADIUS 1678000
#define NqIALATHEM_MOVEBYD 1678001
#define NqIALATHEM_MOVEBYANGLE 1678002

int NqRegisterIaSphereClass(NqAPP *app);
int NqRegisterIaCircleClass(NqAPP *app);
int NqRegisterIaNurbsClass(NqAPP *app);
int NqRegisterIaRect2Class(NqAPP *app);
int NqRegisterIaSphere2Class(NqAPP *app);
int NqRegisterIaCircle2Class(NqAPP *app);

int NqRegisterRectangleTool2Class(NqAPP *app);
int NqRegisterSphereTool2Class(NqAPP *app);
int NqRegisterCircleTool2Class(NqAPP *app);
int NqRegisterNurbsToolClass(NqAPP *app);

/* The lathe tool 1676 and its interactor 1678. */
int NqRegisterLatheToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
