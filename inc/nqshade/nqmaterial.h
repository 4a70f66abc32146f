/*
 * The host's materials (library "nqshade"): the material 53 ("nqvov"), a named object with one
 * phase level per phase class, each holding the material properties allocated on it; a property
 * is an object of the class NqVSLA_MatpropClass names, on a channel (by the channel class's
 * name). The mapped texture 366 ("nqmptexture") is a texture-mapping property whose image is a
 * bitmap 586 ("nqmpbitmap") attribute. The material editor shows the attributes of a property
 * whose show state is set.
 *
 * Materials live in the scene's material layer (an object layer, NqLAYA_Materials of the layer),
 * beside material libraries (nqshade/nqmatlib.h).
 */
#ifndef NQ_NQSHADE_NQMATERIAL_H
#define NQ_NQSHADE_NQMATERIAL_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_VOV 53u           /* the material */
#define NqCLID_COLORCHANNEL 431u /* the colour channel */
#define NqCLID_PHASESURFACE 489u /* the surface phase */
#define NqCLID_PHASEVOLUME 491u  /* the volume phase: the volumetric properties of a material */
#define NqCLID_MPTEXTURE 366u    /* the mapped texture property */
#define NqCLID_MPBITMAP 586u     /* the bitmap the mapped texture shows */

/* Material methods */
/* p1 the phase level (NULL: the surface level), p2 the channel class, p3 the tag list below:
   allocates a property on the material; the property (owned by the material) or NULL.
   NqVSLA_MatpropParent, when given, names the level instead of p1. NULL, with a report, for a
   class that is not registered or a level that is not one of the material's. */
#define NqVSLM_ALLOCPROP 53000
/* p1 a level number, p3 a phase class: the material's phase of that class on that level (owned
   by the material), or NULL. Level 0 holds the phases every material has: a surface phase (or
   one of its subclasses) is made there on the first request. The further levels hold only the
   phases the material was given (a volumetric material has its volume phase on level 1); a
   request makes none there. NULL for a class that is no phase. */
#define NqVSLM_GETPHASELEVEL 53018
/* p1 a property of the material, p2 an attribute tag, p3 the state (0 hidden, 1 shown): whether
   the material editor shows that attribute of the property. Nonzero when p1 is the material's. */
#define NqVSLM_SETATTRSHOWSTATEBYOBJ 53020
/* p1 a property, p2 an attribute tag: its show state (0 when never set). */
#define NqVSLM_GETATTRSHOWSTATEBYOBJ 53021

/* Tags of NqVSLM_ALLOCPROP */
#define NqVSLA_MatpropClass 53502       /* NqCLID: the property's class */
#define NqVSLA_MatpropParent 53503      /* NqOBJ *: the phase level it is allocated on */
#define NqVSLA_MatpropType 53505        /* NqINT: 1 a texture map */
#define NqVSLA_MatpropChannelName 53506 /* char *: the channel class's name, copied */
/* GET of a material */
#define NqVSLA_PropCount 53507 /* NqINT: the properties allocated */

/* Mapped texture 366 (NqFLOAT values by address) */
#define NqMPTA_GradX 366500
#define NqMPTA_GradY 366501
#define NqMPTA_FlipX 366502 /* NqINT */
#define NqMPTA_FlipY 366503 /* NqINT */
#define NqMPTA_TileX 366504
#define NqMPTA_TileY 366505

/* Bitmap 586 */
#define NqMPBMA_ImageName 586511 /* char *: the image file, copied */

int NqRegisterShadeClasses(NqAPP *app);

/* The render channels of the geometry a frame can be stored with (ids and names): the distance
   from the camera (424, "nqzchannel") and the bumped surface normal (1514,
   "nqbumpednormalchannel"). Nonzero when the class exists after the call. */
#define NqCLID_ZCHANNEL 424u
#define NqCLID_BUMPEDNORMALCHANNEL 1514u
int NqRegisterZChannelClass(NqAPP *app);
int NqRegisterBumpedNormalChannelClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
