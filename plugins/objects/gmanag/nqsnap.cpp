// The snap tool (2622, "nqsnap"): a button of the host's measuring group that starts the
// snapping interactor; it watches its layer's primitive layer and is enabled exactly while
// something is selected there.
#include "nqgmtool_util.h"
#include "nqlayer/nqprimlayer.h"
#include "oops/nqgadget.h"
#include "oops/nqmodel.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/gmanag/nqiasnap.h"

namespace {

const char *const icon_xpm[] = {
    "24 24 4 1",
    "  c black",
    ". c none",
    "X c red",
    "o c gray76",
    "........................",
    "........................",
    "........................",
    "....................  ..",
    "..oooo..............  ..",
    ".oooooo.............  ..",
    "oooooooo............  ..",
    "oooooooo.......X....  ..",
    "oooooooo.......XX...  ..",
    "oooooooo.XXXXXXXXX..  ..",
    "oooooooo.XXXXXXXXXX.  ..",
    "oooooooo.XXXXXXXXX..  ..",
    "oooooooo.......XX...  ..",
    "oooooooo.......X....  ..",
    ".oooooo.............  ..",
    "..oooo..............  ..",
    "....................  ..",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};
const void *const icon_data[] = {"nqgmanag1/snap", icon_xpm};

NqLOCALE texts[] = {{(char *)"Tool", (char *)"Snap", 0},
                    {(char *)"LongDescription", (char *)"Snap Selected Objects to surrounding objects", 0},
                    {(char *)"Description", (char *)"Snap to Objects", 0}};
enum { T_TOOL, T_LONG, T_DESC };

struct nqidata {
    NqOBJ *prims; // the primitive layer of the tool's layer, watched as a model
    NqOBJ *layer; // the tool's layer
};

NqCLASSREG tool_reg;
NqOBJ *tool_icon = NULL;
const nqgmtool::ToolDef def = {&tool_reg, &tool_icon, icon_data, NqCLID_IASNAP, "tools/miscellaneous/snaptool",
                               T_TOOL,    T_LONG,     false,     false};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

// The tool follows the primitive layer of its layer: a dependent of the new one only.
void watch(NqOBJ *tool, nqidata *d, NqOBJ *layer)
{
    d->layer = layer;
    NqOBJ *prims = NULL;
    if (layer) NqGetAttrs(layer, NqLAYA_Prims, &prims, NqTAG_END);
    if (prims == d->prims) return;
    if (d->prims) NqSendMsgA3(d->prims, NqMM_REMOVEDEPENDENT, NULL, NULL, tool);
    d->prims = prims;
    if (prims) NqSendMsgA3(prims, NqMM_ADDDEPENDENT, NULL, NULL, tool);
}

void *tool_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const bool new_layer = t->ident == NqTOOLA_Layer && (NqOBJ *)t->value != d->layer;
        if (new_layer) {
            watch(obj, d, (NqOBJ *)t->value);
            result = t;
        }
        if (!creating) { // the base keeps its layer too
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA(cl, obj, NqRM_SET, one)) result = t;
        }
    }
    return result;
}

void set_on_create(NqCLASS *cl, NqOBJ *obj, NqTAG *tags) { tool_set(cl, obj, tags, true); }

// The button is enabled exactly while the primitive layer has a selection.
void *update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqRM_UPDATE, p1, p2, p3);
    const NqINT tag = (NqINT)NqWordToInt(p3);
    if (tag != 0 && tag != NqOLAYM_SELECTOBJ && tag != NqOLAYA_SelectList) return obj;
    nqidata *d = idata(cl, obj);
    NqINT count = 0;
    if (d->prims) {
        NqSendMsgA3(d->prims, NqOLAYM_LOCKSHARED, NULL, NULL, NULL);
        NqOBJ *list = NULL;
        NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
        if (list) NqGetAttrs(list, NqSLIA_Count, &count, NqTAG_END);
        NqSendMsgA3(d->prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    NqTAG disabled[] = {{NqGA_Disabled, NqIntToWord(count == 0)}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_SET, disabled);
    return obj;
}

} // namespace

static void *snaptool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return nqgmtool::create(def, cl, obj, p1, p2, p3, set_on_create);
    if (method == NqRM_GET) return nqgmtool::get(def, cl, obj, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        void *answer;
        if (nqgmtool::class_method(def, cl, method, p1, p2, p3, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    nqidata *d = idata(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        // No longer a dependent: a later change of the selection must not reach a deleted tool.
        watch(obj, d, NULL);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return tool_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_UPDATE: return update(cl, obj, p1, p2, p3);
    case NqRM_UNREF:
        if ((NqOBJ *)p3 == d->prims) d->prims = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTOOLM_ACTION: return nqgmtool::action(def, obj, (NqINT)NqWordToInt(p1));
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterSnapToolClass(NqAPP *app)
{
    static const NqCLASSDEF cdef = {
        NqCLID_TOOL, NqCLID_SNAPTOOL, snaptool_dispatch, (int)sizeof(nqidata), "nqsnap", "nqgmanag", texts, 3, NULL,
        NULL};
    if (tool_reg.cl) return 1;
    if (!NqRegisterToolClass(app) || !NqRegisterIaSnapClass(app) || !NqClassRegister(app, &cdef, &tool_reg)) return 0;
    NqSetClassAttrs(NqCLID_SNAPTOOL, NqRCA_Description, NqClassRegText(&tool_reg, T_TOOL), NqTAG_END);
    NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_MEASURINGGROUP), NULL,
                     NqIntToWord(NqCLID_SNAPTOOL));
    return 1;
}
