// Owned boxes: the messages a box-shaped constructor answers through its cube, and the cube's
// lifetime in its owner.
#include "nqobj/nqownedbox.h"

#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqprimroute.h"

namespace {

// Lives on the stack of enum_through_box, so the box may use it only until that send returns.
struct MapHook {
    NqHANDLEHOOK orig_callback;
    void *orig_hookdata;
    NqOBJ *owner;
};

// The hook the box calls: the caller's own, told of the owner instead of the box.
int enum_hook(void *data, NqOBJ *, NqVECTOR *point, NqINT index, NqINT type)
{
    MapHook *m = (MapHook *)data;
    // A caller without a hook gets 1 for each point, the same value enum_through_box answers when
    // there is no box.
    return m->orig_callback ? m->orig_callback(m->orig_hookdata, m->owner, point, index, type) : 1;
}

void *enum_through_box(NqOBJ *obj, NqOBJ *box, int method, void *p1, void *p2, NqTAG *tags)
{
    if (!box) return (void *)1;
    MapHook m = {(NqHANDLEHOOK)NqTagVal(tags, NqRA_Hook, NULL), NqTagVal(tags, NqRA_HookData, NULL), obj};
    // The replacements stand ahead of the caller's tags, so a lookup that takes the first match
    // finds enum_hook and not the caller's own NqRA_Hook further on.
    NqTAG mine[] = {{NqRA_Hook, (void *)&enum_hook}, {NqRA_HookData, &m}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    return NqSendMsgA3(box, method, p1, p2, mine);
}

} // namespace

// *answer is written only together with NqOWNEDBOX_ANSWERED; after the other two results it still
// holds whatever the caller left there.
int NqOwnedBoxMessage(NqOBJ *obj, NqOBJ *const *slot, int method, void *p1, void *p2, void *p3, void **answer)
{
    // *slot is read only in the cases: an owner's class object passes its messages here too.
    switch (method) {
    case NqPRIMM_GETFACEPOINTLOOP:
    case NqPRIMM_GETFACESPACE:
    case NqPRIMM_SETPOINT:
    case NqPRIMM_SETSELECTEDPOINTS:
        *answer = *slot ? NqSendMsgA3(*slot, method, p1, p2, p3) : NULL;
        return NqOWNEDBOX_ANSWERED;
    case NqPRIMM_EDITING:
    case NqPRIMM_EVALUATE:
    case NqPRIMM_NORMAL:
    case NqPRIMM_REPARAM:
    case NqPRIMM_SELECTHANDLE:
    case NqPRIMM_TOGGLEHANDLE:
    case NqPRIMM_HANDLESELECTED:
    case NqPRIMM_EVALUATECURVE:
    case NqPRIMM_EVALUATENORMALS:
    case NqPRIMM_BOUNDINGBOX:
    case NqPRIMM_EVALUATEDERIVATIVES:
    case NqPRIMM_GETPOINT:
        // Unlike the four methods above, which answer NULL without a box, these fall back to the
        // owner's superclass.
        if (!*slot) return NqOWNEDBOX_SUPER;
        *answer = NqSendMsgA3(*slot, method, p1, p2, p3);
        return NqOWNEDBOX_ANSWERED;
    // Both sides get these: the box first, its answer dropped, then the superclass through the
    // returned code.
    case NqPRIMM_SETFLAG:
    case NqPRIMM_CLEARFLAG:
    case NqPRIMM_SETEDIT:
    case NqPRIMM_UPDATEWIRE:
    case NqPRIMM_UNSELECTHANDLE:
    case NqPRIMM_UNSELECTALLHANDLES:
    case NqPRIMM_INVALIDATEMATRIXCACHE:
    case NqSLCTBLM_SELECT:
        // The box follows the owner's matrix already: the matrix methods are the owner's alone.
        if (*slot) NqSendMsgA3(*slot, method, p1, p2, p3);
        return NqOWNEDBOX_SUPER;
    case NqMM_CHANGED:
        if (*slot) {
            NqOBJ *parent = NULL;
            NqGetAttrs(*slot, NqPRIMA_Parent, &parent, NqTAG_END);
            if (parent != obj) NqSetAttrs(*slot, NqPRIMA_Parent, obj, NqTAG_END);
        }
        return NqOWNEDBOX_SUPER;
    case NqPRIMM_CHILDCHANGED:
        // The test of p3 keeps a NULL child from matching an empty slot.
        if (!p3 || p3 != *slot) return NqOWNEDBOX_NOTMINE;
        *answer = (void *)1;
        return NqOWNEDBOX_ANSWERED;
    case NqPRIMM_ENUMHANDLES:
    case NqPRIMM_ENUMFACES:
        *answer = enum_through_box(obj, *slot, method, p1, p2, (NqTAG *)p3);
        return NqOWNEDBOX_ANSWERED;
    case NqPRIMM_ENUMDRAGHANDLES:
    case NqPRIMM_ENUMDRAGHANDLESRECURSIVE:
        // The flag is asked of the owner, not of the box; an invisible owner answers 1 and the box
        // is never enumerated.
        if (!*slot || NqSendMsgA3(obj, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE)))
            *answer = (void *)1;
        else
            *answer = NqSendMsgA3(*slot, method, p1, p2, p3);
        return NqOWNEDBOX_ANSWERED;
    default: return NqOWNEDBOX_NOTMINE;
    }
}

// Takes a reference that NqOwnedBoxDrop gives back. The old value of *slot is overwritten without
// an UNREF, so a slot that holds a reference must be dropped first.
void NqOwnedBoxAdopt(NqOBJ *owner, NqOBJ **slot, NqOBJ *box)
{
    *slot = box;
    if (!box) return;
    NqSendMsgA(box, NqRM_REF, NULL);
    NqSetAttrs(box, NqPRIMA_Parent, owner, NqTAG_END);
}

NqOBJ *NqOwnedBoxCreate(NqOBJ *owner, NqOBJ **slot)
{
    NqOwnedBoxAdopt(owner, slot,
                    (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_Uncovered1, NqIntToWord(1), NqCUBEA_Uncovered2,
                                            NqIntToWord(1), NqTAG_END));
    return *slot;
}

// NULL comes back both for a missing source box and for a failed copy; a caller that must tell
// them apart checks `box` itself.
NqOBJ *NqOwnedBoxCopy(NqOBJ *box, void *p1, NqOBJ *copy, NqOBJ **slot)
{
    NqOwnedBoxAdopt(copy, slot, box ? (NqOBJ *)NqSendMsgA3(box, NqRM_COPY, p1, NULL, NULL) : NULL);
    return *slot;
}

// The parent link is cleared while the reference still keeps the box alive, and a box held
// elsewhere is left without a pointer to this owner. An empty slot makes a second call harmless.
void NqOwnedBoxDrop(NqOBJ **box)
{
    if (!*box) return;
    NqSetAttrs(*box, NqPRIMA_Parent, NULL, NqTAG_END);
    NqSendMsgA(*box, NqRM_UNREF, NULL);
    *box = NULL;
}
