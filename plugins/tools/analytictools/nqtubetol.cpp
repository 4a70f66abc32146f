// The tube tool 2824 ("nqtubetol"): the button that starts the tube interactor.
#include "plugins/tools/analytictools/nqtubetol.h"

#include "nqia/nqtool.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "nqanalyticicons.h"
#include "plugins/tools/analytictools/nqiatube.h"
#include "primgad/s3record.h"

namespace {

// These values index `locale`, so both lists must keep the same order: NqS_TOOLTIP is 1 and picks
// the "ToolDescr" entry. NqS_COUNT sizes the table and is also passed to the class definition.
enum { NqSTR_TOOL, NqS_TOOLTIP, NqS_DESCR, NqS_COUNT };

NqLOCALE locale[NqS_COUNT] = {
    {(char *)"Tool", (char *)"Tube", 0},
    {(char *)"ToolDescr", (char *)"Tube tool", 0},
    {(char *)"Description", (char *)"Tube tool", 0},
};

const void *const tube_bits[] = {"nqanalytictools/tube", analyticcylinder_bits_xpm};
constexpr int tube_width = 24, tube_height = 24, tube_depth = 8;

NqCLASSREG tool_reg;
// One icon serves the whole class. It is null until icon() first makes it and again after
// release_icon().
NqOBJ *class_icon = nullptr;

// Makes the icon on the first request and hands out the same object afterwards. A failed creation
// leaves `class_icon` null, so the next call tries again.
NqOBJ *icon()
{
    if (!class_icon) {
        class_icon =
            (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, tube_bits, NqICONA_Width, NqIntToWord(tube_width),
                                    NqICONA_Height, NqIntToWord(tube_height), NqICONA_Depth, NqIntToWord(tube_depth),
                                    NqICONA_Format, NqIntToWord(NqICONF_XPM), NqTAG_END);
        // This reference belongs to `class_icon` itself and is given back in release_icon().
        if (class_icon) NqSendMsgA(class_icon, NqRM_REF, NULL);
    }
    return class_icon;
}

void release_icon()
{
    if (!class_icon) return;
    NqSendMsgA(class_icon, NqRM_UNREF, NULL);
    // Clearing the pointer makes a second release do nothing and lets icon() build a new one
    // later.
    class_icon = nullptr;
}

// Each tag alone to the superclass (not while creating: it saw the creation tags).
void *set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    // With `creating` true the loop never runs and the result is NULL, which is what the call from
    // create() gets.
    while (!creating && tags && (t = NqTagNext(&state)) != NULL) {
        NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        // Sending one tag at a time ties the superclass's answer to that tag; the result is the
        // last tag it took, or NULL.
        if (NqDoSuperA(cl, obj, NqRM_SET, one)) result = t;
    }
    return result;
}

// Serves the class object as well as the tools: the icon is answered for both, the interactor's
// class ID only for a tool, and other tags go to the superclass one by one.
void *get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqRA_Icon) {
            if (t->value) *(NqOBJ **)t->value = icon();
        } else if (t->ident == NqTOOLA_Interactor && (NqOBJ *)cl != obj) {
            if (t->value) *(NqINT *)t->value = (NqINT)NqCLID_IATUBE;
        } else {
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA(cl, obj, NqRM_GET, one)) result = t;
        }
    }
    return result;
}

NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *tool_icon = nullptr;
    // Asking the class object leads back through NqDispatch to get() and so to icon(); without an
    // icon no tool is made.
    NqGetAttrs((NqOBJ *)cl, NqRA_Icon, &tool_icon, NqTAG_END);
    if (!tool_icon) return NULL;
    NqTAG tags[] = {{NqGA_Icon, tool_icon},
                    {NqGA_Text, NqClassRegText(&tool_reg, NqSTR_TOOL)},
                    {NqGA_Toggle, NqIntToWord(1)},
                    {NqGA_ToolTip, NqClassRegText(&tool_reg, NqS_TOOLTIP)},
                    {NqWGA_HelpURL, (void *)"tools/analytic/AnalyticTubeTool"},
                    {NqTAG_MORE, p3},
                    {NqTAG_END, NULL}};
    NqOBJ *tool = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!tool) return NULL;
    // The drag source is the tool itself, so these tags can only be set once the superclass has
    // created it.
    NqTAG drag[] = {{NqWGA_DragSourceMth, NqIntToWord(NqTOOLM_DRAG)}, {NqWGA_DragSourceObj, tool}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, tool, NqRM_SET, drag);
    set(cl, tool, (NqTAG *)p3, true);
    // The tool is its own map target: its gadget changes come back as NqTOOLM_ACTION, which
    // NqDispatch passes to action().
    NqSendMsg(tool, NqWGM_MAPCHANGES, NqWGA_MapToObj, tool, NqWGA_MapToMethod, NqIntToWord(NqTOOLM_ACTION), NqTAG_END);
    return tool;
}

// A release of the button starts the tube interactor on the tool's layer.
void *action(NqOBJ *tool, NqINT event)
{
    if (event != NqOGM_GADGETUP) return tool;
    NqOBJ *layer = nullptr;
    NqGetAttrs(tool, NqTOOLA_Layer, &layer, NqTAG_END);
    if (!layer) return tool;
    const NqINT replace = NqWordToInt(NqSendMsgA3(tool, NqTOOLM_GETREPLACEOPT, NULL, NULL, NULL));
    s3record::start_interactor_replacing(tool_reg.app, layer, NqCLID_IATUBE, replace);
    return tool;
}

// The first switch answers for class object and tools alike; the test after it keeps class methods
// apart from those that need a tool.
void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return create(cl, obj, p1, p2, p3);
    case NqRM_GET: return get(cl, obj, (NqTAG *)p3);
    case NqTOOLCM_GETLONGDESCRIPTION: return NqClassRegText(&tool_reg, NqS_TOOLTIP);
    case NqTOOLCM_GETDESCRIPTION: return NqClassRegText(&tool_reg, NqS_DESCR);
    default: break;
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            release_icon();
            NqClassRegFree(&tool_reg);
            return NULL;
        }
        // Only the icon is dropped here; the class stays registered, and the next request for
        // NqRA_Icon makes another.
        if (method == NqRCM_FREECACHE) release_icon();
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_SET: return set(cl, obj, (NqTAG *)p3, false);
    case NqTOOLM_ACTION: return action(obj, NqWordToInt(p1));
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterTubeToolClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_TOOL,       NqCLID_TUBETOOL, NqDispatch, 4,    "nqtubetol",
                                   "nqanalytictools", locale,          NqS_COUNT,  NULL, NULL};
    // A repeated call succeeds at once if the class found under this ID is still the one
    // registered here.
    if (tool_reg.cl && NqClassFind(NqCLID_TUBETOOL) == tool_reg.cl) return 1;
    // The superclass and the interactor come before the tool, and the first failure ends the chain
    // with 0.
    if (!NqRegisterToolClass(app) || !NqRegisterIaTubeClass(app) || !NqClassRegister(app, &def, &tool_reg)) return 0;
    NqSetClassAttrs(NqCLID_TUBETOOL, NqRCA_Description, NqClassRegText(&tool_reg, NqSTR_TOOL), NqTAG_END);
    return 1;
}
