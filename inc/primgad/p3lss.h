/*
 * The spot light gadget "p3lss" (class 354), the property gadget of spot lights: after the
 * light-source gadget's frames, the frame "Spot light properties" with the position and aim
 * point, the inner and outer cone angles, the volumetric material, the emitting size and the
 * soft-shadow quality. A subclass of the light-source gadget.
 *
 * The material selector lists the entries of the materials layer (NqPRPGADA_Materials) that
 * are materials with a volume phase, never a material library. The position and aim point are
 * moved as points 0 and 1 of every selected spot light.
 */
#ifndef NQ_PRIMGAD_P3LSS_H
#define NQ_PRIMGAD_P3LSS_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SPOTLIGHTSOURCEGADGET 354u

/* The methods the widgets are mapped to: p1 the event code, p2 the widget, p3 the value. */
#define NqLSGM_SETINNER 354000       /* float record: NqLSSA_Angle1, one undo step per drag */
#define NqLSGM_SETOUTER 354001       /* float record: NqLSSA_Angle2, one undo step per drag */
#define NqLSGM_FILTERMATERIAL 354002 /* p3 a candidate: nonzero when the selector lists it */
#define NqLSGM_SETMATERIAL 354003    /* the chosen material's name to NqLSA_Material */
#define NqLSGM_SETSIZE 354004        /* float record: NqLSSA_Size, one undo step per drag */
#define NqLSGM_SETQUALITY 354005     /* int: NqLSSA_Quality, one undo step per drag */
#define NqLSGM_SETAIM 354006         /* vector record: the aim point, one undo step per drag */
#define NqLSGM_SETCENTER 354007      /* vector record: the position, one undo step per drag */

/* Nonzero when the class exists after the call (the light-source gadget is registered first);
   it is installed as the page of the spot light. */
int NqRegisterSpotLightSourceGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
