/*
 * The subdivision-surface property gadget (1238, "p3subdiv", a level gadget 653) of libnqsdsgad:
 * the page the host's properties window shows for selected subdivision surfaces (1235). Below the
 * level gadget's widgets it lays out five collapsible frames: "Selected Points", "Selected Edges",
 * "Rendering", "Multi UV" and "Faces". The open state of each frame is kept for the whole class
 * (the public class attributes below), so that the next gadget opens its frames as the user left
 * them; "Multi UV" and "Faces" are filled only when first opened.
 *
 * NqRegisterSubDivisionPropgadgetClass registers the class, the host classes it builds on (face
 * materials 1801, the subdivision-type gadget 1857, user images, material bases), installs it for
 * object class 1235 and adds the extension methods "NqAddPointwiseChannel", "NqSetSelectedFaceId"
 * and "NqSwapFaceMaterial" to the primitive layer (73).
 */
#ifndef NQ_SDSGAD_P3SUBDIV_H
#define NQ_SDSGAD_P3SUBDIV_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SUBDIVISIONPROPGADGET 1238u

/* Public class attributes (booleans, NqRM_SETCLATTR / NqRM_GETCLATTR): the frames' open states and
   whether the face-material list shows only the materials of the selected faces. */
#define NqSUBDIVGDCA_SelectedPointsFrameOpen 1238500
#define NqSUBDIVGDCA_RenderingFrameOpen 1238502
#define NqSUBDIVGDCA_MultiUVFrameOpen 1238503
#define NqSUBDIVGDCA_SelectedEdgesFrameOpen 1238504
#define NqSUBDIVGDCA_FacesFrameOpen 1238505
#define NqSUBDIVGDCA_SelectedFacesOnly 1238506

/* Methods the widgets are mapped to: p1 the widget event (NqOGM_GADGETDOWN, NqOGM_GADGETUP,
   NqOGM_INACTIVE or another), p2 the widget, p3 the new value (an int or a value record). */
#define NqSUBDIVGDM_SELECTPOINT 1238000      /* point "Selected": index of the point */
#define NqSUBDIVGDM_SETPOINT 1238001         /* "Position": NqVECTGVAL * */
#define NqSUBDIVGDM_TYPE 1238002             /* type gadget: NqSUBDIVTYPE_ 0 to 3 */
#define NqSUBDIVGDM_SELECTRESOLUTION 1238003 /* "Select": 0 points, 1 edges, 2 faces */
#define NqSUBDIVGDM_QUALITY 1238004          /* "Quality": 1 to 3 */
#define NqSUBDIVGDM_UV 1238005               /* not handled */
#define NqSUBDIVGDM_CHANNEL 1238006
#define NqSUBDIVGDM_ADDCHANNEL 1238007
#define NqSUBDIVGDM_DELCHANNEL 1238008
#define NqSUBDIVGDM_CHANNELLIST 1238009
#define NqSUBDIVGDM_WRAPU 1238010
#define NqSUBDIVGDM_WRAPV 1238011
#define NqSUBDIVGDM_WRAPMIN 1238012
#define NqSUBDIVGDM_WRAPMAX 1238013
#define NqSUBDIVGDM_SELECTEDPOINTSFRAMECHANGED 1238014 /* frame checkbox: p3 open (0 or 1) */
#define NqSUBDIVGDM_RENDERINGFRAMECHANGED 1238016
#define NqSUBDIVGDM_MULTIUVFRAMECHANGED 1238017
#define NqSUBDIVGDM_ADDTAGPROP 1238018 /* p1 attribute tag, p2 channel class: an "Attribute" entry */
#define NqSUBDIVGDM_ADDUSERTAG 1238019 /* p3 tags of a user channel: an "Attribute" entry */
#define NqSUBDIVGDM_TAGS 1238020       /* "Attribute": position of the chosen entry */
#define NqSUBDIVGDM_CLEARTAG 1238021   /* "Clear" */
#define NqSUBDIVGDM_FLOAT 1238022      /* "Value" of a float attribute */
#define NqSUBDIVGDM_COLOR 1238023      /* "Value" of a colour attribute */
#define NqSUBDIVGDM_VECTOR 1238024     /* "Value" of a vector attribute */
#define NqSUBDIVGDM_RATIONAL 1238025   /* "Rational": p3 checked */
#define NqSUBDIVGDM_WEIGHT 1238026     /* "Weight": NqFLOATGVAL * */
#define NqSUBDIVGDM_INTERPBOUND 1238027
#define NqSUBDIVGDM_VERTEXSHARPNESS 1238028 /* cycle position: NqSDSVERTEXSHARPNESS_ */
#define NqSUBDIVGDM_ROUNDING 1238029        /* "Edge Rounding": NqFLOATGVAL * */
#define NqSUBDIVGDM_EDGESHARPNESS 1238030   /* cycle position: NqSDSEDGESHARPNESS_ */
#define NqSUBDIVGDM_SELECTEDEDGESFRAMECHANGED 1238031
#define NqSUBDIVGDM_FILTERCHANNELS 1238032 /* p1 channel class: may the chooser offer it */
#define NqSUBDIVGDM_FACESFRAMECHANGED 1238033
#define NqSUBDIVGDM_SELECTEDFACE 1238034
#define NqSUBDIVGDM_SELECTEDFACEMATERIAL 1238035
#define NqSUBDIVGDM_DETACHFACEMATERIAL 1238036
#define NqSUBDIVGDM_FACECHANNEL 1238037 /* not handled */
#define NqSUBDIVGDM_DRAGFACEMATERIAL 1238038
#define NqSUBDIVGDM_DROPFACEMATERIAL 1238039    /* p1 drag object, p2 position */
#define NqSUBDIVGDM_CANDROPFACEMATERIAL 1238040 /* p1 drag object, p2 position */
#define NqSUBDIVGDM_FACEUV 1238041
#define NqSUBDIVGDM_SELECTFACEVERTICES 1238042
#define NqSUBDIVGDM_VERTEXUVSINFACEMODE 1238043
#define NqSUBDIVGDM_SELECTEDFACESONLY 1238044
#define NqSUBDIVGDM_ADDDEFAULTCHANNEL 1238045
#define NqSUBDIVGDM_DISPLACEMENT 1238046 /* "Max. Displacement": NqFLOATGVAL * */
#define NqSUBDIVGDM_PHONGSHADED 1238047
#define NqSUBDIVGDM_FACETEXTURE 1238048
#define NqSUBDIVGDM_ATTACHFACETEXTURE 1238049
#define NqSUBDIVGDM_FACEID 1238050
#define NqSUBDIVGDM_MINIMIZEDOUTLINES 1238051
#define NqSUBDIVGDM_ADDMATERIAL 1238052  /* p3 tags: one material of the material layer */
#define NqSUBDIVGDM_SWAPMATERIAL 1238053 /* p3 the material replacing the current face material */

/* 1 when the class exists after the call (also when it did before), 0 on failure. */
int NqRegisterSubDivisionPropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
