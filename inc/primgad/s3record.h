// What a click of a tool bar or a property page sends the macro recorder: the recorder runs what
// it records, so that a click and its replay do the same. An operation on the prim layer is its
// lock, the extension method and its release under the name "NqCurrentPrims": the host journals
// the three as one undo step. An interactor starts on "NqCurrentLayer".
//
// These few lines call the kernel only and are kept inline here: the tool bars (libnqselgad) and
// the property pages (libnqprimgad) both record operations, and neither library links the other.
#ifndef NQ_PRIMGAD_S3RECORD_H
#define NQ_PRIMGAD_S3RECORD_H

#include <initializer_list>

#include "nqcode/nqmacro.h"
#include "nqlayer/nqprimlayer.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"

namespace s3record {

// Sends the recorder one event: `what` (NqMCT_ExecMth or NqMCT_ExecEMth) `which` with `param`,
// on `on` under the name `name`. Answers what the recorder answers.
inline void *exec(NqOBJ *macros, const char *name, NqOBJ *on, NqINT what, const void *which, void *param)
{
    return NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, name, NqMCT_ExecOn, on, what, which, NqMCT_ExecParam,
                     param, NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
}

// Records (and so runs) on the prim layer: its lock, the extension methods `extmethods` (each
// with `param`), its release; one undo step. Nothing without the application's macro object or
// a prim layer.
inline void run_on_prims(NqAPP *app, NqOBJ *prims, std::initializer_list<const char *> extmethods, void *param)
{
    NqOBJ *macros = app ? NqAppMacros(app) : NULL;
    if (!macros || !prims) return;
    exec(macros, "NqCurrentPrims", prims, NqMCT_ExecMth, NqIntToWord(NqOLAYM_LOCKEXCLUSIVE), NqIntToWord(0));
    for (const char *extmethod : extmethods) exec(macros, "NqCurrentPrims", prims, NqMCT_ExecEMth, extmethod, param);
    exec(macros, "NqCurrentPrims", prims, NqMCT_ExecMth, NqIntToWord(NqOLAYM_RELEASE), NqIntToWord(0));
}

inline void run_on_prims(NqAPP *app, NqOBJ *prims, const char *extmethod, void *param)
{
    run_on_prims(app, prims, {extmethod}, param);
}

// Records (and so runs) the start of an interactor of class `clid` on the layer; answers the
// interactor started (NULL: none, also without the macro object or a layer).
inline void *start_interactor(NqAPP *app, NqOBJ *layer, NqCLID clid)
{
    NqOBJ *macros = app ? NqAppMacros(app) : NULL;
    if (!macros || !layer) return NULL;
    return exec(macros, "NqCurrentLayer", layer, NqMCT_ExecMth, NqIntToWord(NqLAYM_NEWINTERACTOR), NqIntToWord(clid));
}

// Records (and so runs) the layer's extension method `extmethod` with `param`.
inline void run_on_layer(NqAPP *app, NqOBJ *layer, const char *extmethod, void *param)
{
    NqOBJ *macros = app ? NqAppMacros(app) : NULL;
    if (!macros || !layer) return;
    exec(macros, "NqCurrentLayer", layer, NqMCT_ExecEMth, extmethod, param);
}

} // namespace s3record

#endif
