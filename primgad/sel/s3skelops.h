// The skeleton operations (s3skelops.cpp) the skeleton tool bar (s3skel.cpp) adds by name to the
// primitive layer class (prim_ operations) and the layer class (layer_ operations). Each takes
// the layer it was sent to and the event's parameter in p3; p1 and p2 are not used.
#ifndef NQ_PRIMGAD_SEL_S3SKELOPS_H
#define NQ_PRIMGAD_SEL_S3SKELOPS_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"

// The host skeleton's methods and attributes the bar and the operations use.
#ifndef NqCLID_SKELETON
#define NqCLID_SKELETON 133u
#endif
#ifndef NqSKM_SETJOINT
#define NqSKM_SETJOINT 133001
#define NqSKM_ATTACHTOPARENT 133005
#define NqSKM_ANCHORJOINT 133006
#define NqSKM_RIGIDJOINT 133007
#define NqSKM_ANIMJOINTASIK 133009
#define NqSKM_ANIMJOINTASANGLE 133010
#define NqSKM_GETJOINTFLAG 133011
#define NqSKM_ISJOINTSSELECTED 133012
#define NqSKM_SETJOINTFLAG 133013
#define NqSKM_DUPMIRCHILDS 133022
#define NqSKM_BINDSKELETONBYVOLUME 133024
#define NqSKM_BINDSKELETONNEAREST 133026
#define NqSKM_UNBINDSKELETON 133049
#define NqSKM_GETBINDINGID 133067
#define NqSKM_NEWBIND 133069
#define NqSKM_DELBIND 133070
#define NqSKA_JointCount 133502
#define NqSKA_CurrentMap 133503
#define NqSKA_Type 133504
#define NqSKA_ParentIndex 133505
#define NqSKA_AngleA 133518
#define NqSKA_PreferredAnimMth 133524
#define NqSKA_AngleB 133525
#define NqSKA_UseMapVolume 133529
#define NqSKA_MapRadius 133530
#define NqSKA_Anchor 133531
#define NqSKA_MapCount 133541
#endif
#ifndef NqPRIMM_BACKUPPOINTS
#define NqPRIMM_BACKUPPOINTS 140162
#define NqPRIMM_RESTOREBACKUPPOINTS 140163
#endif
#ifndef NqPRIMM_SETNATIVESPACE
#define NqPRIMM_SETNATIVESPACE 140181
#endif
#ifndef NqTTM_FINDTAG
#define NqTTM_FINDTAG 70003
#endif
#ifndef NqPRIMM_FINDVARATTR
#define NqPRIMM_FINDVARATTR 140045
#endif
#ifndef NqPRIMA_OrigPoints
#define NqPRIMA_OrigPoints 140785
#endif
#ifndef NqPRIMA_LASTNORMALATTR
#define NqPRIMA_LASTNORMALATTR 140554
#endif
#ifndef NqPRIMA_NativeMatrix
#define NqPRIMA_NativeMatrix (NqTT_AMASK | (NqPRIMA_LASTNORMALATTR + 69))
#endif
// The interactors the layer operations start.
#ifndef NqCLID_IAINVKINEM
#define NqCLID_IAINVKINEM 107u
#endif
#ifndef NqIAIKA_JointMth
#define NqIAIKA_JointMth 107500
#endif
#ifndef NqCLID_IASKELSPEC
#define NqCLID_IASKELSPEC 1602u
#endif
#ifndef NqCLID_IAVOLUMERADIUS
#define NqCLID_IAVOLUMERADIUS 1624u
#endif

namespace skelops {

// Sent on to every selected object; the layer's answer.
void *rigid(NqOBJ *layer, void *p1, void *p2, void *p3);
void *anchor(NqOBJ *layer, void *p1, void *p2, void *p3);
void *attach(NqOBJ *layer, void *p1, void *p2, void *p3);
void *anim_joint_as_ik(NqOBJ *layer, void *p1, void *p2, void *p3);
void *anim_joint_as_angle(NqOBJ *layer, void *p1, void *p2, void *p3);
void *dup_mir(NqOBJ *layer, void *p1, void *p2, void *p3);
void *link_nearest(NqOBJ *layer, void *p1, void *p2, void *p3);
void *link_volume(NqOBJ *layer, void *p1, void *p2, void *p3);
// Sent on to every selected object; 1.
void *set_native(NqOBJ *layer, void *p1, void *p2, void *p3);
void *restore_native(NqOBJ *layer, void *p1, void *p2, void *p3);
void *new_bind(NqOBJ *layer, void *p1, void *p2, void *p3);
void *del_bind(NqOBJ *layer, void *p1, void *p2, void *p3);
// Set on every selected object; the layer's answer.
void *current_binding(NqOBJ *layer, void *p1, void *p2, void *p3);
void *use_map_volume(NqOBJ *layer, void *p1, void *p2, void *p3);
// The head and tail IK stops of the selected joints, one undo step; the layer.
void *no_head_ik(NqOBJ *layer, void *p1, void *p2, void *p3);
void *no_tail_ik(NqOBJ *layer, void *p1, void *p2, void *p3);
// Unbinds the points bound to the outermost selected skeleton; 0 when nothing was done.
void *unlink(NqOBJ *layer, void *p1, void *p2, void *p3);

// The interactors of the current layer.
void *inverse_kinematics(NqOBJ *layer, void *p1, void *p2, void *p3);
void *forward_kinematics(NqOBJ *layer, void *p1, void *p2, void *p3);
void *length(NqOBJ *layer, void *p1, void *p2, void *p3);
void *add_point(NqOBJ *layer, void *p1, void *p2, void *p3);
void *adjust_radius(NqOBJ *layer, void *p1, void *p2, void *p3);

} // namespace skelops

#endif
