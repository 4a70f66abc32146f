// The start of a tool's interactor through the macro recorder (nqiatoolstart.h).
#include "nqiatoolstart.h"

#include <string.h>

#include <initializer_list>

#include "nqcode/nqmacro.h"
#include "nqia/nqiacreate.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "oops/nqgadget.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqiatool {

// Starts a tool's interactor by way of the application's macro object. Executing
// (start_through_macros) and recording (record_start) build the same NqLAYM_NEWINTERACTOR message
// with the tool's replace option and the interactor's class, in that order, so a replayed macro
// does what the click did. layer_of supplies the layer for a click, and make_name the macro's
// names.
NqOBJ *layer_of(NqOBJ *tool)
{
    NqOBJ *layer = nullptr;
    NqGetAttrs(tool, NqTOOLA_Layer, &layer, NqTAG_END);
    return layer;
}

void start_through_macros(NqOBJ *tool, NqCLID interactor, NqOBJ *layer)
{
    NqOBJ *macros = NqAppMacros(NqApplicationContext);
    if (!layer || !macros) return;
    const NqINT replace = NqWordToInt(NqSendMsgA3(tool, NqTOOLM_GETREPLACEOPT, NULL, NULL, NULL));
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecOn, layer, NqMCT_ExecMth,
              NqIntToWord(NqLAYM_NEWINTERACTOR), NqMCT_ExecParam, NqIntToWord(replace), NqMCT_ExecType,
              NqIntToWord(NqMCTP_INT), NqMCT_ExecParam, NqIntToWord(interactor), NqMCT_ExecType,
              NqIntToWord(NqMCTP_INT), NqTAG_END);
}

void record_start(NqOBJ *tool, NqCLID interactor)
{
    NqOBJ *macros = NqAppMacros(NqApplicationContext);
    if (!macros) return;
    const NqINT replace = NqWordToInt(NqSendMsgA3(tool, NqTOOLM_GETREPLACEOPT, NULL, NULL, NULL));
    // No NqMCT_ExecOn here, unlike in start_through_macros: the recorded event names its receiver
    // only as "NqCurrentLayer" and isn't tied to one layer object.
    NqSendMsg(macros, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecMth,
              NqIntToWord(NqLAYM_NEWINTERACTOR), NqMCT_ExecParam, NqIntToWord(replace), NqMCT_ExecType,
              NqIntToWord(NqMCTP_INT), NqMCT_ExecParam, NqIntToWord(interactor), NqMCT_ExecType,
              NqIntToWord(NqMCTP_INT), NqTAG_END);
}

void make_name(NqOBJ *tool, char *name, char *fullname)
{
    const char *text = nullptr;
    NqGetAttrs(tool, NqGA_Text, &text, NqTAG_END);
    if (!text) text = "";
    for (char *buffer : {name, fullname}) {
        if (!buffer) continue;
        strncpy(buffer, text, NqTOOL_MACRONAMESIZE - 1);
        // strncpy writes no end mark when the text fills the space it is given, so the last byte
        // is set by hand.
        buffer[NqTOOL_MACRONAMESIZE - 1] = '\0';
    }
}

} // namespace nqiatool
