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

#define NqLIGHTTOOL_MAXWIDGETS 6

/* Instance data of every light bar: the widgets in the order of the bar (slots a bar does not
   have stay NULL). The widgets belong to the window; the bar keeps plain pointers. */
typedef struct nqlighttooldata {
    NqOBJ *window;
    NqOBJ *packer; /* the base's, referenced while the bar lives */
    NqOBJ *gad[NqLIGHTTOOL_MAXWIDGETS];
    NqOBJ *prims;
    NqOBJ *layer;
    NqINT undo_active;  /* the undo bracket of the drag under way */
    NqINT slider_moved; /* the held slider was moved since its press */
} NqLIGHTTOOLDATA;

int NqRegisterPointLightToolGadgetClass(NqAPP *app);
int NqRegisterSpotLightToolGadgetClass(NqAPP *app);
int NqRegisterDistantLightToolGadgetClass(NqAPP *app);
int NqRegisterSpecialLightToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
