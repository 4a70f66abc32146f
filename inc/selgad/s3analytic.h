/*
 * The tool bars of the analytic primitives (2666-2678, base tool bar 609) of libnqselgad: one
 * bar per primitive class (cube, sphere, ellipse, cylinder, rectangle, pyramid, polyhedron,
 * polymid, cut pyramid, cone, cut cone, hyperboloid, ellipsoid segment). Behind the base's
 * buttons each bar shows an edit-mode gadget (ten of them) and a row of value fields bound to
 * the dimensions of the selected primitives; the rectangle bar adds an "Infinite" check box.
 * A value field writes its attribute to every selected object of the primitive layer, one drag
 * being one undo step; a refresh shows the selection's common values (a conflict where the
 * selected objects differ). The cube, sphere and pyramid bars also show the base's reset button.
 *
 * Widget methods: p1 the widget's event code, p2 the widget, p3 the new value (the float
 * gadget's value record, an int for the edit-mode gadget and the check box).
 *
 * What a subclass inherits: the widgets, their methods and NqPTGM_NEEDSUPDATE; NqPTGA_ShowEdit
 * reads 0 on every bar but the sphere's (the base's answer, 1).
 */
#ifndef NQ_SELGAD_S3ANALYTIC_H
#define NQ_SELGAD_S3ANALYTIC_H

#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CUBETOOLGADGET 2666u
#define NqCLID_SPHERETOOLGADGET 2667u
#define NqCLID_ELLIPSETOOLGADGET 2668u
#define NqCLID_CYLINDERTOOLGADGET 2669u
#define NqCLID_RECTANGLETOOLGADGET 2670u
#define NqCLID_PYRAMIDTOOLGADGET 2671u
#define NqCLID_POLYHEDRONTOOLGADGET 2672u
#define NqCLID_POLYMIDTOOLGADGET 2673u
#define NqCLID_CUTPYRAMIDTOOLGADGET 2674u
#define NqCLID_CONETOOLGADGET 2675u
#define NqCLID_CUTCONETOOLGADGET 2676u
#define NqCLID_HYPERBOLTOOLGADGET 2677u
#define NqCLID_ELLSEGTOOLGADGET 2678u

/* cube */
#define NqCUBETGM_WIDTH 2666000
#define NqCUBETGM_HEIGHT 2666001
#define NqCUBETGM_DEPTH 2666002
#define NqCUBETGM_ROUNDING 2666003
#define NqCUBETGM_EDITMODE 2666004
/* sphere */
#define NqSPHERETGM_R1 2667000
#define NqSPHERETGM_R2 2667001
#define NqSPHERETGM_R3 2667002
/* ellipse */
#define NqELLIPSETGM_R1 2668000
#define NqELLIPSETGM_R2 2668001
#define NqELLIPSETGM_EDITMODE 2668002
/* cylinder */
#define NqCYLTGM_R1 2669000
#define NqCYLTGM_R2 2669001
#define NqCYLTGM_HEIGHT 2669002
#define NqCYLTGM_EDITMODE 2669003
/* rectangle */
#define NqRECTGM_WIDTH 2670000
#define NqRECTGM_HEIGHT 2670001
#define NqRECTGM_EDITMODE 2670002
#define NqRECTGM_INFINITE 2670003
/* pyramid */
#define NqPYRTGM_WIDTH 2671000
#define NqPYRTGM_HEIGHT 2671001
#define NqPYRTGM_DEPTH 2671002
#define NqPYRTGM_EDITMODE 2671003
/* polyhedron, polymid */
#define NqPOLYHEDTGM_DEPTH 2672000
#define NqPOLYMIDTGM_DEPTH 2673000
/* cut pyramid */
#define NqCUTPYRTGM_WIDTH1 2674000
#define NqCUTPYRTGM_HEIGHT1 2674001
#define NqCUTPYRTGM_DEPTH 2674002
#define NqCUTPYRTGM_WIDTH2 2674003
#define NqCUTPYRTGM_HEIGHT2 2674004
#define NqCUTPYRTGM_EDITMODE 2674005
/* cone */
#define NqCONETGM_R1 2675000
#define NqCONETGM_R2 2675001
#define NqCONETGM_HEIGHT 2675002
#define NqCONETGM_EDITMODE 2675003
/* cut cone */
#define NqCUCOTGM_R1 2676000
#define NqCUCOTGM_R2 2676001
#define NqCUCOTGM_R3 2676002
#define NqCUCOTGM_R4 2676003
#define NqCUCOTGM_HEIGHT 2676004
#define NqCUCOTGM_EDITMODE 2676005
/* hyperboloid */
#define NqHYPTGM_R1 2677000
#define NqHYPTGM_R2 2677001
#define NqHYPTGM_ANGLE1 2677002
#define NqHYPTGM_ANGLE2 2677003
#define NqHYPTGM_HEIGHT 2677004
#define NqHYPTGM_EDITMODE 2677005
/* ellipsoid segment */
#define NqELSETGM_R1 2678000
#define NqELSETGM_R2 2678001
#define NqELSETGM_R3 2678002
#define NqELSETGM_LEN 2678003
#define NqELSETGM_EDITMODE 2678004

#define NqANALYTICTOOL_MAXFIELDS 5

/* Instance data of every analytic bar; slots of widgets a bar does not have stay NULL. The
   widgets belong to the window; the bar keeps plain pointers. */
typedef struct nqanalytictooldata {
    NqOBJ *window;
    NqOBJ *packer; /* the base's */
    NqOBJ *gad_emode;
    NqOBJ *gad_fields[NqANALYTICTOOL_MAXFIELDS]; /* in the order of the bar */
    NqOBJ *gad_infinite;                         /* the rectangle's check box */
    NqOBJ *prims;
    NqOBJ *layer;
    NqINT undo_active; /* the undo bracket of the drag under way */
} NqANALYTICTOOLDATA;

int NqRegisterCubeToolGadgetClass(NqAPP *app);
int NqRegisterSphereToolGadgetClass(NqAPP *app);
int NqRegisterEllipseToolGadgetClass(NqAPP *app);
int NqRegisterCylinderToolGadgetClass(NqAPP *app);
int NqRegisterRectangleToolGadgetClass(NqAPP *app);
int NqRegisterPyramidToolGadgetClass(NqAPP *app);
int NqRegisterPolyhedronToolGadgetClass(NqAPP *app);
int NqRegisterPolymidToolGadgetClass(NqAPP *app);
int NqRegisterCutPyramidToolGadgetClass(NqAPP *app);
int NqRegisterConeToolGadgetClass(NqAPP *app);
int NqRegisterCutConeToolGadgetClass(NqAPP *app);
int NqRegisterHyperbolToolGadgetClass(NqAPP *app);
int NqRegisterEllSegToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
