/*
 * The primitive wire gadget "p3priwir" (class 707), installed for primitives (140): the
 * handles, drawing switches, tessellation levels, texture quality and forced visibility of
 * primitives in the view windows. A wire-option gadget (type NqPRPGADT_WIRE) writes its option to all selected objects of its
 * layer and shows the selection's common value (or a conflict mark). Widget methods get p1 the
 * widget's event code and p3 its value (an int for check boxes, cycles and sliders, an
 * NqFLOATGVAL * for the forced-visibility field).
 */
#ifndef NQ_PRIMGAD_P3PRIWIR_H
#define NQ_PRIMGAD_P3PRIWIR_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PRIMWIREGADGET 707u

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

/* Nonzero when the class exists after the call. */
int NqRegisterPrimWireGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
