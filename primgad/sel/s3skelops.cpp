// The skeleton operations behind the skeleton tool bar: joint flags, binding and unbinding,
// mirroring, the native pose, the mapping volume and binding sets on the selected skeletons of
// the primitive layer, and the interactive skeleton tools of the current layer. The change
// itself is the host skeleton's; the operations only address it.
#include "s3skelops.h"

#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqmodel.h"
#include "oops/nqtags.h"

namespace {

// Sends `method` with `value` to every selected object of the primitive layer.
void *forward(NqOBJ *layer, int method, void *value)
{
    return NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, NqIntToWord(method), NULL, value);
}

// Sets `tag` = `value` on every selected object of the primitive layer.
void *set_on_selected(NqOBJ *layer, NqINT tag, void *value)
{
    return NqSendMsgA3(layer, NqOLAYM_SETONSELECTEDA, NqIntToWord(tag), NULL, value);
}

// Sets joint flag `flag` of the selected joints of every selected object to `value` in one undo
// step, then tells the layer's dependents once.
void *joint_flag_walk(NqOBJ *layer, int flag, void *value)
{
    NqOBJ *list = NULL;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return layer;
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (o) NqSendMsgA3(o, NqSKM_SETJOINTFLAG, NqIntToWord(flag), NULL, value);
    }
    NqSendMsg(layer, NqMM_CHANGED, NqSKM_SETJOINTFLAG, NqIntToWord(0), NqTAG_END);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    return layer;
}

// The search of the unbind for another skeleton bound under the same binding id.
struct FindMapId {
    NqINT mapid;
    NqOBJ *skel;
    NqBOOL duplicates;
};

int find_mapid(NqOBJ *object, void *data)
{
    FindMapId *f = (FindMapId *)data;
    if (object != f->skel && NqObjectIsOfKind(object, NqCLID_SKELETON) &&
        NqWordToInt(NqSendMsgA(object, NqSKM_GETBINDINGID, NULL)) == f->mapid) {
        f->duplicates = TRUE;
        return 0;
    }
    return 1;
}

// Starts interactor `clid` on the layer: the interactor or NULL.
NqOBJ *start_interactor(NqOBJ *layer, NqCLID clid)
{
    return (NqOBJ *)NqSendMsgA3(layer, NqLAYM_NEWINTERACTOR, NULL, NULL, NqIntToWord(clid));
}

// The IK interactor in joint method `joint_method`: 0 IK, 1 FK, 3 length.
void *kinematics(NqOBJ *layer, NqINT joint_method)
{
    NqOBJ *ia = start_interactor(layer, NqCLID_IAINVKINEM);
    if (ia) NqSetAttrs(ia, NqIAIKA_JointMth, NqIntToWord(joint_method), NqTAG_END);
    return layer;
}

} // namespace

namespace skelops {

void *rigid(NqOBJ *layer, void *, void *, void *p3) { return forward(layer, NqSKM_RIGIDJOINT, p3); }
void *anchor(NqOBJ *layer, void *, void *, void *p3) { return forward(layer, NqSKM_ANCHORJOINT, p3); }
void *attach(NqOBJ *layer, void *, void *, void *p3) { return forward(layer, NqSKM_ATTACHTOPARENT, p3); }
void *anim_joint_as_ik(NqOBJ *layer, void *, void *, void *p3) { return forward(layer, NqSKM_ANIMJOINTASIK, p3); }
void *anim_joint_as_angle(NqOBJ *layer, void *, void *, void *p3) { return forward(layer, NqSKM_ANIMJOINTASANGLE, p3); }
void *dup_mir(NqOBJ *layer, void *, void *, void *p3) { return forward(layer, NqSKM_DUPMIRCHILDS, p3); }
void *link_nearest(NqOBJ *layer, void *, void *, void *p3) { return forward(layer, NqSKM_BINDSKELETONNEAREST, p3); }
void *link_volume(NqOBJ *layer, void *, void *, void *p3) { return forward(layer, NqSKM_BINDSKELETONBYVOLUME, p3); }

void *set_native(NqOBJ *layer, void *, void *, void *p3)
{
    forward(layer, NqPRIMM_BACKUPPOINTS, p3);
    return NqIntToWord(1);
}
void *restore_native(NqOBJ *layer, void *, void *, void *p3)
{
    forward(layer, NqPRIMM_RESTOREBACKUPPOINTS, p3);
    return NqIntToWord(1);
}
void *new_bind(NqOBJ *layer, void *, void *, void *)
{
    forward(layer, NqSKM_NEWBIND, NqIntToWord(0));
    return NqIntToWord(1);
}
void *del_bind(NqOBJ *layer, void *, void *, void *)
{
    forward(layer, NqSKM_DELBIND, NqIntToWord(0));
    return NqIntToWord(1);
}

void *current_binding(NqOBJ *layer, void *, void *, void *p3) { return set_on_selected(layer, NqSKA_CurrentMap, p3); }
void *use_map_volume(NqOBJ *layer, void *, void *, void *p3) { return set_on_selected(layer, NqSKA_UseMapVolume, p3); }

void *no_head_ik(NqOBJ *layer, void *, void *, void *p3) { return joint_flag_walk(layer, 16, p3); }
void *no_tail_ik(NqOBJ *layer, void *, void *, void *p3) { return joint_flag_walk(layer, 32, p3); }

// Works on the outermost skeleton of the chain of skeletons that begins at the first selected
// object; the points of its siblings stay bound when another skeleton shares its binding id.
void *unlink(NqOBJ *layer, void *, void *, void *)
{
    NqOBJ *skel = NULL;
    for (NqOBJ *o = (NqOBJ *)NqSendMsgA(layer, NqOLAYM_GETFIRSTSELECTED, NULL);
         o && NqObjectIsOfKind(o, NqCLID_SKELETON);) {
        skel = o;
        o = NULL;
        NqGetAttrs(skel, NqPRIMA_Parent, &o, NqTAG_END);
    }
    if (!skel) return NULL;
    FindMapId search = {NqWordToInt(NqSendMsgA(skel, NqSKM_GETBINDINGID, NULL)), skel, FALSE};
    NqSendMsg(skel, NqPRIMM_ENUM, NqRA_Hook, (void *)find_mapid, NqRA_HookData, &search, NqTAG_END);
    return forward(layer, NqSKM_UNBINDSKELETON, NqIntToWord(search.duplicates ? 0 : 1));
}

void *inverse_kinematics(NqOBJ *layer, void *, void *, void *) { return kinematics(layer, 0); }
void *forward_kinematics(NqOBJ *layer, void *, void *, void *) { return kinematics(layer, 1); }
void *length(NqOBJ *layer, void *, void *, void *) { return kinematics(layer, 3); }

void *add_point(NqOBJ *layer, void *, void *, void *)
{
    start_interactor(layer, NqCLID_IASKELSPEC);
    return layer;
}

// Shows the mapping volumes of the selected skeletons, then starts the radius interactor.
void *adjust_radius(NqOBJ *layer, void *, void *, void *)
{
    NqOBJ *prims = NULL;
    NqGetAttrs(layer, NqLAYA_Prims, &prims, NqTAG_END);
    if (prims) {
        NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
        set_on_selected(prims, NqSKA_UseMapVolume, NqIntToWord(1));
        NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
    }
    return start_interactor(layer, NqCLID_IAVOLUMERADIUS) ? NqIntToWord(1) : layer;
}

} // namespace skelops
