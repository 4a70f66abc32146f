/*
 * The host's light sources: the light source 301 ("nqlight") under the primitive, and its
 * kinds point light 501, distant light 505, spot light 509 and special light 512 under it.
 * They keep the settings the light bars and light gadgets edit as plain attributes: what is
 * set is read back unchanged (an attribute never set reads as its default below, else 0).
 *
 * Defaults: NqLSA_Intensity 1; the spot's NqLSSA_Angle1 0.3 and NqLSSA_Angle2 0.5 radians;
 * NqLSSA_Ray and NqLSPA_Ray (0, 0, -1). NqLSA_ShadowMapSupported is read only and answered
 * by the kind of light: point, distant and spot lights can use shadow maps, the light source
 * itself and the special light cannot; a SET of it is ignored.
 *
 * The spot light's position and aim point are its points NqLSSIND_CENTER and NqLSSIND_RAY:
 * NqPRIMM_SETPOINT with p1 = the point number and p3 = an NqVECTGVAL moves one, each component
 * to the given value or, where the record marks it relative, by it. Sent through the object
 * layer's NqOLAYM_PERFORMONSELECTED inside an undo bracket, the move is journalled like a SET,
 * so that an undo brings the point back.
 */
#ifndef NQ_NQOBJ_NQLIGHT_H
#define NQ_NQOBJ_NQLIGHT_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_LIGHTSOURCE 301u
#define NqCLID_LIGHTPOINT 501u
#define NqCLID_DISTANTLIGHT 505u
#define NqCLID_SPOTLIGHT 509u
#define NqCLID_SPECIALLIGHT 512u

/* every light source */
#define NqLSA_Intensity 301500          /* NqFLOAT *: brightness */
#define NqLSA_MaterialSensitive 301501  /* boolean */
#define NqLSA_Falloff 301502            /* int: 0 none, 1 local, 2 distance, 3 distance squared */
#define NqLSA_CastShadow 301503         /* int: 0 none, 1 ray traced, 2 mapped */
#define NqLSA_HotPoint 301504           /* NqVECTOR * */
#define NqLSA_FalloffRadius 301505      /* NqFLOAT * */
#define NqLSA_Material 301506           /* text: the volumetric material's name */
#define NqLSA_VolumeLighting 301507     /* boolean */
#define NqLSA_MapResolution 301508      /* int: shadow-map resolution, 0 = no map */
#define NqLSA_ShadowMapSupported 301509 /* boolean, GET only */
#define NqLSA_DiffuseOnly 301510        /* boolean */
#define NqLSA_StaticMap 301511          /* boolean: reuse a shadow-map file */

/* point light */
#define NqLSPA_Center 501500  /* NqVECTOR * */
#define NqLSPA_Ray 501501     /* NqVECTOR * */
#define NqLSPA_Type 501502    /* int: NqLSPTYPE_ */
#define NqLSPA_Size 501503    /* NqFLOAT *: emitting radius */
#define NqLSPA_Quality 501504 /* int, 0 to 1000 */
#define NqLSPTYPE_RADIAL 0
#define NqLSPTYPE_AMBIENT 1
#define NqLSPTYPE_DIFFUSEAMBIENT 2

/* distant light */
#define NqLSDA_Center 505500 /* NqVECTOR * */
#define NqLSDA_Ray 505501    /* NqVECTOR *: the direction the light shines in */

/* spot light */
#define NqLSSA_Center 509500  /* NqVECTOR *: position */
#define NqLSSA_Ray 509501     /* NqVECTOR *: aim point */
#define NqLSSA_A1 509502      /* NqVECTOR * */
#define NqLSSA_A2 509503      /* NqVECTOR * */
#define NqLSSA_Angle1 509504  /* NqFLOAT *: inner angle, radians */
#define NqLSSA_Angle2 509505  /* NqFLOAT *: outer angle, radians */
#define NqLSSA_Size 509506    /* NqFLOAT *: emitting radius */
#define NqLSSA_Quality 509507 /* int, 0 to 1000 */
/* the spot light's point numbers for NqPRIMM_SETPOINT */
#define NqLSSIND_CENTER 0
#define NqLSSIND_RAY 1

/* special light */
#define NqLSSPEA_RenderTags 512500 /* pointer */
#define NqLSSPEA_Quality 512501    /* int, 0 to 100 */

/* Register the light source and the primitive below it; nonzero when it exists after the call. */
int NqRegisterLightSourceClass(NqAPP *app);
/* Each registers its light kind and the light source below it. */
int NqRegisterPointLightClass(NqAPP *app);
int NqRegisterDistantLightClass(NqAPP *app);
int NqRegisterSpotLightClass(NqAPP *app);
int NqRegisterSpecialLightClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
