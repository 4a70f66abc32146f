/*
 * The host's particle objects: the particle base 308 ("nqparticles", a primitive) with its count,
 * and the 1D particles 309 ("nqparticle1d"), a cloud of points drawn as dots, as the previews of
 * the interactors show alignment dots. The 1D particles always hold NqPAA_Count points: a later
 * count keeps the first points and adds new ones at the origin. Their box
 * (NqPRIMM_BOUNDINGBOX, NqPRIMM_COMPUTEBOUNDINGBOX) is the box of their points.
 *
 * The oriented particles keep several vectors per particle in one array, in object space:
 * - the 2D particles 310 ("nqparticle2d"): two per particle (position, axis from the start to
 *   the end point), particle i at vector 2i;
 * - the 3D particles 311 ("nqparticle3d"): four per particle (position, axis 1, axis 2, axis 3;
 *   the axes' lengths are the particle's three radii), particle i at vector 4i.
 * Every particle class answers GET of NqPRIMA_Points with the address of its array (the 1D
 * particles one vector per particle). The 2D and 3D particles also answer
 * NqPRIMA_PointsSelection with one byte per particle (nonzero = selected; SET copies NqPAA_Count
 * bytes) and NqPRIMM_EDITING nonzero while their NqPRIMA_EditResolution is not the object mode;
 * the 1D particles have no selection bytes and are never in point edit. The 2D and 3D particles
 * also keep NqPRIMA_PointwiseColor as one NqFLOATCOLOR3 per particle (copied on SET, answered as
 * their own array on GET, NULL when never set) and follow the count with it. A later count keeps the first particles; new
 * 2D particles get the axis (NqPA2DA_Length, 0, 0), new 3D particles the axes of NqPA3DA_Size
 * along x, y and z. The space conversions (NqPRIMM_POINTTOABSSPACE, ...L) are the primitive's.
 */
#ifndef NQ_NQOBJ_NQPARTICLES_H
#define NQ_NQOBJ_NQPARTICLES_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PARTICLES 308u
#define NqCLID_PARTICLE1D 309u

#define NqPAA_Count 308500 /* NqINT: the number of particles */
#define NqPA1DA_Points                                                                                                 \
    309500 /* NqVECTOR *: NqPAA_Count points, copied on SET (set the count first or
                                 in the same tag list); GET answers the object's own array */

/* NqFLOAT *: the size of the dots when rendered (kept). */
#define NqPA1DA_Size 309501
/* p3 NqVECTOR *, an absolute point: of a cloud holding points the oldest is dropped and the
   point, mapped into object space, kept as the newest; the count stays and the wire is updated
   (NqPRIMM_UPDATEWIRE with NqPRIMA_Points). Takes constant time, however many points the cloud
   holds. Answers 1, 0 for an empty cloud or without a point. */
#define NqPA1DM_ROLLPOINT 309002

#define NqCLID_PARTICLE2D 310u
#define NqCLID_PARTICLE3D 311u

/* NqVECTOR *: 2 x NqPAA_Count vectors (position, axis per particle), copied on SET (set the
   count first or in the same tag list); GET answers the object's own array. */
#define NqPA2DA_Axes 310501
/* NqINT: the number of vectors of NqPA2DA_Axes (2 x NqPAA_Count); a SET of it sets the count. */
#define NqPA2DA_VectorCount 310599
/* NqFLOAT *: the axis length of new particles (SET: the address of the length; GET: where to
   write it). */
#define NqPA2DA_Length 310504
/* NqFLOAT *: the diameters of the dashes at their start and end when rendered (kept). */
#define NqPA2DA_Diameter1 310502
#define NqPA2DA_Diameter2 310503
/* Sets axis lengths: p3 (or p2) the address of the new length (double). With p1 nonzero only the
   selected particles change, with p1 0 every particle and the object's NqPA2DA_Length. Each
   axis keeps its direction (an axis of length 0 becomes (length, 0, 0)). Answers 1 (0 without
   a length). Inside an atomic-undo bracket of a layer, SETLEN and SETAXIS are undone with it. */
#define NqPA2DM_SETLEN 310004
/* NqFLOAT *: NqPAA_Count values, one per particle, copied on SET (set the count first or in the
   same tag list); GET answers the object's own array (NULL when never set). The diameters at
   the start and the end of each particle and its length. */
#define NqPA2DA_PointwiseDiameter1 310505
#define NqPA2DA_PointwiseDiameter2 310506
#define NqPA2DA_PointwiseLength 310507

/* NqVECTOR *: 4 x NqPAA_Count vectors (position, axis 1-3 per particle), copied on SET (set
   the count first or in the same tag list); GET answers the object's own array. */
#define NqPA3DA_Particles 311500
/* NqINT: the number of vectors of NqPA3DA_Particles (4 x NqPAA_Count); a SET of it sets the count. */
#define NqPA3DA_VectorCount 311599
/* NqVECTOR * on SET, NqVECTOR * to fill on GET: the three radii new particles get. */
#define NqPA3DA_Size 311501
/* Sets one axis: p1 the particle index, p2 the axis number 1-3, p3 the address of the new axis
   in absolute space (a direction: converted without translation). Answers 1, 0 for an index or
   axis the object does not have. */
#define NqPA3DM_SETAXIS 311002

/* ---- the particle systems' settings and registered properties ----
 * Every particle class (308 and its kinds) keeps a class-wide list of registered properties.
 * A system holds each property object-wise (one value, the attribute NqPAA_PropTagId of the
 * property) and may hold it point-wise as well (one value per particle, kept under
 * NqPAA_PointwisePropTagId). Values are doubles: one for NqTID_FLOAT, three for NqTID_VECTOR
 * and NqTID_COLOR_RGB. Object-wise values are SET from an NqFLOATGVAL * (float) or an
 * NqVECTGVAL * (vector, colour) and GET into an NqFLOAT[3]. */
#define NqCLID_PARTICLE NqCLID_PARTICLES

#define NqPAA_RendererFlags 308504      /* NqINT bit set: bit i belongs to the i-th renderer class */
#define NqPACA_RenderClids 308505       /* class attribute, GET: NqCLID * ended by 0, the renderer classes */
#define NqPAA_MaxCount 308506           /* NqINT */
#define NqPAA_Constructor 308508        /* char *, copied: the constructor id */
#define NqPAA_CreationRate 308511       /* NqINT: new particles per second */
#define NqPAA_LifeTimeConversion 308547 /* NqINT: 0 relative age, 1 age, 2 remaining life */
#define NqPAA_EmitChannel 308549        /* char *, copied: the emission channel; "" or NULL for none */

/* Tags describing one property (ADDPROPERTY, ENUMPROPERTIES, REGISTERPROPERTY). */
#define NqPAA_PropTagId 308513          /* the object-wise attribute */
#define NqPAA_RenderPropLabel 308514    /* char *: render label (NULL: none); GETRENDERPROPTAG: char ** */
#define NqPAA_PropTypeId 308515         /* NqTYPEID */
#define NqPAA_PropChannelClid 308516    /* channel class, 0 for none */
#define NqPAA_PropLabel 308517          /* char * */
#define NqPAA_PropFlags 308518          /* NqPAPF_ flags */
#define NqPAA_PointwisePropTagId 308526 /* the point-wise attribute */
#define NqPAA_PointwiseLifeTime 308529  /* point-wise tag of the life time */
#define NqPAA_UnitType 308539
#define NqPAA_UseFixedUnit 308540
#define NqPAA_FixedUnit 308541
#define NqPAA_ComponentMask 308544     /* SETPOINTPROPERTY: bit set of the vector components written */
#define NqPAA_PointwiseDeathAge 308546 /* point-wise tag of the death age */

/* Properties the particle class 308 registers itself (object-wise tag, point-wise tag). */
#define NqPAA_LifeTime 308528 /* float */
#define NqPAA_DeathAge 308545 /* float */
#define NqPAA_Velocity 308580 /* vector */
#define NqPAA_PointwiseVelocity 308581
#define NqPAA_Color 308582 /* RGB colour, render label "Color" */
#define NqPAA_PointwiseColor 308583
#define NqPAA_Size 308584 /* float, render label "Size" */
#define NqPAA_PointwiseSize 308585

/* The object-wise and point-wise values of the registered properties as one row of NqFLOATs
   (what an undo step keeps): GET answers the row, SET (with its count) puts it back. */
#define NqPAA_PropertyState 308590
#define NqPAA_PropertyStateCount 308591

#define NqPAPF_NOPOINTWISE (1 << 0)
#define NqPAPF_NOOBJECTWISE (1 << 1)
#define NqPAPF_PROCEDURAL (1 << 2)
#define NqPAPF_POINTWISE (1 << 3)
#define NqPAPF_FIXEDATTR (1 << 5)
#define NqPAPF_SURFACEPROP (1 << 6)

/* p1 flags (NqPAPF_POINTWISE: make it point-wise), p3 the property's tags: the system holds the
   property point-wise, every particle starting from the object-wise value. 1 on success. */
#define NqPAM_ADDPROPERTY 308002
/* Class message: p1 the object to call back, p2 its method. Sends it once per property registered
   on the class receiving the message, with p3 = the property's tags. Answers the count. */
#define NqPACM_ENUMPROPERTIES 308003
#define NqPAM_ISPOINTWISE 308004   /* p3 the object-wise tag: nonzero when held point-wise */
#define NqPAM_MAKEPOINTWISE 308006 /* the change notified when a property became point-wise or not */
/* Class message: p3 the property's tags: registers a property on the receiving class. 1 when
   added, 0 when the tag is taken or the tags are incomplete. */
#define NqPACM_REGISTERPROPERTY 308007
/* Tags: point-wise tag = an NqFLOATGVAL * / NqVECTGVAL *, NqPAA_ComponentMask (vectors, 0: all):
   sets the value of every selected particle. Nonzero on success. */
#define NqPAM_SETPOINTPROPERTY 308016
/* Tags: object-wise tag = the channel number: takes the point values from that channel. */
#define NqPAM_EVALUATEPROPERTYFROMCHANNEL 308019
/* p1 point-wise tag, p2 particle index, p3 NqFLOAT[3] to fill: nonzero on success. */
#define NqPAM_GETPOINTATTRIBUTE 308020
#define NqPAM_REMOVEPROPERTY 308023 /* p3 the point-wise tag: no longer point-wise */
/* p1 point-wise tag, tags NqPAA_RenderPropLabel = char ** to fill (NULL: none). */
#define NqPAM_GETRENDERPROPTAG 308028
/* p1 point-wise tag, tags NqPAA_RenderPropLabel (copied; "" or NULL: none), NqPAA_PropChannelClid. */
#define NqPAM_SETRENDERPROPTAG 308029
/* p3 the object-wise tag: the system's curve of that property, or NULL (CREATE: answers the
   curve, made when missing; DELETE: 1 when one was deleted). The curve belongs to the system. */
#define NqPAM_GETPROPERTYCURVE 308036
#define NqPAM_CREATEPROPERTYCURVE 308037
#define NqPAM_DELETEPROPERTYCURVE 308038

#ifndef NqPRIMA_PointsSelection
#define NqPRIMA_PointsSelection 140514
#endif
#ifndef NqPRIMA_CountV
#define NqPRIMA_CountV 140521 /* a particle system answers 1 */
#endif
#ifndef NqPRIMA_CountW
#define NqPRIMA_CountW 140522 /* a particle system answers 1 */
#endif
/* p1 the index of a particle: nonzero when it is selected. */
#ifndef NqPRIMM_HANDLESELECTED
#define NqPRIMM_HANDLESELECTED 140041
#endif
/* p1 the label, p2 the type, p3 the tag: binds a user channel's tag to the primitive. */
#ifndef NqPRIMM_ADDUSERTAGBINDING
#define NqPRIMM_ADDUSERTAGBINDING 140123
#endif

int NqRegisterParticlesClass(NqAPP *app);
int NqRegisterParticle1DClass(NqAPP *app);
int NqRegisterParticle2DClass(NqAPP *app);
int NqRegisterParticle3DClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
