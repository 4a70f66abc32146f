// What the curve and mesh gadgets of libnqprimgad send to the layer for the selected points of
// every selected primitive: making one point the only selected handle, and a new point count
// recorded on the selection so that it replays.
#ifndef NQ_PRIMGAD_P3HANDLES_H
#define NQ_PRIMGAD_P3HANDLES_H

#include "nqcode/nqmacro.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqshapemap.h"
#include "oops/nqapp.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqtypes.h"

namespace p3 {

// Makes point `index` the only selected handle of every selected primitive, under one lock, and
// tells the layer's views that the selection changed; neither recorded nor an undo step.
inline void select_only_point(NqOBJ *model, NqINT index)
{
    if (!model) return;
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_UNSELECTALLHANDLES), NqOLAYA_PMsg,
              NqIntToWord(0), NqTAG_END);
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SELECTHANDLE), NqOLAYA_PMsg,
              NqIntToWord(index), NqOLAYA_PMsg2, NqIntToWord(0), NqTAG_END);
    NqSendMsg(model, NqMM_CHANGED, NqOLAYM_SELECTOBJ, NqIntToWord(0), NqTAG_END);
    NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// One recorded command on the selection ("NqCurrentPrims" when replayed) without parameters.
inline void record_on_prims(NqOBJ *macros, NqOBJ *model, int method)
{
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, model, NqMCT_ExecMth,
              NqIntToWord(method), NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
}

// One PERFORMONSELECTED of `method` on the selection, with PMsg `msg` and, when `msg2` is given,
// PMsg2 *msg2, as three commands recorded by the application's recorder: lock, perform,
// release. Without a model or a recorder nothing is sent and the answer is false.
inline bool record_perform(NqAPP *app, NqOBJ *model, NqINT method, NqINT msg, const NqINT *msg2)
{
    NqOBJ *macros = app ? NqAppMacros(app) : nullptr;
    if (!model || !macros) return false;
    const void *INT = NqIntToWord(NqMCTP_INT);
    const NqINT second = msg2 ? (NqINT)NqMCT_ExecTag : (NqINT)NqTAG_IGNORE;
    const NqINT second_param = msg2 ? (NqINT)NqMCT_ExecParam : (NqINT)NqTAG_IGNORE;
    const NqINT second_type = msg2 ? (NqINT)NqMCT_ExecType : (NqINT)NqTAG_IGNORE;
    record_on_prims(macros, model, NqOLAYM_LOCKEXCLUSIVE);
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, model, NqMCT_ExecMth,
              NqIntToWord(NqOLAYM_PERFORMONSELECTED),                                            //
              NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMethod), NqMCT_ExecParam, NqIntToWord(method), //
              NqMCT_ExecType, INT,                                                               //
              NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMsg), NqMCT_ExecParam, NqIntToWord(msg),       //
              NqMCT_ExecType, INT,                                                               //
              second, NqIntToWord(NqOLAYA_PMsg2), second_param, NqIntToWord(msg2 ? *msg2 : 0),   //
              second_type, INT, NqTAG_END);
    record_on_prims(macros, model, NqOLAYM_RELEASE);
    return true;
}

// Re-parametrises every selected mesh to a new count in U or in V (the other count 0: kept),
// recorded (record_perform of NqNUMM_REPARAM). Without a model or a recorder nothing is sent.
inline void record_mesh_reparam(NqAPP *app, NqOBJ *model, NqINT countu, NqINT countv)
{
    record_perform(app, model, NqNUMM_REPARAM, countu, &countv);
}

} // namespace p3

#endif
