/*
 * The UV-set property gadget 2285 ("p3sdsuvset", a level gadget 653) of libnqsdsgad: the page the
 * properties window shows for selected UV sets of subdivision surfaces (2281). Five frames open
 * and close, each with its open state kept for the whole class (the class attributes below):
 * "Selected Points" (the point count, the picked point and its position, the point-wise
 * attributes with their value, the weight, the vertex sharpness and the selection resolution),
 * "Selected Edges" (edge sharpness and rounding), "Rendering" (interpolate boundary), "Faces"
 * (face count, the picked face and its id) and "Wrap" (wrap u and v); the last two are filled
 * when first opened.
 *
 * NqRegisterSDSUVSetPropertyGadgetClass registers the host classes it builds on and the level
 * gadget first, then the page, installs it for the UV set class and adds the primitive layer's
 * extension methods "NqAddPointwiseChannel" and "NqSetSelectedFaceId" (shared with the
 * subdivision page, added once).
 */
#ifndef NQ_SDSGAD_P3SDSUVSET_H
#define NQ_SDSGAD_P3SDSUVSET_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SDSUVSETPROPERTYGADGET 2285u

/* Class attributes (booleans): the frames' open states. */
#define NqSDSUVSETGDCA_SelectedPointsFrameOpen 2285500
#define NqSDSUVSETGDCA_RenderingFrameOpen 2285501
#define NqSDSUVSETGDCA_SelectedEdgesFrameOpen 2285502
#define NqSDSUVSETGDCA_FacesFrameOpen 2285503
#define NqSDSUVSETGDCA_WrapFrameOpen 2285504

/* Methods the widgets are mapped to (p1 the widget event, p3 the value). */
#define NqSDSUVSETGDM_SELECTPOINT 2285000
#define NqSDSUVSETGDM_SETPOINT 2285001
#define NqSDSUVSETGDM_SELECTRESOLUTION 2285002
#define NqSDSUVSETGDM_QUALITY 2285003
#define NqSDSUVSETGDM_SELECTEDPOINTSFRAMECHANGED 2285004
#define NqSDSUVSETGDM_RENDERINGFRAMECHANGED 2285005
#define NqSDSUVSETGDM_ADDTAGPROP 2285006
#define NqSDSUVSETGDM_ADDUSERTAG 2285007
#define NqSDSUVSETGDM_TAGS 2285008
#define NqSDSUVSETGDM_CLEARTAG 2285009
#define NqSDSUVSETGDM_FLOAT 2285010
#define NqSDSUVSETGDM_COLOR 2285011
#define NqSDSUVSETGDM_VECTOR 2285012
#define NqSDSUVSETGDM_WEIGHT 2285013
#define NqSDSUVSETGDM_INTERPBOUND 2285014
#define NqSDSUVSETGDM_VERTEXSHARPNESS 2285015
#define NqSDSUVSETGDM_ROUNDING 2285016
#define NqSDSUVSETGDM_EDGESHARPNESS 2285017
#define NqSDSUVSETGDM_SELECTEDEDGESFRAMECHANGED 2285018
#define NqSDSUVSETGDM_FACESFRAMECHANGED 2285019
#define NqSDSUVSETGDM_WRAPFRAMECHANGED 2285020
#define NqSDSUVSETGDM_SELECTEDFACE 2285021
#define NqSDSUVSETGDM_FACEID 2285022
#define NqSDSUVSETGDM_WRAP_U 2285023
#define NqSDSUVSETGDM_WRAP_V 2285024

int NqRegisterSDSUVSetPropertyGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
