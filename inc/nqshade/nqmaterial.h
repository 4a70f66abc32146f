/*
 * The host's materials (library "nqshade"): the material 53 ("nqvov"), a named object whose root
 * shader, a property level 396, lists the material's phase levels (each a level 396 too, of one
 * phase class) and the properties allocated on the root shader itself; each phase lists the
 * properties allocated on it, in the order they were allocated. A property is an object of the
 * class NqVSLA_MatpropClass names (a kind of material property 45), on a channel (by the channel
 * class's name). The mapped texture 366 ("nqmptexture") is a texture-mapping property whose image
 * is a bitmap 586 ("nqmpbitmap") attribute. The material editor shows the attributes of a
 * property whose show state is set, under the label set for them.
 *
 * Materials live in the scene's material layer (an object layer, NqLAYA_Materials of the layer),
 * beside material libraries (nqshade/nqmatlib.h).
 */
#ifndef NQ_NQSHADE_NQMATERIAL_H
#define NQ_NQSHADE_NQMATERIAL_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_VOV 53u                   /* the material */
#define NqCLID_COLORCHANNEL 431u         /* the colour channel */
#define NqCLID_PHASESURFACE 489u         /* the surface phase */
#define NqCLID_PHASEVOLUME 491u          /* the volume phase: the volumetric properties of a material */
#define NqCLID_MPTEXTURE 366u            /* the mapped texture property */
#define NqCLID_MPBITMAP 586u             /* the bitmap the mapped texture shows */
#define NqCLID_MATPROP 45u               /* the material property every property class is a kind of */
#define NqCLID_MPLEVEL 396u              /* a level of properties: a material's root shader and its phases */
#define NqCLID_PHASEILLUMINATE 490u      /* the illumination phase */
#define NqCLID_PHASEINITIALIZATION 1210u /* the initialisation phase: values every later phase reads */
#define NqCLID_ILMCHANNEL 427u           /* the illumination channel (RGB) */
#define NqCLID_FADECHANNEL 744u          /* the fade (transparency) channel (RGB) */
#define NqCLID_MPCONSTANT 365u           /* a constant value on its channel */
#define NqCLID_MPVARIABLE 1224u          /* a named variable of a channel class */
#define NqCLID_MPLINEAR 1505u            /* its input scaled by K */
#define NqCLID_MPSPECULAR 787u           /* a specular highlight */
#define NqCLID_MPOPERATION 738u          /* its inputs combined by an operation code */

/* Property types (NqVSLA_MatpropType) */
#define NqMPTYPE_RAYSAMPLE 1 /* evaluated for each ray sample */
#define NqMPTYPE_LOCALS 21   /* a value of the material's locals */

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
/* p1 a property of the material, p2 an attribute tag, p3 the label the material editor shows for
   that attribute (copied, at most NqVSL_MAXLABEL bytes; NULL: the attribute's own name). Nonzero
   when p1 is the material's and the label fits. */
#define NqVSLM_SETATTRNAMEBYOBJ 53021
/* p1 a property, p2 an attribute tag: its show state (0 when never set). */
#define NqVSLM_GETATTRSHOWSTATEBYOBJ 53022
/* p1 a property, p2 an attribute tag: its label (the material's copy), NULL when none was set. */
#define NqVSLM_GETATTRNAMEBYOBJ 53023
#define NqVSL_MAXLABEL 255

/* Tags of NqVSLM_ALLOCPROP */
#define NqVSLA_MatpropClass 53502       /* NqCLID: the property's class */
#define NqVSLA_MatpropParent 53503      /* NqOBJ *: the phase level it is allocated on */
#define NqVSLA_MatpropType 53505        /* NqINT: 1 a texture map */
#define NqVSLA_MatpropChannelName 53506 /* char *: the channel class's name, copied */
/* GET of a material */
#define NqVSLA_PropCount 53507  /* NqINT: the properties allocated */
#define NqVSLA_RootShader 53508 /* NqOBJ *: its root shader, a level 396 the material owns */

/* Material property 45: what every property has. Its inputs are the channels it reads, each
   named, of a channel class and of a property type. */
/* The property's values are set: it checks them (each input named, of a registered channel
   class). 1, or NULL with a report. */
#define NqMATPRPM_COMPILE 45005
/* p3 the tags NqMATPRPA_InputChannelCount (0 to NqMATPRP_MAXINPUTS) and, for that many inputs,
   NqMATPRPA_InputNames (copied), NqMATPRPA_InputChannels and NqMATPRPA_InputTypes (optional:
   type 0 each): replaces the inputs. 1, or NULL with a report (the inputs are kept). */
#define NqMATPRPM_SETINPUTS 45006
#define NqMATPRPA_Operation 45500         /* NqINT: how the value combines with the channel's */
#define NqMATPRPA_OutputType 45501        /* NqINT: the type of what it gives */
#define NqMATPRPA_OutputName 45502        /* char *: the name of what it gives, copied */
#define NqMATPRPA_InputChannelCount 45503 /* NqINT (GET) */
#define NqMATPRPA_InputNames 45504        /* const char *const * (GET: the property's) */
#define NqMATPRPA_InputChannels 45505     /* const NqCLID * (GET: the property's) */
#define NqMATPRPA_InputTypes 45506        /* const NqINT * (GET: the property's) */
#define NqMATPRP_MAXINPUTS 16

/* Level 396: NqLEVM_GETSUBBYORDNUM (nqobj/nqlevel.h) answers what it lists. */

/* Constant 365 */
#define NqMPCONSTA_Value 365500 /* NqVECTOR (by address) */
/* Variable 1224 */
#define NqMPVARA_Name 1224500 /* char *, copied */
#define NqMPVARA_Clid 1224501 /* NqCLID of the channel class it holds */
/* Linear 1505 */
#define NqMPLINA_K 1505500         /* NqVECTOR (by address) */
#define NqMPLINA_ValueType 1505501 /* NqINT */
/* Specular 787 (NqFLOAT values by address) */
#define NqMPSPECA_Exponent 787500 /* at least 0 */
#define NqMPSPECA_Size 787501     /* at least 0 */
/* Operation 738 */
#define NqMPOPA_Code 738500 /* NqINT */

/* Mapped texture 366 (NqFLOAT values by address) */
#define NqMPTA_GradX 366500
#define NqMPTA_GradY 366501
#define NqMPTA_FlipX 366502 /* NqINT */
#define NqMPTA_FlipY 366503 /* NqINT */
#define NqMPTA_TileX 366504
#define NqMPTA_TileY 366505
#define NqMPTA_EdgeX 366506 /* NqINT: what lies beyond the image along x */
#define NqMPTA_EdgeY 366507 /* NqINT */

/* Bitmap 586 */
#define NqMPBMA_ImageName 586511     /* char *: the image file, copied */
#define NqMPBMA_TileAnimation 586512 /* NqINT: an animated image repeats */
#define NqMPBMA_BaseIndex 586513     /* NqINT: the first frame's number, at least 0 */
#define NqMPBMA_NumFrames 586514     /* NqINT: the frames of an animated image, at least 0 */
#define NqMPBMA_AnimationType 586515 /* NqINT */
#define NqMPBMA_BindingObject 586516 /* NqOBJ *: the image object whose channels are bound (not owned) */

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
