// The skeleton operations (s3skelops.cpp) the skeleton tool bar (s3skel.cpp) adds by name to the
// primitive layer class and (the interactors) to the layer class. Each takes the layer it was
// sent to and the event's parameter in p3; p1 and p2 are not used.
#ifndef NQ_PRIMGAD_SEL_S3SKELOPS_H
#define NQ_PRIMGAD_SEL_S3SKELOPS_H

#include "nqia/nqiainvkinem.h"
#include "nqia/nqiaskeljoint.h"
#include "nqia/nqiavolrad.h"
#include "nqobj/nqskeleton.h"
#include "oops/nqoops.h"

// What the bar watches: the native space of a primitive was set.
#ifndef NqPRIMM_SETNATIVESPACE
#define NqPRIMM_SETNATIVESPACE 140181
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
