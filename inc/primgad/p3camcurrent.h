/*
 * The one rule both camera editors follow when a camera is made current: every other camera of
 * the scene stops being current first. The tool bar (selgad/s3camera.h) and the property page
 * (primgad/p3camera.h) make the selected cameras current through NqCamMarkSelectedCurrent, the
 * one undo step that clears the others and marks the selection.
 */
#ifndef NQ_PRIMGAD_P3CAMCURRENT_H
#define NQ_PRIMGAD_P3CAMCURRENT_H

#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqlevel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

/* Clears NqCAMA_IsCurrent of one camera that has it (other objects and cameras that are not
   current are left alone, so that they get no undo record); goes on with the walk. */
static inline int NqCamClearCurrentHook(NqOBJ *obj, void *data)
{
    NqINT current = 0;
    (void)data;
    if (!NqObjectIsOfKind(obj, NqCLID_CAMERA)) return 1;
    NqGetAttrs(obj, NqCAMA_IsCurrent, &current, NqTAG_END);
    if (current) NqSetAttrs(obj, NqCAMA_IsCurrent, NqIntToWord(0), NqTAG_END);
    return 1;
}

/* Every camera below the scene root the primitive layer names (NqPLAYA_Root) stops being
   current; without a root nothing is walked. */
static inline void NqCamClearOtherCurrent(NqOBJ *primlayer)
{
    NqOBJ *root = NULL;
    if (primlayer) NqGetAttrs(primlayer, NqPLAYA_Root, &root, NqTAG_END);
    if (root) NqSendMsg(root, NqPRIMM_ENUM, NqRA_Hook, (void *)NqCamClearCurrentHook, NqTAG_END);
}

/* One undo step of the layer that marks the selected cameras through `mark` (the caller's own
   write of NqCAMA_IsCurrent); made current (`on`), every other camera of the scene first stops
   being current, so that one undo gives the former current camera back. */
template <typename Mark>
inline void NqCamMarkSelectedCurrent(NqOBJ *primlayer, bool on, Mark mark)
{
    NqSendMsgA(primlayer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    if (on) NqCamClearOtherCurrent(primlayer);
    mark();
    NqSendMsgA(primlayer, NqOLAYM_ENDATOMARYUNDO, NULL);
}

#endif
