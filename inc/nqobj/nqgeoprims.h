/*
 * The host's geometric primitives edited by the object property gadgets, each an attribute
 * store of its own class (see nqlevel.h for how values are kept):
 *  - outline text object 592 ("nqoutline"): text, font, render flag and thickness;
 *  - instance 132 ("nqinstance"): the two instancing switches;
 *  - input plane object 1717 ("nqinputplane"): current flag, origin and the three angles;
 *  - tube 647 ("nqtube"): tube type and joint type;
 *  - group 1403 ("nqgroup"): a level counting the points of its members;
 *  - rectangle 151 ("nqrect"): corner P0 and the ends P1, P2 of its two edges, its width
 *    (|P1 - P0|) and height (|P2 - P0|), and the switch Infinite.
 */
#ifndef NQ_NQOBJ_NQGEOPRIMS_H
#define NQ_NQOBJ_NQGEOPRIMS_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_RECT 151u
#define NqCLID_INSTANCE 132u
#define NqCLID_OUTLINE 592u
#define NqCLID_TUBE 647u
#define NqCLID_GROUP 1403u
#define NqCLID_INPUTPLANEOBJECT 1717u

/* outline 592 */
#define NqOUTLA_Text 592501 /* char *, copied */
#define NqOUTLA_FontName 592502
#define NqOUTLA_Render 592510    /* boolean */
#define NqOUTLA_Thickness 592511 /* NqFLOAT * */
#define NqOUTLA_FontFileName 592512

/* instance 132 */
#define NqINSTANCEA_NoTargetMatrix 132507 /* boolean */
#define NqINSTANCEA_RenderInstance 132508 /* boolean */
/* The source the instance shows, by object (not referenced) and by key (the source's
   NqTTA_SourceKey tagged value, nqttag.h). */
#define NqINSTANCEA_SourceObject 132500
#define NqINSTANCEA_SourceId 132506 /* int */
/* p3 the source: the instance shows it; the source is given a NqTTA_SourceKey when it has none
   (a new NqUniqueId()), which the instance keeps as its SourceId. 1, or NULL for no source or
   the instance itself. An undoable write of the two attributes. */
#define NqINSTANCEM_ATTACH 132002
/* The instance shows nothing: SourceObject NULL and SourceId 0; 1. */
#define NqINSTANCEM_DETACH 132003
/* The instance gives its place to a copy of its source: the copy (named as the instance, with
   the instance's matrix) goes right after it in its level and the instance leaves the level.
   1, or NULL (nothing changed) without a source or a level. */
#define NqINSTANCEM_REPLACEWITHTARGET 132004

/* input plane 1717 (its origin is NqPRIMA_TotalTranslate) */
#define NqIPLANEA_Heading 1717500  /* NqFLOAT *, radians */
#define NqIPLANEA_Pitching 1717501 /* NqFLOAT *, radians */
#define NqIPLANEA_Banking 1717502  /* NqFLOAT *, radians */
#define NqIPLANEA_Current 1717503  /* boolean */

/* rectangle 151; an input plane shares the points and sizes */
#define NqRECTA_P0 151501       /* NqVECTOR * */
#define NqRECTA_P1 151502       /* NqVECTOR * */
#define NqRECTA_P2 151503       /* NqVECTOR * */
#define NqRECTA_Width 151504    /* NqFLOAT * */
#define NqRECTA_Height 151505   /* NqFLOAT * */
#define NqRECTA_Infinite 151506 /* boolean */

/* A rectangle that may be infinite has this bit of NqPRIMA_Flags (FLAGISSET, nqlevel.h). */
#define NqPRIMF_UNCOVERED1 (1 << 18)

#ifndef NqPRIMM_TRANSFORM
#define NqPRIMM_TRANSFORM 140081
#endif

/* tube 647: a level whose children (spheres 131, in path order) are its joints; NqRM_UPDATE (p3 a
   changed tag or 0) has nothing to rebuild and answers 1 */
#define NqTUBEA_Type 647500      /* 0 open, 1 closed, 2 star */
#define NqTUBEA_JointType 647501 /* 0 sharp, 1 rounded */

/* group 1403 */
#define NqGROUPA_PointCount 1403501
#define NqGROUPM_INVERTREFERENCES 1403002

/* nonzero when the class exists after the call (the primitive is registered first) */
int NqRegisterRectangleClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
