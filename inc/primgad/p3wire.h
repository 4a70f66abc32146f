/*
 * The wire-option property gadgets (type NqPRPGADT_WIRE): how objects are drawn in the view
 * windows. Every option is an attribute of the drawn objects; a gadget writes it to all
 * selected objects of its layer and shows the selection's common value (or a conflict mark).
 *
 *  primitive wire 707 "p3priwir"   primitives 140
 *  NURBS wire 708 "p3nrbwir"       NURBS 130, NURBS meshes 128, subdivision 1235
 *  gap wire 1523 "p3gapwir"        cube, pyramids, cylinder, cones, ellipsoid segment, hyperboloid
 *  Boolean wire 1524 "p3boowir"    levels 143
 *  knot wire 1525 "p3knowir"       NURBS 130
 *  skeleton wire 1526 "p3skewir"   skeletons 133
 *  photon-map wire 2936 "p3phmapwi" photon map models 2930
 *
 * Widget methods get p1 the widget's event code and p3 its value (an int for check boxes,
 * cycles and sliders, an NqFLOATGVAL * / NqINTGVAL * for the float and int fields).
 */
#ifndef NQ_PRIMGAD_P3WIRE_H
#define NQ_PRIMGAD_P3WIRE_H

#include "oops/nqtypes.h"
#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PRIMWIREGADGET 707u
#define NqCLID_NURBSWIREGADGET 708u
#define NqCLID_GAPWIREGADGET 1523u
#define NqCLID_BOOLEANWIREGADGET 1524u
#define NqCLID_KNOTWIREGADGET 1525u
#define NqCLID_SKELWIREGADGET 1526u
#define NqCLID_PHOTONMAPWIREGADGET 2936u

/* Object classes the gadgets are installed for (not all of them exist in every host). */
#ifndef NqCLID_NUMESH
#define NqCLID_NUMESH 128u
#endif
#ifndef NqCLID_NURBS
#define NqCLID_NURBS 130u
#endif
#ifndef NqCLID_SKELETON
#define NqCLID_SKELETON 133u
#endif
#ifndef NqCLID_CUBE
#define NqCLID_CUBE 152u
#endif
#ifndef NqCLID_PYRAMID
#define NqCLID_PYRAMID 155u
#endif
#ifndef NqCLID_CUTPYRAMID
#define NqCLID_CUTPYRAMID 156u
#endif
#ifndef NqCLID_CYLINDER
#define NqCLID_CYLINDER 172u
#endif
#ifndef NqCLID_CONE
#define NqCLID_CONE 173u
#endif
#ifndef NqCLID_CUTCONE
#define NqCLID_CUTCONE 175u
#endif
#ifndef NqCLID_HYPERBOLOID
#define NqCLID_HYPERBOLOID 177u
#endif
#ifndef NqCLID_ELLIPSOIDSEGMENT
#define NqCLID_ELLIPSOIDSEGMENT 179u
#endif
#ifndef NqCLID_SUBDIVISION
#define NqCLID_SUBDIVISION 1235u
#endif

/* Wire options of the edited objects. */
#define NqPRIMA_SelectiveVisibility 141246 /* 0 both, 1 only shaded, 2 only unshaded */
#define NqPRIMA_HideBoundingBox 141248
#define NqPRIMA_HideRotateHandle 141249
#define NqPRIMA_HideCoordSys 141250
#define NqPRIMA_HideGeometry 141251
#define NqPRIMA_NoShading 141252
#define NqPRIMA_HideEditModeRotateHandle 141254
#define NqPRIMA_HideEditModeCoordSys 141255
#define NqPRIMA_UseVertexColors 141256
#define NqPRIMA_RenderAsBoundingBox 141257
#define NqPRIMA_DrawOnlySelected 141258
#define NqPRIMA_EvalMaterialWithNormal 141259
#define NqPRIMA_ShowName 141266
#define NqPRIMA_DrawOnlyProfile 141272
#ifndef NqPRIMA_WireQuality
#define NqPRIMA_WireQuality 141242 /* curve quality, 1..20 offered */
#endif
#define NqPRIMA_WireQuality2 141243         /* density of curves on surfaces, 1..5 offered */
#define NqPRIMA_ShadedQuality 141244        /* 1..20 offered */
#define NqPRIMA_TextureQuality 141245       /* 1 none, 2 UV, n = 3..12 texture of 2^n pixels */
#define NqPRIMA_HiddenVisibility 1174545762 /* float ('F' mark over 140642) */
#define NqPRIMA_RenderControlPoly 141247    /* 0 when editing, 1 always, 2 never */
#define NqPRIMA_RenderCovers 141253
#define NqNUA_DrawKnots 130522
#define NqSKA_DrawConstraints 133532
#define NqSKA_DrawAngles 133552
#define NqPHOA_Stepping 1227667319 /* int ('I' mark over 2930551), 1..1000 offered */

/* Unit type of the forced-visibility field. */
#ifndef NqUNIU_ABSOLUTE
#define NqUNIU_ABSOLUTE 4
#endif

/* Widget methods. */
#define NqPRIMWIREPROPGM_HIDEBBOX 707000
#define NqPRIMWIREPROPGM_HIDEROTATEHANDLE 707001
#define NqPRIMWIREPROPGM_HIDECSHANDLE 707002
#define NqPRIMWIREPROPGM_HIDEGEOMETRY 707003
#define NqPRIMWIREPROPGM_NOSHADING 707004
#define NqPRIMWIREPROPGM_CURVEQ 707005
#define NqPRIMWIREPROPGM_MESHQ 707006
#define NqPRIMWIREPROPGM_SHADEDQ 707007
#define NqPRIMWIREPROPGM_TEXTUREQ 707008
#define NqPRIMWIREPROPGM_HIDDENVISIBILITY 707009
#define NqPRIMWIREPROPGM_HIDEEDITMODEROTATEHANDLE 707010
#define NqPRIMWIREPROPGM_HIDEEDITMODECSHANDLE 707011
#define NqPRIMWIREPROPGM_VERTEXCOLOR 707012
#define NqPRIMWIREPROPGM_RENDERASBBOX 707013
#define NqPRIMWIREPROPGM_DRAWONLYSEL 707014
#define NqPRIMWIREPROPGM_EVALMATERIALWITHNORMAL 707015
#define NqPRIMWIREPROPGM_VISIBILITY 707016
#define NqPRIMWIREPROPGM_SHOWNAME 707017
#define NqPRIMWIREPROPGM_DRAWPROFILE 707018
#define NqNURBSWIREPROPGM_CTRLPOLY 708000
#define NqGAPWIREPROPGM_GAP 1523000
#define NqBOOWIREPROPGM_BOO 1524000
#define NqKNOTWIREPROPGM_KNOT 1525000
#define NqSKELWIREPROPGM_CONSTRAINTS 1526001
#define NqSKELWIREPROPGM_ANGLES 1526002
#define NqPHMAPWGM_STEP 2936000

/* Nonzero when the class exists after the call. */
int NqRegisterPrimWireGadgetClass(NqAPP *app);
int NqRegisterNurbsWireGadgetClass(NqAPP *app);
int NqRegisterGapWireGadgetClass(NqAPP *app);
int NqRegisterBooleanWireGadgetClass(NqAPP *app);
int NqRegisterKnotWireGadgetClass(NqAPP *app);
int NqRegisterSkelWireGadgetClass(NqAPP *app);
int NqRegisterPhotonMapWireGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
