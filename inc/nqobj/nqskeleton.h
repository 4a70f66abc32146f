/*
 * The host's skeleton (133, "nqskeleton"): a level whose points are joints. Joint 0 is the
 * root; every other joint names the joint it hangs from (its bone runs from that joint to it).
 * The children of the level are sub-skeletons and the objects the skeleton moves.
 *
 * Joints: NqSKA_JointCount and NqSKA_Joints (an array of NqJOINT, valid until the joints
 * change) read the joints; a SET of both (the count applied first) replaces them. The joints
 * are the skeleton's handles: one selection byte per joint (NqPRIMA_PointsSelection,
 * NqPRIMM_SELECTHANDLE with p1 the index,
 * NqPRIMM_UNSELECTALLHANDLES); it is edited while in edit mode (NqPRIMM_SETEDIT p3 nonzero;
 * NqPRIMM_EDITING answers it), when the primitive layer's conditional delete removes its
 * selected joints (never the root; a removed joint's children hang from its parent).
 *
 * Joint flags (NqJOINTF_): NqSKM_GETJOINTFLAG (p1 flag, p2 NqINT * conflict, p3 NqINT * value)
 * writes whether the selected joints have the flag and sets the conflict when they differ (0
 * without a selected joint); NqSKM_SETJOINTFLAG (p1 flag, p3 new state) gives the selected
 * joints the flag or takes it away. NqSKM_ANCHORJOINT, NqSKM_RIGIDJOINT, NqSKM_ANIMJOINTASIK
 * and NqSKM_ANIMJOINTASANGLE (p3 the new state) do so for their own flag.
 * NqSKM_ISJOINTSSELECTED answers nonzero when a joint is selected. NqSKM_SETJOINT (p1 a tag list
 * {NqSKA_JNumber, NqSKA_JValue}) gives joint JNumber the name, position and flags of the record
 * JValue; its place in the hierarchy stays.
 *
 * Attachment: a skeleton whose parent is a skeleton hangs from the parent's joint
 * NqSKA_ParentIndex (-1, the default: from none). NqSKM_ATTACHTOPARENT with p3 nonzero attaches it to the
 * parent's joint nearest to its own root, with p3 0 detaches it.
 * NqSKM_DUPMIRCHILDS (p3 NqSKA_AngleA: mirrored across the skeleton's own y-z plane, heading;
 * NqSKA_AngleB: across its x-y plane, pitching) adds a mirrored copy of every sub-skeleton.
 *
 * Binding sets: the skeleton keeps NqSKA_MapCount sets (one at first), NqSKA_CurrentMap the one
 * worked on. Each set has a binding id (NqSKM_GETBINDINGID answers the current set's): a copy
 * of a skeleton shares its ids. A set binds points of other objects (their handles, by index)
 * to bones (by the joint a bone ends at) with a fidelity and a weight (1 when bound).
 *  - NqSKM_BINDOBJECTTOSKELETON (p3 object): every point of the object to its nearest bone;
 *    NqSKM_BINDSELECTED (p3 object): its selected points to the nearest selected bone;
 *  - NqSKM_BINDSKELETONNEAREST: every point of every non-skeleton child to the nearest bone;
 *    NqSKM_BINDSKELETONBYVOLUME: the same for the points inside a bone's mapping volume
 *    (within NqSKA_MapRadius of the bone);
 *  - NqSKM_UNBINDOBJECTFROMSKELETON (p3 object) drops the object's bindings;
 *    NqSKM_UNBINDSELECTED (p3 object) those of its selected points to selected bones;
 *    NqSKM_UNBINDSKELETON drops the set's bindings, and with p3 nonzero (no other skeleton
 *    shares the id) gives the set a fresh id;
 *  - NqSKM_SELECTTARGETPOINTS / NqSKM_DESELECTTARGETPOINTS (p3 object) select or deselect
 *    the object's points bound to selected bones;
 *  - NqSKM_GETFIDELITYFROMSELECTED / NqSKM_GETWEIGHTFROMSELECTED (p1 object, p2 NqINT *
 *    conflict, p3 NqFLOAT * value) read the value of the bindings of the object's selected
 *    points to selected bones (0 when there is none; conflict when they differ);
 *    NqSKM_SETFIDELITYTOSELECTED / NqSKM_SETWEIGHTTOSELECTED (p1 object, p3 NqFLOAT *) set it;
 *  - NqSKM_NEWBIND adds a set and makes it current; NqSKM_DELBIND removes the current set
 *    (the last one is kept, emptied).
 *
 * Native pose: NqPRIMM_BACKUPPOINTS keeps the joints and the matrix (NqPRIMA_NativeMatrix, found
 * by NqTTM_FINDTAG; NqPRIMM_FINDVARATTR finds NqPRIMA_OrigPoints); NqPRIMM_RESTOREBACKUPPOINTS
 * puts the joints back (0 without a backup); the object's placement stays as it is.
 *
 * NqPRIMM_ENUM visits the skeleton and its children as a level does, then every other skeleton
 * of the process that the walk has not met (and its children), so that a search from one
 * skeleton finds the others sharing a binding id.
 *
 * Inverse kinematics: NqSKA_IKPosition is an animated attribute with one value per joint (the
 * joint index is the animated tag's index). Choreographies read the joint's position from it;
 * a value written into it pulls the chain above the joint toward it (NqSKA_IKDepth joints up,
 * none above an anchored joint; NqSKA_IKSampling sweeps), and NqMM_CHANGED announces
 * NqSKA_IKPosition. NqSKM_SETJOINTFLAGBYINDEX (p1 index, p2 flag, p3 state) flags one joint.
 *
 * Every edit announces NqMM_CHANGED with the method's id (SETJOINTFLAG: 133013); inside an
 * atomic-undo bracket of an object layer the skeleton's old state is kept for undo.
 */
#ifndef NQ_NQOBJ_NQSKELETON_H
#define NQ_NQOBJ_NQSKELETON_H

#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"

NQ_EXTERN_C_BEGIN

#ifndef NqCLID_SKELETON
#define NqCLID_SKELETON 133u
#endif

/* methods */
#define NqSKM_SETJOINT 133001
#define NqSKM_ATTACHTOPARENT 133005
#define NqSKM_ANCHORJOINT 133006
#define NqSKM_RIGIDJOINT 133007
#define NqSKM_ANIMJOINTASIK 133009
#define NqSKM_ANIMJOINTASANGLE 133010
#define NqSKM_GETJOINTFLAG 133011
#define NqSKM_ISJOINTSSELECTED 133012
#define NqSKM_SETJOINTFLAG 133013
#define NqSKM_SETJOINTFLAGBYINDEX 133017 /* p1 joint index, p2 flag, p3 new state: that joint alone */
#define NqSKM_DUPMIRCHILDS 133022
#define NqSKM_BINDSKELETONBYVOLUME 133024
#define NqSKM_BINDSKELETONNEAREST 133026
#define NqSKM_BINDSELECTED 133037
#define NqSKM_UNBINDSELECTED 133039
#define NqSKM_SETFIDELITYTOSELECTED 133042
#define NqSKM_SETWEIGHTTOSELECTED 133044
#define NqSKM_GETFIDELITYFROMSELECTED 133046
#define NqSKM_GETWEIGHTFROMSELECTED 133048
#define NqSKM_UNBINDSKELETON 133049
#define NqSKM_UNBINDOBJECTFROMSKELETON 133050
#define NqSKM_SELECTTARGETPOINTS 133056
#define NqSKM_DESELECTTARGETPOINTS 133057
#define NqSKM_GETBINDINGID 133067
#define NqSKM_BINDOBJECTTOSKELETON 133068
#define NqSKM_NEWBIND 133069
#define NqSKM_DELBIND 133070

/* attributes */
#define NqSKA_Joints 133501      /* NqJOINT *: the joints (SET with JointCount) */
#define NqSKA_JointCount 133502  /* NqINT */
#define NqSKA_CurrentMap 133503  /* NqINT: the current binding set, 0 to MapCount - 1 */
#define NqSKA_Type 133504        /* NqINT: NqSKT_ */
#define NqSKA_ParentIndex 133505 /* NqINT: the parent skeleton's joint it hangs from, -1 none */
#define NqSKA_AngleA 133518      /* the heading: DUPMIRCHILDS mirrors across the y-z plane */
#define NqSKA_PreferredAnimMth 133524
#define NqSKA_AngleB 133525       /* the pitching: DUPMIRCHILDS mirrors across the x-y plane */
#define NqSKA_UseMapVolume 133529 /* NqINT, boolean: show the mapping volumes */
#define NqSKA_MapRadius 133530    /* NqFLOAT *: the radius of a bone's mapping volume */
#define NqSKA_Anchor 133531       /* NqINT */
#define NqSKA_MapCount 133541     /* NqINT, GET: the number of binding sets */

/* the skeleton's settings its property page edits */
#define NqSKA_ParentOffset 133506      /* NqVECTOR *: displacement from the parent joint */
#define NqSKA_JNumber 133508           /* NqSKM_SETJOINT: the joint written */
#define NqSKA_JValue 133509            /* NqSKM_SETJOINT: NqJOINT *, its new record */
#define NqSKA_IKPosition 133519        /* animated per joint (NqTTA_AniTagIndex the joint): its IK target */
#define NqSKA_IKSampling 133522        /* NqINT: 1 to 100, how hard inverse kinematics looks for a solution */
#define NqSKA_IKDepth 133523           /* NqINT: parent levels inverse kinematics reaches */
#define NqSKA_Angle 133527             /* announced: a bone angle changed */
#define NqSKA_Interpolation 133542     /* NqINT: NqSKI_ */
#define NqSKA_AngleSystem 133543       /* NqINT: NqSKS_ */
#define NqSKA_AttachOrientation 133549 /* NqINT, boolean: bone angles in the parent bone's space */
#define NqSKA_AnimRootPos 133551       /* NqINT, boolean: the root joint's position is animated */

/* NqSKA_PreferredAnimMth */
#define NqANIMMTH_ANGLES 0
#define NqANIMMTH_POSITION 1
#define NqANIMMTH_NONE 2

/* NqSKA_Interpolation */
#define NqSKI_ANGLE 0
#define NqSKI_QUATERNION 1

/* NqSKA_AngleSystem */
#define NqSKS_HPT 0
#define NqSKS_HPB 1

/* NqSKA_Type */
#define NqSKT_INVERSEKINEMATICS 0
#define NqSKT_FORWARDKINEMATICS 1
#define NqSKT_MOVE 2
#define NqSKT_TELESCOPE 3
#define NqSKT_NATIVE 4
#define NqSKT_IKHEAD 5
#define NqSKT_IKTAIL 6

/* joint flags */
#define NqJOINTF_ANCHOR 1
#define NqJOINTF_RIGID 2
#define NqJOINTF_IK 4        /* animated as an inverse-kinematics target */
#define NqJOINTF_ANGLE 8     /* animated in angle space */
#define NqJOINTF_NOHEADIK 16 /* inverse kinematics does not reach the head (parent) bones */
#define NqJOINTF_NOTAILIK 32 /* nor the tail (child) bones */

typedef struct nqjoint {
    char name[16];
    NqVECTOR position; /* in the skeleton's object space */
    NqINT parent;      /* the joint it hangs from, -1 for the root */
    NqINT flags;       /* NqJOINTF_ */
} NqJOINT;

/* the primitive methods and attributes the skeleton answers */
#ifndef NqPRIMM_SETEDIT
#define NqPRIMM_SETEDIT 140007
#endif
#ifndef NqPRIMM_EDITING
#define NqPRIMM_EDITING 140008
#endif
#ifndef NqPRIMM_SELECTHANDLE
#define NqPRIMM_SELECTHANDLE 140037
#endif
#ifndef NqPRIMM_UNSELECTALLHANDLES
#define NqPRIMM_UNSELECTALLHANDLES 140039
#endif
#ifndef NqPRIMM_FINDVARATTR
#define NqPRIMM_FINDVARATTR 140045 /* p3 tag: nonzero when the object keeps that variable attribute */
#endif
#ifndef NqPRIMM_ENUM
#define NqPRIMM_ENUM 140083
#endif
#define NqPRIMM_BACKUPPOINTS 140162
#define NqPRIMM_RESTOREBACKUPPOINTS 140163
#ifndef NqPRIMM_SELECTPRIMHANDLE
#define NqPRIMM_SELECTPRIMHANDLE 140172
#endif
#ifndef NqPRIMA_PointsSelection
#define NqPRIMA_PointsSelection 140514 /* unsigned char *: one byte per point, nonzero = selected */
#endif
#define NqPRIMA_LASTNORMALATTR 140554
#define NqPRIMA_OrigPoints 140785
/* NqMATRIX *: the matrix of the native pose */
#define NqPRIMA_NativeMatrix (NqTT_AMASK | (NqPRIMA_LASTNORMALATTR + 69))

/* Registers the skeleton and the level below it; nonzero when it exists after the call. */
int NqRegisterSkeletonClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
