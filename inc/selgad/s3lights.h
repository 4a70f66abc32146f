/*
 * The tool bars of the light sources (2680-2683, base tool bar 609) of libnqselgad: one bar per
 * kind of light (point, spot, distant, special). Behind the base's buttons each bar shows the
 * light settings of the selected lights: value fields, choice lists, a check box or a slider.
 * A change writes its attribute to every selected object of the primitive layer, one drag
 * being one undo step; a refresh shows the selection's common values. The point bar disables
 * its quality slider and size field where a selected point light cannot use them.
 *
 * Widget methods: p1 the widget's event code, p2 the widget, p3 the new value (the float
 * gadget's value record, an int for choice lists, check boxes and sliders).
 */
#ifndef NQ_SELGAD_S3LIGHTS_H
#define NQ_SELGAD_S3LIGHTS_H

#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_POINTLIGHTTOOLGADGET 2680u
#define NqCLID_SPOTLIGHTTOOLGADGET 2681u
#define NqCLID_DISTANTLIGHTTOOLGADGET 2682u
#define NqCLID_SPECIALLIGHTTOOLGADGET 2683u

/* point light */
#define NqPLTGM_INTENSITY 2680000
#define NqPLTGM_FALLOFF 2680001
#define NqPLTGM_FALLOFFRADIUS 2680002
#define NqPLTGM_SHADOWCASTING 2680003
#define NqPLTGM_SIZE 2680004
#define NqPLTGM_QUALITY 2680005
/* spot light */
#define NqSLTGM_INTENSITY 2681000
#define NqSLTGM_FALLOFF 2681001
#define NqSLTGM_FALLOFFRADIUS 2681002
#define NqSLTGM_SHADOWCASTING 2681003
#define NqSLTGM_ANGLE1 2681004
#define NqSLTGM_ANGLE2 2681005
/* distant light */
#define NqDLTGM_INTENSITY 2682000
#define NqDLTGM_SHADOWS 2682001
/* special light */
#define NqSPELTGM_INTENSITY 2683000
#define NqSPELTGM_FALLOFF 2683001
#define NqSPELTGM_FALLOFFRADIUS 2683002
#define NqSPELTGM_SHADOWCASTING 2683003
#define NqSPELTGM_QUALITY 2683004

/* The host's light classes and the attributes the bars edit (kept here until the host's light
   header declares them). */
#ifndef NqCLID_LIGHTPOINT
#define NqCLID_LIGHTPOINT 501u
#endif
#ifndef NqCLID_DISTANTLIGHT
#define NqCLID_DISTANTLIGHT 505u
#endif
#ifndef NqCLID_SPOTLIGHT
#define NqCLID_SPOTLIGHT 509u
#endif
#ifndef NqCLID_SPECIALLIGHT
#define NqCLID_SPECIALLIGHT 512u
#endif
#ifndef NqLSA_Intensity
#define NqLSA_Intensity 301500     /* NqFLOAT */
#define NqLSA_Falloff 301502       /* 0 none, 1 local, 2 distance, 3 distance squared */
#define NqLSA_CastShadow 301503    /* 0 no shadows, 1 ray traced, 2 mapped */
#define NqLSA_FalloffRadius 301505 /* NqFLOAT */
#endif
#ifndef NqLSPA_Center
#define NqLSPA_Center 501500
#define NqLSPA_Type 501502 /* NqLSPTYPE_ */
#define NqLSPA_Size 501503 /* NqFLOAT: the emitting radius */
#define NqLSPA_Quality 501504
#define NqLSPTYPE_RADIAL 0
#define NqLSPTYPE_AMBIENT 1
#define NqLSPTYPE_DIFFUSEAMBIENT 2
#endif
#ifndef NqLSSA_Center
#define NqLSSA_Center 509500
#define NqLSSA_Ray 509501
#define NqLSSA_A1 509502
#define NqLSSA_A2 509503
#define NqLSSA_Angle1 509504 /* NqFLOAT, radians */
#define NqLSSA_Angle2 509505 /* NqFLOAT, radians */
#endif
#ifndef NqLSSPEA_Quality
#define NqLSSPEA_Quality 512501
#endif

#define NqLIGHTTOOL_MAXWIDGETS 6

/* Instance data of every light bar: the widgets in the order of the bar (slots a bar does not
   have stay NULL). The widgets belong to the window; the bar keeps plain pointers. */
typedef struct nqlighttooldata {
    NqOBJ *window;
    NqOBJ *packer; /* the base's, referenced while the bar lives */
    NqOBJ *gad[NqLIGHTTOOL_MAXWIDGETS];
    NqOBJ *prims;
    NqOBJ *layer;
    NqINT undo_active; /* the undo bracket of the drag under way */
} NqLIGHTTOOLDATA;

int NqRegisterPointLightToolGadgetClass(NqAPP *app);
int NqRegisterSpotLightToolGadgetClass(NqAPP *app);
int NqRegisterDistantLightToolGadgetClass(NqAPP *app);
int NqRegisterSpecialLightToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
