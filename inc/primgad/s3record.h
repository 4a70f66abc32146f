// What a click of a tool bar or a property page sends the macro recorder: the recorder runs what
// it records, so that a click and its replay do the same. An operation on the prim layer is its
// lock, the extension method and its release under the name "NqCurrentPrims": the host journals
// the three as one undo step. An interactor starts on "NqCurrentLayer".
//
// These few lines call the kernel only and are kept inline here: the tool bars (libnqselgad) and
// the property pages (libnqprimgad) both record operations, and neither library links the other.
#ifndef NQ_PRIMGAD_S3RECORD_H
#define NQ_PRIMGAD_S3RECORD_H

#include <stdint.h>
#include <string.h>

#include <initializer_list>

#include "nqcode/nqmacro.h"
#include "nqlayer/nqprimlayer.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"

namespace s3record {

// Sends the recorder one event: `what` (NqMCT_ExecMth or NqMCT_ExecEMth) `which` with `param`,
// on `on` under the name `name`. Answers what the recorder answers.
// `type` is the parameter's kind (NqMCTP_INT, NqMCTP_FLOAT ...).
inline void *exec(NqOBJ *macros, const char *name, NqOBJ *on, NqINT what, const void *which, void *param,
                  NqINT type = NqMCTP_INT)
{
    return NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, name, NqMCT_ExecOn, on, what, which, NqMCT_ExecParam,
                     param, NqMCT_ExecType, NqIntToWord(type), NqTAG_END);
}

// Records (and so runs) on the prim layer its lock, what `record(macros)` sends the recorder
// (messages on "NqCurrentPrims" a table form cannot express: tagged parameters, several of
// them) and its release; one undo step. Nothing without the application's macro object or a
// prim layer.
template <typename Record>
inline void bracket_on_prims(NqAPP *app, NqOBJ *prims, Record record)
{
    NqOBJ *macros = app ? NqAppMacros(app) : NULL;
    if (!macros || !prims) return;
    exec(macros, "NqCurrentPrims", prims, NqMCT_ExecMth, NqIntToWord(NqOLAYM_LOCKEXCLUSIVE), NqIntToWord(0));
    record(macros);
    exec(macros, "NqCurrentPrims", prims, NqMCT_ExecMth, NqIntToWord(NqOLAYM_RELEASE), NqIntToWord(0));
}

// Records (and so runs) on the prim layer: its lock, the extension methods `extmethods` (each
// with `param` of kind `type`), its release; one undo step. Nothing without the application's
// macro object or a prim layer.
inline void run_all_on_prims(NqAPP *app, NqOBJ *prims, std::initializer_list<const char *> extmethods, void *param,
                             NqINT type = NqMCTP_INT)
{
    bracket_on_prims(app, prims, [&](NqOBJ *macros) {
        for (const char *extmethod : extmethods)
            exec(macros, "NqCurrentPrims", prims, NqMCT_ExecEMth, extmethod, param, type);
    });
}

inline void run_on_prims(NqAPP *app, NqOBJ *prims, const char *extmethod, void *param, NqINT type = NqMCTP_INT)
{
    run_all_on_prims(app, prims, {extmethod}, param, type);
}

// Records (and so runs) the start of an interactor of class `clid` on the layer; answers the
// interactor started (NULL: none, also without the macro object or a layer).
inline void *start_interactor(NqAPP *app, NqOBJ *layer, NqCLID clid)
{
    NqOBJ *macros = app ? NqAppMacros(app) : NULL;
    if (!macros || !layer) return NULL;
    return exec(macros, "NqCurrentLayer", layer, NqMCT_ExecMth, NqIntToWord(NqLAYM_NEWINTERACTOR), NqIntToWord(clid));
}

// Records (and so runs) the setting of the interactor `ia` a start answered: `tag1` to `value1`
// and, when `tag2` is not 0, `tag2` to `value2`, under the name "NqCurrentInteractor".
inline void set_interactor(NqAPP *app, NqOBJ *ia, NqINT tag1, intptr_t value1, NqINT tag2 = 0, intptr_t value2 = 0)
{
    NqOBJ *macros = app ? NqAppMacros(app) : NULL;
    if (!macros || !ia) return;
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecOn, ia, NqMCT_ExecMth,
              NqIntToWord(NqRM_SET), NqMCT_ExecTag, NqIntToWord(tag1), NqMCT_ExecParam, NqIntToWord(value1),
              NqMCT_ExecType, NqIntToWord(NqMCTP_INT), tag2 ? NqMCT_ExecTag : NqTAG_IGNORE, NqIntToWord(tag2),
              tag2 ? NqMCT_ExecParam : NqTAG_IGNORE, NqIntToWord(value2), tag2 ? NqMCT_ExecType : NqTAG_IGNORE,
              NqIntToWord(NqMCTP_INT), NqTAG_END);
}

// Records (and so runs) the layer's extension method `extmethod` with `param`.
inline void run_on_layer(NqAPP *app, NqOBJ *layer, const char *extmethod, void *param)
{
    NqOBJ *macros = app ? NqAppMacros(app) : NULL;
    if (!macros || !layer) return;
    exec(macros, "NqCurrentLayer", layer, NqMCT_ExecEMth, extmethod, param);
}

// Records (and so runs) the start of a tool's interactor of class `clid` on the layer, with the
// tool's replace option `replace` (NqTOOLM_GETREPLACEOPT) before the class; answers the
// interactor started (NULL: none, also without the macro object or a layer).
inline void *start_interactor_replacing(NqAPP *app, NqOBJ *layer, NqCLID clid, NqINT replace)
{
    NqOBJ *macros = app ? NqAppMacros(app) : NULL;
    if (!macros || !layer) return NULL;
    return NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecOn, layer, NqMCT_ExecMth,
                     NqIntToWord(NqLAYM_NEWINTERACTOR), NqMCT_ExecParam, NqIntToWord(replace), NqMCT_ExecType,
                     NqIntToWord(NqMCTP_INT), NqMCT_ExecParam, NqIntToWord(clid), NqMCT_ExecType,
                     NqIntToWord(NqMCTP_INT), NqTAG_END);
}

// Records (and so runs) the method `method` of the interactor `ia` with one parameter `param` of
// kind `type` (a vector travels as the address of an NqVECTOR), for NqRM_SET tagged with `tag`
// (0: no tag), under the name "NqCurrentInteractor".
inline void run_on_interactor(NqAPP *app, NqOBJ *ia, int method, NqINT tag, void *param, NqINT type)
{
    NqOBJ *macros = app ? NqAppMacros(app) : NULL;
    if (!macros || !ia) return;
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecOn, ia, NqMCT_ExecMth,
              NqIntToWord(method), tag ? NqMCT_ExecTag : NqTAG_IGNORE, NqIntToWord(tag), NqMCT_ExecParam, param,
              NqMCT_ExecType, NqIntToWord(type), NqTAG_END);
}

// Records (and so runs) the edit of a control-bar gadget's widget as a SET of the interactor `ia`
// tagged `tag`. A check box and a text field report their press and a loss of focus with what
// they show: only the release (`event` NqOGM_GADGETUP) is an edit, and a text equal to the one
// the interactor holds under `tag` changes nothing. Answers whether the edit was recorded.
inline bool record_gadget_edit(NqAPP *app, NqOBJ *ia, void *event, NqINT tag, void *value, NqINT type)
{
    if (!app || !NqAppMacros(app) || !ia || NqWordToInt(event) != NqOGM_GADGETUP) return false;
    if (type == NqMCTP_STRING) {
        const char *now = NULL;
        NqGetAttrs(ia, tag, &now, NqTAG_END);
        if (!value || (now && !strcmp(now, (const char *)value))) return false;
    }
    run_on_interactor(app, ia, NqRM_SET, tag, value, type);
    return true;
}

} // namespace s3record

#endif
